// The Quellix value dialog against the simulated drive: the two writes byte for byte, a failed
// send, the boxes' checks and keys, and the dialog's own controls.
#include "DriveFixture.h"
#include "QuellixExchange.h"
#include "QuellixValueDialog.h"
#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;
using C = QuellixComponent;

namespace {

// Each test starts with one simulated drive and the project values M1 100, M2 -1, L1 2457 and L2
// 75, which Write40 and Write35 encode.
class QuellixValueTest : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        DriveSetup& s = state.drive.setup;
        s.Component2M1 = 100;
        s.Component2M2 = -1;
        s.Component3L1 = 2457;
        s.Component3L2 = 75;
        FillDriveParamTable(state.drive);
    }

    // Object 40 with M1 100 and M2 -1 (the 32-bit value -65436), then 35 with L1 2457, L2 75.
    static QByteArray Write40() { return Packet({1, 40, 100, 0, 0xFF, 0xFF}); }
    // L1 is split low byte first: 2457 & 255 = 153 and 2457 >> 8 = 9, since 9 × 256 + 153 = 2457;
    // L2 75 follows as 75, 0.
    static QByteArray Write35() { return Packet({1, 35, 2457 & 255, 2457 >> 8, 75, 0}); }

    // Set in SetUp to the drive the fixture added, so tests read what arrived at it and set its
    // faults.
    sim::DriveSim* drive = nullptr;
};

TEST_F(QuellixValueTest, SendWritesTheMPairThenTheLPair)
{
    // The send is run with the flag both set and clear, to show a good send changes neither.
    for (const bool before : {true, false}) {
        drive->ClearReceived();
        state.drive.UpdateStepOk = before;
        SendQuellixValues(*port);
        // Sixteen bytes are the two eight-byte packets, object 40 first and then 35.
        EXPECT_EQ(WireBytes(16).toHex(' '), (Write40() + Write35()).toHex(' '));
        EXPECT_EQ(drive->Value(40), -65436);
        EXPECT_EQ(state.drive.UpdateStepOk, before);  // a good send leaves it as it was
    }
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(state.comm.AcceptShortReply);
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(QuellixValueTest, AFailedMPairEndsTheSend)
{
    state.drive.UpdateStepOk = true;
    drive->SetFault(DriveFault::Silent);
    // With the drive silent the M pair gets no reply, and the call gives -1.
    EXPECT_EQ(DownloadWaveformOffsets(*port), -1);
    EXPECT_EQ(WireBytes(8), Write40());  // the L pair is not sent
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    // "#2" names the failed M pair, object 40; one critical prompt is shown and the send ends.
    EXPECT_EQ(prompts.shown[0].text, "Failed to Send Quellix #2 due to No Response.");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    SendQuellixValues(*port);
    // After a failed send the flag is cleared, though it was set before.
    EXPECT_FALSE(state.drive.UpdateStepOk);
}

TEST_F(QuellixValueTest, AFailedLPairIsToldAfterTheMPair)
{
    state.drive.UpdateStepOk = true;
    // Only the write to object 35 fails, so object 40 is stored and both packets still go out.
    drive->WithEngine([](sim::DriveEngine& e) { e.SetObjectFault(35, false, DriveFault::Status4); });
    SendQuellixValues(*port);
    EXPECT_EQ(WireBytes(16).toHex(' '), (Write40() + Write35()).toHex(' '));
    EXPECT_EQ(drive->Value(40), -65436);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // "#1" names the L pair, here with the checksum message its fault produces.
    EXPECT_EQ(prompts.shown[0].text,
              "Failed to Send Quellix #1 due to Target received a Data Packet with Wrong Checksum");
    EXPECT_FALSE(state.drive.UpdateStepOk);
}

TEST_F(QuellixValueTest, LeavingABoxStoresTheProjectValue)
{
    struct Case {
        C component;
        const char* text;
        PromptAnswer answer;
        const char* question;  // none: no question
        std::int32_t stored;
    };
    // Yes clamps to the limit (M1 32767, M2 -255, L2 100); No keeps the old 100; "2456.5" becomes
    // 2456 without a question; "-" leaves 2457.
    const Case cases[] = {
        {C::M1, "40000", PromptAnswer::Yes, "Quellix M1 value is above the maximum.", 32767},
        {C::M1, "40000", PromptAnswer::No, "Quellix M1 value is above the maximum.", 100},
        {C::M2, "-256", PromptAnswer::Yes, "Quellix M2 value is below the minimum.", -255},
        {C::L2, "101", PromptAnswer::Yes, "Quellix L2 value is above the maximum.", 100},
        {C::L1, "2456.5", PromptAnswer::Ok, nullptr, 2456},
        {C::L1, "-", PromptAnswer::Ok, nullptr, 2457},  // no number: the value stays
    };
    // The values are reset every round, since a case that stores changes them for the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        DriveSetup& s = state.drive.setup;
        s.Component2M1 = 100;
        s.Component2M2 = -1;
        s.Component3L1 = 2457;
        s.Component3L2 = 75;
        prompts.shown.clear();
        if (k.question)
            prompts.plan(k.answer);
        // The returned text is the stored value, e.g. "32767" after M1's 40000 is corrected.
        EXPECT_EQ(TakeQuellixValue(*port, k.component, QString::fromLatin1(k.text)), QString::number(k.stored));
        EXPECT_EQ(QuellixValuesOf(s)[static_cast<std::size_t>(k.component)], k.stored);
        if (k.question) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            // The title is the same for every component, M1 and M2 included.
            EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
            EXPECT_EQ(prompts.shown[0].text,
                      QString::fromLatin1(k.question) + " Do you wish to have Kinvora correct this value?");
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
    }
    // Leaving a box neither marks the project modified nor sends anything to the drive.
    EXPECT_FALSE(state.project.ProjectModified);
    EXPECT_TRUE(drive->Received().isEmpty());
}

TEST(QuellixValueKeys, FiveCharactersAtMost)
{
    EXPECT_TRUE(QuellixValueKeyPasses(QStringLiteral("1234"), u'5'));
    EXPECT_TRUE(QuellixValueKeyPasses(QString(), u'-'));
    // Characters other than digits, '-' and '/' are refused, as 'x' and '\r' show.
    EXPECT_TRUE(QuellixValueKeyPasses(QStringLiteral("1"), u'/'));
    EXPECT_FALSE(QuellixValueKeyPasses(QStringLiteral("12345"), u'6'));
    // The limit checks for exactly five characters already there, so "123456" still lets a seventh
    // through.
    EXPECT_TRUE(QuellixValueKeyPasses(QStringLiteral("123456"), u'7'));  // only exactly five stops it
    EXPECT_FALSE(QuellixValueKeyPasses(QStringLiteral("1"), u'x'));
    EXPECT_FALSE(QuellixValueKeyPasses(QStringLiteral("1"), u'\r'));
}

class QuellixValueScreen : public QuellixValueTest {
protected:
    void SetUp() override
    {
        QuellixValueTest::SetUp();
        // The dialog works over the fixture's port; waiting until it is active makes the typed
        // keys reach its boxes.
        dialog = std::make_unique<QuellixValueDialog>(*port);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    QLineEdit* box(const char* name) { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return dialog->findChild<QPushButton*>(QString::fromLatin1(name)); }

    std::unique_ptr<QuellixValueDialog> dialog;
};

TEST_F(QuellixValueScreen, ShowsTheProjectValues)
{
    EXPECT_EQ(dialog->windowTitle(), "Set Quellix Values");
    // The boxes txtC, txtD, txtE and txtF show M1, M2, L1 and L2 in that order.
    EXPECT_EQ(box("txtC")->text(), "100");
    EXPECT_EQ(box("txtD")->text(), "-1");
    EXPECT_EQ(box("txtE")->text(), "2457");
    EXPECT_EQ(box("txtF")->text(), "75");
    EXPECT_EQ(button("cmdOK")->text(), "&Send");
    EXPECT_EQ(button("cmdOK")->toolTip(), "Click to Send All Four Component Values");
}

TEST_F(QuellixValueScreen, KeysOfABox)
{
    QLineEdit* e = box("txtF");
    e->setFocus();
    e->clear();
    // 'a' is refused and the digits stop at five, so "12a34567" leaves "12345".
    QTest::keyClicks(e, QStringLiteral("12a34567"));
    EXPECT_EQ(e->text(), "12345");
    // Five characters refuse another even over a selection; Backspace still works; Enter does nothing.
    e->selectAll();
    QTest::keyClick(e, '9');
    EXPECT_EQ(e->text(), "12345");
    e->end(false);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Return);
    // Backspace took off the last digit and Return neither closed the dialog nor stored the value.
    EXPECT_EQ(e->text(), "1234");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.drive.setup.Component3L2, 75);  // not yet left
}

TEST_F(QuellixValueScreen, LeavingABoxThenSend)
{
    QLineEdit* e = box("txtC");
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("40000"));
    prompts.plan(PromptAnswer::Yes);
    // Clicking Send moves the focus out of the box, so 40000 is checked and clamped to 32767
    // before the send.
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);  // the focus leaves the box first
    EXPECT_EQ(state.drive.setup.Component2M1, 32767);
    // 32767 is 0x7FFF, sent low byte first as FF 7F, while M2 stays FF FF.
    EXPECT_EQ(WireBytes(16).toHex(' '), (Packet({1, 40, 0xFF, 0x7F, 0xFF, 0xFF}) + Write35()).toHex(' '));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(QuellixValueScreen, CancelKeepsTheEditAndSendsNothing)
{
    QLineEdit* e = box("txtE");
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("12"));
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    // Cancel still stores the box left, 12 for L1, but closes without sending anything.
    EXPECT_EQ(state.drive.setup.Component3L1, 12);
    EXPECT_FALSE(dialog->isVisible());
    WaitUntilUnitQuiet();
    EXPECT_TRUE(drive->Received().isEmpty());
}

TEST_F(QuellixValueScreen, AFailedSendClosesAndClearsTheResult)
{
    // The fixture's dialog is dropped, since RunQuellixValues opens its own modal one.
    dialog.reset();
    state.drive.UpdateStepOk = true;
    drive->SetFault(DriveFault::Silent);
    // Send is clicked as soon as the modal dialog shows, and the silent drive makes that send
    // fail.
    WhenModalShows([](QWidget& dialog) { Child<QPushButton>(dialog, "cmdOK")->click(); });
    EXPECT_FALSE(RunQuellixValues(*port, nullptr));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Failed to Send Quellix #2 due to No Response.");
}

}  // namespace

namespace {

TEST_F(QuellixValueScreen, TheSendLetterTakesTheBoxBeingTypedInFirst)
{
    struct Case {
        const char* box;
        const char* typed;
        std::int32_t m2Before;
        QByteArray wire;  // objects 40 and 35
    };
    // 123 typed into L1 goes out as 123, 0; M2 was 7 and "-1" was typed, so Write40 on the wire
    // proves the typed box was taken.
    const Case cases[] = {
        {"txtE", "123", -1, Write40() + Packet({1, 35, 123, 0, 75, 0})},
        {"txtD", "-1", 7, Write40() + Write35()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        // Every case gets a fresh dialog after its M2 and L1 are reset, so it shows the values of
        // that case.
        dialog.reset();
        drive->ClearReceived();
        DriveSetup& s = state.drive.setup;
        s.Component2M2 = k.m2Before;
        s.Component3L1 = 2457;
        dialog = std::make_unique<QuellixValueDialog>(*port);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        QLineEdit* e = box(k.box);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(k.typed));
        // Alt+S is the Send button's letter, pressed while the focus is still in the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(WireBytes(16).toHex(' '), k.wire.toHex(' '));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    // No case raises a question, since every value typed is within its range.
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace

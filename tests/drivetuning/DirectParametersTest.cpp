// Any drive object written and read back by its number, against the simulated drive.
#include "DirectParameters.h"
#include "DriveFixture.h"

using namespace kel;
using namespace kel::test;

namespace {

// Each test gets a simulated drive and a DirectParameters on the fixture's port. Its deferral
// callback records every code it is handed and stores that code as the link's PendingAction, so
// checkWaiting can later tell whether its own request is still the waiting one.
class Direct : public DriveFixture {
protected:
    std::vector<int> deferred;
    std::unique_ptr<DirectParameters> direct;
    sim::DriveSim* drive = nullptr;

    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        direct = std::make_unique<DirectParameters>(*port, [this](int code) {
            deferred.push_back(code);
            state.comm.PendingAction = static_cast<std::int16_t>(code);
        });
    }

    // Fills all three boxes before calling changed(), so the Send and Retrieve flags are worked
    // out from the complete set of boxes.
    void fill(const char* index, const char* length, const char* values)
    {
        direct->text[0] = index;
        direct->text[1] = length;
        direct->text[2] = values;
        direct->changed();
    }
};

}  // namespace

// With length 2, the single value "5" enables only Retrieve, while "1,2" also enables Send. An
// empty index turns both off.
TEST_F(Direct, EnablingFollowsTheCommas)
{
    fill("40", "2", "5");
    EXPECT_TRUE(direct->retrieveEnabled);
    EXPECT_FALSE(direct->sendEnabled);
    fill("40", "2", "1,2");
    EXPECT_TRUE(direct->sendEnabled);
    fill("40", "2", "");
    EXPECT_TRUE(direct->sendEnabled);  // an empty values box keeps the state
    fill("", "2", "1,2");
    EXPECT_FALSE(direct->sendEnabled);
    EXPECT_FALSE(direct->retrieveEnabled);
}

// Worked example: "12.7" is cut to "12", not rounded. "40000" is clamped to 32767, the largest
// int16. "1.5,2" keeps only "1".
TEST_F(Direct, NormalisingTheBoxes)
{
    fill("12.7", "40000", "1.5,2");
    direct->normalise(0);
    direct->normalise(1);
    direct->normalise(2);
    EXPECT_EQ(direct->text[0], "12");
    EXPECT_EQ(direct->text[1], "32767");
    EXPECT_EQ(direct->text[2], "1");
}

TEST_F(Direct, SendAndRetrieveOnTheWire)
{
    fill("39", "1", "300");
    direct->send();
    // 300 is 0x012C, so it goes on the wire low byte first, as 44 then 1.
    EXPECT_EQ(WireBytes(6), Packet({1, 39, 44, 1}));
    EXPECT_EQ(drive->Value(39), 300);
    // An object of three words, as the drive would hold one.
    drive->WithEngine([](sim::DriveEngine& e) { e.SetObjectSize(90, 6); });
    // The empty middle value is sent as 0, and -1 is sent as the 16-bit pattern 0xFF 0xFF.
    fill("90", "3", "1,,-1");
    drive->ClearReceived();
    direct->send();
    EXPECT_EQ(WireBytes(10), Packet({1, 90, 1, 0, 0, 0, 0xFF, 0xFF}));
    fill("90", "3", "");
    direct->retrieve();
    // Read back, the words come out unsigned, so the -1 written earlier shows as 65535.
    EXPECT_EQ(direct->text[2], "1,0,65535");
    EXPECT_EQ(direct->text[1], "3");
    EXPECT_TRUE(direct->buttonsEnabled);
    EXPECT_TRUE(prompts.shown.empty()) << (prompts.shown.empty() ? "" : qPrintable(prompts.shown[0].text));
}

TEST_F(Direct, RefusedRequestsSayWhy)
{
    // A length of 0, a non-number and 49 are each refused with a prompt that mentions the length.
    // The buttons stay usable, and nothing reaches the drive.
    const char* lengths[] = {"0", "x", "49"};
    for (const char* length : lengths) {
        prompts.shown.clear();
        fill("39", length, "1");
        direct->send();
        ASSERT_EQ(prompts.shown.size(), 1u) << length;
        EXPECT_TRUE(prompts.shown[0].text.contains("length")) << length;
        EXPECT_TRUE(direct->buttonsEnabled);
    }
    EXPECT_TRUE(drive->Received().isEmpty());
}

TEST_F(Direct, AWaitingRequestGivesTheButtonsBackWhenReplaced)
{
    fill("39", "1", "1");
    // While the link is held, retrieve cannot run. It hands code 12 to the callback and disables
    // its buttons until the wait ends.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    direct->retrieve();
    EXPECT_FALSE(direct->buttonsEnabled);
    EXPECT_EQ(deferred, std::vector<int>{12});
    direct->checkWaiting();
    EXPECT_FALSE(direct->buttonsEnabled);
    state.comm.PendingAction = 43;  // another window's request
    // PendingAction no longer holds this window's code, so the wait is dropped and the buttons
    // come back.
    direct->checkWaiting();
    EXPECT_TRUE(direct->buttonsEnabled);
    linkHeld.reset();
}

#include "DirectParameterWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

TEST_F(Direct, WindowBoxesAndButtons)
{
    // The deferral callback does nothing here. cmdSVar0 is Send and cmdSVar3 is Close.
    DirectParameterWindow w(*port, [](int) {}, {});
    w.show();
    EXPECT_EQ(w.windowTitle(), "Direct Parameter Window");
    auto* send = w.findChild<QPushButton*>("cmdSVar0");
    auto* close = w.findChild<QPushButton*>("cmdSVar3");
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(w.findChild<QLineEdit*>("txtSVar0"), "39");
    QTest::keyClicks(w.findChild<QLineEdit*>("txtSVar1"), "1");
    QTest::keyClicks(w.findChild<QLineEdit*>("txtSVar2"), "77");
    EXPECT_TRUE(send->isEnabled());
    send->click();
    EXPECT_EQ(drive->Value(39), 77);
    // With the link held, this second Send has to wait. Send stays disabled, but Close remains
    // usable.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    send->click();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    linkHeld.reset();
}

namespace {

TEST_F(Direct, AfterSendByItsLetterTheFocusIsBackInTheFieldTheUserWasIn)
{
    DirectParameterWindow w(*port, [](int) {}, {});
    w.show();
    w.activateWindow();
    // The Alt+S shortcut and the focus checks below rely on the window being active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* value = w.findChild<QLineEdit*>("txtSVar2");
    QTest::keyClicks(w.findChild<QLineEdit*>("txtSVar0"), "39");
    QTest::keyClicks(w.findChild<QLineEdit*>("txtSVar1"), "1");
    value->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "123");
    // Send is disabled while its exchange runs, which passes the focus on to Close.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(drive->Value(39), 123);
    EXPECT_EQ(QApplication::focusWidget(), value);
    // So the next Enter is the field's, and the window stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
}

}  // namespace

// The waveform tuning window on screen against the simulated drive: its controls as they open,
// slider steps and releases, Enter in a value box, Run Test, and a close while a test runs.
#include "DriveFixture.h"
#include "WaveformTuningDialog.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

class WaveformScreen : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        drive->SetValue(28, 65436);                   // H1 -100
        drive->SetValue(29, 5);                       // H2 5
        drive->SetValue(40, (0xFFFFLL << 16) | 100);  // M1 100, M2 -1
        drive->SetValue(35, (90LL << 16) | 2000);     // L1 2000, L2 90
        DriveSetup& s = state.drive.setup;
        s.StepResolution = 400;
        s.TestSpeeds = {10, 2.5, 1};
        s.RecTestSpeeds = {1.5, 2, 3.25, 7};
        s.Component3L1 = 1234;
        s.Component3L2 = 56;
    }

    void Open()
    {
        dialog = std::make_unique<WaveformTuningDialog>(*port);
        ASSERT_TRUE(dialog->tuning().opened());
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // Leaving the box that took the first focus writes its column: not what a test looks at.
        button("cmdWWfmHelp")->setFocus();
        drive->ClearReceived();
    }

    void TearDown() override
    {
        dialog.reset();
        DriveFixture::TearDown();
    }

    template <typename T> T* child(const QString& name)
    {
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* box(const char* name) { return child<QLineEdit>(QString::fromLatin1(name)); }
    QSlider* slider(const char* name) { return child<QSlider>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return child<QPushButton>(QString::fromLatin1(name)); }

    QByteArray Sent(qsizetype bytes) { return WireBytes(bytes).toHex(' '); }
    void ExpectNothingSent()
    {
        WaitUntilUnitQuiet();
        EXPECT_TRUE(drive->Received().isEmpty()) << drive->Received().toHex(' ').toStdString();
    }
    static QByteArray Velocity(int w0, int w1)
    {
        return Packet({1, 31, w0 & 255, w0 >> 8, w1 & 255, w1 >> 8}).toHex(' ');
    }

    sim::DriveSim* drive = nullptr;
    std::unique_ptr<WaveformTuningDialog> dialog;
};

TEST_F(WaveformScreen, OpensWithTheDriveValues)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Setup Waveform Components");
    EXPECT_EQ(box("txtWWfmCompA0")->text(), "-100");
    EXPECT_EQ(slider("sldWWfmCompA0")->value(), -100);
    EXPECT_EQ(box("txtWWfmCompB1")->text(), "-1");
    EXPECT_EQ(box("txtWWfmCompB2")->text(), "90");
    EXPECT_EQ(slider("sldWWfmCompB2")->value(), 75);  // L2 beyond its slider: at its end
    EXPECT_EQ(slider("sldWWfmCompB2")->maximum(), 75);
    EXPECT_EQ(slider("sldWWfmCompA1")->toolTip(), "Slide to Adjust Value of Component C");
    EXPECT_EQ(box("txtWWfmTSpeed10")->text(), "10.0");
    EXPECT_EQ(child<QLabel>("lblWWfmTSpeed12")->text(), "3.25");
    EXPECT_EQ(child<QLabel>("lblWWfmComp30")->text(), "1234");
    EXPECT_EQ(child<QLabel>("lblWWfmComp31")->text(), "56");
    EXPECT_EQ(button("cmdWWfmClose")->text(), "&Finish");
    // Columns 2, 1 and 0 in reading order: 2 and 1 side by side, 0 below them (three in a row
    // would be wider than the smallest screen).
    const auto frame = [this](int column) { return child<QGroupBox>(QStringLiteral("fraWWfmComp%1").arg(column)); };
    EXPECT_LT(frame(2)->x(), frame(1)->x());
    EXPECT_EQ(frame(2)->y(), frame(1)->y());
    EXPECT_GT(frame(0)->y(), frame(2)->y() + frame(2)->height() - 1);
    EXPECT_EQ(child<QGroupBox>("fraWWfmComp2")->title(), "Quellix #1");
    for (const char* name : {"sldWWfmCompA0", "sldWWfmCompB1", "sldWWfmCompA2"})
        EXPECT_TRUE(slider(name)->isEnabled()) << name;
    // Opening wrote nothing to the drive.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WaveformScreen, OneSliderStepReachesTheDrive)
{
    Open();
    QSlider* m1 = slider("sldWWfmCompA1");
    m1->setFocus();
    QTest::keyClick(m1, Qt::Key_Right);
    EXPECT_EQ(Sent(8), Packet({1, 40, 101, 0, 0xFF, 0xFF}).toHex(' '));
    EXPECT_EQ(box("txtWWfmCompA1")->text(), "101");
}

TEST_F(WaveformScreen, ADragStepSkippedWhileBusyGoesOutAtTheRelease)
{
    Open();
    QSlider* l1 = slider("sldWWfmCompA2");
    l1->setSliderDown(true);
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    l1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    l1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ExpectNothingSent();
    EXPECT_EQ(box("txtWWfmCompA2")->text(), "2002");
    linkHeld.reset();
    l1->setSliderDown(false);  // the release
    EXPECT_EQ(Sent(8), Packet({1, 35, 2002 & 255, 2002 >> 8, 90, 0}).toHex(' '));
}

TEST_F(WaveformScreen, EnterInAValueBoxTakesAndWritesIt)
{
    Open();
    QLineEdit* h1 = box("txtWWfmCompA0");
    h1->setFocus();
    h1->selectAll();
    QTest::keyClicks(h1, QStringLiteral("3x000"));
    EXPECT_EQ(h1->text(), "3000");
    prompts.plan(PromptAnswer::Yes);
    QTest::keyClick(h1, Qt::Key_Return);
    EXPECT_TRUE(button("cmdWWfmRestore0")->hasFocus());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
    EXPECT_EQ(h1->text(), "2457");
    EXPECT_EQ(slider("sldWWfmCompA0")->value(), 2457);
    EXPECT_EQ(Sent(6), Packet({1, 28, 2457 & 255, 2457 >> 8}).toHex(' '));
}

TEST_F(WaveformScreen, TheFinishLetterWritesTheBoxBeingTypedInFirst)
{
    Open();
    QLineEdit* h1 = box("txtWWfmCompA0");
    h1->setFocus();
    h1->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(Sent(6), Packet({1, 28, 123, 0}).toHex(' '));
    EXPECT_EQ(dialog->tuning().value(QuellixComponent::H1), 123);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WaveformScreen, AQuestionInsideTheRunTestPressStartsNothing)
{
    Open();
    QLineEdit* h1 = box("txtWWfmCompA0");
    h1->setFocus();
    h1->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3000"));
    prompts.plan(PromptAnswer::Yes);
    QPushButton* run = button("cmdWWfmRunTest0");
    QTest::mousePress(run, Qt::LeftButton);
    QTest::mouseRelease(run, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
    // The corrected value is written; no test speed follows it.
    EXPECT_EQ(Sent(6), Packet({1, 28, 2457 & 255, 2457 >> 8}).toHex(' '));
    drive->ClearReceived();
    ExpectNothingSent();
    EXPECT_EQ(run->text(), "Run Test");
    EXPECT_EQ(dialog->tuning().runningTest(), -1);

    // The next click is a plain one and runs the test.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(Sent(8), Velocity(0, 13107));
    EXPECT_EQ(run->text(), "Stop");
}

TEST_F(WaveformScreen, AStopClickedWhileAValueIsTypedStopsAtOnceAndTheBoxKeepsTheUser)
{
    Open();
    QPushButton* run = button("cmdWWfmRunTest0");
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_EQ(run->text(), "Stop");
    QLineEdit* h2 = box("txtWWfmCompB0");
    h2->setFocus();
    h2->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    WaitUntilUnitQuiet();
    drive->ClearReceived();
    // A quick click: its release comes as soon as events run.
    QTimer::singleShot(0, run, [run] { QTest::mouseRelease(run, Qt::LeftButton); });
    QTest::mousePress(run, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sent(8), Velocity(0, 0));  // the stop, and nothing before it
    EXPECT_FALSE(run->isDown());
    EXPECT_EQ(run->text(), "Run Test");
    EXPECT_TRUE(h2->hasFocus());
    EXPECT_TRUE(prompts.shown.empty());

    // H2 goes out when the user leaves its box.
    WaitUntilUnitQuiet();
    drive->ClearReceived();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Sent(6), Packet({1, 29, 7, 0}).toHex(' '));
}

TEST_F(WaveformScreen, AnL2BeyondItsSliderIsWrittenOnce)
{
    Open();
    QLineEdit* l2 = box("txtWWfmCompB2");
    l2->setFocus();
    l2->selectAll();
    QTest::keyClicks(l2, QStringLiteral("99"));
    QTest::keyClick(l2, Qt::Key_Return);
    EXPECT_EQ(Sent(8), Packet({1, 35, 2000 & 255, 2000 >> 8, 99, 0}).toHex(' '));
    drive->ClearReceived();
    // The slider moved to its end from code: no write of 75.
    EXPECT_EQ(slider("sldWWfmCompB2")->value(), 75);
    EXPECT_EQ(l2->text(), "99");
    ExpectNothingSent();
}

TEST_F(WaveformScreen, RunTestAndTheSliders)
{
    Open();
    QTest::mouseClick(button("cmdWWfmRunTest0"), Qt::LeftButton);
    EXPECT_EQ(Sent(8), Velocity(0, 13107));
    EXPECT_EQ(button("cmdWWfmRunTest0")->text(), "Stop");
    EXPECT_TRUE(slider("sldWWfmCompA0")->isEnabled());
    EXPECT_FALSE(slider("sldWWfmCompA1")->isEnabled());
    drive->ClearReceived();
    QTest::mouseClick(button("cmdWWfmRunTest0"), Qt::LeftButton);
    EXPECT_EQ(Sent(8), Velocity(0, 0));
    EXPECT_EQ(button("cmdWWfmRunTest0")->text(), "Run Test");
    EXPECT_FALSE(slider("sldWWfmCompA0")->isEnabled());
}

// The window is modal, so a unit number reaches a running test only through the link's own
// change of a setting (as Misc's or Comm Port Setup's OK applies it): the test is stopped at the
// unit it runs at first, and its Stop pressed later goes there too.
TEST_F(WaveformScreen, ATestRunningWhenTheUnitChangesIsStoppedAtItsUnit)
{
    Open();
    QTest::mouseClick(button("cmdWWfmRunTest0"), Qt::LeftButton);
    EXPECT_EQ(Sent(8), Velocity(0, 13107));
    drive->ClearReceived();
    ChangeLinkSettingWhenFree(
        state.comm, [&] { return state.link.UnitAddress != "5"; }, [&] { state.link.UnitAddress = "5"; });
    EXPECT_EQ(state.link.UnitAddress, "5");
    EXPECT_EQ(Sent(8), Velocity(0, 0));  // unit 1
    drive->ClearReceived();
    QTest::mouseClick(button("cmdWWfmRunTest0"), Qt::LeftButton);
    EXPECT_EQ(Sent(8), Velocity(0, 0));
    EXPECT_EQ(button("cmdWWfmRunTest0")->text(), "Run Test");
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

TEST_F(WaveformScreen, AStopThatFindsTheLinkBusyGoesOutOnceItIsFree)
{
    Open();
    QTest::mouseClick(button("cmdWWfmRunTest2"), Qt::LeftButton);
    EXPECT_EQ(Sent(8), Velocity(0, 1311));  // 400 × 1 × 0.00005 = 0.02
    drive->ClearReceived();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    QTest::mouseClick(button("cmdWWfmRunTest2"), Qt::LeftButton);
    EXPECT_EQ(button("cmdWWfmRunTest2")->text(), "Run Test");
    // A start on another column waits for nothing.
    QTest::mouseClick(button("cmdWWfmRunTest0"), Qt::LeftButton);
    EXPECT_EQ(button("cmdWWfmRunTest0")->text(), "Run Test");
    ExpectNothingSent();
    EXPECT_TRUE(dialog->tuning().stopPending());
    // The stop is the link's, not the window's: it goes out when the link frees, as the main
    // window's timer sends it, even once the window has closed.
    dialog->close();
    linkHeld.reset();
    EXPECT_TRUE(SendWaitingStops(state.comm));
    EXPECT_EQ(Sent(8), Velocity(0, 0));
    EXPECT_FALSE(dialog->tuning().stopPending());
}

TEST_F(WaveformScreen, EveryCloseStopsARunningTest)
{
    struct Case {
        const char* how;
        std::function<void(WaveformTuningDialog&)> close;
    };
    const Case cases[] = {
        {"Finish", [](WaveformTuningDialog& d) { d.findChild<QPushButton*>("cmdWWfmClose")->click(); }},
        {"close box", [](WaveformTuningDialog& d) { d.close(); }},
        {"Escape", [](WaveformTuningDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        Open();
        QTest::mouseClick(button("cmdWWfmRunTest1"), Qt::LeftButton);
        EXPECT_EQ(Sent(8), Velocity(0, 3277));
        drive->ClearReceived();
        k.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Sent(8), Velocity(0, 0));
    }
    // With no test running a close writes nothing.
    Open();
    dialog->close();
    ExpectNothingSent();
}

// A close during a component's write: the window stays until the write has ended, then closes,
// and the stop of the running test follows the write on the wire.
TEST_F(WaveformScreen, ACloseDuringAWriteTakesEffectWhenTheWriteEnds)
{
    struct Case {
        const char* how;
        std::function<void(QWidget&)> close;
    };
    const Case cases[] = {
        {"Finish", [](QWidget& d) { QTest::mouseClick(Child<QPushButton>(d, "cmdWWfmClose"), Qt::LeftButton); }},
        {"close box", [](QWidget& d) { d.close(); }},
        {"Escape", [](QWidget&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"letter", [](QWidget&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        drive->ClearRequests();
        bool closedInWrite = false;
        bool shownAfterClose = false;
        WhenModalShows([&](QWidget& dialog) {
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdWWfmRunTest0"), Qt::LeftButton);
            auto* h2 = Child<QLineEdit>(dialog, "txtWWfmCompB0");
            h2->setFocus();
            h2->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            QTimer::singleShot(0, &dialog, [&] {
                closedInWrite = state.comm.CommBusy;
                k.close(dialog);
                shownAfterClose = dialog.isVisible();
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        });
        EXPECT_TRUE(RunWaveformTuning(*port, nullptr));
        EXPECT_TRUE(closedInWrite);
        EXPECT_TRUE(shownAfterClose);
        EXPECT_EQ(drive->Value(29), 7);
        const std::vector<sim::SimRequest> sent = drive->Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().Object, 31);
        EXPECT_EQ(sent.back().Value, QByteArray(4, '\0'));
        EXPECT_TRUE(state.comm.Stops.empty());
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    }
}

TEST_F(WaveformScreen, RunFromTheCallers)
{
    // Finished as soon as it shows: UpdateStepOk stays set.
    WhenModalShows([](QWidget& dialog) { Child<QPushButton>(dialog, "cmdWWfmClose")->click(); });
    EXPECT_TRUE(RunWaveformTuning(*port, nullptr));
    EXPECT_TRUE(prompts.shown.empty());

    // A drive that does not answer: the window says so and closes without showing.
    drive->SetFault(DriveFault::Silent);
    EXPECT_FALSE(RunWaveformTuning(*port, nullptr));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Failed to Read from Drive due to No Response.");
    EXPECT_EQ(prompts.shown[1].title, "Communication Failed");
    EXPECT_EQ(prompts.shown[1].text, "Kinvora failed to communicate with the target ");
    EXPECT_EQ(prompts.shown[1].icon, PromptIcon::Critical);
}

}  // namespace

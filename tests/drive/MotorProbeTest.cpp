// The motor probe against the simulated drive, its 60-second limit on the fake clock, and its
// window.
#include "DriveCommands.h"
#include "DriveFixture.h"
#include "MotorProbe.h"
#include "MotorProbeWindow.h"

#include <QLabel>
#include <QProgressBar>

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Records what the probe shows; each turn of the bar may move the fake clock on.
struct RecordedNotice : ProbeNotice {
    // When set, and secondsPerTurn is above 0, each bar update moves this fake clock on. The
    // probe's 60-second limit then passes without real waiting.
    const FakeClock* clock = nullptr;
    double secondsPerTurn = 0;
    bool shown = false, closed = false, barShown = false;
    QStringList messages;
    std::vector<int> values;
    // Stay at -1 until showBar is called.
    int minimum = -1, maximum = -1;

    void showNotice() override { shown = true; }
    void setMessage(const QString& text) override { messages.append(text); }
    void showBar(int min, int max) override
    {
        barShown = true;
        minimum = min;
        maximum = max;
    }
    void hideBar() override { barShown = false; }
    void setBarValue(int value) override
    {
        values.push_back(value);
        if (clock && secondsPerTurn > 0)
            clock->AdvanceSeconds(secondsPerTurn);
    }
    void closeNotice() override { closed = true; }
};

// Fixture for the probe tests. defer collects the action codes the probe stores instead of running
// them, and expectEnd checks how a probe finished.
class Probe : public DriveFixture {
protected:
    RecordedNotice notice;
    std::vector<int> deferred;
    DeferRequest defer = [this](int code) { deferred.push_back(code); };

    // Checks the final Motor Probe prompt and UpdateStepOk. It then checks that the notice closed,
    // the link is free and communication errors are shown again.
    void expectEnd(const char* text, PromptIcon icon, bool ok)
    {
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().title, "Motor Probe");
        EXPECT_EQ(prompts.shown.back().text, text);
        EXPECT_EQ(prompts.shown.back().icon, icon);
        EXPECT_EQ(state.drive.UpdateStepOk, ok);
        EXPECT_TRUE(notice.closed);
        EXPECT_FALSE(state.comm.CommBusy);
        EXPECT_TRUE(state.comm.ShowCommErrors);
    }
};

}  // namespace

TEST_F(Probe, ADriveThatFinishesItsProbe)
{
    auto& drive = AddDrive();
    drive.WithEngine([](sim::DriveEngine& e) { e.SetProbeTime(std::chrono::milliseconds(300)); });
    drive.SetValue(116, 0x0040);  // shut down, no fault: counts as finished
    state.drive.UpdateStepOk = false;
    ProbeMotor(*port, notice, defer);
    // The first packet is the special-function request: unit 1, object 120, code 66.
    EXPECT_EQ(drive.Received().left(6), Packet({1, 120, 66, 0}));
    drive.WithEngine([](sim::DriveEngine& e) { EXPECT_EQ(e.SpecialFunctionCount(66), 1); });
    // Status reads followed until the fault code cleared.
    const std::vector<sim::SimRequest> requests = drive.Requests();
    ASSERT_GE(requests.size(), 3u);
    // The first request after the command is a read of status object 116.
    EXPECT_EQ(requests[1].Object, 116);
    EXPECT_TRUE(requests[1].Read);
    EXPECT_TRUE(notice.shown);
    // The bar runs from 0 to 60, matching the 60 seconds in the message, and starts at 0.
    EXPECT_EQ(notice.messages,
              (QStringList{"Sending Command", "Drive is probing motor\r\nThis may take up to 60 seconds"}));
    EXPECT_EQ(notice.minimum, 0);
    EXPECT_EQ(notice.maximum, 60);
    EXPECT_EQ(notice.values.front(), 0);
    // Success is shown with the Warning icon, and no request was deferred.
    expectEnd("Motor probe finished successfully", PromptIcon::Warning, true);
    EXPECT_TRUE(deferred.empty());
}

TEST_F(Probe, ADriveThatNeverFinishesFailsAfterSixtySeconds)
{
    auto& drive = AddDrive();
    drive.WithEngine([](sim::DriveEngine& e) { e.SetProbeTime(std::nullopt); });
    // Each bar turn moves the fake clock one second on, so the minute runs out after about 60
    // turns.
    notice.clock = &clock;
    notice.secondsPerTurn = 1;
    const auto started = std::chrono::steady_clock::now();
    ProbeMotor(*port, notice, defer);
    // The whole probe must take less than 20 real seconds, which shows the limit is measured on
    // the fake clock.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    expectEnd("Motor probe failed. Please contact Kel technical support for further details", PromptIcon::Critical,
              false);
    ASSERT_GE(notice.values.size(), 59u);
    // The last bar value lies between 59 and 60, and the loop checks that the values never go
    // down.
    EXPECT_GE(notice.values.back(), 59);
    EXPECT_LE(notice.values.back(), 60);
    for (std::size_t i = 1; i < notice.values.size(); ++i)
        EXPECT_LE(notice.values[i - 1], notice.values[i]);
    EXPECT_EQ(prompts.shown.size(), 1u);  // the failed status reads stayed quiet
}

TEST_F(Probe, ADriveThatAnswersAtOnceIsReadAFewTimesASecond)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    auto& drive = AddDrive();
    drive.WithEngine([](sim::DriveEngine& e) { e.SetProbeTime(std::nullopt); });
    ASSERT_EQ(SendProbeCommand(*port), comm::Ok);
    drive.ClearRequests();
    // Five seconds of the probe on the test clock. A quiet wait costs at most 50 ms of real time,
    // still time enough for each reply.
    clock.SetRealSlice(std::chrono::milliseconds(50));
    const auto end = clock.Now() + std::chrono::seconds(5);
    std::vector<int> seconds;
    // The stop callback ends the wait once 5 fake seconds have passed, so the outcome is Stopped
    // rather than a finished probe.
    const ProbeEnd outcome =
        WaitForProbeEnd(*port, [&](int s) { seconds.push_back(s); }, [&] { return clock.Now() >= end; });
    EXPECT_EQ(outcome, ProbeEnd::Stopped);
    WaitUntilUnitQuiet();
    const std::size_t reads = drive.Requests().size();
    // Five fake seconds should give at least 5 status reads and at most 30.
    EXPECT_GE(reads, 5u);   // still followed closely
    EXPECT_LE(reads, 30u);  // not back to back
    ASSERT_FALSE(seconds.empty());
    EXPECT_GE(seconds.back(), 4);
}

TEST_F(Probe, TheLimitHoldsAcrossMidnight)
{
    auto& drive = AddDrive();
    drive.WithEngine([](sim::DriveEngine& e) { e.SetProbeTime(std::nullopt); });
    // Ten seconds before midnight, at two seconds per turn, the minute crosses the end of the day.
    // At least 30 turns (60 / 2) show the wrap did not cut it short.
    clock.SetSecondsSinceMidnight(86400 - 10);
    notice.clock = &clock;
    notice.secondsPerTurn = 2;
    ProbeMotor(*port, notice, defer);
    expectEnd("Motor probe failed. Please contact Kel technical support for further details", PromptIcon::Critical,
              false);
    EXPECT_GE(notice.values.size(), 30u);  // it ran its full minute
}

TEST_F(Probe, ABusyLinkOnlyStoresTheRequest)
{
    auto& drive = AddDrive();
    // The link is held for the whole test, so the probe finds it busy.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    ProbeMotor(*port, notice, defer);
    // Only drive_action::ProbeMotor is stored; nothing is sent or shown, and the link stays held.
    EXPECT_EQ(deferred, std::vector<int>{drive_action::ProbeMotor});
    EXPECT_TRUE(drive.Received().isEmpty());
    EXPECT_FALSE(notice.shown);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(state.comm.CommBusy);
}

TEST_F(Probe, AProbeCommandTheDriveDoesNotTake)
{
    auto& drive = AddDrive();
    // A silent drive does not take the probe command itself. This gives one communication-error
    // prompt and clears UpdateStepOk.
    drive.SetFault(DriveFault::Silent);
    state.drive.UpdateStepOk = true;
    ProbeMotor(*port, notice, defer);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[0].text, "Communication Failed due to No Response.");
    EXPECT_FALSE(state.drive.UpdateStepOk);
    EXPECT_TRUE(notice.closed);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

TEST(MotorProbeWindow, ShowsTheLineAndTheBarAndClosesOnlyWhenTold)
{
    MotorProbeWindow window;
    // The window is driven only through its ProbeNotice interface.
    ProbeNotice& notice = window;
    notice.showNotice();
    notice.hideBar();
    notice.setMessage(QStringLiteral("Sending Command"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.barShown());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblMessage1"))->text(), "Sending Command");
    notice.showBar(0, 60);
    notice.setBarValue(12);
    EXPECT_TRUE(window.barShown());
    const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    EXPECT_EQ(bar->maximum(), 60);
    EXPECT_EQ(bar->value(), 12);
    window.close();  // the user cannot close it
    EXPECT_TRUE(window.isVisible());
    notice.closeNotice();
    EXPECT_FALSE(window.isVisible());
}


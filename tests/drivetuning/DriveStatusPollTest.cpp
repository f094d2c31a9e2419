// The status window's reads against the simulated drive, byte for byte.
#include "DriveFixture.h"
#include "DriveStatusPoll.h"

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// driveWith sets up a drive with the given status, position and velocity and builds the poll over
// the fixture's port; deferred gathers the codes from a busy link.
class StatusPoll : public DriveFixture {
protected:
    std::vector<int> deferred;
    std::unique_ptr<DriveStatusPoll> poll;

    sim::DriveSim& driveWith(std::uint16_t status, std::int32_t position, std::uint32_t velocity)
    {
        auto& drive = AddDrive();
        // These bytes pair with StatusDisplayUnits{2, 1, 5} in the text tests.
        drive.SetObjectBytes(1, Bytes({2, 0, 1, 0, 0, 0, 5, 0, 0, 0}));  // mm, 1 rev : 5 mm
        drive.SetValue(116, status);
        drive.SetValue(113, position);
        drive.SetValue(104, velocity);
        state.drive.setup.StepResolution = 25000;
        poll = std::make_unique<DriveStatusPoll>(*port, [this](int code) { deferred.push_back(code); });
        return drive;
    }
};

}  // namespace

TEST_F(StatusPoll, OpeningReadsUnitsThenStatusPositionAndVelocity)
{
    auto& drive = driveWith(0x0061, 12500, 16384);
    // open reads the units at once and starts the startup timer; startupTick then reads status,
    // position and velocity.
    ASSERT_TRUE(poll->open());
    EXPECT_TRUE(poll->startupTimerOn);
    EXPECT_EQ(poll->positionUnit, "(mm)");
    EXPECT_EQ(poll->velocityUnit, "(mm/s)");
    poll->startupTick();
    EXPECT_EQ(ReadObjects(), (std::vector<int>{1, 116, 113, 104}));
    // Each read packet is the unit, then the object number ORed with 128.
    EXPECT_EQ(WireBytes(16),
              Packet({1, 1 | 128}) + Packet({1, 116 | 128}) + Packet({1, 113 | 128}) + Packet({1, 104 | 128}));
    EXPECT_EQ(poll->statusText, "     Step/Direction Mode\r\n     Orvane Option\r\n     Drive is Shutdown\r\n");
    EXPECT_TRUE(poll->lampsShown);
    EXPECT_TRUE(StatusLampOn(poll->lampStatus, 0));
    // 12500 steps / 25000 per rev = 0.5 rev, times 5 mm per rev = 2.5.
    EXPECT_EQ(poll->positionText, "2.5");
    EXPECT_EQ(poll->velocityText, "500");
    EXPECT_EQ(poll->pollState, 0);
    EXPECT_FALSE(poll->startupTimerOn);
    EXPECT_FALSE(poll->hourglass);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_FALSE(state.comm.AcceptShortReply);
    EXPECT_TRUE(deferred.empty());
    (void)drive;
}

TEST_F(StatusPoll, PollingCyclesOneReadPerTick)
{
    auto& drive = driveWith(0x8000, -2147483647 - 1, 0);
    // Starting at state 0, three ticks read status, position and velocity once each and wrap back
    // to 0.
    poll->pollState = 0;
    poll->pollClicked();
    EXPECT_TRUE(poll->statusTimerOn);
    EXPECT_FALSE(poll->refreshEnabled);
    poll->statusTick();
    poll->statusTick();
    poll->statusTick();
    EXPECT_EQ(ReadObjects(), (std::vector<int>{116, 113, 104}));
    EXPECT_EQ(poll->pollState, 0);
    EXPECT_TRUE(poll->statusText.endsWith("FAULT:\r\n     Motor Not Probed\r\n"));
    EXPECT_EQ(poll->positionText, "-2,147,483,648");  // steps until the units are read
    // A busy link drops the tick.
    drive.ClearRequests();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    poll->statusTick();
    linkHeld.reset();
    EXPECT_TRUE(ReadObjects().empty());
    EXPECT_TRUE(deferred.empty());
}

TEST_F(StatusPoll, AFailedPositionReadStopsPollingAndKeepsRefreshDisabled)
{
    auto& drive = driveWith(0, 1, 1);
    poll->pollClicked();
    // State 1 makes the next tick read the position, the second read of the cycle.
    poll->pollState = 1;
    drive.SetFault(DriveFault::Silent);
    poll->statusTick();
    // A failed poll read puts failure texts in both fields, stops the timer, resets the state and
    // shows no box; Refresh stays disabled.
    EXPECT_EQ(poll->positionText, "Not Avaliable");
    EXPECT_EQ(poll->statusText, "Connection Failed");
    EXPECT_FALSE(poll->statusTimerOn);
    EXPECT_FALSE(poll->refreshEnabled);
    EXPECT_EQ(poll->pollState, 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(StatusPoll, AKeypadClosesAtOpeningAndStopsPollingLater)
{
    AddKeypad();
    poll = std::make_unique<DriveStatusPoll>(*port, [this](int code) { deferred.push_back(code); });
    // With a keypad on the link, a startup tick at state -1 shows one box and asks the window to
    // close.
    poll->pollState = -1;
    poll->startupTick();
    EXPECT_TRUE(poll->closeWanted);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Status Not Avaliable");
    EXPECT_EQ(prompts.shown[0].text,
              "Kinvora is currently communicating to a Keypad. No drive status is avaliable at this time.");

    // A poll started later, without that startup, only stops its timer and does not ask to close.
    DriveStatusPoll polling(*port, [](int) {});
    polling.pollClicked();
    polling.statusTick();
    EXPECT_FALSE(polling.statusTimerOn);
    EXPECT_FALSE(polling.closeWanted);
}

TEST_F(StatusPoll, BusyLinkPutsOffOpeningAndZeroing)
{
    auto& drive = driveWith(0, 5, 0);
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    // On a held link, open fails and defers 1; zeroing leaves the shown position alone and defers
    // 43 last; nothing is read.
    EXPECT_FALSE(poll->open());
    poll->startupRequested();
    poll->startupTick();
    EXPECT_FALSE(poll->startupTimerOn);
    poll->positionText = "5";
    poll->zeroPosition();
    EXPECT_EQ(poll->positionText, "5");
    EXPECT_EQ(deferred, (std::vector<int>{1, 1, 43}));
    EXPECT_TRUE(ReadObjects().empty());
    linkHeld.reset();
    (void)drive;
}

TEST_F(StatusPoll, ZeroingWritesThePositionAndReadsItBack)
{
    auto& drive = driveWith(0, 777, 0);
    poll->pollClicked();
    // Zeroing writes 0 to object 113, reads only 113 back and leaves polling running.
    poll->zeroPosition();
    EXPECT_EQ(drive.Value(113), 0);
    EXPECT_EQ(ReadObjects(), std::vector<int>{113});
    EXPECT_EQ(poll->positionText, "0");
    EXPECT_TRUE(poll->statusTimerOn);  // polling goes on
    EXPECT_FALSE(state.comm.CommBusy);

    drive.SetFault(DriveFault::Silent);
    poll->positionText = "3";
    // Against a silent drive, zeroing reports one Communication Error box with the no-response
    // text.
    poll->zeroPosition();
    EXPECT_EQ(poll->positionText, "0");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[0].text, "Communication Failed due to " + CommErrorText(comm::NoResponse));
}

TEST_F(StatusPoll, StatusReadFailuresShowTheirText)
{
    auto& drive = driveWith(0, 0, 0);
    drive.SetFault(DriveFault::Silent);
    poll->pollState = 0;
    // A failing read during startup at state 0 shows Connection Failed with no box and without
    // closing.
    poll->startupTick();
    EXPECT_EQ(poll->statusText, "Connection Failed");
    EXPECT_EQ(poll->pollState, 0);
    EXPECT_FALSE(poll->closeWanted);
    EXPECT_TRUE(prompts.shown.empty());
}

// The run-stored-move window's reads and writes against the simulated drive.
#include "DriveFixture.h"
#include "RunStoredMoves.h"

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// The fixture collects deferred codes, and drive25000 creates run once the drive exists.
class RunMoves : public DriveFixture {
protected:
    std::vector<int> deferred;
    std::unique_ptr<RunStoredMoves> run;

    // Builds the drive with object 15 at 50, the stepping word in object 2 and scan value 3, then
    // writes only move 3's two objects. The other moves keep the simulator's defaults.
    sim::DriveSim& drive25000()
    {
        auto& drive = AddDrive();
        drive.SetValue(15, 50);
        drive.SetObjectBytes(2, Bytes({0xF4, 0x01, 64, 0, 0, 0}));  // 50 teeth × 500 steps
        drive.SetValue(39, 3);
        // Move 3: 10 rev/s², 1 rev/s, home with a positive velocity, 1000 steps.
        drive.SetObjectBytes(63, Bytes({40, 0, 0xA1, 0xF5, 1, 0, 0, 0x40, 40, 0, 0xA1, 0xF5}));
        // Object 70 is move 3's second object, read right after 63.
        drive.SetObjectBytes(70, Bytes({0xFE, 0xFF, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}));
        run = std::make_unique<RunStoredMoves>(*port, [this](int code) { deferred.push_back(code); });
        return drive;
    }
};

}  // namespace

// With revolutions and normal precision, accel shows one decimal, velocity two and position three.
// Scan value 3 gives 0.9.
TEST_F(RunMoves, FillsTheRowsOnceInTheProjectsUnit)
{
    drive25000();
    state.drive.setup.MoveUnit = move_unit::Revolutions;
    state.drive.setup.NumericPrecision = false;
    EXPECT_EQ(run->activate(), RunStoredMoves::Activation::Filled);
    EXPECT_TRUE(run->readStarted);
    EXPECT_EQ(run->resolutionText, "25000");
    EXPECT_EQ(run->scanText, "0.9");
    const RunMoveRow& m = run->rows[2];
    EXPECT_EQ(m.accel, "10.0");
    EXPECT_EQ(m.decel, "10.0");
    EXPECT_EQ(m.velocity, "1.00");
    EXPECT_EQ(m.position, "0.040");
    EXPECT_EQ(m.type, "Home");
    EXPECT_EQ(run->rows[0].type, "Incremental");
    // The last 15 reads are object 39, then each of the seven moves' pairs 61+k and 68+k in move
    // order. The pair 63/70 fills rows[2].
    const std::vector<int> objects = ReadObjects();
    ASSERT_GE(objects.size(), 15u);
    EXPECT_EQ(std::vector<int>(objects.end() - 15, objects.end()),
              (std::vector<int>{39, 61, 68, 62, 69, 63, 70, 64, 71, 65, 72, 66, 73, 67, 74}));
    // A good fill frees the link and shows no prompt.
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(prompts.shown.empty());

    // Activated again without a deactivation in between: nothing is read.
    EXPECT_EQ(run->activate(), RunStoredMoves::Activation::Skipped);
}

// Arguments are accel, decel, velocity, position, type word and resolution. In the Steps case, 10
// × 200 = 2000 and 1 × 200 = 200, while position 1000 passes unchanged. In revolutions, -12500 /
// 25000 = -0.5.
TEST_F(RunMoves, RowTextsByUnitAndType)
{
    DriveSetup s;
    s.MoveUnit = move_unit::Revolutions;
    s.NumericPrecision = true;
    RunMoveRow r = RunMoveRowText(s, 0.5, 0.5, 2, 25000, 65535, 25000);
    EXPECT_EQ(r.accel, "0.500");
    EXPECT_EQ(r.velocity, "2.00000");
    EXPECT_EQ(r.type, "Absolute");  // the raw word: only the decoded -1 is a home move
    // Type -1 makes the row a home move and shows its velocity negated.
    r = RunMoveRowText(s, 0.5, 0.5, 2, 25000, -1, 25000);
    EXPECT_EQ(r.velocity, "-2.00000");
    EXPECT_EQ(r.type, "Home");
    s.NumericPrecision = false;
    r = RunMoveRowText(s, 0.5, 0.5, 2, -12500, 1, 25000);
    EXPECT_EQ(r.accel, "0.5");
    EXPECT_EQ(r.velocity, "2.00");
    EXPECT_EQ(r.position, "-0.500");
    s.MoveUnit = move_unit::Steps;
    r = RunMoveRowText(s, 10, 10, 1, 1000, 0, 200);
    EXPECT_EQ(r.accel, "2000");
    EXPECT_EQ(r.velocity, "200");
    EXPECT_EQ(r.position, "1000");
    s.MoveUnit = move_unit::Millimetres;
    s.GearRatioMotorRevs = 0;  // no ratio: zeros, never a division by 0
    r = RunMoveRowText(s, 10, 10, 1, 1000, 0, 200);
    EXPECT_EQ(r.accel, "0.0");
    EXPECT_EQ(r.position, "0.000");
}

// Object 15 at 0 counts as a resolution below ten. It ends the fill with a single Communication
// Error prompt whose text ends in kRunMoveCommText, and the link is freed.
TEST_F(RunMoves, AResolutionBelowTenOrAFailedReadEndsTheFill)
{
    auto& drive = drive25000();
    drive.SetValue(15, 0);
    EXPECT_EQ(run->activate(), RunStoredMoves::Activation::Failed);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_TRUE(prompts.shown[0].text.endsWith(" " + kRunMoveCommText));
    EXPECT_FALSE(state.comm.CommBusy);

    prompts.shown.clear();
    drive.SetValue(15, 50);
    drive.SetFault(DriveFault::Silent);
    // A fresh RunStoredMoves is made for the silent-drive case.
    RunStoredMoves again(*port, [](int) {});
    EXPECT_EQ(again.activate(), RunStoredMoves::Activation::Failed);  // Abort of the resolution read: 3
    EXPECT_EQ(prompts.shown.back().text, CommErrorText(3) + " " + kRunMoveCommText);
}

// runMove takes a zero-based index, so index 2 goes out as move 3 on object 75. stopMove writes
// object 31 with four zero bytes.
TEST_F(RunMoves, RunAndStopOnTheWireAndWhileBusy)
{
    auto& drive = drive25000();
    drive.ClearReceived();
    run->runMove(2);
    EXPECT_EQ(WireBytes(6), Packet({1, 75, 3, 0}));
    drive.ClearReceived();
    run->stopMove();
    EXPECT_EQ(WireBytes(8), Packet({1, 31, 0, 0, 0, 0}));
    // The hold sits in an optional so it can be released midway. While it is held, the run, the
    // stop and the activation reach no wire: they hand codes 31, 19 and 18, in that order, to the
    // deferred callback.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    run->runMove(4);
    run->stopMove();
    EXPECT_EQ(run->activate(), RunStoredMoves::Activation::Deferred);
    EXPECT_EQ(deferred, (std::vector<int>{31, 19, 18}));
    // The stop is kept by the link as well: it goes out when the link frees, window or not.
    run.reset();
    linkHeld.reset();
    drive.ClearReceived();
    // The kept stop is sent once the link is free, even though run was destroyed first.
    EXPECT_TRUE(SendWaitingStops(state.comm));
    EXPECT_EQ(WireBytes(8), Packet({1, 31, 0, 0, 0, 0}));
    run = std::make_unique<RunStoredMoves>(*port, [this](int code) { deferred.push_back(code); });

    // A run still waiting for the link is dropped by the stop: it cannot start after it.
    state.comm.PendingAction = 29;
    drive.ClearReceived();
    run->stopMove();
    // The stop clears the waiting action to 0 and still writes its own stop at once.
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_EQ(WireBytes(8), Packet({1, 31, 0, 0, 0, 0}));

    // With a silent drive, the run shows the no-response text and frees the link again.
    drive.SetFault(DriveFault::Silent);
    run->runMove(0);
    EXPECT_EQ(prompts.shown.back().text, CommErrorText(comm::NoResponse));
    EXPECT_FALSE(state.comm.CommBusy);
}

// Reading a drive's whole setup, its stored moves and its project name back from the simulated
// drive, with the user's choice on failed reads.
#include "DriveFixture.h"
#include "HoldingTheLink.h"
#include "DriveReadAll.h"
#include "NumberText.h"
#include "StoredMoveCodecs.h"

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Adds nothing to HoldingTheLink over DriveFixture; each test uses its port, state, prompts,
// AddDrive, LoadDrive and ReadObjects.
class ReadAll : public HoldingTheLink<DriveFixture> {};

// Many fields carry distinct values, so a field decoded from the wrong object, or one left at its
// old value, shows up when TheWholeSetupComesBackDecoded compares it after LoadDrive and a full
// read.
DriveSetup ASetup()
{
    DriveSetup s;
    s.StepResolution = 36000;
    s.ToothCount = 100;
    s.StepDirection = 1;
    s.ProfilingMode = 3;
    s.SmoothingGain = 845;
    s.SmoothingFF = 1200;
    s.ShutdownPolarity = 1;
    s.StopModeEnabled = true;
    s.StopModeDelay = 60;
    s.IdleModeEnabled = true;
    // A fractional delay, so a decoder that truncates to whole units fails the EXPECT_DOUBLE_EQ
    // against 1.5.
    s.IdleModeDelay = 1.5;
    s.IdleCurrentPercent = 50;
    s.MotorName = "KM-23";
    s.RotorInertia = 0.45;
    s.RatedTorque = 1.2;
    s.OperatingCurrent = 2;
    s.RatedCurrent = 3.1;
    s.SaturationCurrent = 1.5;
    s.EncoderResolution = 1;
    s.MoveUnit = 2;
    s.GearRatioMotorRevs = 1;
    s.GearRatioDistance = 5;
    s.StopRate = 250;
    s.MechSystem = 3;
    s.MechPartNumber = 7;
    s.LoadUnit = 2;
    s.MechLength = 12;
    s.LoadMassOrInertia = 25;
    s.Component1A = -5;
    s.Component1B = 1200;
    // 1000 and -3 are the pair that DriveReadsTest packs into object 40 as 0xFFFD03E8, one 16-bit
    // word each, so a negative component tests the signed half.
    s.Component2M1 = 1000;
    s.Component2M2 = -3;
    s.Component3L1 = 2457;
    s.Component3L2 = 100;
    s.AntiResGainA = 800;
    s.AntiResGainB = 12.5;
    s.JogVelHigh = 10;
    s.JogVelLow = 2.5;
    s.JogAccel = 50;
    s.InputPolarity = 5;
    s.OutputPolarity = 1;
    s.InputDefinitions = 2097;
    s.OutputDefinition = 4;
    s.NumericPrecision = true;
    return s;
}

// The order in which ReadAllDriveParams asks for objects. AbortKeepsWhatWasDecodedBefore cuts it
// after eight entries: 13, 15, 2, 3, 5, 6, 9, and then 8, the read that fails.
const std::vector<int> kReadAllObjects = {13, 15, 2,  3,  5,  6,  9,  8,  10, 12, 18, 19,  26,  21,  20,
                                          1,  7,  16, 28, 29, 40, 35, 30, 32, 33, 34, 121, 122, 123, 124};

}  // namespace

TEST_F(ReadAll, TheWholeSetupComesBackDecoded)
{
    auto& drive = AddDrive();
    const DriveSetup sent = ASetup();
    LoadDrive(drive, sent);
    // Requests are cleared after LoadDrive, so ReadObjects lists only what the full read asked
    // for.
    drive.ClearRequests();
    ASSERT_EQ(ReadAllDriveParams(*port), 0);
    EXPECT_EQ(ReadObjects(), kReadAllObjects);
    EXPECT_TRUE(prompts.shown.empty());

    // The read decodes into the project's own setup; `sent` stays in the test only for loading the
    // drive.
    const DriveSetup& r = state.drive.setup;
    EXPECT_TRUE(r.NumericPrecision);
    EXPECT_EQ(r.ToothCount, 100);
    EXPECT_EQ(r.StepResolution, 36000);
    EXPECT_EQ(r.StepDirection, 1);
    EXPECT_EQ(r.ProfilingMode, 3);
    EXPECT_EQ(r.SmoothingGain, 845);
    EXPECT_EQ(r.SmoothingFF, 1200);
    EXPECT_EQ(r.ShutdownPolarity, 1);
    EXPECT_TRUE(r.StopModeEnabled);
    EXPECT_DOUBLE_EQ(r.StopModeDelay, 60);
    EXPECT_TRUE(r.IdleModeEnabled);
    EXPECT_DOUBLE_EQ(r.IdleModeDelay, 1.5);
    EXPECT_EQ(r.IdleCurrentPercent, 50);
    EXPECT_EQ(r.MotorName, "KM-23");
    EXPECT_DOUBLE_EQ(r.RotorInertia, 0.45);
    EXPECT_DOUBLE_EQ(r.RatedTorque, 1.2);
    EXPECT_NEAR(r.OperatingCurrent, 2, 0.001);
    EXPECT_NEAR(r.SaturationCurrent, 1.5, 0.001);
    EXPECT_DOUBLE_EQ(r.RatedCurrent, 3.1);
    EXPECT_EQ(r.EncoderResolution, 1);
    EXPECT_EQ(r.MoveUnit, 2);
    EXPECT_EQ(r.GearRatioMotorRevs, 1);
    EXPECT_EQ(r.GearRatioDistance, 5);
    EXPECT_NEAR(r.StopRate, 250, 0.001);
    EXPECT_EQ(r.MechSystem, 3);
    EXPECT_EQ(r.MechPartNumber, 7);
    EXPECT_EQ(r.LoadUnit, 2);
    EXPECT_EQ(r.MechLength, 12);
    EXPECT_EQ(r.LoadMassOrInertia, 25);
    EXPECT_EQ(r.Component1A, -5);
    EXPECT_EQ(r.Component1B, 1200);
    EXPECT_EQ(r.Component2M1, 1000);
    EXPECT_EQ(r.Component2M2, -3);
    EXPECT_EQ(r.Component3L1, 2457);
    EXPECT_EQ(r.Component3L2, 100);
    EXPECT_EQ(r.AntiResGainA, 800);
    EXPECT_NEAR(r.AntiResGainB, 12.5, 1e-4);
    EXPECT_NEAR(r.JogVelHigh, 10, 1e-4);
    EXPECT_NEAR(r.JogVelLow, 2.5, 1e-4);
    EXPECT_NEAR(r.JogAccel, 50, 1e-3);
    EXPECT_EQ(r.InputPolarity, 5);
    EXPECT_EQ(r.OutputPolarity, 1);
    EXPECT_EQ(r.InputDefinitions, 2097);
    EXPECT_EQ(r.OutputDefinition, 4);
}

// Object 13 decides NumericPrecision: 0 gives false, and both 1 and 7 give true, so any nonzero
// value counts as on.
TEST_F(ReadAll, NumericPrecisionFlag)
{
    auto& drive = AddDrive();
    for (auto [value, on] : {std::pair{0, false}, std::pair{1, true}, std::pair{7, true}}) {
        // The drive is reloaded with a default setup each pass, so only object 13 differs between
        // the three reads.
        LoadDrive(drive, DriveSetup{});
        drive.SetValue(13, value);
        ASSERT_EQ(ReadAllDriveParams(*port), 0);
        EXPECT_EQ(state.drive.setup.NumericPrecision, on) << value;
    }
}

TEST_F(ReadAll, AbortKeepsWhatWasDecodedBefore)
{
    auto& drive = AddDrive();
    LoadDrive(drive, ASetup());
    // The idle-mode object (read 8) answers with two bytes too few.
    drive.WithEngine([](sim::DriveEngine& e) { e.SetObjectSize(8, 2); });
    state.comm.ShowCommErrors = false;  // only the question, no reply boxes
    // The plan answers the single Abort/Retry/Ignore question that the short answer raises.
    prompts.plan(PromptAnswer::Abort);
    drive.ClearRequests();
    EXPECT_EQ(ReadAllDriveParams(*port), -1);
    // The eighth request is the failing object 8 itself, and nothing is asked after it.
    EXPECT_EQ(ReadObjects(), std::vector<int>(kReadAllObjects.begin(), kReadAllObjects.begin() + 8));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Error on Sending Data");
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::AbortRetryIgnore);
    const DriveSetup& r = state.drive.setup;
    // Everything decoded before the failure keeps the drive's values, so an abort does not roll
    // back reads that already succeeded.
    EXPECT_EQ(r.ToothCount, 100);
    EXPECT_EQ(r.StepResolution, 36000);
    EXPECT_EQ(r.StepDirection, 1);
    EXPECT_EQ(r.ProfilingMode, 3);
    EXPECT_EQ(r.ShutdownPolarity, 1);
    EXPECT_DOUBLE_EQ(r.StopModeDelay, 60);
    EXPECT_FALSE(r.IdleModeEnabled);  // not read
    // The motor name comes from a later object, so it keeps what the project held before the read.
    EXPECT_EQ(r.MotorName, "None");
}

TEST_F(ReadAll, IgnoreSkipsTheDecoderAndRetryReadsAgain)
{
    auto& drive = AddDrive();
    LoadDrive(drive, ASetup());
    state.comm.ShowCommErrors = false;
    // Ignore on the tooth count: the old count (50) multiplies the resolution's steps per tooth.
    drive.WithEngine([](sim::DriveEngine& e) { e.SetObjectSize(15, 4); });
    // Ignore leaves the tooth count at the project's earlier 50. The resolution object gives 36000
    // / 100 = 360 steps per tooth, and that times 50 gives 18000 in place of 36000.
    prompts.plan(PromptAnswer::Ignore);
    ASSERT_EQ(ReadAllDriveParams(*port), 0);
    EXPECT_EQ(state.drive.setup.ToothCount, 50);
    EXPECT_EQ(state.drive.setup.StepResolution, 360 * 50);

    // Retry after one silent answer reads the object and decodes it.
    drive.WithEngine([](sim::DriveEngine& e) { e.SetObjectSize(15, 2); });
    prompts.shown.clear();
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Retry);
    ASSERT_EQ(ReadAllDriveParams(*port), 0);
    // Only one question is shown: Retry reads the object again, and the second answer is decoded.
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(state.drive.setup.StepResolution, 36000);
}

TEST_F(ReadAll, StoredMovesAndTheirScanTime)
{
    auto& drive = AddDrive();
    // The drive holds what a download of these moves (revolutions, 25000 steps) put there.
    DriveState source;
    SetTravixDefaults(source);
    const std::int32_t types[] = {0, 1, -1, -2, 0, 1, 0};
    for (int k = 0; k < 7; ++k) {
        const auto i = static_cast<std::size_t>(k);
        source.moves.ProjectMoveAccels[i] = 10 + k;
        source.moves.ProjectMoveDecels[i] = 20 + k;
        source.moves.ProjectMoveVelocities[i] = 0.5 + k;
        // Odd moves go backwards and even moves forwards: k = 1 gives -5, and k = 2 gives 12.
        source.moves.ProjectMoveDistances[i] = k % 2 ? -2.5 * (k + 1) : 4.0 * (k + 1);
        source.moves.MoveTypes[i] = types[k];
        ConvertMoveToDriveUnits(source, k);
        ASSERT_EQ(EncodeStoredMoveProfile(source, prompts, k), 0);
        QByteArray bytes;
        for (std::size_t w = 0; w < 6; ++w) {
            // Only the low 16 bits go into the object, so a negative word is stored as its
            // two's-complement bytes.
            const int v = static_cast<int>(RoundToInt32(source.StepParamWords[w].Value));
            bytes += Bytes({v & 0xFF, (v >> 8) & 0xFF});
        }
        drive.SetObjectBytes(61 + k, bytes);
        ASSERT_EQ(EncodeStoredMoveDistance(source, prompts, k), 0);
        bytes.clear();
        for (std::size_t w = 0; w < 7; ++w) {
            const int v = static_cast<int>(RoundToInt32(source.StepParamWords[w].Value));
            bytes += Bytes({v & 0xFF, (v >> 8) & 0xFF});
        }
        drive.SetObjectBytes(68 + k, bytes);
    }
    ASSERT_TRUE(prompts.shown.empty());  // no move was collapsed
    // Object 39 holds the scan time, and ReadStoredMoves asks for it first.
    drive.SetValue(39, 40);
    drive.ClearRequests();
    ASSERT_EQ(ReadStoredMoves(*port), 0);
    // After 39, the reads come in pairs per move: 61, 68, then 62, 69, and so on up to 67, 74.
    std::vector<int> expected = {39};
    for (int k = 0; k < 7; ++k) {
        expected.push_back(61 + k);
        expected.push_back(68 + k);
    }
    EXPECT_EQ(ReadObjects(), expected);
    EXPECT_EQ(state.drive.moves.ScanTime, 40);
    for (int k = 0; k < 7; ++k) {
        // The read leaves drive units in the project, so each move is converted back before it is
        // compared with the user values it started from.
        ConvertMoveToUserUnits(state.drive, k);
        const auto i = static_cast<std::size_t>(k);
        EXPECT_NEAR(state.drive.moves.ProjectMoveAccels[i], 10 + k, 1e-3) << k;
        EXPECT_NEAR(state.drive.moves.ProjectMoveDecels[i], 20 + k, 1e-3) << k;
        EXPECT_NEAR(state.drive.moves.ProjectMoveVelocities[i], 0.5 + k, 1e-3) << k;
        EXPECT_NEAR(state.drive.moves.ProjectMoveDistances[i], k % 2 ? -2.5 * (k + 1) : 4.0 * (k + 1), 1e-3) << k;
        // An absolute move comes back as its ratio word, which a later download sends again.
        const std::int32_t ratioWord = RoundToInt32((20.0 + k) / (30.0 + 2 * k) * 32767 + 1.5);
        EXPECT_EQ(state.drive.moves.MoveTypes[i], types[k] == 1 ? ratioWord : types[k]) << k;
    }
}

TEST_F(ReadAll, AStoredMoveReadAnsweredByRetry)
{
    auto& drive = AddDrive();
    state.comm.ShowCommErrors = false;
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Retry);
    // A profile read that succeeds after Retry returns 1, not 0. The distance read that follows
    // has no fault and returns 0.
    EXPECT_EQ(ReadStoredMoveProfile(*port, 2), 1);
    EXPECT_EQ(ReadStoredMoveDistance(*port, 2), 0);
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Abort);
    EXPECT_EQ(ReadStoredMoveDistance(*port, 2), -1);
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Abort);
    // Abort on any single move read ends the whole stored-move read with -1.
    EXPECT_EQ(ReadStoredMoves(*port), -1);
}

TEST_F(ReadAll, ProjectName)
{
    auto& drive = AddDrive();
    // On the wire each word low byte first: the second character of a pair comes first.
    drive.SetObjectBytes(11, Bytes({0x6E, 0x75, 0x69, 0x74, 0x6C, 0x74, 0x64, 0x65, 0, 0}));
    EXPECT_EQ(ReadProjectName(*port), 0);
    // The read request is the object number plus 128, as in DriveReadsTest.
    EXPECT_EQ(WireBytes(4), Packet({1, 11 | 128}));
    EXPECT_EQ(state.project.DriveProjectName, "untitled");

    state.comm.ShowCommErrors = false;
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Ignore);
    // Ignore on a failed name read returns 0 and keeps the earlier project name. Abort returns -1.
    EXPECT_EQ(ReadProjectName(*port), 0);
    EXPECT_EQ(state.project.DriveProjectName, "untitled");
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Abort);
    EXPECT_EQ(ReadProjectName(*port), -1);
}

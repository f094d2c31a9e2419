// The drive parameter table: the listing records, the defaults of a drive project, and the copy
// back into the setup values.
#include "DriveParamTable.h"
#include "StepParam.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kel;

namespace {

// Superscript two, used in the names of squared units.
const QString kSq = QString(QChar(0x00B2));

// The listing records as the drive's documentation gives them, with MoveUnit 2 and the defaults
// otherwise: record, object, size, word count, listing link, name.
struct Expected {
    // next is the record's Next link, where 0 ends the chain.
    int rec, object, size, words, next;
    QString name;
};

// Records 22 to 25, 37 and 38 are in the table, but no walked link reaches them, so they lie
// outside the walk below.
std::vector<Expected> ListingOfTheDrive()
{
    return {
        {1, 1, 10, 5, 86, "Gear Ratio (revs:(mm))"},
        {2, 2, 6, 3, 3, "Command Resolution (steps/rev)"},
        {3, 3, 2, 1, 4, "Command Direction (Positive)"},
        {4, 5, 2, 1, 5, "Dynamic Smoothing FF"},
        {5, 5, 6, 3, 87, "Dynamic Smoothing Gain (Enabled)"},
        {87, 5, 2, 1, 6, "Multi-Stepping (Disabled)"},
        {6, 6, 2, 1, 7, "Shutdown Polarity (Active Low)"},
        {7, 7, 4, 2, 8, "Stop Rate (mm/s" + kSq + ")"},
        {8, 9, 2, 1, 9, "Stop Mode Timer Trigger (Disabled)"},
        {9, 8, 4, 2, 85, "Idle Mode Timer Trigger (Disabled)"},
        {85, 8, 4, 2, 10, "Idle Current Level (%)"},
        {10, 10, 8, 4, 12, "None"},
        {12, 12, 2, 1, 15, "Rotor Inertia (kg-cm" + kSq + ")"},
        {15, 15, 2, 1, 18, "Tooth Count"},
        {18, 18, 2, 1, 19, "Rated Torque (N-m)"},
        {19, 19, 4, 2, 21, "Operating Current (A)"},
        {21, 21, 4, 2, 20, "Encoder Resolution (Post Quad)"},
        {20, 20, 2, 1, 26, "Rated Current (A)"},
        {22, 22, 2, 1, 23, "Para(1)"},
        {23, 23, 2, 1, 24, "Para(2)"},
        {24, 24, 2, 1, 25, "Para(3)"},
        {25, 25, 2, 1, 26, "Para(4)"},
        {26, 26, 2, 1, 1, "Saturation Current (A)"},
        {86, 1, 6, 3, 16, "Move Unit (mm)"},
        {16, 16, 8, 4, 88, "Mechanical System"},
        {88, 16, 8, 4, 89, "Mechanical Part Number"},
        {89, 16, 8, 4, 90, "Mechanical Length"},
        {90, 16, 8, 4, 28, "Load Mass (lb)"},
        {28, 28, 2, 1, 29, "Component 1A"},
        {29, 29, 2, 1, 40, "Component 1B"},
        {40, 40, 4, 1, 35, "Component 2"},
        {35, 35, 4, 1, 80, "Component 3"},
        {80, 31, 2, 1, 81, "Test Speed 1"},
        {81, 31, 2, 1, 82, "Test Speed 2"},
        {82, 31, 2, 1, 30, "Test Speed 3"},
        {30, 30, 6, 3, 83, "Anti-Resonance GainA"},
        {83, 30, 2, 1, 32, "Anti-Resonance GainB"},
        {32, 32, 4, 2, 33, "Jog Velocity High (mm/s)"},
        {33, 33, 4, 2, 34, "Jog Velocity Low (mm/s)"},
        {34, 34, 4, 2, 120, "Jog Acceleration (mm/s" + kSq + ")"},
        {120, 121, 2, 1, 121, "Discrete Input Polarity"},
        {121, 122, 2, 1, 122, "Discrete Output Polarity"},
        {122, 123, 2, 1, 123, "Discrete Input Definition"},
        {123, 124, 2, 1, 0, "Discrete Output Definition"},
        {37, 37, 2, 1, 38, "Para(7)"},
        {38, 38, 2, 1, 41, "Para(8)"},
    };
}

// A fresh DriveState with the project defaults applied, not yet listed by FillDriveParamTable.
DriveState DefaultDrive()
{
    DriveState d;
    SetTravixDefaults(d);
    return d;
}

// Follows Next links from kListingStart until a link of 0 or less. The cap of 200 stops a relinked
// cycle from looping forever. Each link is used as an index without a range check.
std::vector<int> ListingWalk(const DriveState& d)
{
    std::vector<int> walked;
    for (int i = kListingStart; i > 0 && walked.size() < 200; i = d.StepParamTable[static_cast<std::size_t>(i)].Next)
        walked.push_back(i);
    return walked;
}

}  // namespace

TEST(DriveParamTable, ListingRecordsAreThoseOfTheDrive)
{
    DriveState d = DefaultDrive();
    // MoveUnit 2 gives the "mm" names that the expected list uses.
    d.setup.MoveUnit = 2;
    FillDriveParamTable(d);
    std::vector<Expected> expected = ListingOfTheDrive();
    // Records 41 to 60 each carry their own object, size 4 and four words, and each links to the
    // next, with 60 ending at 0. They are named Para(11) to Para(30). With the 46 records above,
    // this makes the 66 that ListingRecords must hold.
    for (int r = 41; r <= 60; ++r)
        expected.push_back({r, r, 4, 4, r < 60 ? r + 1 : 0, QStringLiteral("Para(%1)").arg(r - 30)});
    EXPECT_EQ(ListingRecords().size(), expected.size());
    for (const Expected& e : expected) {
        const StepParamRec& rec = d.StepParamTable[static_cast<std::size_t>(e.rec)];
        EXPECT_EQ(rec.ObjectId, e.object) << e.rec;
        EXPECT_EQ(rec.Size, e.size) << e.rec;
        EXPECT_EQ(rec.WordCount, e.words) << e.rec;
        EXPECT_EQ(rec.Next, e.next) << e.rec;
        EXPECT_EQ(rec.Name, e.name) << e.rec;
    }
}

TEST(DriveParamTable, ListingWalkYieldsTheFortyRecords)
{
    // An immediately invoked lambda lets the filled state be const.
    const DriveState d = [] {
        DriveState s = DefaultDrive();
        FillDriveParamTable(s);
        return s;
    }();
    const std::vector<int> chain = {2,  3,  4,  5,  87, 6,  7,  8,  9,  85, 10, 12, 15, 18, 19, 21, 20,  26,  1,   86,
                                    16, 88, 89, 90, 28, 29, 40, 35, 80, 81, 82, 30, 83, 32, 33, 34, 120, 121, 122, 123};
    // The walk starts at record 2, passes 26 then 1 then 86, and ends at 123 with link 0. That
    // gives 40 records, none of them 22 to 25, 37, 38 or 41 to 60.
    EXPECT_EQ(ListingWalk(d), chain);
    // The objects on the wire for records whose index is not their object number.
    const std::pair<int, int> objects[] = {{4, 5},   {87, 5},  {8, 9},  {9, 8},   {85, 8},  {80, 31},   {81, 31},
                                           {82, 31}, {83, 30}, {86, 1}, {88, 16}, {90, 16}, {120, 121}, {123, 124}};
    for (const auto& [rec, object] : objects)
        EXPECT_EQ(d.StepParamTable[static_cast<std::size_t>(rec)].ObjectId, object) << rec;
}

TEST(DriveParamTable, NamesFollowTheSetupValues)
{
    // Each case changes one setup value on fresh defaults, fills the table and checks one record's
    // name.
    const struct {
        const char* what;
        void (*change)(DriveSetup&);
        int rec;
        QString name;
    } cases[] = {
        {"profiling 3", [](DriveSetup& s) { s.ProfilingMode = 3; }, 5, "Dynamic Smoothing Gain (Enabled)"},
        {"profiling 3", [](DriveSetup& s) { s.ProfilingMode = 3; }, 87, "Multi-Stepping (Enabled)"},
        {"profiling 0", [](DriveSetup& s) { s.ProfilingMode = 0; }, 5, "Dynamic Smoothing Gain (Disabled)"},
        {"profiling 0", [](DriveSetup& s) { s.ProfilingMode = 0; }, 87, "Multi-Stepping (Disabled)"},
        {"negative", [](DriveSetup& s) { s.StepDirection = 1; }, 3, "Command Direction (Negative)"},
        {"high", [](DriveSetup& s) { s.ShutdownPolarity = 1; }, 6, "Shutdown Polarity (Active High)"},
        {"stop on", [](DriveSetup& s) { s.StopModeEnabled = true; }, 8, "Stop Mode Timer Trigger (ms)"},
        {"idle on", [](DriveSetup& s) { s.IdleModeEnabled = true; }, 9, "Idle Mode Timer Trigger (s)"},
        {"kg", [](DriveSetup& s) { s.LoadUnit = 1; }, 90, "Load Mass (kg)"},
        {"inertia", [](DriveSetup& s) { s.LoadUnit = 2; }, 90, "Load Inertia (kg-cm" + kSq + ")"},
        {"steps", [](DriveSetup& s) { s.MoveUnit = 0; }, 86, "Move Unit (steps)"},
        {"inches", [](DriveSetup& s) { s.MoveUnit = 3; }, 32, "Jog Velocity High (in/s)"},
        {"revs", [](DriveSetup& s) { s.MoveUnit = 1; }, 1, "Gear Ratio (revs:(revs))"},
        {"unit 4", [](DriveSetup& s) { s.MoveUnit = 4; }, 7, "Stop Rate "},
        {"motor", [](DriveSetup& s) { s.MotorName = "KM-23"; }, 10, "KM-23"},
    };
    // ProfilingMode 3 enables both the smoothing gain and multi-stepping, and 0 disables both.
    // MoveUnit 4 leaves "Stop Rate " with a trailing space and no unit, and record 10 carries the
    // motor name itself.
    for (const auto& c : cases) {
        DriveState d = DefaultDrive();
        c.change(d.setup);
        FillDriveParamTable(d);
        EXPECT_EQ(d.StepParamTable[static_cast<std::size_t>(c.rec)].Name, c.name) << c.what;
    }
    // A disabled stop mode still lists its delay.
    DriveState d = DefaultDrive();
    FillDriveParamTable(d);
    EXPECT_EQ(d.StepParamTable[8].Value, 50);
}

TEST(DriveParamTable, DefaultsOfADriveProject)
{
    // Starts from a default-constructed state rather than DefaultDrive, so the preset values show
    // what the defaults overwrite and what they keep.
    DriveState d;
    d.setup.TotalInertia = 3.5;
    d.setup.RecTestSpeeds = {1, 2, 3, 7};
    d.setup.StepResolution = 1000;
    d.moves.ProjectMoveVelocities[2] = 5;
    d.moves.MoveTypes[6] = 1;
    d.moves.ProjectMoveAccels[9] = 77;  // slots past the seventh move are not moves
    d.moves.ScanTime = 40;
    d.driveMoves.MoveAccels[0] = 9;
    // Record 27 and the scratch record are preset to see which table entries the defaults touch.
    d.StepParamTable[27].Value = 4;
    d.StepParamTable[kScratchRecord].Value = 12;
    SetTravixDefaults(d);

    // Overwritten by the defaults: step resolution, motor name, input polarity, fixed paras and
    // the anti-resonance settings.
    EXPECT_EQ(d.setup.StepResolution, 25000);
    EXPECT_EQ(d.setup.MotorName, "None");
    EXPECT_EQ(d.setup.InputPolarity, 12);
    EXPECT_EQ(d.setup.FixedParas, (std::array<std::int32_t, 4>{256, 132, 1024, 4096}));
    EXPECT_EQ(d.setup.RecAntiResGainA, -1);
    EXPECT_TRUE(d.setup.AntiResEnabled);
    // Kept as preset: total inertia and the recommended test speeds.
    EXPECT_EQ(d.setup.TotalInertia, 3.5);
    EXPECT_EQ(d.setup.RecTestSpeeds[3], 7);
    // Each of the first kStoredMoveCount move slots gets accel and decel 10, and velocity and type
    // 0.
    for (int k = 0; k < kStoredMoveCount; ++k) {
        EXPECT_EQ(d.moves.ProjectMoveAccels[static_cast<std::size_t>(k)], 10);
        EXPECT_EQ(d.moves.ProjectMoveDecels[static_cast<std::size_t>(k)], 10);
        EXPECT_EQ(d.moves.ProjectMoveVelocities[static_cast<std::size_t>(k)], 0);
        EXPECT_EQ(d.moves.MoveTypes[static_cast<std::size_t>(k)], 0);
    }
    // Slot 9 and driveMoves keep their preset values, while the scan time is reset to 0.
    EXPECT_EQ(d.moves.ProjectMoveAccels[9], 77);
    EXPECT_EQ(d.moves.ScanTime, 0);
    EXPECT_EQ(d.driveMoves.MoveAccels[0], 9);
    // Record 27 keeps its value, while the scratch record's preset 12 is cleared below.
    EXPECT_EQ(d.StepParamTable[27].Value, 4);

    const StepParamRec& special = d.StepParamTable[kSpecialFunctionRecord];
    EXPECT_EQ(special.ObjectId, 120);
    EXPECT_EQ(special.Size, 2);
    EXPECT_EQ(special.WordCount, 1);
    const StepParamRec& scratch = d.StepParamTable[kScratchRecord];
    EXPECT_EQ(scratch.ObjectId, kIdleScratchObject);
    EXPECT_EQ(scratch.Size, 0);
    EXPECT_EQ(scratch.Value, 0);
    EXPECT_EQ(scratch.WordCount, 1);

    // The listing of the defaults.
    FillDriveParamTable(d);
    // After filling, the defaults appear in the listing: resolution 25000 at record 2, smoothing
    // gain 2621 at 5, stop delay 50 at 8, idle delay 0.1 at 9, idle current 100 at 85, tooth count
    // 50 at 15 and move unit 1 at 86.
    const std::pair<int, double> values[] = {{2, 25000}, {5, 2621}, {8, 50}, {9, 0.1}, {85, 100}, {15, 50}, {86, 1}};
    for (const auto& [rec, value] : values)
        EXPECT_EQ(d.StepParamTable[static_cast<std::size_t>(rec)].Value, value) << rec;
    EXPECT_EQ(d.StepParamTable[86].Name, "Move Unit (revs)");
    // The idle delay is listed as 0.1 even though the name says the trigger is disabled.
    EXPECT_EQ(d.StepParamTable[9].Name, "Idle Mode Timer Trigger (Disabled)");
}

TEST(DriveParamTable, FillRestoresTheListingAndNothingElse)
{
    DriveState d = DefaultDrive();
    FillDriveParamTable(d);
    const StepParamArray first = d.StepParamTable;
    // What an image build leaves: relinked records and wire values.
    d.StepParamTable[3].Next = 5;
    d.StepParamTable[3].Value = 32768;
    d.StepParamTable[5].Next = 3;
    // Initializer order is Name, ObjectId, Size, Value, Next, WordCount, so record 39 is given
    // Value 40.
    d.StepParamTable[27] = {"keep", 27, 2, 8, 0, 1};
    d.StepParamTable[39] = {"", 39, 2, 40, 0, 1};
    d.StepParamTable[kScratchRecord].ObjectId = 116;
    // The second fill must rewrite each listing record entirely, Next and Value included, back to
    // the first result.
    FillDriveParamTable(d);
    for (int i = 0; i < kStepParamRecordCount; ++i) {
        // Records 27, 39 and the scratch record lie outside the fill and keep what was written to
        // them.
        if (i == 27 || i == 39 || i == kScratchRecord)
            continue;
        const auto& a = first[static_cast<std::size_t>(i)];
        const auto& b = d.StepParamTable[static_cast<std::size_t>(i)];
        EXPECT_TRUE(a.Name == b.Name && a.ObjectId == b.ObjectId && a.Size == b.Size && a.Value == b.Value
                    && a.Next == b.Next && a.WordCount == b.WordCount)
            << i;
    }
    EXPECT_EQ(d.StepParamTable[27].Name, "keep");
    EXPECT_EQ(d.StepParamTable[39].Value, 40);
    EXPECT_EQ(d.StepParamTable[kScratchRecord].ObjectId, 116);
}

TEST(DriveParamTable, CombinedValues)
{
    DriveState d = DefaultDrive();
    d.setup.GearRatioMotorRevs = 3;
    d.setup.GearRatioDistance = 7;
    d.setup.LoadUnit = 2;
    d.setup.MechLength = 12;
    d.setup.Component2M2 = -3;
    d.setup.Component2M1 = 1000;
    d.setup.Component3L2 = 100;
    d.setup.Component3L1 = 2457;
    FillDriveParamTable(d);
    // Motor revs go in the high 16 bits and distance in the low: 3*65536+7 = 196615.
    EXPECT_EQ(d.StepParamTable[1].Value, 3 * 65536 + 7);
    // Load unit goes in the high byte and length in the low: 2*256+12 = 524.
    EXPECT_EQ(d.StepParamTable[89].Value, 524);
    // The high half is signed: -3*65536+1000 = -195608.
    EXPECT_EQ(d.StepParamTable[40].Value, -3 * 65536 + 1000);
    EXPECT_EQ(d.StepParamTable[35].Value, 100 * 65536 + 2457);

    // Reading back splits each packed value and restores the sign of its high half.
    ReadDriveParamTable(d);
    EXPECT_EQ(d.setup.Component2M2, -3);
    EXPECT_EQ(d.setup.Component2M1, 1000);
    EXPECT_EQ(d.setup.Component3L2, 100);
    EXPECT_EQ(d.setup.Component3L1, 2457);
    EXPECT_EQ(d.setup.LoadUnit, 2);
    EXPECT_EQ(d.setup.MechLength, 12);
}

TEST(DriveParamTable, ReadBackOfSingleRecords)
{
    const struct {
        int rec;
        double value;
        // field points at the setup member that each case checks after read-back.
        std::int32_t DriveSetup::*field;
        std::int32_t expected;
    } cases[] = {
        {28, 65535, &DriveSetup::Component1A, -1},
        {28, 2457, &DriveSetup::Component1A, 2457},
        {28, -5, &DriveSetup::Component1A, -5},
        {28, 65531.9, &DriveSetup::Component1A, -5},  // truncated, then taken as a 16-bit word
        {29, 32768, &DriveSetup::Component1B, -32768},
        {2, 24999.5, &DriveSetup::StepResolution, 25000},  // halves to even
        {2, 25000.5, &DriveSetup::StepResolution, 25000},
        {85, 1e300, &DriveSetup::IdleCurrentPercent, 2147483647},
    };
    // Each case writes one record of a freshly listed default drive, then reads the whole table
    // back.
    for (const auto& c : cases) {
        DriveState d = DefaultDrive();
        FillDriveParamTable(d);
        d.StepParamTable[static_cast<std::size_t>(c.rec)].Value = c.value;
        ReadDriveParamTable(d);
        EXPECT_EQ(d.setup.*c.field, c.expected) << c.rec << " " << c.value;
    }

    DriveState d = DefaultDrive();
    FillDriveParamTable(d);
    // 513 = 2*256+1 splits into load unit 2 and length 1.
    d.StepParamTable[89].Value = 513;
    // The name of record 10, not a value, is read back as the motor name.
    d.StepParamTable[10].Name = "Motor X";
    ReadDriveParamTable(d);
    EXPECT_EQ(d.setup.LoadUnit, 2);
    EXPECT_EQ(d.setup.MechLength, 1);
    EXPECT_EQ(d.setup.MotorName, "Motor X");
}

TEST(DriveParamTable, ReadBackGivesTheSetupThatWasListed)
{
    DriveState d = DefaultDrive();
    // Every setup field that the listing carries is given a value different from the defaults.
    DriveSetup& s = d.setup;
    s.StepResolution = 40000;
    s.StepDirection = 1;
    s.SmoothingGain = 900;
    s.SmoothingFF = 12;
    s.ProfilingMode = 3;
    s.ShutdownPolarity = 1;
    s.StopRate = 33.5;
    s.StopModeDelay = 60;
    s.IdleModeDelay = 2.5;
    s.IdleCurrentPercent = 40;
    s.MotorName = "M-3";
    s.RotorInertia = 0.45;
    s.ToothCount = 100;
    s.RatedTorque = 1.2;
    s.OperatingCurrent = 2;
    s.RatedCurrent = 2.5;
    s.SaturationCurrent = 1.5;
    s.EncoderResolution = 1;
    s.FixedParas = {1, 2, 3, 4};
    s.MoveUnit = 3;
    s.MechSystem = 4;
    s.MechPartNumber = 9;
    s.LoadUnit = 1;
    s.MechLength = 200;
    s.LoadMassOrInertia = 17.5;
    s.Component1A = -2457;
    s.Component1B = 1200;
    s.Component2M1 = 32767;
    s.Component2M2 = -255;
    s.Component3L1 = 2457;
    s.Component3L2 = 100;
    s.TestSpeeds = {1, 2.5, 50};
    s.AntiResGainA = 32767;
    s.AntiResGainB = 25;
    s.JogAccel = 7;
    s.JogVelHigh = 8;
    s.JogVelLow = 0.25;
    s.InputPolarity = 5;
    s.OutputPolarity = 1;
    s.InputDefinitions = 2097;
    s.OutputDefinition = 4;
    s.Para7Value = 3;
    s.Para8Value = 8;
    // The copy is taken before filling. The setup is then reset to DriveSetup{}, so each match
    // below can only come from the table.
    const DriveSetup listed = s;
    FillDriveParamTable(d);
    d.setup = DriveSetup{};
    ReadDriveParamTable(d);
    const DriveSetup& r = d.setup;
    // Fractional fields such as StopRate 33.5 and JogVelLow 0.25 are compared exactly, so the
    // table must carry them through the fill and read-back without rounding.
    EXPECT_EQ(r.StepResolution, listed.StepResolution);
    EXPECT_EQ(r.StepDirection, listed.StepDirection);
    EXPECT_EQ(r.SmoothingGain, listed.SmoothingGain);
    EXPECT_EQ(r.SmoothingFF, listed.SmoothingFF);
    EXPECT_EQ(r.ProfilingMode, listed.ProfilingMode);
    EXPECT_EQ(r.ShutdownPolarity, listed.ShutdownPolarity);
    EXPECT_EQ(r.StopRate, listed.StopRate);
    EXPECT_EQ(r.StopModeDelay, listed.StopModeDelay);
    EXPECT_EQ(r.IdleModeDelay, listed.IdleModeDelay);
    EXPECT_EQ(r.IdleCurrentPercent, listed.IdleCurrentPercent);
    EXPECT_EQ(r.MotorName, listed.MotorName);
    EXPECT_EQ(r.RotorInertia, listed.RotorInertia);
    EXPECT_EQ(r.ToothCount, listed.ToothCount);
    EXPECT_EQ(r.RatedTorque, listed.RatedTorque);
    EXPECT_EQ(r.OperatingCurrent, listed.OperatingCurrent);
    EXPECT_EQ(r.RatedCurrent, listed.RatedCurrent);
    EXPECT_EQ(r.SaturationCurrent, listed.SaturationCurrent);
    EXPECT_EQ(r.EncoderResolution, listed.EncoderResolution);
    EXPECT_EQ(r.FixedParas, listed.FixedParas);
    EXPECT_EQ(r.MoveUnit, listed.MoveUnit);
    EXPECT_EQ(r.MechSystem, listed.MechSystem);
    EXPECT_EQ(r.MechPartNumber, listed.MechPartNumber);
    EXPECT_EQ(r.LoadUnit, listed.LoadUnit);
    EXPECT_EQ(r.MechLength, listed.MechLength);
    EXPECT_EQ(r.LoadMassOrInertia, listed.LoadMassOrInertia);
    EXPECT_EQ(r.Component1A, listed.Component1A);
    EXPECT_EQ(r.Component1B, listed.Component1B);
    EXPECT_EQ(r.Component2M1, listed.Component2M1);
    EXPECT_EQ(r.Component2M2, listed.Component2M2);
    EXPECT_EQ(r.Component3L1, listed.Component3L1);
    EXPECT_EQ(r.Component3L2, listed.Component3L2);
    EXPECT_EQ(r.TestSpeeds, listed.TestSpeeds);
    EXPECT_EQ(r.AntiResGainA, listed.AntiResGainA);
    EXPECT_EQ(r.AntiResGainB, listed.AntiResGainB);
    EXPECT_EQ(r.JogAccel, listed.JogAccel);
    EXPECT_EQ(r.JogVelHigh, listed.JogVelHigh);
    EXPECT_EQ(r.JogVelLow, listed.JogVelLow);
    EXPECT_EQ(r.InputPolarity, listed.InputPolarity);
    EXPECT_EQ(r.OutputPolarity, listed.OutputPolarity);
    EXPECT_EQ(r.InputDefinitions, listed.InputDefinitions);
    EXPECT_EQ(r.OutputDefinition, listed.OutputDefinition);
    EXPECT_EQ(r.Para7Value, listed.Para7Value);
    EXPECT_EQ(r.Para8Value, listed.Para8Value);
}

/*
 * Builds one fixed listing that ties each step parameter record to its drive object, a name
 * function and a value function, and uses it in both directions. FillDriveParamTable writes names,
 * objects, sizes, word counts, values and Next links from the setup into the record table.
 * ReadDriveParamTable rounds the record values back into the setup. Records chain through Next
 * into runs, and several records share one drive object. The listing is built once and shared
 * through ListingRecords. SetTravixDefaults resets the setup, the stored moves and the
 * special-function and scratch records.
 */
#include "DriveParamTable.h"

#include "DriveNumbers.h"
#include "DriveObjects.h"

#include <array>
#include <vector>

namespace kel {

namespace {

// The superscript two of the squared units.
const QString kSquared = QString(QChar(0x00B2));

// Unit captions by MoveUnit 0 to 3.
const std::array<QString, 4>& AccelCaptions()
{
    // Indexed by MoveUnit: 0 steps, 1 revolutions, 2 mm, 3 inches.
    static const std::array<QString, 4> c = {"(steps/s" + kSquared + ")", "(revs/s" + kSquared + ")",
                                             "(mm/s" + kSquared + ")", "(in/s" + kSquared + ")"};
    return c;
}
const std::array<QString, 4>& VelocityCaptions()
{
    static const std::array<QString, 4> c = {"(steps/s)", "(revs/s)", "(mm/s)", "(in/s)"};
    return c;
}
const std::array<QString, 4>& DistanceCaptions()
{
    static const std::array<QString, 4> c = {"(steps)", "(revs)", "(mm)", "(in)"};
    return c;
}

QString Caption(const std::array<QString, 4>& captions, int moveUnit)
{
    // A MoveUnit outside 0 to 3 gives an empty caption, so a name ends bare, e.g. "Stop Rate ".
    return moveUnit >= 0 && moveUnit < 4 ? captions[static_cast<std::size_t>(moveUnit)] : QString();
}

bool ProfilingBit(const DriveSetup& s, int bit)
{
    // ProfilingMode is a double and is rounded before the test; per the listing names, bit 1 is
    // multi-stepping and bit 2 the smoothing gain enable, so 3.0 shows both enabled.
    return (RoundHalfEvenToInt(s.ProfilingMode) & bit) != 0;
}

QString State(bool on, const char* yes, const char* no)
{
    // The state texts are plain ASCII, which Latin-1 reads as they are.
    return QString::fromLatin1(on ? yes : no);
}

using Name = QString (*)(const DriveSetup&, std::int16_t);
using Value = double (*)(const DriveSetup&);

// A fixed listing text.
#define KEL_NAME(text) [](const DriveSetup&, std::int16_t) { return QStringLiteral(text); }

// Each entry gives record index, drive object, size, word count, next record, then the name
// function (given the setup and the record index) and the value function. Record 1 packs the gear
// ratio as motor revolutions × 65536 + distance, so 2:5 gives 131077.
std::vector<ListingRecord> MakeListing()
{
    namespace o = drive_object;
    // Next links the records into runs: 2 → 3 → 4 → 5 → 87 → 6 and on to 26 → 1 → 86 → 16 and on
    // to 123, whose Next is 0, and 37 → 38 → 41 and on to 60. Records 8 and 9 carry objects 9 and
    // 8. Shared objects: records 4, 5 and 87 use object 5; 9 and 85 use 8; 1 and 86 use 1; 16 and
    // 88 to 90 use 16; 80 to 82 use 31; 30 and 83 use 30.
    std::vector<ListingRecord> t = {
        {1, o::MoveUnitAndRatio, 10, 5, 86,
         [](const DriveSetup& s, std::int16_t) { return "Gear Ratio (revs:" + DistanceUnitCaption(s.MoveUnit) + ")"; },
         [](const DriveSetup& s) { return s.GearRatioMotorRevs * 65536 + s.GearRatioDistance; }},
        {2, o::CommandResolution, 6, 3, 3, KEL_NAME("Command Resolution (steps/rev)"),
         [](const DriveSetup& s) { return double(s.StepResolution); }},
        {3, o::CommandDirection, 2, 1, 4,
         [](const DriveSetup& s, std::int16_t) {
             // StepDirection 0 reads positive; any other value reads negative.
             return "Command Direction" + State(s.StepDirection == 0, " (Positive)", " (Negative)");
         },
         [](const DriveSetup& s) { return double(s.StepDirection); }},
        {4, o::Profiling, 2, 1, 5, KEL_NAME("Dynamic Smoothing FF"), [](const DriveSetup& s) { return s.SmoothingFF; }},
        {5, o::Profiling, 6, 3, 87,
         [](const DriveSetup& s, std::int16_t) {
             // The enabled state comes from bit 2 of ProfilingMode, not from the gain itself.
             return "Dynamic Smoothing Gain" + State(ProfilingBit(s, 2), " (Enabled)", " (Disabled)");
         },
         [](const DriveSetup& s) { return s.SmoothingGain; }},
        {87, o::Profiling, 2, 1, 6,
         [](const DriveSetup& s, std::int16_t) {
             // Record 87 carries the whole mode as its value; the name shows only bit 1.
             return "Multi-Stepping" + State(ProfilingBit(s, 1), " (Enabled)", " (Disabled)");
         },
         [](const DriveSetup& s) { return s.ProfilingMode; }},
        {6, o::ShutdownPolarity, 2, 1, 7,
         [](const DriveSetup& s, std::int16_t) {
             // Any nonzero polarity reads as active high.
             return "Shutdown Polarity" + State(s.ShutdownPolarity != 0, " (Active High)", " (Active Low)");
         },
         [](const DriveSetup& s) { return double(s.ShutdownPolarity); }},
        {7, o::StopRate, 4, 2, 8,
         [](const DriveSetup& s, std::int16_t) { return "Stop Rate " + AccelUnitCaption(s.MoveUnit); },
         [](const DriveSetup& s) { return s.StopRate; }},
        {8, o::StopModeTimer, 2, 1, 9,
         [](const DriveSetup& s, std::int16_t) {
             // The unit shows only while the timer is enabled; the delay is listed either way.
             return "Stop Mode Timer Trigger" + State(s.StopModeEnabled, " (ms)", " (Disabled)");
         },
         [](const DriveSetup& s) { return s.StopModeDelay; }},
        {9, o::IdleMode, 4, 2, 85,
         [](const DriveSetup& s, std::int16_t) {
             // As for the stop timer, but the unit is seconds.
             return "Idle Mode Timer Trigger" + State(s.IdleModeEnabled, " (s)", " (Disabled)");
         },
         [](const DriveSetup& s) { return s.IdleModeDelay; }},
        {85, o::IdleMode, 4, 2, 10, KEL_NAME("Idle Current Level (%)"),
         [](const DriveSetup& s) { return double(s.IdleCurrentPercent); }},
        {10, o::MotorName, 8, 4, 12, [](const DriveSetup& s, std::int16_t) { return s.MotorName; },
         [](const DriveSetup&) { return 0.0; }},
        {12, o::RotorInertia, 2, 1, 15,
         [](const DriveSetup&, std::int16_t) { return "Rotor Inertia (kg-cm" + kSquared + ")"; },
         [](const DriveSetup& s) { return s.RotorInertia; }},
        {15, o::ToothCount, 2, 1, 18, KEL_NAME("Tooth Count"),
         [](const DriveSetup& s) { return double(s.ToothCount); }},
        {18, o::RatedTorque, 2, 1, 19, KEL_NAME("Rated Torque (N-m)"),
         [](const DriveSetup& s) { return s.RatedTorque; }},
        {19, o::OperatingCurrent, 4, 2, 21, KEL_NAME("Operating Current (A)"),
         [](const DriveSetup& s) { return s.OperatingCurrent; }},
        {21, o::EncoderResolution, 4, 2, 20, KEL_NAME("Encoder Resolution (Post Quad)"),
         [](const DriveSetup& s) { return double(s.EncoderResolution); }},
        {20, o::RatedCurrent, 2, 1, 26, KEL_NAME("Rated Current (A)"),
         [](const DriveSetup& s) { return s.RatedCurrent; }},
        {22, o::Para1, 2, 1, 23, KEL_NAME("Para(1)"), [](const DriveSetup& s) { return double(s.FixedParas[0]); }},
        {23, o::Para1 + 1, 2, 1, 24, KEL_NAME("Para(2)"), [](const DriveSetup& s) { return double(s.FixedParas[1]); }},
        {24, o::Para1 + 2, 2, 1, 25, KEL_NAME("Para(3)"), [](const DriveSetup& s) { return double(s.FixedParas[2]); }},
        {25, o::Para4, 2, 1, 26, KEL_NAME("Para(4)"), [](const DriveSetup& s) { return double(s.FixedParas[3]); }},
        {26, o::SaturationCurrent, 2, 1, 1, KEL_NAME("Saturation Current (A)"),
         [](const DriveSetup& s) { return s.SaturationCurrent; }},
        {86, o::MoveUnitAndRatio, 6, 3, 16,
         [](const DriveSetup& s, std::int16_t) { return "Move Unit " + DistanceUnitCaption(s.MoveUnit); },
         [](const DriveSetup& s) { return double(s.MoveUnit); }},
        {16, o::MechanicalSystem, 8, 4, 88, KEL_NAME("Mechanical System"),
         [](const DriveSetup& s) { return double(s.MechSystem); }},
        {88, o::MechanicalSystem, 8, 4, 89, KEL_NAME("Mechanical Part Number"),
         [](const DriveSetup& s) { return double(s.MechPartNumber); }},
        {89, o::MechanicalSystem, 8, 4, 90, KEL_NAME("Mechanical Length"),
         [](const DriveSetup& s) {
             // LoadUnit fills the high byte and MechLength the low byte: LoadUnit 1 and length 20
             // give 276.
             return double(WrapToInt16((std::int64_t(s.LoadUnit) * 256) | std::int64_t(s.MechLength)));
         }},
        {90, o::MechanicalSystem, 8, 4, 28,
         [](const DriveSetup& s, std::int16_t) {
             // Pounds and kilograms make the value a mass; any other load unit makes it an
             // inertia.
             if (s.LoadUnit == load_unit::Pounds)
                 return QStringLiteral("Load Mass (lb)");
             if (s.LoadUnit == load_unit::Kilograms)
                 return QStringLiteral("Load Mass (kg)");
             return "Load Inertia (kg-cm" + kSquared + ")";
         },
         [](const DriveSetup& s) { return s.LoadMassOrInertia; }},
        {28, o::Component1A, 2, 1, 29, KEL_NAME("Component 1A"),
         [](const DriveSetup& s) { return double(s.Component1A); }},
        {29, o::Component1B, 2, 1, 40, KEL_NAME("Component 1B"),
         [](const DriveSetup& s) { return double(s.Component1B); }},
        {40, o::Component2, 4, 1, 35, KEL_NAME("Component 2"),
         [](const DriveSetup& s) {
             // M2 is the high half and M1 the low half, kept to 32 bits: M2 1 and M1 5 give 65541.
             return double(WrapToInt32(std::int64_t(s.Component2M2) * 65536 + s.Component2M1));
         }},
        {35, o::Component3, 4, 1, 80, KEL_NAME("Component 3"),
         [](const DriveSetup& s) {
             // The same packing as Component 2, with L2 high and L1 low.
             return double(WrapToInt32(std::int64_t(s.Component3L2) * 65536 + s.Component3L1));
         }},
        {80, o::VelocityCommand, 2, 1, 81, KEL_NAME("Test Speed 1"),
         [](const DriveSetup& s) { return s.TestSpeeds[0]; }},
        {81, o::VelocityCommand, 2, 1, 82, KEL_NAME("Test Speed 2"),
         [](const DriveSetup& s) { return s.TestSpeeds[1]; }},
        {82, o::VelocityCommand, 2, 1, 30, KEL_NAME("Test Speed 3"),
         [](const DriveSetup& s) { return s.TestSpeeds[2]; }},
        {30, o::AntiResonance, 6, 3, 83, KEL_NAME("Anti-Resonance GainA"),
         [](const DriveSetup& s) { return s.AntiResGainA; }},
        {83, o::AntiResonance, 2, 1, 32, KEL_NAME("Anti-Resonance GainB"),
         [](const DriveSetup& s) { return s.AntiResGainB; }},
        {32, o::JogVelocityHigh, 4, 2, 33,
         [](const DriveSetup& s, std::int16_t) { return "Jog Velocity High " + VelocityUnitCaption(s.MoveUnit); },
         [](const DriveSetup& s) { return s.JogVelHigh; }},
        {33, o::JogVelocityLow, 4, 2, 34,
         [](const DriveSetup& s, std::int16_t) { return "Jog Velocity Low " + VelocityUnitCaption(s.MoveUnit); },
         [](const DriveSetup& s) { return s.JogVelLow; }},
        {34, o::JogAcceleration, 4, 2, 120,
         [](const DriveSetup& s, std::int16_t) { return "Jog Acceleration " + AccelUnitCaption(s.MoveUnit); },
         [](const DriveSetup& s) { return s.JogAccel; }},
        {120, o::InputPolarity, 2, 1, 121, KEL_NAME("Discrete Input Polarity"),
         [](const DriveSetup& s) { return double(s.InputPolarity); }},
        {121, o::OutputPolarity, 2, 1, 122, KEL_NAME("Discrete Output Polarity"),
         [](const DriveSetup& s) { return double(s.OutputPolarity); }},
        {122, o::InputDefinitions, 2, 1, 123, KEL_NAME("Discrete Input Definition"),
         [](const DriveSetup& s) { return double(s.InputDefinitions); }},
        {123, o::OutputDefinition, 2, 1, 0, KEL_NAME("Discrete Output Definition"),
         [](const DriveSetup& s) { return double(s.OutputDefinition); }},
        {37, o::Para7, 2, 1, 38, KEL_NAME("Para(7)"), [](const DriveSetup& s) { return s.Para7Value; }},
        {38, o::Para8, 2, 1, 41, KEL_NAME("Para(8)"), [](const DriveSetup& s) { return s.Para8Value; }},
    };
    // The parameter block: record r is object r, "Para(" r - 30 ")", four 32-bit words.
    for (std::int16_t r = o::ParaBlockFirst; r <= o::ParaBlockLast; ++r) {
        // Records 41 to 60 use their own numbers as objects, four words each. Record 41 is named
        // Para(11). Each links to the next, and record 60 ends the run with Next 0. Their value is
        // always 0.
        t.push_back({r, r, 4, 4, static_cast<std::int16_t>(r < o::ParaBlockLast ? r + 1 : 0),
                     [](const DriveSetup&, std::int16_t index) { return QStringLiteral("Para(%1)").arg(index - 30); },
                     [](const DriveSetup&) { return 0.0; }});
    }
    return t;
}

#undef KEL_NAME

}  // namespace

std::span<const ListingRecord> ListingRecords()
{
    // The vector is built on the first call and lives to program end, so the returned span stays
    // valid.
    static const std::vector<ListingRecord> table = MakeListing();
    return table;
}

QString AccelUnitCaption(int moveUnit)
{
    return Caption(AccelCaptions(), moveUnit);
}

QString VelocityUnitCaption(int moveUnit)
{
    return Caption(VelocityCaptions(), moveUnit);
}

QString DistanceUnitCaption(int moveUnit)
{
    return Caption(DistanceCaptions(), moveUnit);
}

void SetTravixDefaults(DriveState& drive)
{
    // A default-constructed setup replaces every field except the three copied over below.
    DriveSetup fresh;
    // old refers to drive.setup itself, so the three copies must come before the assignment
    // overwrites it.
    const DriveSetup& old = drive.setup;
    fresh.TotalInertia = old.TotalInertia;
    fresh.MechSystemInertia = old.MechSystemInertia;
    fresh.RecTestSpeeds = old.RecTestSpeeds;
    drive.setup = fresh;

    StoredMoveSet& moves = drive.moves;
    // Every stored move becomes incremental, with acceleration and deceleration 10 and zero
    // velocity and distance.
    for (int k = 0; k < kStoredMoveCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        moves.ProjectMoveAccels[i] = 10;
        moves.ProjectMoveDecels[i] = 10;
        moves.ProjectMoveVelocities[i] = 0;
        moves.ProjectMoveDistances[i] = 0;
        moves.MoveTypes[i] = move_type::Incremental;
    }
    moves.ScanTime = 0;

    // Both records are cleared before their object and one word are set; the scratch record's Size
    // stays at the cleared value.
    StepParamRec& special = drive.StepParamTable[kSpecialFunctionRecord];
    special = StepParamRec{};
    special.ObjectId = drive_object::SpecialFunction;
    special.Size = 2;
    special.WordCount = 1;
    StepParamRec& scratch = drive.StepParamTable[kScratchRecord];
    scratch = StepParamRec{};
    scratch.ObjectId = kIdleScratchObject;
    scratch.WordCount = 1;
}

void FillDriveParamTable(DriveState& drive)
{
    const DriveSetup& s = drive.setup;
    for (const ListingRecord& l : ListingRecords()) {
        // Index selects the table slot, so slots no listing entry names are left unchanged.
        StepParamRec& rec = drive.StepParamTable[static_cast<std::size_t>(l.Index)];
        // Names that depend on the setup (units, enabled states, load unit) are taken when the
        // fill runs, so a later fill refreshes them.
        rec.Name = l.Name(s, l.Index);
        rec.ObjectId = l.ObjectId;
        rec.Size = l.Size;
        // Record 10's value is always 0; the motor name travels in its Name.
        rec.Value = l.Value(s);
        rec.Next = l.Next;
        rec.WordCount = l.WordCount;
    }
}

void ReadDriveParamTable(DriveState& drive)
{
    DriveSetup& s = drive.setup;
    auto value = [&](int index) { return drive.StepParamTable[static_cast<std::size_t>(index)].Value; };
    // round16 rounds halves to even and keeps the low 16 bits, so 65535.0 reads as −1; round32
    // rounds to a 32-bit whole number.
    auto round16 = [&](int index) { return RoundWrapToInt16(value(index)); };
    auto round32 = [&](int index) { return RoundToInt32(value(index)); };
    // A 16-bit word in a 32-bit value: above 32767 it is a negative number.
    auto signedComponent = [&](int index) {
        // Truncates toward zero, clamps to 32 bits, then sign-extends a 16-bit word: 40000.9 gives
        // 40000 and then −25536; 32767 and below pass unchanged.
        const std::int32_t v = ClampToInt32(TruncToInt64(value(index)));
        return v > 32767 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v) | 0xFFFF0000u) : v;
    };

    s.StepResolution = round32(2);
    s.StepDirection = round16(3);
    s.SmoothingGain = value(5);
    s.SmoothingFF = value(4);
    s.ProfilingMode = value(87);
    s.ShutdownPolarity = round16(6);
    s.StopRate = value(7);
    s.StopModeDelay = value(8);
    s.IdleModeDelay = value(9);
    s.IdleCurrentPercent = round32(85);
    // The motor name is read from record 10's Name, not its Value.
    s.MotorName = drive.StepParamTable[10].Name;
    s.RotorInertia = value(12);
    s.RatedTorque = value(18);
    s.OperatingCurrent = value(19);
    s.RatedCurrent = value(20);
    s.SaturationCurrent = value(26);
    s.ToothCount = round32(15);
    s.EncoderResolution = round32(21);
    for (int i = 0; i < 4; ++i)
        s.FixedParas[static_cast<std::size_t>(i)] = round32(22 + i);
    s.MoveUnit = round16(86);
    s.MechSystem = round16(16);
    s.MechPartNumber = round16(88);
    s.LoadMassOrInertia = value(90);
    const std::int16_t mech = round16(89);
    // Splits record 89 the way the fill packed it: 276 gives LoadUnit 1 and MechLength 20.
    s.LoadUnit = static_cast<std::int16_t>(mech / 256);
    s.MechLength = static_cast<std::int16_t>(mech & 255);
    s.Component1A = signedComponent(28);
    s.Component1B = signedComponent(29);
    const std::int32_t c2 = round32(40);
    // The high half is c2 / 65536 rounded, the low half c2's low 16 bits: 65541 gives M2 1 and M1
    // 5.
    s.Component2M2 = ClampToInt32(RoundHalfEvenToInt(c2 / 65536.0));
    s.Component2M1 = c2 & 65535;
    const std::int32_t c3 = round32(35);
    // The same split as Component 2, into L2 and L1.
    s.Component3L2 = ClampToInt32(RoundHalfEvenToInt(c3 / 65536.0));
    s.Component3L1 = c3 & 65535;
    // The three test speeds come from records 80 to 82, which all sit on the velocity-command
    // object.
    s.TestSpeeds = {value(80), value(81), value(82)};
    s.AntiResGainA = value(30);
    s.AntiResGainB = value(83);
    s.JogVelHigh = value(32);
    s.JogVelLow = value(33);
    s.JogAccel = value(34);
    s.InputPolarity = round32(120);
    s.OutputPolarity = round32(121);
    s.InputDefinitions = round32(122);
    s.OutputDefinition = round32(123);
    s.Para7Value = value(37);
    s.Para8Value = value(38);
}

}  // namespace kel

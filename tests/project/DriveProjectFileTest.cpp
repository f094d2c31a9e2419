// The file of a Travix project: the parameter lines, the stored moves, the data comments, and
// reading them back.
#include "DriveCodecs.h"
#include "DriveParamTable.h"
#include "DriveProjectLines.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kel;
using kel::test::ProjectFixture;

namespace {

// A new project of a drive type, as the controller type selection makes it.
struct DriveProject : ProjectFixture {
    // Starts as a K140 fixture, then switches to the Travix-family `type`. The drive defaults are
    // set before ResetProject, so each test begins with the project a fresh type selection makes.
    explicit DriveProject(const QString& type = QStringLiteral("Travix")) : ProjectFixture(QStringLiteral("K140"))
    {
        state.project.ControllerType = type;
        state.project.ControllerFamily = kFamilyTravix;
        SetTravixDefaults(state.drive);
        ResetProject(state);
    }

    DriveState& drive() { return state.drive; }
    DriveSetup& setup() { return state.drive.setup; }

    // Saves into this fixture's folder and returns the bytes written. A failed save is only a
    // non-fatal failure, so the test goes on.
    QByteArray save(const QString& name)
    {
        const QString file = path(name);
        EXPECT_TRUE(SaveProjectFile(state, file));
        return readAll(file);
    }

    // Opens a file as File > Open does for a drive type.
    void open(const QString& file)
    {
        // The table is filled and the defaults set again before reading. A value the file lacks or
        // cannot parse therefore stays at its default, which DamagedLinesKeepWhatTheyCan relies on
        // for StepResolution 25000.
        FillDriveParamTable(state.drive);
        SetTravixDefaults(state.drive);
        EXPECT_TRUE(OpenProjectFile(state, file));
        state.project.ProjectFileName = QStringLiteral("untitled.kel");
    }

    // A file made of the new project's own lines with `lines` in place of its setup section.
    QString fileWith(const QByteArray& lines)
    {
        // Every call overwrites the same hand.kel. Before `lines` it holds only the controller
        // comment and the setup header, and callers end each line with CRLF.
        const QString file = path(QStringLiteral("hand.kel"));
        writeAll(file, "{ *Controller = Travix }\r\n{Setup Parameters}\r\n" + lines);
        return file;
    }
};

// Splits at CRLF and drops the empty piece after the final break, so "a\r\nb\r\n" gives {"a",
// "b"}. Comparing lists makes a failure print the differing lines.
QStringList Lines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

}  // namespace

// The default file must match the reference file byte for byte, line breaks included.
TEST(DriveProjectFile, ANewDriveProjectSavesItsCompleteFile)
{
    DriveProject p;
    const QByteArray written = p.save(QStringLiteral("new.kel"));
    EXPECT_EQ(written, ProjectFixture::readAll(QStringLiteral(KEL_TEST_DATA_DIR "/travix_new_project.kel")));
    EXPECT_EQ(p.drive().DriveParamListStart, 2);
}

// Each case saves a changed project, opens that file into a fresh project of the same type and
// saves again. Both files must have the same lines, so every value written must read back to
// something that writes identically.
TEST(DriveProjectFile, WriteReadWriteGivesTheSameFile)
{
    const struct {
        const char* what;
        const char* type;
        std::function<void(DriveState&)> change;
    } cases[] = {
        {"defaults", "Travix", [](DriveState&) {}},
        {"orvane defaults", "Travix - Orvane", [](DriveState&) {}},
        {"every move type in revolutions", "Travix - Orvane",
         [](DriveState& d) {
             // The other fields vary with k, so no two moves are alike. For example, k = 3 gives
             // accel 13.5, decel 12.4, velocity 1.0 and distance -3.375 (odd k is negative).
             const std::int32_t types[] = {0, 1, -1, -2, 24577, 0, 1};
             for (int k = 0; k < 7; ++k) {
                 const auto i = static_cast<std::size_t>(k);
                 d.moves.MoveTypes[i] = types[k];
                 d.moves.ProjectMoveAccels[i] = 10.5 + k;
                 d.moves.ProjectMoveDecels[i] = 3.1 * (k + 1);
                 d.moves.ProjectMoveVelocities[i] = 0.25 * (k + 1);
                 d.moves.ProjectMoveDistances[i] = k % 2 ? -1.125 * k : 2.5 * k;
             }
             d.moves.ScanTime = 40;
         }},
        {"steps", "Travix",
         [](DriveState& d) {
             d.setup.MoveUnit = 0;
             d.setup.StopRate = 2500000;
             d.setup.JogVelHigh = 50000;
             d.setup.JogVelLow = 12500;
             d.setup.JogAccel = 500000;
             d.moves.ProjectMoveAccels[0] = 250000;
             d.moves.ProjectMoveVelocities[0] = 25000;
             d.moves.ProjectMoveDistances[0] = -100000;
             d.moves.MoveTypes[0] = -1;
         }},
        {"millimetres, extended precision", "Travix - Orvane",
         [](DriveState& d) {
             // With NumericPrecision on, values with six or more decimals must be written with
             // enough digits to give the same text after the round trip.
             d.setup.MoveUnit = 2;
             d.setup.GearRatioMotorRevs = 1;
             d.setup.GearRatioDistance = 5.08;
             d.setup.NumericPrecision = true;
             d.setup.StopRate = 123.4567;
             d.setup.JogVelHigh = 1.234567;
             d.moves.ProjectMoveVelocities[3] = 12.345678;
             d.moves.ProjectMoveDistances[3] = -0.123456;
         }},
        {"inches and a full setup", "Travix",
         [](DriveState& d) {
             DriveSetup& s = d.setup;
             s.MoveUnit = 3;
             s.GearRatioMotorRevs = 4;
             s.GearRatioDistance = 0.2;
             s.StepResolution = 36000;
             s.StepDirection = 1;
             s.ProfilingMode = 3;
             s.SmoothingGain = 845;
             s.SmoothingFF = 1200;
             s.ShutdownPolarity = 1;
             s.StopModeEnabled = true;
             s.StopModeDelay = 54;
             s.IdleModeEnabled = true;
             s.IdleModeDelay = 1.5;
             s.IdleCurrentPercent = 45;
             // The Latin-1 byte 0xE9 checks that a non-ASCII character survives the write and the
             // read.
             s.MotorName = QString::fromLatin1("KM\xE9-23");
             s.RotorInertia = 0.456;
             s.ToothCount = 100;
             s.RatedTorque = 1.25;
             s.OperatingCurrent = 2.5;
             s.RatedCurrent = 3.1;
             s.SaturationCurrent = 1.75;
             s.EncoderResolution = 1;
             s.MechSystem = 3;
             s.MechPartNumber = 7;
             s.LoadUnit = 2;
             s.MechLength = 12;
             s.LoadMassOrInertia = 25;
             s.AntiResGainA = 800;
             s.AntiResGainB = 12.5;
             s.InputPolarity = 5;
             s.OutputPolarity = 1;
             s.InputDefinitions = 2097;
             s.OutputDefinition = 4;
             s.RecTestSpeeds = {2.5, 3, 4.25, 7};
         }},
        {"an empty motor name", "Travix", [](DriveState& d) { d.setup.MotorName.clear(); }},
        {"a ratio too long for one line", "Travix",
         [](DriveState& d) {
             d.setup.MoveUnit = 0;
             // Fifteen significant digits on each side make the line too long, so it is written on
             // an indented continuation line that the reader must join to the line before.
             d.setup.GearRatioMotorRevs = 0.123456789012345;
             d.setup.GearRatioDistance = 3.14159265358979;
         }},
    };
    for (const auto& c : cases) {
        DriveProject first(QString::fromLatin1(c.type));
        c.change(first.drive());
        const QByteArray a = first.save(QStringLiteral("a.kel"));

        DriveProject second(QString::fromLatin1(c.type));
        second.open(first.path(QStringLiteral("a.kel")));
        const QByteArray b = second.save(QStringLiteral("b.kel"));
        EXPECT_EQ(Lines(b), Lines(a)) << c.what;
    }
}

// StopModeEnabled starts true in the reading project, so reading back false shows the disabled
// stop-mode line was really read.
TEST(DriveProjectFile, LinesOfTheFile)
{
    DriveProject p;
    DriveSetup& s = p.setup();
    s.StopModeEnabled = false;
    s.StopModeDelay = 50;
    s.IdleModeEnabled = true;
    s.IdleModeDelay = 1.5;
    s.LoadUnit = 2;
    s.MechLength = 12;
    s.InputPolarity = 5;
    s.InputDefinitions = 2097;
    // A zero fourth speed writes no TestSpeedRec(4) line. After reading, that speed keeps the 7
    // the reading project starts with.
    s.RecTestSpeeds = {2.5, 3, 4.25, 0};
    p.drive().moves.ScanTime = 40;
    p.drive().moves.MoveTypes[0] = -1;
    p.drive().moves.ProjectMoveVelocities[0] = 2.5;
    const QStringList lines = Lines(p.save(QStringLiteral("l.kel")));
    // The stop-mode line shows 0 although StopModeDelay is 50, because the mode is disabled.
    for (const char* line : {
             "(9,8)Stop Mode Timer Trigger (Disabled) - 0",
             "(8,9)Idle Mode Timer Trigger (s) - 1.5",
             "(16,89)Mechanical Length - 2,12",
             "(121,120)Discrete Input Polarity - 1001",
             "(123,122)Discrete Input Definition - 1380",
             "(39,39)Move Select Input Scan Time (ms) - 12.0",
             "(61,61)Stored Move Profile1 - 10.0,10.0,-2.50,0.000,HOME",
             "{ *TestSpeedRec(1) - 2.5 }",
             "{ *TestSpeedRec(2) - 3.0 }",
             "{ *TestSpeedRec(3) - 4.25 }",
         })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;

    DriveProject back;
    back.setup().StopModeEnabled = true;
    back.open(p.path(QStringLiteral("l.kel")));
    const DriveSetup& r = back.setup();
    EXPECT_FALSE(r.StopModeEnabled);
    EXPECT_TRUE(r.IdleModeEnabled);
    EXPECT_EQ(r.IdleModeDelay, 1.5);
    // The mechanical length line also leaves its value in table record 89, the second number of
    // its bracket.
    EXPECT_EQ(back.drive().StepParamTable[89].Value, 524);
    EXPECT_EQ(r.LoadUnit, 2);
    EXPECT_EQ(r.MechLength, 12);
    EXPECT_EQ(r.InputPolarity, 5);
    EXPECT_EQ(r.InputDefinitions, 2097);
    EXPECT_EQ(back.drive().moves.ScanTime, 40);
    EXPECT_EQ(back.drive().moves.MoveTypes[0], -1);
    EXPECT_EQ(back.drive().moves.ProjectMoveVelocities[0], 2.5);
    EXPECT_EQ(r.RecTestSpeeds, (std::array<double, 4>{2.5, 3, 4.25, 7}));
}

// Every load the drive can hold (the mechanics dialog stores a typed load in the drive's form)
// comes back from the file as it was saved, and so does the word a Send All sends for it.
TEST(DriveProjectFile, ALoadComesBackFromItsFileAsTheDriveHoldsIt)
{
    // The expected line shows the held value with at least one decimal, so 0 is written as 0.0 and
    // 4095 as 4095.0.
    const struct {
        double typed;
        const char* line;
    } loads[] = {
        {0.125, "0.125"}, {0.001, "0.001"}, {0.999, "0.999"}, {0.5, "0.5"},     {0, "0.0"},
        {12.34, "12.34"}, {40.95, "40.95"}, {40.0, "40.0"},   {409.5, "409.5"}, {4095, "4095.0"},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.typed);
        DriveProject p;
        // The encode and decode round trip gives the value the drive would hold for the typed
        // load.
        const double held = DecodeScaledDecimal(EncodeScaledDecimal(l.typed));
        p.setup().LoadMassOrInertia = held;
        p.setup().LoadUnit = 0;
        // The table is refilled after the setup change so that record 90's text shows the new
        // load.
        FillDriveParamTable(p.drive());
        EXPECT_EQ(DriveParamLineText(p.state, 90), "(16,90)Load Mass (lb) - " + QString::fromLatin1(l.line));
        p.save(QStringLiteral("load.kel"));

        DriveProject back;
        back.open(p.path(QStringLiteral("load.kel")));
        EXPECT_DOUBLE_EQ(back.setup().LoadMassOrInertia, held);
        EXPECT_EQ(EncodeScaledDecimal(back.setup().LoadMassOrInertia), EncodeScaledDecimal(held));
    }
}

// Among the expectations: the last of two lines for one record wins, a motor name keeps its first
// ten characters, a two-value move line still sets the decel and leaves type 0, and a non-numeric
// Numeric Precision leaves the flag off.
TEST(DriveProjectFile, ReadingSingleLines)
{
    const struct {
        const char* line;
        std::function<bool(const DriveState&)> check;
    } cases[] = {
        {"(61,61)Stored Move Profile1 - 1,2,2.5,-3,HOME",
         [](const DriveState& d) { return d.moves.MoveTypes[0] == -2 && d.moves.ProjectMoveDistances[0] == -3; }},
        {"(72,72)Stored Move Profile12 - 1,2,-2.5,3,HOME",
         [](const DriveState& d) { return d.moves.MoveTypes[11] == -1 && d.moves.ProjectMoveVelocities[11] == 2.5; }},
        {"(62,62)Stored Move Profile2 - 4,5,6,7,DA",
         [](const DriveState& d) { return d.moves.MoveTypes[1] == 1 && d.moves.ProjectMoveDecels[1] == 5; }},
        {"(63,63)x - 4,5",
         [](const DriveState& d) { return d.moves.ProjectMoveDecels[2] == 5 && d.moves.MoveTypes[2] == 0; }},
        {"(1,1)Gear Ratio (revs:(mm)) - 3:7.5",
         [](const DriveState& d) { return d.setup.GearRatioMotorRevs == 3 && d.setup.GearRatioDistance == 7.5; }},
        {"(5,5)Dynamic Smoothing Gain (Enabled) - 900,1\r\n(5,87)Multi-Stepping (Enabled) - 1",
         [](const DriveState& d) { return d.setup.SmoothingGain == 900 && d.setup.ProfilingMode == 3; }},
        {"(10,10)Motor Type - ABCDEFGHIJKLMN", [](const DriveState& d) { return d.setup.MotorName == "ABCDEFGHIJ"; }},
        {"(41,41)Para(11) - 0000000AFFFFFFFF00000010",
         [](const DriveState& d) {
             // The hex is read in eight-digit groups: 0000000A is 10, FFFFFFFF is -1 and 00000010
             // is 16. The fourth entry, with no digits left, stays 0.
             const auto& row = d.setup.ParaBlock[0];
             return row[0] == 10 && row[1] == -1 && row[2] == 16 && row[3] == 0;
         }},
        {"(2,2)Command Resolution (steps/rev) - 4000",
         [](const DriveState& d) { return d.setup.StepResolution == 4000; }},
        {"(999,2)x - 4000",
         [](const DriveState& d) { return d.setup.StepResolution == 4000; }},  // the object is not read
        {"{ Numeric Precision - 1 }", [](const DriveState& d) { return d.setup.NumericPrecision; }},
        {"{ Numeric Precision - x }", [](const DriveState& d) { return !d.setup.NumericPrecision; }},
        {"{ *TestSpeedRec(4) - 9 }", [](const DriveState& d) { return d.setup.RecTestSpeeds[3] == 0; }},
        {"{ *TestSpeedRec(2) - 9 }\r\n{ *TestSpeedRec(2) - 8 }",
         [](const DriveState& d) { return d.setup.RecTestSpeeds[1] == 8 && d.setup.RecTestSpeeds[3] == 4; }},
        // Wrapped by the writer: the continuation belongs to the line before it.
        {"(1,1)Gear Ratio (revs:(steps)) - \r\n    0.123456789012345:3.14159265358979",
         [](const DriveState& d) { return d.setup.GearRatioDistance == 3.14159265358979; }},
        {"(2,2)Command Resolution (steps/rev) - 4000\r\n    (15,15)Tooth Count - 100",
         [](const DriveState& d) { return d.setup.StepResolution == 4000 && d.setup.ToothCount == 100; }},
    };
    for (const auto& c : cases) {
        DriveProject p;
        p.open(p.fileWith(QByteArray(c.line) + "\r\n"));
        EXPECT_TRUE(c.check(p.drive())) << c.line;
    }
}

// A good Tooth Count line follows each damaged one. Reading must continue past the damage, and
// whatever was taken must still save.
TEST(DriveProjectFile, DamagedLinesKeepWhatTheyCan)
{
    const char* damaged[] = {
        "(",
        "()",
        "(,)",
        "(2,",
        "(2,2",
        "(0,0)x - 5",
        "(2,-2)x - 5",
        "(2,127)x - 5",
        "(2,abc)x - 5",
        "(2,2)Command Resolution",
        "(2,2) - ",
        "(7,7)Stop Rate -",
        "(1,1)Gear Ratio - ",
        "(1,1)x - :",
        "(89,89)x - ,",
        "(120,120)x - 1",
        "(122,122)x - 9z9",
        "(61,61)x - ,,,,,,,,",
        "(61,61)x -",
        "(41,41)x - 123",
        "(41,41)x - GGGGGGGG",
        "(39,39)x - 1e308",
        "(5,5)x - 1e400,9",
        "{ *TestSpeedRec(",
        "{ *TestSpeedRec(1)",
        "{ Numeric",
        "(2,2)x - 25000- 3",
        "    continuation without a line",
        "(2,2)x - 1e30",
    };
    for (const char* line : damaged) {
        DriveProject p;
        p.open(p.fileWith(QByteArray(line) + "\r\n(15,15)Tooth Count - 100\r\n"));
        EXPECT_EQ(p.setup().ToothCount, 100) << line;  // the lines after it are read
        p.save(QStringLiteral("again.kel"));           // and what was read can be written
    }
    // A line whose value cannot be read keeps the value the record had.
    DriveProject p;
    // With no " - " and no value, StepResolution stays at 25000, the value the project held before
    // opening.
    p.open(p.fileWith("(2,2)Command Resolution (steps/rev)\r\n"));
    EXPECT_EQ(p.setup().StepResolution, 25000);
}

TEST(DriveProjectFile, LinesOutsideTheListing)
{
    DriveProject p;
    // A record off the listing chain keeps its value in plain form, 1 to 3 decimals.
    StepParamRec& scratch = p.drive().StepParamTable[kScratchRecord];
    // 1.23456 is rounded to 1.235, and the second number of the bracket is the record's index.
    scratch = {QStringLiteral("Numeric"), 13, 2, 1.23456, 0, 1};
    EXPECT_EQ(DriveParamLineText(p.state, kScratchRecord), "(13,126)Numeric - 1.235");
    scratch.Value = 7;
    EXPECT_EQ(DriveParamLineText(p.state, kScratchRecord), "(13,126)Numeric - 7");

    // The waveform components, the test speeds and the parameter block have no line; the walk
    // goes on all the same, with a file or without.
    FillDriveParamTable(p.drive());
    const QString file = p.path(QStringLiteral("w.kel"));
    TextOutFile out;
    ASSERT_TRUE(out.open(file));
    // None of these records writes a line, yet each call still moves `index` to the record's Next,
    // so a walk of the chain passes over them.
    for (int record : {28, 40, 35, 80, 41, 60}) {
        std::int16_t index = static_cast<std::int16_t>(record);
        WriteDriveParamLine(p.state, index, &out);
        EXPECT_EQ(index, p.drive().StepParamTable[static_cast<std::size_t>(record)].Next);
    }
    // With no file at all, the call still advances from record 2 to 3.
    std::int16_t index = 2;
    WriteDriveParamLine(p.state, index, nullptr);
    EXPECT_EQ(index, 3);
    ASSERT_TRUE(out.commit());
    EXPECT_TRUE(ProjectFixture::readAll(file).isEmpty());
}

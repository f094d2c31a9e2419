/*
 * Tests BuildSetupParamComment, which turns a setup record's value into text of the form "
 * {Description: details}". ProjectOf builds an AppState with the lookup tables loaded, a
 * controller type, an axis count and ListDetails set to -1 on the records that are given details;
 * CommentFor stores a value in a record and builds its comment. The cases cover per-axis name
 * lookups, motor types, option letters, the power-up program named by a program's bracketed tag,
 * stop-scan flags, and the overload that takes a table copy with its own controller type, axis
 * count and programs.
 */
#include "LookupTables.h"
#include "SetupComment.h"

#include <gtest/gtest.h>

using namespace kel;

namespace {

// A command-language project as the reset leaves it: descriptions and the detail flags set.
struct ProjectOf : AppState {
    ProjectOf(const char* type, std::int16_t axes)
    {
        // InitTables runs before the flags are set, so the descriptions and name tables the
        // comments quote are in place.
        InitTables(*this);
        project.ControllerType = QString::fromLatin1(type);
        project.AxisCount = axes;
        // Only these records get details; others, such as 5 and 26, show their description alone.
        for (int r : {0, 1, 2, 3, 4, 6, 7, 8, 21, 22, 24, 33})
            project.SetupParameterTable[static_cast<std::size_t>(r)].ListDetails = -1;
    }
};

// The record index goes into the table unchecked, so callers pass a record inside it.
QString CommentFor(AppState& s, int record, const QString& value)
{
    s.project.SetupParameterTable[static_cast<std::size_t>(record)].Value = value;
    return BuildSetupParamComment(s, record);
}

}  // namespace

TEST(SetupComment, RecordsWithoutDetailsShowTheirDescriptionOnly)
{
    ProjectOf s("K150", 2);
    // Records 55 and 58 give " {}"; record 33 is flagged, but "1,2,9,10" adds nothing after
    // "Display format: ". The indexes -1 and kSetupParamCount give an empty string.
    EXPECT_EQ(CommentFor(s, 5, "1:1,1:1"), " {Gear ratio}");
    EXPECT_EQ(CommentFor(s, 26, "750,750"), " {Following error}");
    EXPECT_EQ(CommentFor(s, 55, "0"), " {}");
    EXPECT_EQ(CommentFor(s, 58, "0,0"), " {}");
    EXPECT_EQ(CommentFor(s, 33, "1,2,9,10"), " {Display format: }");
    EXPECT_EQ(BuildSetupParamComment(s, -1), "");
    EXPECT_EQ(BuildSetupParamComment(s, kSetupParamCount), "");
}

TEST(SetupComment, AxisValueNames)
{
    const QString micro = QString(QChar(0xB5));
    // One item per axis, looked up in the record's name table. Worked case: "2.5,3.5" reads as 2
    // and 4 by rounding half to even, naming 1000 and 5000. A number that names nothing leaves an
    // empty entry, and an empty item names no entry even where reading it as a number would give
    // 0.
    const struct {
        std::int16_t axes;
        int record;
        const char* value;
        QString comment;
    } cases[] = {
        {2, 4, "1,2", " {Distance units: revs, inches}"},
        {1, 4, "16", " {Distance units: " + micro + "m}"},
        {2, 1, "3,99", " {Motor resolution: 2000, }"},  // the last axis names nothing
        {2, 1, "99,3", " {Motor resolution: 2000}"},
        {1, 1, "99", " {Motor resolution: }"},
        {1, 1, "99,4", " {Motor resolution: 5000, }"},                   // an item past the axis count is read
        {2, 1, "2.5,3.5", " {Motor resolution: 1000, 5000}"},            // halves round to even
        {2, 2, "3,0", " {Acceleration units: , USER units/sec\u00B2}"},  // empty entries count
        {2, 3, "1", " {Velocity units: USER units/min, USER units/min}"},
        {1, 24, "3", " {Encoder mode: Servo-Closed loop}"},
        {2, 24, "-1,4", " {Encoder mode: Pos maintenance}"},
        // An empty item names no entry, though a number read from it would be 0.
        {1, 3, "", " {Velocity units: }"},
        {2, 1, ",50", " {Motor resolution: }"},
        {2, 1, ",3", " {Motor resolution: 2000}"},
        {2, 1, "3, ", " {Motor resolution: 2000, }"},
        {2, 4, ",1", " {Distance units: revs}"},
    };
    for (const auto& c : cases) {
        // Every case uses the "V5150" controller with the case's axis count.
        ProjectOf s("V5150", c.axes);
        EXPECT_EQ(CommentFor(s, c.record, QString::fromLatin1(c.value)), c.comment) << c.value;
    }
}

TEST(SetupComment, MotorTypeNamesEveryAxis)
{
    // On Q3150, "-14" picks LinearMotorNames[14] and "10" picks ServoMotorNames[6]; "40" names
    // nothing and "0" names "None". K140 names only its one axis, and a project with no controller
    // type names no motor.
    const Tables& t = GetTables();
    ProjectOf q("Q3150", 2);
    EXPECT_EQ(CommentFor(q, 0, "-14,10"),
              " {Motor type: " + t.LinearMotorNames[14] + ", " + t.ServoMotorNames[6] + "}");
    EXPECT_EQ(CommentFor(q, 0, "40,0"), " {Motor type: , None}");
    EXPECT_EQ(CommentFor(q, 0, ",0"), " {Motor type: , None}");  // an empty item names no motor
    ProjectOf k("K140", 1);
    EXPECT_EQ(CommentFor(k, 0, "11,10"), " {Motor type: Indexer}");
    ProjectOf none("", 0);
    EXPECT_EQ(CommentFor(none, 0, "10"), " {Motor type: }");
}

TEST(SetupComment, DefinedOptionsInTableOrder)
{
    const struct {
        int record;
        const char* value;
        const char* comment;
    } cases[] = {
        {8, "PPPPPPPP--------", " {Output definition: P=Programmable}"},
        {7, "UUUUUUUUUUUUUUUU", " {Input definition: U=Unassigned}"},
        {7, "GUUUUUUU", " {Input definition: U=Unassigned, G=Registration Axis 1, G=Registration Axis 2}"},
        {7, "UfFUUUUU", " {Input definition: F=Set CL Force Axis 1, f=Set CL Force Axis 2, U=Unassigned}"},
        {6, "OOOOIIII", " {OPTO definition: I=Input, O=Output}"},
        {6, "iiii", " {OPTO definition: }"},
        {8, "", " {Output definition: }"},
    };
    for (const auto& c : cases) {
        ProjectOf s("K140", 1);
        EXPECT_EQ(CommentFor(s, c.record, QString::fromLatin1(c.value)), QString::fromLatin1(c.comment)) << c.value;
    }
}

TEST(SetupComment, AppendDefinedOptionsSeparatesFromEarlierText)
{
    // Only record 6 holds a value, "IO". A separator ", " is added after plain text but not when
    // the text is empty or already ends in ": " or ", ".
    SetupParameterTable table{};
    table[6].Value = "IO";
    const auto& types = GetTables().OptoTypeTable;
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "I=Input, O=Output"},
        {"x", "x, I=Input, O=Output"},
        {"x: ", "x: I=Input, O=Output"},
        {"x, ", "x, I=Input, O=Output"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.before);
        AppendDefinedOptions(text, table, 6, types);
        EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.before;
    }
}

TEST(SetupComment, PowerUpProgramByName)
{
    // The value is a program number from 1, stored at index number minus one: "400" reads index
    // 399. "0", "abc" and "-4" give "None", while a number whose slot holds no tagged program
    // gives "No name".
    const struct {
        const char* value;
        int programIndex;  // where a program named "Home" is stored, -1 for none
        const char* details;
    } cases[] = {
        {"0", -1, "None"},       {"abc", -1, "None"},  {"-4", -1, "None"},     {"3", 2, "Home"}, {"3", -1, "No name"},
        {"1", 0, "Home"},        {"400", 399, "Home"}, {"401", -1, "No name"},  // slot 400 is never filled
        {"9999", -1, "No name"}, {"3.5", 2, "Home"},  // one less is 2.5, which rounds to the even 2
    };
    for (const auto& c : cases) {
        ProjectOf s("K140", 1);
        if (c.programIndex >= 0)
            s.project.ProgramTexts[static_cast<std::size_t>(c.programIndex)] = "  [Home] MA1000\r\nGO";
        const QString expected = QStringLiteral(" {Power up program: ") + QString::fromLatin1(c.details) + "}";
        EXPECT_EQ(CommentFor(s, 21, QString::fromLatin1(c.value)), expected) << c.value;
    }
    // The comment reads the program without changing it.
    ProjectOf s("K140", 1);
    s.project.ProgramTexts[0] = "  [Home] GO";
    CommentFor(s, 21, "1");
    EXPECT_EQ(s.project.ProgramTexts[0], "  [Home] GO");
    // A unit number before the bracket is not part of the name.
    s.project.ProgramTexts[0] = "3[Home] MA1000";
    EXPECT_EQ(CommentFor(s, 21, "1"), " {Power up program: Home}");
}

TEST(SetupComment, StopScanNamesTheEventsThatAreOn)
{
    // The first seven characters each flag an event, in the order Esc, Stop, Limit+, Limit-, Kill,
    // Fault, Interrupt, and "1" turns it on; a shorter value such as "01" reads only the flags it
    // has.
    const struct {
        const char* value;
        const char* comment;
    } cases[] = {
        {"1111111", " {Stop scan on-settings: Esc, Stop, Limit+, Limit-, Kill, Fault, Interrupt}"},
        {"0010001", " {Stop scan on-settings: Limit+, Interrupt}"},
        {"0000000", " {Stop scan on-settings: }"},
        {"01", " {Stop scan on-settings: Stop}"},
        {"000000011", " {Stop scan on-settings: }"},  // flags past the seventh name nothing
    };
    for (const auto& c : cases) {
        ProjectOf s("K140", 1);
        EXPECT_EQ(CommentFor(s, 22, QString::fromLatin1(c.value)), QString::fromLatin1(c.comment)) << c.value;
    }
}

TEST(SetupComment, AnyTableCopyWithItsOwnProjectFacts)
{
    SetupParameterTable copy{};
    // FillSetupDescriptions fills the descriptions only, so ListDetails is set by hand. With
    // "12,0", the two-axis Q3150 names both items, while the one-axis Q3140 names only the first.
    FillSetupDescriptions(copy);
    copy[1].ListDetails = -1;
    copy[1].Value = "12,0";
    ProgramTextArray programs{};
    EXPECT_EQ(BuildSetupParamComment(copy, "Q3150", 2, programs, 1), " {Motor resolution: 4000, 200}");
    EXPECT_EQ(BuildSetupParamComment(copy, "Q3140", 1, programs, 1), " {Motor resolution: 4000}");
}

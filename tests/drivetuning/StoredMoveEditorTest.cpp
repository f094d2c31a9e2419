/*
 * Drives StoredMoveEditor over a ProjectFixture's AppState. load copies the project's
 * StoredMoveSet into text rows. Each leave method parses, clamps or questions one field and writes
 * it back into moves at once. ok decides the move types and the not-downloaded mark, and cancel
 * puts back what load saw. Prompts are recorded by the fixture, and answers are queued with plan
 * before the field is left.
 */
#include "StoredMoveEditor.h"

#include "ProjectFileName.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

using test::ProjectFixture;

// state and moves are references into f, so whatever the editor writes is read straight from
// moves.
struct EditorFixture : ::testing::Test {
    ProjectFixture f{QStringLiteral("Travix - Orvane")};
    AppState& state = f.state;
    StoredMoveSet& moves = f.state.drive.moves;

    // Every move starts at 10, 10, 5, 2 and incremental, in revolutions at 200 steps with normal
    // precision, so each expected text derives from these.
    void SetUp() override
    {
        state.drive.setup.MoveUnit = move_unit::Revolutions;
        state.drive.setup.StepResolution = 200;
        state.drive.setup.NumericPrecision = false;
        for (int k = 0; k < kStoredMoveCount; ++k) {
            moves.ProjectMoveAccels[k] = 10;
            moves.ProjectMoveDecels[k] = 10;
            moves.ProjectMoveVelocities[k] = 5;
            moves.ProjectMoveDistances[k] = 2;
            moves.MoveTypes[k] = move_type::Incremental;
        }
    }

    // load(true) is the opening load. load(false) is the reload used after a retrieve.
    StoredMoveEditor open()
    {
        StoredMoveEditor e(state);
        e.load(true);
        return e;
    }
};

TEST_F(EditorFixture, OpeningShowsFormatsAndHomeSignsAndMarksModified)
{
    moves.MoveTypes[1] = move_type::HomeNegative;
    moves.MoveTypes[2] = move_type::HomePositive;
    moves.ProjectMoveDistances[2] = 0;
    moves.MoveTypes[3] = 65533;  // a type word read back from the drive
    moves.ScanTime = 3;
    state.project.ProjectModified = false;
    StoredMoveEditor e = open();
    // Opening alone sets ProjectModified, while movesChanged stays false until a value is changed.
    EXPECT_TRUE(state.project.ProjectModified);
    EXPECT_FALSE(e.movesChanged());
    EXPECT_EQ(e.scanText(), "0.9");
    EXPECT_EQ(e.rows()[0].accel, "10.0");
    EXPECT_EQ(e.rows()[0].velocity, "5.00");
    EXPECT_EQ(e.rows()[0].position, "2.000");
    EXPECT_EQ(e.rows()[0].option, MoveOption::Inc);
    EXPECT_EQ(e.rows()[1].option, MoveOption::Home);
    EXPECT_EQ(e.rows()[1].velocity, "-5.00");  // opposite to its distance
    EXPECT_EQ(e.rows()[2].velocity, "5.00");
    // The raw word 65533 shows as Abs.
    EXPECT_EQ(e.rows()[3].option, MoveOption::Abs);
}

TEST_F(EditorFixture, KeyFiltersFollowTheFieldTable)
{
    // Each case is a field, the length of text already in it, the key code and whether the key
    // passes. The minus sign passes only for velocity and position. Backspace (8) passes at length
    // 12, while Enter (13) and 'e' are refused.
    struct Case {
        MoveField field;
        int length;
        int key;
        bool passes;
    } cases[] = {
        {MoveField::Accel, 0, '5', true},      {MoveField::Accel, 0, '-', false},
        {MoveField::Accel, 0, '/', true},      {MoveField::Accel, 12, '5', false},
        {MoveField::Accel, 13, '5', true},     {MoveField::Accel, 12, 8, true},
        {MoveField::Velocity, 0, '-', true},   {MoveField::Velocity, 12, '1', true},
        {MoveField::Velocity, 13, '1', false}, {MoveField::Position, 0, '-', true},
        {MoveField::ScanTime, 7, '1', false},  {MoveField::ScanTime, 0, '-', false},
        {MoveField::Accel, 0, 13, false},      {MoveField::Accel, 0, 'e', false},
    };
    // QString(c.length, u'1') stands for a field already holding that many characters.
    for (const Case& c : cases)
        EXPECT_EQ(StoredMoveEditor::keyPasses(c.field, QString(c.length, u'1'), c.key), c.passes)
            << int(c.field) << " " << c.length << " " << c.key;
}

TEST_F(EditorFixture, AccelerationIsCutToThreeDecimalsAndShownRounded)
{
    StoredMoveEditor e = open();
    e.rows()[0].accel = QStringLiteral("1.23456");
    e.leaveAccel(0);
    // The digits beyond three decimals are cut, not rounded: rounding would give 1.235.
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 1.234);
    EXPECT_EQ(e.rows()[0].accel, "1.2");
    EXPECT_TRUE(e.movesChanged());
    // Passing through keeps the value held; the shown text typed again is taken.
    e.leaveAccel(0);
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 1.234);
    // typed[0] flags the accel text as typed. typed[2] is the velocity flag used further down.
    e.rows()[0].typed[0] = true;
    e.leaveAccel(0);
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 1.2);
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST_F(EditorFixture, RampLimitsAskAndCorrectOrRestore)
{
    // Each case is the text left, the queued answer, the question expected and the value then
    // stored. No keeps the previous 10, and Yes stores the limit: 0.1 for the minimum, 1000000 for
    // the maximum.
    struct Case {
        QString text;
        PromptAnswer answer;
        QString question;
        double stored;
    } cases[] = {
        {"", PromptAnswer::No,
         "Move #1 acceleration value is below the minimum. Do you wish to have Kinvora correct this value?", 10},
        {"", PromptAnswer::Yes,
         "Move #1 acceleration value is below the minimum. Do you wish to have Kinvora correct this value?", 0.1},
        {"2000000", PromptAnswer::Yes,
         "Move #1 acceleration value is above the maximum. Do you wish to have Kinvora correct this value?", 1000000},
        {"2000000", PromptAnswer::No,
         "Move #1 acceleration value is above the maximum. Do you wish to have Kinvora correct this value?", 10},
    };
    for (const Case& c : cases) {
        // SetUp runs again because the previous case may have changed move 0's accel.
        SetUp();
        f.prompts.shown.clear();
        StoredMoveEditor e = open();
        f.prompts.plan(c.answer);
        e.rows()[0].accel = c.text;
        e.leaveAccel(0);
        ASSERT_EQ(f.prompts.shown.size(), 1u) << c.text.toStdString();
        // Rows are zero-based but the question counts from one: row 0 is Move #1.
        EXPECT_EQ(f.prompts.shown[0].text, c.question);
        EXPECT_EQ(f.prompts.shown[0].title, "Move Profile Error");
        EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], c.stored) << c.text.toStdString();
    }
}

TEST_F(EditorFixture, DecelerationUsesItsOwnWordsAndValues)
{
    StoredMoveEditor e = open();
    f.prompts.plan(PromptAnswer::Yes);
    e.rows()[4].decel = QStringLiteral("0");
    e.leaveDecel(4);
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_TRUE(f.prompts.shown[0].text.startsWith("Move #5 deceleration value is below"));
    EXPECT_DOUBLE_EQ(moves.ProjectMoveDecels[4], 0.1);
    // Correcting the decel leaves the same row's accel untouched.
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[4], 10);
}

TEST_F(EditorFixture, VelocityLimitsInRevs)
{
    StoredMoveEditor e = open();
    f.prompts.plan(PromptAnswer::Yes);
    e.rows()[0].velocity = QStringLiteral("150");
    e.leaveVelocity(0);
    // 150 is above the limit in revolutions, so Yes stores 100, shown with two decimals.
    EXPECT_DOUBLE_EQ(moves.ProjectMoveVelocities[0], 100);
    EXPECT_EQ(e.rows()[0].velocity, "100.00");
    f.prompts.plan(PromptAnswer::No);
    e.rows()[0].velocity = QStringLiteral("0");
    e.leaveVelocity(0);
    ASSERT_EQ(f.prompts.shown.size(), 2u);
    EXPECT_TRUE(f.prompts.shown[1].text.contains("velocity value is below the minimum."));
    // The refused 0 keeps the corrected 100, not the opening 5.
    EXPECT_DOUBLE_EQ(moves.ProjectMoveVelocities[0], 100);
}

TEST_F(EditorFixture, DistanceLimitsInSteps)
{
    state.drive.setup.MoveUnit = move_unit::Steps;
    struct Case {
        QString text;
        double stored;
        bool asked;
    } cases[] = {{"0.5", 1, true},
                 {"-0.5", -1, true},
                 {"0", 0, false},
                 {"-", 0, false},
                 {"3000000000", 2147483647, true},
                 {"-3000000000", -2147483647, true}};
    for (const Case& c : cases) {
        f.prompts.shown.clear();
        StoredMoveEditor e = open();
        e.rows()[0].position = c.text;
        e.leavePosition(0);
        EXPECT_EQ(!f.prompts.shown.empty(), c.asked) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(moves.ProjectMoveDistances[0], c.stored) << c.text.toStdString();
    }
}

TEST_F(EditorFixture, TextThatIsNoNumberPutsTheLastValueBack)
{
    StoredMoveEditor e = open();
    e.rows()[0].accel = QStringLiteral("1/2");
    e.leaveAccel(0);
    e.rows()[0].velocity = QStringLiteral(".");
    e.leaveVelocity(0);
    e.rows()[0].position = QStringLiteral("1.2.3");
    e.leavePosition(0);
    // scanText returns a reference, so assigning to it sets the box's text.
    e.scanText() = QStringLiteral("/");
    e.roundScanTime(true);
    EXPECT_EQ(e.rows()[0].accel, "10.0");
    EXPECT_EQ(e.rows()[0].velocity, "5.00");
    EXPECT_EQ(e.rows()[0].position, "2.000");
    // The scan box shows 0.0, as it does for empty text in the rounding table.
    EXPECT_EQ(e.scanText(), "0.0");
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 10);
    EXPECT_DOUBLE_EQ(moves.ProjectMoveVelocities[0], 5);
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_FALSE(e.movesChanged());
}

TEST_F(EditorFixture, HomeRowsKeepVelocityAndDistanceOfOppositeSign)
{
    StoredMoveEditor e = open();
    // Choosing Home on a row with distance 2 turns the shown velocity negative.
    e.chooseOption(0, MoveOption::Home);
    EXPECT_EQ(e.rows()[0].velocity, "-5.00");
    e.rows()[0].position = QStringLiteral("100");
    e.leavePosition(0);
    EXPECT_EQ(e.rows()[0].velocity, "-5.00");
    e.ok();
    EXPECT_EQ(moves.MoveTypes[0], move_type::HomeNegative);
    // The type takes the sign of the shown velocity, while the stored velocity stays 5.
    EXPECT_DOUBLE_EQ(moves.ProjectMoveVelocities[0], 5);

    StoredMoveEditor g = open();
    g.rows()[0].position = QStringLiteral("-100");
    g.leavePosition(0);
    EXPECT_EQ(g.rows()[0].velocity, "5.00");
    g.ok();
    EXPECT_EQ(moves.MoveTypes[0], move_type::HomePositive);

    // A positive velocity typed into a home row with a positive distance turns the distance.
    StoredMoveEditor h = open();
    h.chooseOption(1, MoveOption::Home);
    h.rows()[1].velocity = QStringLiteral("7");
    h.leaveVelocity(1);
    // The velocity 7 is kept and the distance 2 turns to -2.000 instead.
    EXPECT_EQ(h.rows()[1].position, "-2.000");
    h.chooseOption(1, MoveOption::Inc);
    // Going back to Inc keeps the velocity as shown.
    EXPECT_EQ(h.rows()[1].velocity, "7.00");
}

// A home move at distance 0 shows its velocity without a sign: OK keeps the type it was loaded
// with until the user gives the row a velocity, which then says which it is.
TEST_F(EditorFixture, HomeAtDistanceZeroBecomesMinusTwoOnceItsVelocityIsTyped)
{
    moves.MoveTypes[0] = move_type::HomeNegative;
    moves.ProjectMoveDistances[0] = 0;
    StoredMoveEditor e = open();
    // With distance 0 there is no opposite sign to show, so the velocity shows as plain 5.00.
    EXPECT_EQ(e.rows()[0].velocity, "5.00");
    e.ok();
    EXPECT_EQ(moves.MoveTypes[0], move_type::HomeNegative);

    StoredMoveEditor g = open();
    // Flagging the velocity as typed makes its positive 5.00 decide, so ok gives HomePositive.
    g.rows()[0].typed[2] = true;
    g.leaveVelocity(0);
    g.ok();
    EXPECT_EQ(moves.MoveTypes[0], move_type::HomePositive);
}

// OK derives a row's type only from what the user changed in it: a home move loaded as type -1
// whose distance is negative (as a file or a drive may hold it), an absolute type word read back
// from a drive, keep their types through an OK with nothing edited and through a choice undone.
TEST_F(EditorFixture, OkKeepsTheTypeOfARowNobodyChanged)
{
    moves.MoveTypes[1] = move_type::HomeNegative;
    moves.ProjectMoveDistances[1] = -3.25;
    moves.MoveTypes[2] = 65533;
    moves.MoveTypes[3] = move_type::HomePositive;
    moves.ProjectMoveDistances[3] = -1;
    StoredMoveEditor e = open();
    // The loaded type is shown as it stands, even though its distance is negative.
    EXPECT_EQ(e.rows()[1].velocity, "5.00");
    e.chooseOption(2, MoveOption::Inc);
    // Inc followed by Abs again counts as no change, so the raw 65533 is not rewritten as
    // Absolute.
    e.chooseOption(2, MoveOption::Abs);
    e.rows()[3].accel = QStringLiteral("12");
    // Editing only the accel leaves row 3's type alone, despite distance -1.
    e.leaveAccel(3);
    e.ok();
    EXPECT_EQ(moves.MoveTypes[1], move_type::HomeNegative);
    EXPECT_EQ(moves.MoveTypes[2], 65533);
    EXPECT_EQ(moves.MoveTypes[3], move_type::HomePositive);

    // What the user changes still decides: Abs chosen over Inc, a home velocity typed negative.
    StoredMoveEditor g = open();
    g.chooseOption(0, MoveOption::Abs);
    g.rows()[3].velocity = QStringLiteral("-5");
    g.leaveVelocity(3);
    g.ok();
    EXPECT_EQ(moves.MoveTypes[0], move_type::Absolute);
    EXPECT_EQ(moves.MoveTypes[3], move_type::HomeNegative);
}

TEST_F(EditorFixture, ScanTimeRounding)
{
    // Each case is the typed text, the text shown after rounding and the stored count. The count
    // is the text divided by 0.3, capped at 65535: 1 gives 3, shown 0.9, and 0.45 gives 2, shown
    // 0.6. 100000 is capped, shown as 65535 × 0.3 = 19660.5.
    struct Case {
        QString typed;
        QString shown;
        std::int32_t stored;
    } cases[] = {{"1", "0.9", 3}, {"100000", "19660.5", 65535}, {"0.45", "0.6", 2}, {"0.15", "0.0", 0}, {"", "0.0", 0}};
    for (const Case& c : cases) {
        StoredMoveEditor e = open();
        e.scanText() = c.typed;
        e.roundScanTime(true);
        EXPECT_EQ(e.scanText(), c.shown) << c.typed.toStdString();
        e.ok();
        EXPECT_EQ(moves.ScanTime, c.stored) << c.typed.toStdString();
    }
}

TEST_F(EditorFixture, OkMarksUnsentOnlyAfterAChangedValue)
{
    {
        StoredMoveEditor e = open();
        // Scan text set without roundScanTime and an option change together set no mark.
        e.scanText() = QStringLiteral("3");
        e.chooseOption(2, MoveOption::Abs);
        e.ok();
        EXPECT_FALSE(HasNotDownloadedMark(state));
        EXPECT_EQ(moves.MoveTypes[2], move_type::Absolute);
    }
    {
        // A value with more decimals than shown stays as it is.
        moves.ProjectMoveAccels[3] = 10.04;
        StoredMoveEditor e = open();
        // ProjectModified is reset after opening so the assertions see only what ok does.
        state.project.ProjectModified = false;
        e.ok();
        EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[3], 10.04);
        EXPECT_FALSE(HasNotDownloadedMark(state));
    }
    {
        // The shown text typed over it is taken.
        StoredMoveEditor e = open();
        state.project.ProjectModified = false;
        // Flagging the accel text as typed makes ok parse 10.0, which differs from 10.04 and so
        // sets the mark.
        e.rows()[3].typed[0] = true;
        e.ok();
        EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[3], 10.0);
        EXPECT_TRUE(HasNotDownloadedMark(state));
        EXPECT_TRUE(state.project.ProjectModified);  // an edit after a save is asked about
    }
}

TEST_F(EditorFixture, CancelPutsTheOpeningValuesBack)
{
    moves.ScanTime = 5;
    StoredMoveEditor e = open();
    e.rows()[0].accel = QStringLiteral("20");
    e.leaveAccel(0);
    e.rows()[6].position = QStringLiteral("-4");
    e.leavePosition(6);
    e.chooseOption(0, MoveOption::Abs);
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 20);
    // cancel restores every value held at load, including scan 5, and sets no mark.
    e.cancel();
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 10);
    EXPECT_DOUBLE_EQ(moves.ProjectMoveDistances[6], 2);
    EXPECT_EQ(moves.MoveTypes[0], move_type::Incremental);
    EXPECT_EQ(moves.ScanTime, 5);
    EXPECT_FALSE(HasNotDownloadedMark(state));
}

TEST_F(EditorFixture, ReloadShowsRetrievedValuesAndCancelKeepsThem)
{
    StoredMoveEditor e = open();
    moves.ProjectMoveAccels[0] = 33;
    // The retrieved 33 is written into moves behind the open editor. load(false) reloads it into
    // the rows and makes it the value cancel restores.
    e.load(false);
    EXPECT_EQ(e.rows()[0].accel, "33.0");
    e.cancel();
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 33);
}

TEST_F(EditorFixture, ExtendedPrecisionAndStepsFormats)
{
    state.drive.setup.NumericPrecision = true;
    StoredMoveEditor e = open();
    EXPECT_EQ(e.rows()[0].accel, "10.000");
    EXPECT_EQ(e.rows()[0].velocity, "5.00000");
    EXPECT_EQ(e.rows()[0].position, "2.00000");
    f.prompts.plan(PromptAnswer::Yes);
    e.rows()[0].accel = QStringLiteral("0");
    e.leaveAccel(0);
    // With extended precision the accel minimum is 0.001 rather than 0.1.
    EXPECT_DOUBLE_EQ(moves.ProjectMoveAccels[0], 0.001);
    // The unit is changed after opening: the format methods read the current unit when called,
    // giving whole-number patterns for steps.
    state.drive.setup.MoveUnit = move_unit::Steps;
    EXPECT_EQ(e.accelFormat(), "##########0");
    EXPECT_EQ(e.velocityFormat(), "#######0");
    EXPECT_EQ(e.distanceFormat(), "#########0");
}

}  // namespace
}  // namespace kel

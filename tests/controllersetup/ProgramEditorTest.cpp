// The program editor's logic: slots, the size question, the edit flag, run and stop lines.
#include "ProgramEditor.h"

#include "ControllerLineFixture.h"
#include "FakePrompts.h"
#include "AppState.h"

#include <gtest/gtest.h>

#include <optional>

namespace kel::test {
namespace {

// Each test gets an AppState whose questions go to a FakePrompts. Shown prompts are recorded in
// prompts.shown, and prompts.plan sets their answers. The project is of the command family.
class ProgramEditorTest : public ::testing::Test {
protected:
    ProgramEditorTest()
    {
        state.setPrompts(&prompts);
        state.project.ControllerFamily = kFamilyCommand;
    }
    // Takes a 1-based program number, as the directory shows it, and gives the slot behind it:
    // program(5) is ProgramTexts[4], the slot that CurrentProgramIndex 4 selects. n is not
    // range-checked.
    QString& program(int n) { return state.project.ProgramTexts[static_cast<size_t>(n - 1)]; }

    AppState state;
    FakePrompts prompts;
};

// Directory entries are 1-based: slot 11 shows "12" and slot 399 shows "400". A bracketed name at
// the front adds " - name", even behind a unit number. Text with no bracket, or empty text, gives
// the number alone. The size question embeds the entry text as given.
TEST(ProgramEditorTexts, DirectoryEntryCaptionAndQuestion)
{
    EXPECT_EQ(ProgramDirectoryEntry(QStringLiteral("[Cutter] VE5 GO"), 11), QStringLiteral("12 - Cutter"));
    EXPECT_EQ(ProgramDirectoryEntry(QStringLiteral("VE5 GO"), 11), QStringLiteral("12"));
    EXPECT_EQ(ProgramDirectoryEntry(QString(), 399), QStringLiteral("400"));
    EXPECT_EQ(ProgramEditorCaption(QStringLiteral("[Cutter] GO")), QStringLiteral("Program Editor - Cutter"));
    EXPECT_EQ(ProgramEditorCaption(QStringLiteral("GO")), QStringLiteral("Program Editor"));
    // A unit number in front of the bracket is not part of the name.
    EXPECT_EQ(ProgramDirectoryEntry(QStringLiteral("3[Cutter] VE5"), 11), QStringLiteral("12 - Cutter"));
    EXPECT_EQ(ProgramEditorCaption(QStringLiteral("3[Cutter] VE5")), QStringLiteral("Program Editor - Cutter"));
    EXPECT_EQ(ProgramSizeQuestion(QStringLiteral("12 - Cutter")),
              QStringLiteral(
                  "Program 12 - Cutter is over 1024 characters.  Do you want to ignore the problem and continue?"));
}

// Typed text that is empty, non-numeric, 0, negative, above 400 or huge falls back to slot 0
// (program 1). A leading number is read past trailing text: "12abc" and "12 - Cutter" both give
// slot 11. "1e2" reads as 100, giving slot 99. "2.5" and "3.5" both land on slot 2.
TEST(ProgramEditorTexts, TypedNumbersGiveTheirSlotOrProgramOne)
{
    const struct {
        const char* typed;
        int slot;
    } cases[] = {
        {"", 0},      {"0", 0},      {"401", 0},          {"-3", 0},  {"abc", 0},
        {"1e30", 0},  {"-1e30", 0},  {"12 - Cutter", 11}, {"12", 11}, {" 7", 6},
        {"400", 399}, {"1", 0},      {"2.5", 2},          {"3.5", 2}, {"99999999999999999999", 0},
        {"1e2", 99},  {"12abc", 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedProgramSlot(QString::fromLatin1(c.typed)), c.slot) << c.typed;
}

// load marks the project modified with no edit made. It builds all 400 entries, selects the entry
// of CurrentProgramIndex and shows its text. The caption stays plain here although the entry
// carries the name.
TEST_F(ProgramEditorTest, LoadMarksTheProjectAndShowsTheCurrentSlot)
{
    program(5) = QStringLiteral("[Five] GO");
    state.project.CurrentProgramIndex = 4;
    ProgramEditor editor(state);
    editor.load();
    EXPECT_TRUE(state.project.ProjectModified);
    ASSERT_EQ(editor.directory().size(), 400);
    EXPECT_EQ(editor.directory()[4], QStringLiteral("5 - Five"));
    EXPECT_EQ(editor.directoryText(), QStringLiteral("5 - Five"));
    EXPECT_EQ(editor.text(), QStringLiteral("[Five] GO"));
    EXPECT_EQ(editor.caption(), QStringLiteral("Program Editor"));
}

// next from slot 399 wraps to 0, and prev wraps back. Leaving a slot first stores the shown text
// into it, rebuilds its entry ("400 - Last") and leaves the edit flag set. Coming back shows the
// stored text, and the caption now names it.
TEST_F(ProgramEditorTest, NextAndPrevWrapAndStoreTheShownText)
{
    state.project.CurrentProgramIndex = 399;
    ProgramEditor editor(state);
    editor.loadValues();
    editor.setText(QStringLiteral("[Last] GO"));
    editor.next();
    EXPECT_EQ(state.project.CurrentProgramIndex, 0);
    EXPECT_EQ(program(400), QStringLiteral("[Last] GO"));
    EXPECT_EQ(editor.directory()[399], QStringLiteral("400 - Last"));
    EXPECT_TRUE(editor.editFlag());
    editor.prev();
    EXPECT_EQ(state.project.CurrentProgramIndex, 399);
    EXPECT_EQ(editor.text(), QStringLiteral("[Last] GO"));
    EXPECT_EQ(editor.caption(), QStringLiteral("Program Editor - Last"));
    EXPECT_EQ(editor.directoryText(), QStringLiteral("400 - Last"));
}

// Switching to the current slot returns false and skips both the size check and the store. So 1100
// characters raise no question, and program 4 stays empty.
TEST_F(ProgramEditorTest, SameSlotDoesNothingEvenOverTheLimit)
{
    state.project.CurrentProgramIndex = 3;
    ProgramEditor editor(state);
    editor.loadValues();
    editor.setText(QString(1100, u'A'));
    EXPECT_FALSE(editor.switchTo(3));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(program(4).isEmpty());
}

// Leaving a text of 9 + 1025 characters asks a Yes/No question titled "Program Error" that names
// the program being left. With No, the slot and the shown text stay. With Yes, typed "20" moves to
// slot 19, confirmTyped returns true, and program 12 keeps its long text.
TEST_F(ProgramEditorTest, SizeQuestionNoKeepsYesSwitches)
{
    const QString longText = QString(1025, u'A');
    program(12) = QStringLiteral("[Cutter] ") + longText;
    state.project.CurrentProgramIndex = 11;
    ProgramEditor editor(state);
    editor.loadValues();

    prompts.plan(PromptAnswer::No);
    editor.next();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Program Error"));
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.shown[0].text, ProgramSizeQuestion(QStringLiteral("12 - Cutter")));
    EXPECT_EQ(state.project.CurrentProgramIndex, 11);
    EXPECT_EQ(editor.text(), QStringLiteral("[Cutter] ") + longText);

    prompts.plan(PromptAnswer::Yes);
    EXPECT_TRUE(editor.confirmTyped(QStringLiteral("20")));
    EXPECT_EQ(state.project.CurrentProgramIndex, 19);
    EXPECT_EQ(program(12), QStringLiteral("[Cutter] ") + longText);
}

// The 3002-character braced comment and the 300 CR-LF pairs are not counted. That leaves 300 ×
// "GO" = 600 characters, under the limit, so switchTo(1) goes ahead with no question.
TEST_F(ProgramEditorTest, BracedCommentsAndLineBreaksDoNotCount)
{
    state.project.CurrentProgramIndex = 0;
    ProgramEditor editor(state);
    editor.loadValues();
    QString text = QStringLiteral("{") + QString(3000, u'c') + QStringLiteral("}");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("GO\r\n");
    editor.setText(text);
    EXPECT_TRUE(editor.switchTo(1));
    EXPECT_TRUE(prompts.shown.empty());
}

// A click made while the list is dropped down (second argument true) changes nothing. Once closed,
// the click moves to slot 7, stores "[One]" into slot 0 and rebuilds entry 0. Unlike next, this
// leaves the edit flag clear.
TEST_F(ProgramEditorTest, ClickIgnoredWhileDroppedDownAndRebuildsTheLeftEntry)
{
    ProgramEditor editor(state);
    editor.loadValues();
    editor.setText(QStringLiteral("[One]"));
    editor.clickDirectory(7, true);
    EXPECT_EQ(state.project.CurrentProgramIndex, 0);
    editor.clickDirectory(7, false);
    EXPECT_EQ(state.project.CurrentProgramIndex, 7);
    EXPECT_EQ(editor.directory()[0], QStringLiteral("1 - One"));
    EXPECT_FALSE(editor.editFlag());
}

// tick carries the edit flag into ProjectModified and clears the flag. With no character typed, it
// changes nothing.
TEST_F(ProgramEditorTest, TimerTurnsTheEditFlagIntoProjectModified)
{
    ProgramEditor editor(state);
    editor.loadValues();
    editor.tick();
    EXPECT_FALSE(state.project.ProjectModified);
    editor.characterTyped();
    editor.tick();
    EXPECT_TRUE(state.project.ProjectModified);
    EXPECT_FALSE(editor.editFlag());
}

// save stores the shown text without the size check: 2000 characters raise no question. loadValues
// rereads the slot from the project, so text changed there is shown.
TEST_F(ProgramEditorTest, SaveStoresUncheckedAndRetrievedTextReloads)
{
    state.project.CurrentProgramIndex = 2;
    ProgramEditor editor(state);
    editor.loadValues();
    editor.setText(QString(2000, u'X'));
    editor.save();
    EXPECT_EQ(program(3).size(), 2000);
    EXPECT_TRUE(prompts.shown.empty());
    program(3) = QStringLiteral("[New] GO");
    editor.loadValues();
    EXPECT_EQ(editor.text(), QStringLiteral("[New] GO"));
    EXPECT_EQ(editor.caption(), QStringLiteral("Program Editor"));
}

using ProgramCommandsTest = ControllerLine;

// The run first sends the status query, prefixed with the unit address. Status 0x0001 lets it go
// on to "RN" with the 1-based number: slot 11 is sent as "3RN12". The link is released after each
// command. Stop sends "S" with the same prefix.
TEST_F(ProgramCommandsTest, RunSendsTheShownNumberAfterTheIdleCheck)
{
    state.link.UnitAddress = QStringLiteral("3");
    controller().SetUnit(3);
    controller().SetStatus(QStringLiteral("SS"), 0x0001);
    ASSERT_TRUE(line.OpenCommPort());
    EXPECT_EQ(RunProgramFromEditor(line, 11), CommandOutcome::Sent);
    EXPECT_EQ(controller().Lines(), (QStringList{QStringLiteral("3SS"), QStringLiteral("3RN12")}));
    EXPECT_EQ(controller().LastRun(), 12);
    EXPECT_FALSE(state.comm.CommBusy);

    EXPECT_EQ(SendStopCommand(line), CommandOutcome::Sent);
    EXPECT_EQ(controller().Lines().back(), QStringLiteral("3S"));
}

// While the LinkHold holds state.comm, both commands return LinkBusy and write nothing. CommBusy
// stays set because the hold still owns the link.
TEST_F(ProgramCommandsTest, BusyLinkSendsNothing)
{
    ASSERT_TRUE(line.OpenCommPort());
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    EXPECT_EQ(RunProgramFromEditor(line, 0), CommandOutcome::LinkBusy);
    EXPECT_EQ(SendStopCommand(line), CommandOutcome::LinkBusy);
    EXPECT_TRUE(line.Written().isEmpty());
    EXPECT_TRUE(state.comm.CommBusy);
}

// Status 0x0005 makes the run ask through windows.busyAnswers. A Cancel answer ends it after the
// status query, so only "1SS" goes out, unit 1 being the default address here.
TEST_F(ProgramCommandsTest, RunningUnitAsksAndStopSendsNothing)
{
    controller().SetStatus(QStringLiteral("SS"), 0x0005);
    ASSERT_TRUE(line.OpenCommPort());
    windows.busyAnswers.push_back(UnitBusyAnswer::Cancel);
    EXPECT_EQ(RunProgramFromEditor(line, 0), CommandOutcome::NotSent);
    EXPECT_EQ(controller().Lines(), QStringList{QStringLiteral("1SS")});
}

// A port that fails to open yields NotSent, writes nothing and leaves CommBusy clear.
TEST_F(ProgramCommandsTest, StopWithAPortThatWillNotOpen)
{
    line.SetOpenFails(true);
    EXPECT_EQ(SendStopCommand(line), CommandOutcome::NotSent);
    EXPECT_TRUE(line.Written().isEmpty());
    EXPECT_FALSE(state.comm.CommBusy);
}

// With the Travix family, neither command writes a byte, even on an open port.
TEST_F(ProgramCommandsTest, DriveProjectSendsNothing)
{
    state.project.ControllerFamily = kFamilyTravix;
    ASSERT_TRUE(line.OpenCommPort());
    EXPECT_EQ(RunProgramFromEditor(line, 0), CommandOutcome::NotSent);
    EXPECT_EQ(SendStopCommand(line), CommandOutcome::NotSent);
    EXPECT_TRUE(line.Written().isEmpty());
}

// The range check comes before the link: 0, 401 and -3 each prompt the range message and write
// nothing. 400 is the upper bound and is sent as "1RN400". Once the controller goes silent, the
// failure message is shown and CommBusy is cleared again.
TEST_F(ProgramCommandsTest, RunDialogChecksRangeThenUnit)
{
    controller().SetStatus(QStringLiteral("SS"), 0x0001);
    for (const long long value : {0LL, 401LL, -3LL}) {
        EXPECT_EQ(RunProgramNumber(line, value, QString::number(value)), CommandOutcome::NotSent);
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Enter a program number between 1 and 400"));
    }
    EXPECT_TRUE(line.Written().isEmpty());
    EXPECT_EQ(RunProgramNumber(line, 400, QStringLiteral("400")), CommandOutcome::Sent);
    EXPECT_EQ(controller().Lines().back(), QStringLiteral("1RN400"));
    EXPECT_EQ(controller().LastRun(), 400);

    controller().SetFault(sim::ControllerFault::Silent);
    EXPECT_EQ(RunProgramNumber(line, 5, QStringLiteral("5")), CommandOutcome::NotSent);
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Communications failed.  Check the wiring, the comm port and verify the unit address."));
    EXPECT_FALSE(state.comm.CommBusy);
}

}  // namespace
}  // namespace kel::test

/*
 * Tests the start-up dialog's choices: Launch Now, Project Wizard, Upload Project and Open
 * Existing Project. StartupFixture sets a modified Q3150 project with DialogCancelled and
 * StartupChoiceMade set, as the start-up loop leaves them before each showing. RecordingCommands
 * logs each command and runs the scripted action for each modal window. The tests check the call
 * order, whether the project was reset or read, and DialogCancelled afterwards. When
 * DialogCancelled is still set after a choice, the dialog comes back, while every choice clears
 * StartupChoiceMade.
 */
#include "StartupChoices.h"

#include "ProjectFixture.h"
#include "ProjectFileWriter.h"
#include "ProjectFileName.h"
#include "RecordingCommands.h"

#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;
using kel::test::RecordingCommands;

namespace {

// The state the start-up loop leaves before each showing of the dialog.
struct StartupFixture : ProjectFixture {
    // The ProjectFixture base is constructed before this member, so the state it binds to already
    // exists.
    RecordingCommands commands{state};

    StartupFixture() : ProjectFixture(QStringLiteral("Q3150"))
    {
        // Program slot 3 holds a marker; finding it empty shows that the project was reset, and
        // finding it intact shows that nothing was read.
        state.project.ProgramTexts[3] = QStringLiteral("MV 100");
        state.project.ProjectModified = true;
        state.windows.DialogCancelled = true;
        state.windows.StartupChoiceMade = true;
    }

    enum class Line { Kept, Missing, Unclosed };
    // A saved K150 project; its controller line may be taken out or cut before its brace.
    QString savedProject(const QString& name, Line line = Line::Kept)
    {
        ProjectFixture source(QStringLiteral("K150"));
        source.state.project.ProgramTexts[0] = QStringLiteral("HM1 GO");
        const QString file = path(name);
        SetProjectFileName(source.state, file);
        // EXPECT rather than ASSERT, because this helper returns a value and ASSERT can only be
        // used in void functions.
        EXPECT_TRUE(SaveProjectFile(source.state, file));
        if (line != Line::Kept) {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray text = f.readAll();
            f.close();
            text.replace("{ *Controller = K150 }", line == Line::Missing ? "" : "{ *Controller = K150");
            writeAll(file, text);
        }
        return file;
    }
};

}  // namespace

// Showing the dialog always clears StartupUploadMode.
TEST(StartupChoices, ShowingTheDialogLeavesTheUploadPath)
{
    StartupFixture f;
    f.state.windows.StartupUploadMode = true;
    StartupDialogShown(f.state);
    EXPECT_FALSE(f.state.windows.StartupUploadMode);
}

// Launch Now resets the project to a command-language project with no type and empty programs,
// with no save prompt even though it was modified. It then runs the type selection and sets the
// not-downloaded mark. Cancelling the selection leaves DialogCancelled set.
TEST(StartupChoices, LaunchNowResetsTheProjectAndAsksForTheType)
{
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        StartupFixture f;
        f.state.windows.StartupUploadMode = true;
        if (confirmed) {
            f.commands.onTypeSelection = [&] {
                // The selection sees a reset command-language project without a type.
                EXPECT_EQ(f.state.project.ControllerType, "");
                EXPECT_EQ(f.state.project.ControllerFamily, kFamilyCommand);
                EXPECT_EQ(f.state.project.ProgramTexts[3], "");
                EXPECT_FALSE(f.state.windows.StartupUploadMode);
                f.state.project.ControllerType = QStringLiteral("K140");
                f.state.windows.DialogCancelled = false;
            };
        }
        LaunchNow(f.state, f.commands);

        EXPECT_EQ(f.commands.calls, QStringList({"typeSelection", "mark"}));
        EXPECT_FALSE(f.state.windows.StartupChoiceMade);
        EXPECT_EQ(f.state.windows.DialogCancelled, !confirmed);  // Cancel brings the dialog back
        EXPECT_EQ(f.state.project.DriveProjectName, "untitled");
        EXPECT_EQ(f.state.project.ProjectFileName, "untitled.kel");
        EXPECT_EQ(f.state.project.ControllerType, confirmed ? "K140" : "");
        EXPECT_TRUE(f.prompts.shown.empty());
    }
}

// Even when the caller cleared DialogCancelled, the wizard sees it set, along with a new project,
// ClearProgramOnFinish and an empty type; only finishing the wizard clears it.
TEST(StartupChoices, ProjectWizardAsksForANewProjectWithEmptyPrograms)
{
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        StartupFixture f;
        f.state.windows.DialogCancelled = false;  // whatever the caller left, the wizard starts cancelled
        f.commands.onWizard = [&] {
            EXPECT_TRUE(f.state.windows.DialogCancelled);
            EXPECT_TRUE(f.state.project.ProjectIsNew);
            EXPECT_TRUE(f.state.windows.ClearProgramOnFinish);
            EXPECT_EQ(f.state.project.ControllerType, "");
            if (finished)
                f.state.windows.DialogCancelled = false;
        };
        StartProjectWizard(f.state, f.commands);
        EXPECT_EQ(f.commands.calls, QStringList({"wizard"}));
        EXPECT_FALSE(f.state.windows.StartupChoiceMade);
        EXPECT_EQ(f.state.windows.DialogCancelled, !finished);
    }
}

// Each step sees DialogCancelled set on entry, and the chain stops at the first step that leaves
// it set. For example, with one step completed, the comm setup stays cancelled, retrieveAll is
// never called and upload mode stays on.
TEST(StartupChoices, UploadProjectStopsAtTheFirstCancelledStep)
{
    const struct {
        int completedSteps;  // type selection, comm setup, retrieve
        const char* calls;
        bool dialogCancelled;
        bool uploadModeAfter;
    } cases[] = {
        {0, "typeSelection", true, true},
        {1, "typeSelection commSetup", true, true},
        {2, "typeSelection commSetup retrieveAll", true, false},  // the retrieve failed
        {3, "typeSelection commSetup retrieveAll", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completedSteps);
        StartupFixture f;
        f.commands.onTypeSelection = [&] {
            EXPECT_TRUE(f.state.windows.StartupUploadMode);
            EXPECT_TRUE(f.state.windows.DialogCancelled);
            EXPECT_EQ(f.state.project.ControllerFamily, kFamilyCommand);
            EXPECT_EQ(f.state.project.ProgramTexts[3], "");  // reset before the upload
            if (c.completedSteps >= 1)
                f.state.windows.DialogCancelled = false;
        };
        f.commands.onCommSetup = [&] {
            EXPECT_TRUE(f.state.windows.DialogCancelled);
            if (c.completedSteps >= 2)
                f.state.windows.DialogCancelled = false;
        };
        f.commands.onRetrieve = [&] {
            EXPECT_TRUE(f.state.windows.DialogCancelled);
            EXPECT_FALSE(f.state.project.ProjectModified);  // no save prompt for the reset project
            EXPECT_TRUE(f.state.windows.StartupUploadMode);
            if (c.completedSteps >= 3)
                f.state.windows.DialogCancelled = false;
        };
        UploadProject(f.state, f.commands);
        EXPECT_EQ(f.commands.calls.join(u' '), c.calls);
        EXPECT_EQ(f.state.windows.DialogCancelled, c.dialogCancelled);
        EXPECT_EQ(f.state.windows.StartupUploadMode, c.uploadModeAfter);
        EXPECT_FALSE(f.state.windows.StartupChoiceMade);
    }
}

// A saved K150 file is read with its own type: command family, the not-downloaded mark, the file's
// name and base name, and only the file dialog and a menu update as calls.
TEST(StartupChoices, OpenExistingProjectReadsTheFileWithItsType)
{
    StartupFixture f;
    const QString file = f.savedProject(QStringLiteral("press.kel"));
    f.commands.openFileName = file;
    // The family is cleared first, so kFamilyCommand afterwards can only come from reading the
    // file.
    f.state.project.ControllerFamily = kFamilyNone;

    OpenExistingProject(f.state, f.commands);

    EXPECT_EQ(f.commands.calls, QStringList({"askOpenFileName", "updateMenu"}));
    EXPECT_EQ(f.state.project.ControllerFamily, kFamilyCommand);
    EXPECT_TRUE(HasNotDownloadedMark(f.state));
    EXPECT_FALSE(f.state.windows.DialogCancelled);
    EXPECT_FALSE(f.state.windows.StartupChoiceMade);
    EXPECT_EQ(f.state.project.DriveProjectName, "press");
    EXPECT_EQ(f.state.project.ProjectFileName, file);
    EXPECT_EQ(f.state.project.ControllerType, "K150");
    EXPECT_EQ(f.program(1), "HM1 GO");
    EXPECT_TRUE(f.prompts.shown.empty());
}

// With no file name scripted, the file dialog returns Cancel, so DialogCancelled stays set and the
// marker program is untouched.
TEST(StartupChoices, OpenExistingProjectCancelledInTheFileDialogComesBack)
{
    StartupFixture f;
    OpenExistingProject(f.state, f.commands);
    EXPECT_EQ(f.commands.calls, QStringList({"askOpenFileName"}));
    EXPECT_TRUE(f.state.windows.DialogCancelled);
    EXPECT_FALSE(f.state.windows.StartupChoiceMade);
    EXPECT_EQ(f.state.project.ProgramTexts[3], "MV 100");
    EXPECT_TRUE(f.prompts.shown.empty());
}

// A file without a controller line raises a warning with OK and Cancel before anything is read.
// Both answers clear DialogCancelled; only OK runs the type selection and reads the file.
TEST(StartupChoices, OpenExistingProjectWithoutAControllerLineAsksFirst)
{
    for (const PromptAnswer answer : {PromptAnswer::Ok, PromptAnswer::Cancel}) {
        const bool ok = answer == PromptAnswer::Ok;
        SCOPED_TRACE(ok);
        StartupFixture f;
        const QString file = f.savedProject(QStringLiteral("old.kel"), StartupFixture::Line::Missing);
        f.commands.openFileName = file;
        f.prompts.plan(answer);
        f.commands.onTypeSelection = [&] { f.state.windows.DialogCancelled = false; };  // confirmed

        OpenExistingProject(f.state, f.commands);

        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].title, "Controller Type Error");
        EXPECT_EQ(f.prompts.shown[0].text,
                  "The file you are going to open does not list a controller type. This could be because the "
                  "file was created with an old version of Kel Kinvora. To use this file, click OK and then "
                  "select a controller type. To abort loading the file, simply click Cancel.");
        EXPECT_EQ(f.prompts.shown[0].icon, PromptIcon::Warning);
        EXPECT_EQ(f.prompts.shown[0].buttons, PromptButtons::OkCancel);
        // Either way the dialog does not come back.
        EXPECT_FALSE(f.state.windows.DialogCancelled);
        if (ok) {
            EXPECT_EQ(f.commands.calls, QStringList({"askOpenFileName", "typeSelection", "updateMenu"}));
            EXPECT_TRUE(HasNotDownloadedMark(f.state));
            EXPECT_EQ(f.state.project.ProjectFileName, file);
            EXPECT_EQ(f.program(1), "HM1 GO");
        } else {
            EXPECT_EQ(f.commands.calls, QStringList({"askOpenFileName"}));
            EXPECT_EQ(f.state.project.ProgramTexts[3], "MV 100");  // nothing read
            EXPECT_NE(f.state.project.ProjectFileName, file);
        }
    }
}

// A name without a title and a controller line without its brace both give one error prompt with
// an OK button. They clear DialogCancelled and leave the project unread and without the mark.
TEST(StartupChoices, OpenExistingProjectReportsANameOrControllerLineItCannotUse)
{
    const struct {
        const char* fileName;
        bool damagedLine;
    } cases[] = {
        {"abc", false},        // no title to take the project name from
        {"broken.kel", true},  // controller line without its closing brace
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        StartupFixture f;
        const QString file =
            f.savedProject(QString::fromLatin1(c.fileName),
                           c.damagedLine ? StartupFixture::Line::Unclosed : StartupFixture::Line::Kept);
        f.commands.openFileName = file;

        OpenExistingProject(f.state, f.commands);

        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].text, "Error opening the file. The file might be damaged");
        EXPECT_EQ(f.prompts.shown[0].buttons, PromptButtons::Ok);
        EXPECT_FALSE(f.state.windows.DialogCancelled);
        EXPECT_FALSE(HasNotDownloadedMark(f.state));
        EXPECT_EQ(f.state.project.ProgramTexts[3], "MV 100");
    }
}

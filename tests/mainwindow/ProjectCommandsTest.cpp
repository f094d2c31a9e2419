/*
 * Tests the project file commands: reading the controller line, File > Open, recent entries, Save
 * and Save As, and New Project. Each test builds a Fixture, writes a project file into its
 * temporary directory, runs one command against the fake host and fake prompts, and then checks
 * the project fields, the main caption, the prompts shown and the host's call log. A busy link is
 * simulated by holding a LinkHold. While it is held, a command only queues a wait, and runWaiting
 * later replays it. File size limits stand in for a full disk so that the failed-save paths can be
 * reached.
 */
#include "ProjectCommands.h"

#include "FakeCommandHost.h"
#include "FileSizeLimit.h"
#include "RecordingWindow.h"
#include "FakePrompts.h"
#include "DriveParamTable.h"
#include "LookupTables.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "ProjectModel.h"
#include "StartupSequence.h"
#include "DeferredRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace kel;
using kel::test::FakeCommandHost;
using kel::test::FakePrompts;

namespace {

// Members are built in declaration order, so state exists before host binds to it, and dir exists
// before the constructor body asks it for the settings path.
struct Fixture {
    AppState state;
    FakePrompts prompts;
    FakeCommandHost host{state};
    QTemporaryDir dir;

    Fixture()
    {
        // The fake prompts and a settings file inside the temporary directory are installed before
        // InitializeProgramState, so initialization never reaches real dialogs or a real settings
        // file.
        state.setPrompts(&prompts);
        state.settingsPath = dir.filePath("kinvora.ini");
        InitializeProgramState(state);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A file that cannot be opened reads as an empty array, so a test comparing contents sees a
    // missing file as empty.
    static QByteArray ReadAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed open aborts only this helper, because gtest's ASSERT returns from the current
    // function; the calling test goes on without the file.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

}  // namespace

// Each row gives the file text, the expected scan result and, for a Read, the type and axis count
// it must leave; with two controller lines, the second one wins.
TEST(ProjectCommands, ControllerTypeComesFromTheLastControllerLine)
{
    // A missing line is a Read with an empty type and no axes. An unclosed brace, or nothing at
    // all after "=", is Damaged. Two spaces after "=" are a Read with an empty type and one axis.
    const struct {
        const char* text;
        ControlTypeScan scan;
        const char* type;
        int axes;
    } cases[] = {
        {"{ *Controller = K150 }\r\n", ControlTypeScan::Read, "K150", 2},
        {"{ *Controller = K150 }\r\n{ *Controller = Q3140 }\r\n", ControlTypeScan::Read, "Q3140", 1},
        {"{ *Controller = Travix - Orvane }\r\n", ControlTypeScan::Read, "Travix - Orvane", 1},
        {"{ *Controller = K150}\r\n", ControlTypeScan::Read, "K150", 2},  // no space before the brace
        {"MT:1\r\n", ControlTypeScan::Read, "", 0},
        {"{ *Controller = K150\r\n", ControlTypeScan::Damaged, "", 0},
        {"{ *Controller = }\r\n", ControlTypeScan::Damaged, "", 0},
        {"{ *Controller =  }\r\n", ControlTypeScan::Read, "", 1},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.write("t.kel", c.text);
        // The type and axis count are cleared first, so the values checked come from the scan and
        // not from InitializeProgramState.
        f.state.project.ControllerType.clear();
        f.state.project.AxisCount = 0;
        EXPECT_EQ(FindControlTypeFromFile(f.state, f.path("t.kel")), c.scan) << c.text;
        // A Damaged scan is only checked for its result; the project fields are not compared.
        if (c.scan == ControlTypeScan::Read) {
            EXPECT_EQ(f.state.project.ControllerType, QString::fromLatin1(c.type)) << c.text;
            EXPECT_EQ(f.state.project.AxisCount, c.axes) << c.text;
        }
    }
}

// V5150 gives the command family and two axes. "PR:2 GO EP" lands in ProgramTexts[1], and the
// drive project name is the file's base name.
TEST(ProjectCommands, OpenTakesTheTypeReadsTheFileAndMarksItNotDownloaded)
{
    Fixture f;
    f.write("press.kel", "{ *Controller = V5150 }\r\nMT:10,10\r\nPR:2 GO EP\r\n");
    QStringList windowCalls;
    // A registered axis window gives Open something to close, which shows up as unloadOpenForms in
    // the host log.
    test::RecordingWindow axis(WindowKind::Axis, "axis", windowCalls);
    WindowRegistration registered(f.state.windows.registry, axis);
    // openNames queues the answer the fake file dialog will give.
    f.host.openNames.push_back(f.path("press.kel"));
    OpenProjectCommand(f.state, f.host);
    EXPECT_EQ(f.state.project.ControllerType, "V5150");
    EXPECT_EQ(f.state.project.ControllerFamily, kFamilyCommand);
    EXPECT_EQ(f.state.project.AxisCount, 2);
    EXPECT_EQ(f.state.project.SetupParameterTable[rec::MT].Value, "10,10");
    EXPECT_EQ(f.state.project.SetupParameterTable[29].Value, "0,0");  // defaults the reset keeps
    EXPECT_EQ(f.state.project.ProgramTexts[1], "GO");
    EXPECT_EQ(f.state.project.DriveProjectName, "press");
    // The caption is the product name, the full path and the not-downloaded mark.
    EXPECT_EQ(MainCaption(f.state), "Kel Kinvora - " + f.path("press.kel") + kNotDownloadedMark);
    EXPECT_TRUE(f.host.calls.contains("unloadOpenForms"));
    EXPECT_EQ(f.host.calls.last(), "updateMenu");
}

// While the link is held, Open only queues a wait for waiting::OpenProject. After the hold is
// released, runWaiting resumes it with no file name queued, which is a Cancel in the file dialog.
TEST(ProjectCommands, OpenWaitsForABusyLinkAndCancelChangesNothing)
{
    Fixture f;
    // An optional holds the LinkHold, so reset() can release the link partway through the test.
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    OpenProjectCommand(f.state, f.host);
    EXPECT_EQ(f.host.calls, QStringList({QStringLiteral("wait %1").arg(waiting::OpenProject)}));
    linkHeld.reset();
    f.host.calls.clear();
    // The marker is set after the wait, so it shows that the resumed, cancelled Open does not
    // reset the project.
    f.state.project.ProgramTexts[0] = "keep";
    f.host.runWaiting();
    EXPECT_EQ(f.host.calls, QStringList({"askOpenFileName", "updateMenu"}));
    EXPECT_EQ(f.state.project.ProgramTexts[0], "keep");
}

TEST(ProjectCommands, AFileWithoutOrWithADamagedControllerLine)
{
    {  // Cancel in the type prompt: nothing is read
        Fixture f;
        f.write("old.kel", "MT:11\r\n");
        // The planned answer is consumed by the Controller Type Error prompt, which is the only
        // prompt this file raises.
        f.prompts.plan(PromptAnswer::Cancel);
        f.state.project.ProgramTexts[0] = "keep";
        f.host.openNames.push_back(f.path("old.kel"));
        OpenProjectDialog(f.state, f.host);
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].title, "Controller Type Error");
        EXPECT_EQ(f.prompts.shown[0].text,
                  "The file you are going to open does not list a controller type.This could be because the file "
                  "was created with an old version of Kel Kinvora. To use this file, click OK and then select a "
                  "controller type.To abort loading the file, simply click Cancel.");
        EXPECT_EQ(f.prompts.shown[0].buttons, PromptButtons::OkCancel);
        EXPECT_EQ(f.state.project.ProgramTexts[0], "keep");
    }
    {  // OK: the type selection, then the file is read with the chosen type
        Fixture f;
        f.write("old.kel", "MT:11\r\n");
        f.prompts.plan(PromptAnswer::Ok);
        // The scripted selection sets a type and family and clears DialogCancelled, as the
        // selection's OK would, so the read goes ahead with K140.
        f.host.onTypeSelection = [&] {
            f.state.project.ControllerType = "K140";
            f.state.project.ControllerFamily = kFamilyCommand;
            f.state.windows.DialogCancelled = false;  // confirmed
        };
        f.host.openNames.push_back(f.path("old.kel"));
        OpenProjectDialog(f.state, f.host);
        EXPECT_TRUE(f.host.calls.contains("showControllerTypeSelection"));
        EXPECT_EQ(f.state.project.SetupParameterTable[rec::MT].Value, "11");
    }
    {  // a controller line without its brace is a damaged file, for Open and a recent entry alike
        // Open and a recent entry must report a damaged line the same way: one error prompt, with
        // the project still on the initialized untitled.kel.
        for (bool recent : {false, true}) {
            Fixture f;
            f.write("bad.kel", "{ *Controller = K140\r\nMT:11\r\n");
            if (recent) {
                OpenRecentFile(f.state, f.host, f.path("bad.kel"));
            } else {
                f.host.openNames.push_back(f.path("bad.kel"));
                OpenProjectDialog(f.state, f.host);
            }
            ASSERT_EQ(f.prompts.shown.size(), 1u) << recent;
            EXPECT_EQ(f.prompts.shown[0].text, "Error on Opening the File. The File might be damaged");
            EXPECT_EQ(f.state.project.ProjectFileName, "untitled.kel");
        }
    }
}

// Starts from a saved Travix project with its drive table. For each case it checks that type,
// family, baud rate, drive name, caption and modified flag are unchanged, and that a later Save
// still writes the Travix project.
TEST(ProjectCommands, AnOpenThatStopsBeforeReadingLeavesTheOpenProjectWhole)
{
    // A Travix project on its own file; each Open below stops before the file is read.
    const struct {
        const char* name;
        // A null text means other.kel is never written, so the Open finds no file.
        const char* text;  // nothing: the file is not there
        std::optional<PromptAnswer> typeQuestion;  // none: not asked
        bool selectionShown;        // OK, then Cancel in the type selection
    } cases[] = {
        {"no type, Cancel", "MT:11\r\n", PromptAnswer::Cancel, false},
        {"no type, OK, Cancel in the selection", "MT:11\r\nPR:7 GO EP\r\n", PromptAnswer::Ok, true},
        {"no closing brace", "{ *Controller = K140\r\nMT:11\r\n", std::nullopt, false},
        {"unreadable", nullptr, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The Travix project is saved on drive.kel first, so both the caption and the later Save
        // have a real file to refer to.
        SetControllerType(f.state, QStringLiteral("Travix"));
        f.state.project.ControllerFamily = kFamilyTravix;
        FillDriveParamTable(f.state.drive);
        SetTravixDefaults(f.state.drive);
        SetProjectFileName(f.state, f.path("drive.kel"));
        f.state.project.DriveProjectName = QStringLiteral("drive");
        ASSERT_TRUE(SaveProjectFile(f.state, f.path("drive.kel")));
        // The baud rate is captured after setup, so any change made by the aborted Open is
        // detected.
        const QString baud = f.state.link.BaudRate;
        if (c.text)
            f.write("other.kel", c.text);
        if (c.typeQuestion)
            f.prompts.plan(*c.typeQuestion);
        // The selection sets what its OK would set; its Cancel leaves DialogCancelled set.
        f.host.onTypeSelection = [&] {
            SetControllerType(f.state, QStringLiteral("K140"));
            f.state.project.ControllerFamily = kFamilyCommand;
            f.state.project.SetupParameterTable[rec::MT].Value = QStringLiteral("1");
        };
        f.host.openNames.push_back(f.path("other.kel"));
        OpenProjectCommand(f.state, f.host);
        // Each case shows at least one prompt: the type question or the error.
        EXPECT_FALSE(f.prompts.shown.empty());
        EXPECT_EQ(f.host.calls.contains("showControllerTypeSelection"), c.selectionShown);
        EXPECT_EQ(f.state.project.ControllerType, "Travix");
        EXPECT_EQ(f.state.project.ControllerFamily, kFamilyTravix);
        EXPECT_EQ(f.state.link.BaudRate, baud);
        EXPECT_EQ(f.state.project.DriveProjectName, "drive");
        EXPECT_EQ(MainCaption(f.state), "Kel Kinvora - " + f.path("drive.kel"));
        EXPECT_FALSE(f.state.project.ProjectModified);
        // File > Save writes the project it was, type line and drive values.
        f.host.calls.clear();
        // Save without Save As goes to drive.kel. The Travix type line and the 25000 steps/rev
        // line set by SetTravixDefaults must be in the written file.
        SaveCommand(f.state, f.host, false);
        QFile saved(f.path("drive.kel"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        EXPECT_TRUE(text.contains("{ *Controller = Travix }\r\n"));
        EXPECT_TRUE(text.contains("(2,2)Command Resolution (steps/rev) - 25000\r\n"));
    }
}

// The first save of an untitled project asks for a name, offering untitled.kel in the home
// directory. The second save reuses the stored name without asking, even after the file has been
// deleted.
TEST(ProjectCommands, SaveAsksForANameOnlyForAnUntitledProject)
{
    Fixture f;
    f.host.openNames.clear();
    f.state.project.ControllerFamily = kFamilyCommand;
    f.state.project.ControllerType = "K140";
    f.state.project.ProjectModified = true;
    // The not-downloaded mark is set before the save and is still in the caption afterwards, so
    // saving does not clear it.
    SetNotDownloadedMark(f.state, true);
    f.host.saveNames.push_back(f.path("first.kel"));
    SaveCommand(f.state, f.host, false);
    EXPECT_TRUE(f.host.calls.contains("askSaveFileName " + QDir::homePath() + "/untitled.kel"));
    EXPECT_TRUE(QFile::exists(f.path("first.kel")));
    EXPECT_FALSE(f.state.project.ProjectModified);
    EXPECT_EQ(MainCaption(f.state), "Kel Kinvora - " + f.path("first.kel") + kNotDownloadedMark);

    f.host.calls.clear();
    f.state.project.ProjectModified = true;
    QFile::remove(f.path("first.kel"));
    SaveCommand(f.state, f.host, false);
    EXPECT_FALSE(f.host.calls.join(",").contains("askSaveFileName"));
    EXPECT_TRUE(QFile::exists(f.path("first.kel")));
    EXPECT_FALSE(f.state.project.ProjectModified);
}

// Save As is cancelled first, because no name is queued. It then fails to write into a folder that
// does not exist. After both, the edits stay marked as modified and the name and caption still
// point at saved.kel.
TEST(ProjectCommands, ACancelledOrFailedSaveAsKeepsTheEdits)
{
    Fixture f;
    f.state.project.ControllerFamily = kFamilyCommand;
    SetProjectFileName(f.state, f.path("saved.kel"));
    ASSERT_TRUE(SaveProjectFile(f.state, f.path("saved.kel")));
    f.state.project.ProjectModified = true;
    SaveCommand(f.state, f.host, true);  // the dialog is cancelled
    EXPECT_TRUE(f.state.project.ProjectModified);
    f.host.saveNames.push_back(f.path("no/such/folder/x.kel"));
    SaveCommand(f.state, f.host, true);
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_EQ(f.state.project.ProjectFileName, f.path("saved.kel"));  // the name of the file that exists
    EXPECT_EQ(MainCaption(f.state), "Kel Kinvora - " + f.path("saved.kel"));
}

// kProgramCount programs of 150 characters each are written under an 8192-byte limit. The write
// fails with "File too large", the name stays saved.kel and no big.kel is left behind.
TEST(ProjectCommands, AWriteThatRunsOutOfSpaceSaysWhyAndKeepsTheOldName)
{
    Fixture f;
    f.state.project.ControllerFamily = kFamilyCommand;
    f.state.project.ControllerType = "K140";
    SetProjectFileName(f.state, f.path("saved.kel"));
    ASSERT_TRUE(SaveProjectFile(f.state, f.path("saved.kel")));
    for (int n = 0; n < kProgramCount; ++n)
        f.state.project.ProgramTexts[static_cast<std::size_t>(n)] = QString(150, u'A');
    // Prompts are cleared so that the single expected prompt can only come from this save.
    f.prompts.shown.clear();
    f.host.saveNames.push_back(f.path("big.kel"));
    {
        // The limit is scoped, so it is lifted again before the assertions read any files.
        const test::FileSizeLimit fullDisk(8192);
        SaveCommand(f.state, f.host, true);
    }
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_TRUE(f.prompts.shown[0].text.contains("File too large")) << f.prompts.shown[0].text.toStdString();
    EXPECT_EQ(f.state.project.ProjectFileName, f.path("saved.kel"));
    EXPECT_FALSE(QFileInfo::exists(f.path("big.kel")));
}

// Forty programs of 150 characters come to 6000 characters, over the 4096-byte limit, while the
// file saved beforehand is checked to be under it.
TEST(ProjectCommands, ASmallProjectThatDoesNotFitIsNotCountedAsSaved)
{
    // A text smaller than any write buffer, on a disk with 4 KB left (a file size limit here):
    // Save and Save As fail with the reason, the file stays as it was and the project stays
    // modified, so Exit still asks.
    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "Save As" : "Save");
        Fixture f;
        f.state.project.ControllerFamily = kFamilyCommand;
        f.state.project.ControllerType = "K140";
        SetProjectFileName(f.state, f.path("press.kel"));
        ASSERT_TRUE(SaveProjectFile(f.state, f.path("press.kel")));
        const QByteArray before = Fixture::ReadAll(f.path("press.kel"));
        // This guarantees the original file fits, so only the larger text can hit the limit.
        ASSERT_LT(before.size(), 4096);
        for (int n = 0; n < 40; ++n)
            f.state.project.ProgramTexts[static_cast<std::size_t>(n)] = QString(150, u'A');
        f.state.project.ProjectModified = true;
        f.prompts.shown.clear();
        f.host.saveNames.push_back(f.path("other.kel"));
        {
            const test::FileSizeLimit fullDisk(4096);
            SaveCommand(f.state, f.host, saveAs);
        }
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_TRUE(f.prompts.shown[0].text.contains("File too large")) << f.prompts.shown[0].text.toStdString();
        EXPECT_TRUE(f.state.project.ProjectModified);
        EXPECT_EQ(f.state.project.ProjectFileName, f.path("press.kel"));
        // A byte-for-byte comparison shows that the failed Save left the existing file exactly as
        // it was.
        EXPECT_EQ(Fixture::ReadAll(f.path("press.kel")), before);
        EXPECT_FALSE(QFileInfo::exists(f.path("other.kel")));
    }
}

// A recent entry opens like File > Open: windows close, the drive name comes from the file, the
// dropped counter goes to 1, and the menus are updated last.
TEST(ProjectCommands, RecentEntries)
{
    Fixture f;
    f.write("r.kel", "{ *Controller = Calyra }\r\nID:CUUUUUUUUUUU\r\n");
    OpenRecentFile(f.state, f.host, f.path("r.kel"));
    EXPECT_EQ(f.state.project.ControllerType, "Calyra");
    // The ID value in the file is longer than eight characters, and only its first eight,
    // "CUUUUUUU", are kept.
    EXPECT_EQ(f.state.project.SetupParameterTable[rec::ID].Value, "CUUUUUUU");
    // As File > Open: the other windows close and the drive project name is the file's.
    EXPECT_TRUE(f.host.calls.contains("unloadOpenForms"));
    EXPECT_EQ(f.host.dropped, 1);
    EXPECT_EQ(f.state.project.DriveProjectName, "r");
    EXPECT_EQ(f.host.calls.last(), "updateMenu");

    // Cancel in the save prompt only updates the menus.
    f.state.project.ProjectModified = true;
    // With ProjectModified set, this Cancel answers the save prompt, so the only host call is
    // updateMenu.
    f.prompts.plan(PromptAnswer::Cancel);
    f.host.calls.clear();
    OpenRecentFile(f.state, f.host, f.path("r.kel"));
    EXPECT_EQ(f.host.calls, QStringList({"updateMenu"}));
    // Cancel in the type prompt: nothing closes, the menus are updated as after File > Open.
    f.state.project.ProjectModified = false;
    f.write("old.kel", "MT:1\r\n");
    // old.kel has no controller line, so this Cancel answers the type prompt instead.
    f.prompts.plan(PromptAnswer::Cancel);
    f.host.calls.clear();
    OpenRecentFile(f.state, f.host, f.path("old.kel"));
    EXPECT_EQ(f.host.calls, QStringList({"updateMenu"}));

    // While an exchange holds the link the entry waits, then opens as File > Open does.
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.host.calls.clear();
    OpenRecentFile(f.state, f.host, f.path("r.kel"));
    EXPECT_EQ(f.host.calls, QStringList({QStringLiteral("wait %1").arg(waiting::OpenProject)}));
    linkHeld.reset();
    f.host.runWaiting();
    EXPECT_EQ(f.host.dropped, 2);
    EXPECT_TRUE(f.host.calls.contains("unloadOpenForms"));
}

// A Q3150 project carries a firmware revision from a Retrieve All. After New Project, the saved
// file must have an empty revision line.
TEST(ProjectCommands, ANewProjectRecordsNoRevisionOfTheLastUnit)
{
    Fixture f;
    kel::test::SetCommandProjectType(f.state, QStringLiteral("Q3150"));
    // As a Retrieve All of the controller left it.
    f.state.project.FirmwareRevision = QStringLiteral("*2.10A ");
    f.state.project.ProjectModified = false;
    // The start-up dialog is scripted to succeed on its first showing, by clearing both
    // StartupChoiceMade and DialogCancelled.
    f.host.onStartupDialog = [&] {
        f.state.windows.StartupChoiceMade = false;
        f.state.windows.DialogCancelled = false;
    };
    ASSERT_TRUE(NewProjectCommand(f.state, f.host));
    ASSERT_TRUE(SaveProjectFile(f.state, f.path("new.kel")));
    const QByteArray text = Fixture::ReadAll(f.path("new.kel"));
    EXPECT_TRUE(text.contains("{ *Firmware Revision = }\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("2.10A"));
}

// The first showing keeps DialogCancelled, so the loop shows the dialog again. The second showing
// clears it, leaving shown at 2 and a new project.
TEST(ProjectCommands, NewProjectRunsTheStartupLoopUntilAChoiceSucceeds)
{
    Fixture f;
    int shown = 0;
    f.host.onStartupDialog = [&] {
        f.state.windows.StartupChoiceMade = false;  // a button was used
        if (++shown == 2)
            f.state.windows.DialogCancelled = false;  // and the second choice succeeded
    };
    EXPECT_TRUE(NewProjectCommand(f.state, f.host));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(f.state.project.ProjectIsNew);
    // The other windows close before the wizard and the start-up dialog.
    EXPECT_EQ(f.host.calls.mid(0, 3), QStringList({"unloadOpenForms", "showProjectWizard", "showStartupDialog"}));
    EXPECT_EQ(f.host.calls.last(), "updateMenu");

    // Closing the start-up dialog without a choice ends the program without a save prompt.
    f.host.calls.clear();
    // A start-up dialog that changes nothing ends the program: closeMainWindow is called, the
    // result is false, and no menu update follows.
    f.host.onStartupDialog = [] {};
    f.state.project.ProjectModified = false;
    EXPECT_FALSE(NewProjectCommand(f.state, f.host));
    EXPECT_TRUE(f.host.calls.contains("closeMainWindow"));
    EXPECT_FALSE(f.host.calls.contains("updateMenu"));

    // A busy link puts the wizard off; a drive project stops its status polling first.
    f.host.calls.clear();
    // With a Travix family and a held link, the wizard click stops status polling, closes the
    // windows and defers its request instead of showing the wizard.
    f.state.project.ControllerFamily = kFamilyTravix;
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    ClickWizard(f.state, f.host);
    EXPECT_EQ(f.host.calls, QStringList({"suspendStatusPolling", "unloadOpenForms", "defer 13"}));
}

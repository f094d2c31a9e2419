// The save question looks at the project itself, and a project whose file the user never chose is
// saved where the user chooses it.
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "ProjectOpen.h"
#include "SaveLocation.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;

namespace {

// The Save As dialog: records what it proposed and answers with a planned path.
struct SaveDialog : ScreenNotices {
    QStringList proposed;
    QString answer;
    QString askSaveFileName(const QString& proposedPath) override
    {
        proposed << proposedPath;
        return answer;
    }
};

struct SavedProject : ProjectFixture {
    SaveDialog dialog;
    QString file = path(QStringLiteral("a.kel"));

    SavedProject()
    {
        state.setScreen(&dialog);
        SetProjectFileName(state, file);
        EXPECT_TRUE(SaveProjectFile(state, file));
        state.project.ProjectModified = false;
    }
    ~SavedProject() { state.setScreen(nullptr); }
};

}  // namespace

TEST(SaveQuestion, AsksForAChangeNoFlagRecordedAndOnlyWhileItDiffersFromTheFile)
{
    SavedProject f;
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_TRUE(f.prompts.shown.empty());

    // A change no window flagged.
    auto& value = f.state.project.SetupParameterTable[rec::KP].Value;
    const QString saved = value;
    value = QStringLiteral("77");
    f.prompts.plan(PromptAnswer::Cancel);
    EXPECT_FALSE(QuerySaveChanges(f.state));
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, "Do you want to save " + f.file + " before continuing?");

    // Put back as the file has it: nothing to ask.
    value = saved;
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_EQ(f.prompts.shown.size(), 1u);

    // A No lets the command go on, but only the command that then replaces the project discards
    // the changes: while the project stays, they are asked about again.
    value = QStringLiteral("77");
    f.prompts.plan(PromptAnswer::No);
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_EQ(f.prompts.shown.size(), 2u);
    f.state.project.ProgramTexts[3] = QStringLiteral("VE5 GO");
    f.prompts.plan(PromptAnswer::Yes);
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_EQ(f.prompts.shown.size(), 3u);
    EXPECT_TRUE(ProjectFixture::readAll(f.file).contains("PR:4 VE5 GO EP"));
    EXPECT_TRUE(f.dialog.proposed.isEmpty());
}

TEST(SaveQuestion, AnOpenedFileIsTheMeasure)
{
    SavedProject f;
    f.state.project.SetupParameterTable[rec::KP].Value = QStringLiteral("77");
    SaveProjectFile(f.state, f.file);
    ResetProject(f.state);
    EXPECT_EQ(OpenProjectSequence(f.state, f.file, OpenSteps{}), OpenResult::Read);
    f.state.project.ProjectModified = false;
    f.prompts.shown.clear();
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_TRUE(f.prompts.shown.empty());
    f.state.project.SetupParameterTable[rec::KP].Value = QStringLiteral("78");
    f.prompts.plan(PromptAnswer::Cancel);
    EXPECT_FALSE(QuerySaveChanges(f.state));
    EXPECT_EQ(f.prompts.shown.size(), 1u);
}

TEST(SaveQuestion, AFileTheUserNeverChoseIsSavedWhereTheUserChooses)
{
    const QString home = QDir::homePath();
    const struct {
        const char* name;          // the project's name
        bool openedBefore;         // a project was opened from the fixture's folder first
        const char* proposedFile;  // the proposal, in the folder named by openedBefore
    } cases[] = {
        {"untitled.kel", false, "untitled.kel"},
        {"untitled.kel", true, "untitled.kel"},
        {"press.kel", true, "press.kel"},  // named after a unit's project by a Retrieve All
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFixture f;
        SaveDialog dialog;
        f.state.setScreen(&dialog);
        const QString folder = f.path(QStringLiteral("projects"));
        QDir().mkpath(folder);
        if (c.openedBefore) {
            const QString other = folder + QStringLiteral("/other.kel");
            SetProjectFileName(f.state, other);
            ASSERT_TRUE(SaveProjectFile(f.state, other));
            ResetProject(f.state);
            ASSERT_EQ(OpenProjectSequence(f.state, other, OpenSteps{}), OpenResult::Read);
        }
        SetProjectFileName(f.state, QString::fromLatin1(c.name));
        f.state.project.ProjectModified = true;

        // Cancel in the dialog keeps the project and its changes.
        f.prompts.plan(PromptAnswer::Yes);
        EXPECT_FALSE(QuerySaveChanges(f.state));
        ASSERT_EQ(dialog.proposed.size(), 1);
        EXPECT_EQ(dialog.proposed[0], QDir(c.openedBefore ? folder : home).filePath(c.proposedFile));
        EXPECT_TRUE(f.state.project.ProjectModified);
        EXPECT_EQ(f.state.project.ProjectFileName, c.name);

        // The chosen place.
        dialog.answer = f.path(QStringLiteral("chosen.kel"));
        f.prompts.plan(PromptAnswer::Yes);
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_TRUE(QFileInfo::exists(dialog.answer));
        EXPECT_EQ(f.state.project.ProjectFileName, dialog.answer);
        EXPECT_EQ(f.state.project.DriveProjectName, "chosen");
        EXPECT_FALSE(f.state.project.ProjectModified);
        f.state.setScreen(nullptr);
    }
}

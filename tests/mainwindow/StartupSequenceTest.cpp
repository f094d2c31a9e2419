#include "StartupSequence.h"

#include "FakeCommandHost.h"
#include "FakePrompts.h"
#include "LookupTables.h"
#include "ProjectBaseline.h"
#include "ProjectFixture.h"
#include "ProfileFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

using namespace kel;
using kel::test::FakeCommandHost;
using kel::test::FakePrompts;

namespace {

struct Timer : RequestTimer {
    bool enabled = false;
    int interval = 50;
    void setIntervalMs(int ms) override { interval = ms; }
    int intervalMs() const override { return interval; }
    void setEnabled(bool e) override { enabled = e; }
    bool isEnabled() const override { return enabled; }
};
struct NoActions : DeferredActions {
    void runDeferredAction(int) override {}
};

}  // namespace

TEST(StartupSequence, CommandLineArguments)
{
    EXPECT_EQ(ProjectFileFromArguments({}), "");
    EXPECT_EQ(ProjectFileFromArguments({"/DEBUG"}), "");
    EXPECT_EQ(ProjectFileFromArguments({"/debug", "-x", "a.kel", "b.kel"}), "a.kel");
    EXPECT_EQ(ProjectFileFromArguments({"/home/ann/a.kel"}), "/home/ann/a.kel");
}

TEST(StartupSequence, ACommandLineFileThatCannotBeReadIsReportedAndStartUpGoesOn)
{
    QTemporaryDir dir;
    // A FIFO would block the reader for ever and /dev/zero would never end.
    const QString fifo = dir.filePath("pipe.kel");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString zero = dir.filePath("zero.kel");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    for (const QString& path : {dir.filePath("missing.kel"), dir.path(), fifo, zero}) {
        AppState state;
        FakePrompts prompts;
        state.setPrompts(&prompts);
        state.settingsPath = dir.filePath("kinvora.ini");
        FakeCommandHost host(state);
        InitializeProgramState(state);
        OpenCommandLineProject(state, host, path);
        ASSERT_EQ(prompts.shown.size(), 1u) << path.toStdString();
        EXPECT_EQ(prompts.shown[0].title, "File Error");
        EXPECT_TRUE(prompts.shown[0].text.startsWith("An error occurred reading the file: "));
        if (path != dir.filePath("missing.kel")) {
            EXPECT_TRUE(prompts.shown[0].text.endsWith("Not a regular file")) << prompts.shown[0].text.toStdString();
        }
        EXPECT_EQ(state.project.ProjectFileName, "untitled.kel");
    }
}

TEST(StartupSequence, ACommandLineProjectIsOpenedBeforeTheStartupDialog)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("p.kel"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ *Controller = K140 }\r\nMT:11\r\n");
    f.close();
    AppState state;
    FakePrompts prompts;
    state.setPrompts(&prompts);
    state.settingsPath = dir.filePath("kinvora.ini");
    FakeCommandHost host(state);
    InitializeProgramState(state);
    EXPECT_TRUE(state.project.ProjectIsNew);
    OpenCommandLineProject(state, host, dir.filePath("p.kel"));
    EXPECT_EQ(state.project.ControllerType, "K140");
    EXPECT_EQ(state.project.SetupParameterTable[0].Value, "11");
    EXPECT_EQ(state.project.DriveProjectName, "p");  // as File > Open names it
    host.onStartupDialog = [&] {
        state.windows.StartupChoiceMade = false;
        state.windows.DialogCancelled = false;
    };
    EXPECT_TRUE(RunStartupChoices(state, host));
    EXPECT_TRUE(host.calls.contains("showStartupDialog"));
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

TEST(StartupSequence, CloseDecisions)
{
    {  // free link, nothing modified: closes at once
        AppState s;
        Timer t;
        NoActions a;
        DeferredRequests r(s, t, a);
        EXPECT_TRUE(MayCloseMainWindow(s, r));
    }
    {  // busy link: put off once, a second close is refused without a prompt
        AppState s;
        FakePrompts prompts;
        s.setPrompts(&prompts);
        Timer t;
        NoActions a;
        DeferredRequests r(s, t, a);
        s.project.ProjectModified = true;
        std::optional<LinkHold> linkHeld(std::in_place, s.comm);
        prompts.plan(PromptAnswer::Cancel);
        EXPECT_FALSE(MayCloseMainWindow(s, r));
        EXPECT_EQ(s.comm.PendingAction, action::CloseMain);
        EXPECT_TRUE(t.enabled);
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_FALSE(MayCloseMainWindow(s, r));
        EXPECT_EQ(prompts.shown.size(), 1u);
        // The link is free: the prompt comes back and Cancel keeps the program running.
        linkHeld.reset();
        s.comm.PendingAction = 0;
        prompts.plan(PromptAnswer::Cancel);
        EXPECT_FALSE(MayCloseMainWindow(s, r));
        prompts.plan(PromptAnswer::No);
        EXPECT_TRUE(MayCloseMainWindow(s, r));
    }
    {  // a No given before the close was put off stands when it runs; it is not asked twice
        AppState s;
        FakePrompts prompts;
        s.setPrompts(&prompts);
        Timer t;
        NoActions a;
        DeferredRequests r(s, t, a);
        s.project.ProjectModified = true;
        std::optional<LinkHold> linkHeld(std::in_place, s.comm);
        prompts.plan(PromptAnswer::No);
        EXPECT_FALSE(MayCloseMainWindow(s, r));
        linkHeld.reset();
        s.comm.PendingAction = 0;
        EXPECT_TRUE(MayCloseMainWindow(s, r));
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}

// The answer given to a close put off for a busy link counts for that close's run only, and only
// while the project is the one it was about: a change since, or none asked about, is asked at the run.
TEST(StartupSequence, ACloseAnswerCountsForItsRunAndItsProjectOnly)
{
    const struct Case {
        const char* name;
        bool changedAtClose;
        bool editedSince;
        std::size_t questions;  // by the time the close has run
    } cases[] = {
        {"unchanged at the close, edited since", false, true, 1},
        {"No at the close, nothing since", true, false, 1},
        {"No at the close, edited since", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState s;
        FakePrompts prompts;
        s.setPrompts(&prompts);
        Timer t;
        NoActions a;
        DeferredRequests r(s, t, a);
        InitTables(s);
        kel::test::SetCommandProjectType(s, QStringLiteral("K140"));
        NoteProjectInFile(s);
        if (c.changedAtClose)
            s.project.ProgramTexts[4] = QStringLiteral("MV 100");
        std::optional<LinkHold> linkHeld(std::in_place, s.comm);
        prompts.plan(PromptAnswer::No);
        EXPECT_FALSE(MayCloseMainWindow(s, r));
        if (c.editedSince)
            s.project.ProgramTexts[5] = QStringLiteral("MV 200");
        linkHeld.reset();
        s.comm.PendingAction = 0;  // the timer's run of the close
        prompts.planned.clear();
        prompts.plan(PromptAnswer::Cancel);
        EXPECT_EQ(MayCloseMainWindow(s, r), c.questions == 1 && !c.editedSince);
        EXPECT_EQ(prompts.shown.size(), c.questions);
        // Nothing is left of the answer: the next close asks.
        prompts.plan(PromptAnswer::Cancel);
        EXPECT_FALSE(MayCloseMainWindow(s, r));
        EXPECT_EQ(prompts.shown.size(), c.questions + 1);
    }
}

TEST(StartupSequence, SettingsAreWrittenAtShutDown)
{
    QTemporaryDir dir;
    AppState s;
    s.settingsPath = dir.filePath("kinvora.ini");
    InitializeProgramState(s);
    s.recent.Entries = QStringList({"/p/a.kel"});
    s.link.UnitAddress = "5";
    test::FakePrompts prompts;
    s.setPrompts(&prompts);
    SaveProgramSettings(s);
    EXPECT_EQ(GetProfileString(s.settingsPath, "Kinvora MRUList", "Item1", ""), "/p/a.kel");
    EXPECT_EQ(GetProfileString(s.settingsPath, "Kinvora General", "UnitNumber", ""), "5");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(StartupSequence, SettingsThatCannotBeWrittenAreToldOnce)
{
    // A folder where the settings file should be: nothing can be written, and the user hears of it
    // once, with the file named.
    QTemporaryDir dir;
    AppState s;
    test::FakePrompts prompts;
    s.setPrompts(&prompts);
    s.settingsPath = dir.filePath("kinvora.ini");
    ASSERT_TRUE(QDir().mkpath(s.settingsPath));
    InitializeProgramState(s);
    s.recent.Entries = QStringList({"/p/a.kel"});
    SaveProgramSettings(s);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(s.settingsPath)) << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(s.settingsPath).isDir());
}

// The close when nobody can be asked: never a question; put off while the link is busy or an event
// loop nests, once however often it is asked, and run at the first ask when nothing holds it.
TEST(StartupSequence, UnaskedCloseDecisions)
{
    AppState s;
    FakePrompts prompts;
    s.setPrompts(&prompts);
    Timer t;
    NoActions a;
    DeferredRequests r(s, t, a);
    s.project.ProjectModified = true;
    s.windows.CloseDeclinedFor = QByteArray("a No from before");  // a close box's answer does not linger
    std::optional<LinkHold> linkHeld(std::in_place, s.comm);
    EXPECT_FALSE(MayCloseUnasked(s, r, false));
    EXPECT_EQ(s.comm.PendingAction, action::CloseMain);
    EXPECT_TRUE(t.enabled);
    EXPECT_FALSE(s.windows.CloseDeclinedFor);
    linkHeld.reset();
    EXPECT_FALSE(MayCloseUnasked(s, r, true));  // a modal window or a wait is still up
    EXPECT_EQ(s.comm.PendingAction, action::CloseMain);
    EXPECT_TRUE(MayCloseUnasked(s, r, false));
    EXPECT_EQ(s.comm.PendingAction, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

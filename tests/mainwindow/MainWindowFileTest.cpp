#include "MainWindow.h"

#include "ControllerDefaults.h"
#include "FakePrompts.h"
#include "ProfileFile.h"
#include "ProjectModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>

using namespace kel;

namespace {

// A K140 project chosen in the start-up dialog.
void ChooseK140(AppState& state)
{
    state.windows.StartupChoiceMade = false;
    state.windows.DialogCancelled = false;
    state.project.ControllerFamily = kFamilyCommand;
    ResetProject(state);
    QString type = "K140";
    std::int16_t axes = 0;
    ApplyControllerDefaults(type, state.project.SetupParameterTable, type, axes);
    state.project.ControllerType = type;
    state.project.AxisCount = axes;
}

// A main window with scripted prompts and its settings file in a temporary folder.
struct WindowFixture {
    QTemporaryDir dir;
    AppState state;
    test::FakePrompts prompts;
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        state.setPrompts(&prompts);
        state.settingsPath = dir.filePath("kinvora.ini");
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
    }
};

}  // namespace

TEST(MainWindowFiles, SaveAsThenReopenFromTheRecentEntry)
{
    WindowFixture f;
    AppState& state = f.state;
    test::FakePrompts& prompts = f.prompts;
    QTemporaryDir& dir = f.dir;
    MainWindow& w = *f.window;
    w.startupDialog = [&] { ChooseK140(state); };
    ASSERT_TRUE(w.start({}));
    EXPECT_EQ(w.windowTitle(), "Kel Kinvora - untitled.kel");

    const QString path = dir.filePath("Line 2.kel");
    w.saveFileDialog = [&](const QString& initial) {
        // A new project's file is proposed in the home folder, not in the program's current one.
        EXPECT_EQ(initial, QDir::homePath() + "/untitled.kel");
        return path;
    };
    state.project.ProgramTexts[4] = "MV 100";
    state.project.ProjectModified = true;
    w.findAction("mnuFileItem3")->trigger();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(state.project.ProjectModified);
    EXPECT_EQ(w.windowTitle(), "Kel Kinvora - " + path);
    QAction* recent = w.findAction("mnuFileArray1");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->text(), path);
    EXPECT_TRUE(w.findAction("mnuFileArray0")->isVisible());

    // Edit, then reopen from the recent entry without saving.
    state.project.ProgramTexts[4] = "changed";
    state.project.ProjectModified = true;
    prompts.plan(PromptAnswer::No);
    recent->trigger();
    EXPECT_EQ(state.project.ProgramTexts[4], "MV 100");
    EXPECT_EQ(w.windowTitle(), "Kel Kinvora - " + path + "* (The open file has not been downloaded)");

    // Closing writes the recent-file list.
    w.close();
    EXPECT_EQ(GetProfileString(state.settingsPath, "Kinvora MRUList", "Item1", ""), path);
}

TEST(MainWindowFiles, ANoCountsOnlyForACommandThatReplacesTheProject)
{
    WindowFixture f;
    AppState& state = f.state;
    test::FakePrompts& prompts = f.prompts;
    MainWindow& w = *f.window;
    w.startupDialog = [&] { ChooseK140(state); };
    ASSERT_TRUE(w.start({}));
    const QString path = f.dir.filePath("press.kel");
    w.saveFileDialog = [&](const QString&) { return path; };
    w.findAction("mnuFileItem3")->trigger();
    ASSERT_TRUE(QFile::exists(path));
    prompts.shown.clear();

    state.project.ProgramTexts[4] = "VE5 GO";
    // File > Open, No, then Cancel in the file dialog: the project stays, and so do its changes.
    w.openFileDialog = [] { return QString(); };
    prompts.plan(PromptAnswer::No);
    w.findAction("mnuFileItem1")->trigger();
    ASSERT_EQ(prompts.texts(), QStringList{"Do you want to save " + path + " before continuing?"});

    prompts.plan(PromptAnswer::Yes);
    w.findAction("mnuFileItem10")->trigger();
    EXPECT_EQ(prompts.texts().size(), 2);
    EXPECT_FALSE(w.isVisible());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("PR:5 VE5 GO EP"));
}

TEST(MainWindowFiles, TheMenusFollowTheProjectTheStartupChoiceMade)
{
    // No window manager activates the window here: the menus must follow the choice itself.
    WindowFixture f;
    MainWindow& w = *f.window;
    w.startupDialog = [&] {
        ChooseK140(f.state);
        f.state.project.ControllerType = "Travix";
        f.state.project.ControllerFamily = kFamilyTravix;
    };
    ASSERT_TRUE(w.start({}));
    EXPECT_TRUE(w.findAction("mnuProbeMotor")->isVisible());
    EXPECT_FALSE(w.findAction("mnuTerminal")->isVisible());
}

TEST(MainWindowFiles, ClosingTheStartupDialogEndsTheProgramWithoutASavePrompt)
{
    WindowFixture f;
    AppState& state = f.state;
    test::FakePrompts& prompts = f.prompts;
    MainWindow& w = *f.window;
    w.startupDialog = [&] { state.project.ProjectModified = true; };  // closed by its close box
    EXPECT_FALSE(w.start({}));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(GetProfileString(state.settingsPath, "Kinvora General", "CommPort", ""), "1");
}

TEST(MainWindowFiles, ACloseWhileTheLinkIsBusyHappensOnceWhenItIsFree)
{
    WindowFixture f;
    AppState& state = f.state;
    MainWindow& w = *f.window;
    w.startupDialog = [&] { ChooseK140(state); };
    ASSERT_TRUE(w.start({}));
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.close());
    EXPECT_EQ(state.comm.PendingAction, 14);
    EXPECT_TRUE(w.timer1().isActive());
    w.requests().tick();
    EXPECT_TRUE(w.isVisible());
    linkHeld.reset();
    w.requests().tick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state.comm.PendingAction, 0);
}

TEST(MainWindowEdit, ClipboardCommandsActOnlyOnEditableTextFields)
{
    WindowFixture f;
    MainWindow& w = *f.window;
    auto* panel = new QWidget;
    auto* line = new QLineEdit("MV 100", panel);
    auto* readOnly = new QLineEdit("fixed", panel);
    readOnly->setReadOnly(true);
    auto* combo = new QComboBox(panel);
    combo->addItems({"200", "400"});
    w.mdiArea()->addSubWindow(panel)->show();
    w.show();
    QApplication::setActiveWindow(&w);

    line->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), line);
    w.findAction("mnuEditClear")->trigger();
    EXPECT_EQ(line->text(), "");

    readOnly->setFocus();
    w.findAction("mnuEditClear")->trigger();
    EXPECT_EQ(readOnly->text(), "fixed");

    combo->setFocus();
    w.findAction("mnuEditClear")->trigger();
    w.findAction("mnuSelectAll")->trigger();
    EXPECT_EQ(combo->count(), 2);
}

TEST(MainWindowFiles, TheSaveQuestionSavesANewProjectWhereTheUserChooses)
{
    WindowFixture f;
    MainWindow& w = *f.window;
    w.startupDialog = [&] { ChooseK140(f.state); };
    ASSERT_TRUE(w.start({}));
    QStringList proposed;
    const QString chosen = f.dir.filePath("line 3.kel");
    w.saveFileDialog = [&](const QString& initial) {
        proposed << initial;
        return chosen;
    };
    f.state.project.ProgramTexts[0] = "VE5 GO";
    f.state.project.ProjectModified = true;
    f.prompts.plan(PromptAnswer::Yes);
    w.close();
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, "Do you want to save untitled.kel before continuing?");
    EXPECT_EQ(proposed, QStringList{QDir::homePath() + "/untitled.kel"});
    EXPECT_FALSE(w.isVisible());
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("PR:1 VE5 GO EP"));
}

// The program started with a project on its command line, as `./run.sh project.kel` starts it: the
// start-up dialog comes up over it, and its "Open an Existing Project" shows the Open dialog in the
// folder of that project, not in the folder the program was started from.
TEST(MainWindowFiles, TheOpenDialogStartsInTheFolderOfTheOpenProject)
{
    WindowFixture f;
    const QString folder = f.dir.filePath("projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NE(QDir(folder).absolutePath(), QDir::currentPath());
    const QString path = QDir(folder).filePath("p.kel");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ *Controller = K140 }\r\nMT:11\r\n");
    file.close();

    QStringList windows;
    QString shownIn;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!windows.isEmpty() && windows.back() == modal->objectName()))
            return;
        windows << modal->objectName();
        if (auto* d = qobject_cast<QFileDialog*>(modal)) {
            shownIn = d->directory().absolutePath();
            d->selectFile(path);
            QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
        } else if (auto* open = modal->findChild<QToolButton*>("cmdexist")) {
            QMetaObject::invokeMethod(open, &QToolButton::click, Qt::QueuedConnection);
        } else {
            ADD_FAILURE() << "an unexpected window: " << modal->objectName().toStdString();
            modal->close();
        }
    });
    answer.start(10);
    ASSERT_TRUE(f.window->start({path}));
    answer.stop();
    EXPECT_EQ(windows.size(), 2);
    EXPECT_EQ(windows.value(0), "Wizardform1");
    EXPECT_EQ(shownIn, QDir(folder).absolutePath());
    EXPECT_EQ(f.state.project.ProjectFileName, path);
    EXPECT_EQ(f.state.project.ControllerType, "K140");
}

// The end of the desktop session: where the session manager lets the program ask, the save question
// comes as at File > Exit and its Cancel keeps the program (the session's end is cancelled); where
// it may not ask, the program closes as on a signal, asking nothing and writing no project.
TEST(MainWindowEnd, TheSessionsEndAsksOnlyWhereItMay)
{
    const struct Case {
        const char* name;
        bool mayAsk;
        std::optional<PromptAnswer> answer;
        bool goesOn;
        std::size_t questions;
    } cases[] = {
        {"may ask, Cancel", true, PromptAnswer::Cancel, false, 1},
        {"may ask, No", true, PromptAnswer::No, true, 1},
        {"may not ask", false, std::nullopt, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        f.window->startupDialog = [&] { ChooseK140(f.state); };
        ASSERT_TRUE(f.window->start({}));
        f.state.project.ProgramTexts[4] = "MV 100";
        f.state.project.ProjectModified = true;
        f.window->saveFileDialog = [](const QString&) {
            ADD_FAILURE() << "the project was to be written";
            return QString();
        };
        if (c.answer)
            f.prompts.plan(*c.answer);
        EXPECT_EQ(f.window->endOfSession(c.mayAsk), c.goesOn);
        EXPECT_EQ(f.window->isVisible(), !c.goesOn);
        EXPECT_EQ(f.prompts.shown.size(), c.questions);
        EXPECT_EQ(GetProfileString(f.state.settingsPath, "Kinvora General", "CommPort", "") == "1", c.goesOn);
    }
}

// The close when nobody can be asked (a signal): no save question, even for a changed project. A
// busy link puts it off as it puts off the close box's; a modal window in its way is closed as by
// its close box, and the close runs once the code that showed it has gone back to its loop.
TEST(MainWindowEnd, TheUnaskedCloseWaitsForTheExchangeAndClosesTheModalWindowInItsWay)
{
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "a modal window up" : "the link busy");
        WindowFixture f;
        MainWindow& w = *f.window;
        w.startupDialog = [&] { ChooseK140(f.state); };
        ASSERT_TRUE(w.start({}));
        f.state.project.ProjectModified = true;
        if (modal) {
            QDialog dialog(&w);
            dialog.setModal(true);
            QTimer::singleShot(0, &w, [&w] { w.closeUnasked(); });  // the signal comes in the dialog's loop
            QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(42); });
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);  // closed, not timed out
            EXPECT_TRUE(w.isVisible());  // not under the code that showed the dialog
        } else {
            std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
            w.closeUnasked();
            EXPECT_TRUE(w.isVisible());
            w.requests().tick();
            EXPECT_TRUE(w.isVisible());
        }
        EXPECT_EQ(f.state.comm.PendingAction, action::CloseMain);
        w.requests().tick();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(f.state.comm.PendingAction, 0);
        EXPECT_TRUE(f.prompts.shown.empty()) << f.prompts.shown.front().text.toStdString();
        EXPECT_EQ(GetProfileString(f.state.settingsPath, "Kinvora General", "CommPort", ""), "1");
    }
}

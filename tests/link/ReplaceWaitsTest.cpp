// Commands that replace the project or the link settings, asked in the middle of a Send All,
// wait for it: the unit gets the whole project it began with, at the unit number it began with,
// and only then does the command act. A request left waiting from before a new project never runs
// for it, and nothing waiting runs inside the wizard or the start-up dialog.
#include "RunInside.h"
#include "ControllerLinkFixture.h"
#include "DriveParamTable.h"
#include "DriveTestSupport.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "RecentFiles.h"
#include "TransferTargetChoice.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace kel;
using namespace kel::test;

namespace {

using namespace std::chrono_literals;

// Runs `act` on the next modal window that comes up, however long that takes (a whole Send All).
// The poll ends once it has acted; a test that may see no window ends it itself (deleting it), so
// that it never acts on what the test left behind.
QPointer<QTimer> OnNextModal(const std::function<void(QWidget&)>& act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start();
    return poll;
}

// The program's own event loop, not a wait, for `time`, or until `done` holds.
void Idle(std::chrono::milliseconds time, const std::function<bool()>& done = {})
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end && !(done && done())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(5ms);
    }
}

// What a user does while the wizard and the start-up dialog are up: looks at them a while. What
// reached the unit or the screen meanwhile is counted against the program.
struct QuietDialogs {
    std::function<QByteArray()> received;
    std::vector<RecordedPrompt>& prompts;
    QWidget& window;
    std::function<void()> startupChoice;
    int wizards = 0;
    int startups = 0;
    bool quiet = true;

    void lookAWhile()
    {
        const QByteArray before = received();
        const std::size_t shown = prompts.size();
        Idle(400ms);
        quiet = quiet && received() == before && prompts.size() == shown && window.isVisible();
    }
    void install(MainWindow& w)
    {
        w.startupDialog = [this, &w] {
            ++startups;
            lookAWhile();
            if (startupChoice)
                startupChoice();
            w.state().windows.StartupChoiceMade = false;
            w.state().windows.DialogCancelled = false;
        };
        OnNextModal([this](QWidget& dialog) {
            ++wizards;
            lookAWhile();
            if (auto* d = qobject_cast<QDialog*>(&dialog))
                d->reject();
        });
    }
};

class ReplaceOnController : public ControllerLink {
protected:
    // A saved K140 project with six programs on a slowed controller, and its main window.
    void Start()
    {
        clock.SetRealSlice(1s);
        InitTables(state);
        SetCommandProjectType(state, QStringLiteral("K140"));
        for (int n = 0; n < 6; ++n)
            state.project.ProgramTexts[static_cast<size_t>(n)] = QStringLiteral("MV %1\r\nGO").arg(100 * (n + 1));
        state.link.TxDelay = 200;
        SetProjectFileName(state, dir.filePath("k140.kel"));
        ASSERT_TRUE(SaveProjectFile(state, dir.filePath("k140.kel")));
        sim = &AddController(1, 1);
        sim->SetModel("K140");
        sim->SetReplyDelay(20ms);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
        window->show();
        window->updateMenu();
    }
    void TearDown() override
    {
        window.reset();
        ControllerLink::TearDown();
    }
    void Trigger(const char* item) { window->findAction(QString::fromLatin1(item))->trigger(); }
    // Send All, with `during` run once the controller has program 2's line.
    void SendAllWith(const std::function<void()>& during)
    {
        EXPECT_TRUE(RunInside([&] { Trigger("mnuSendAll"); }, [&] { return sim->Received().contains("PR:2"); },
                              during));
        EXPECT_TRUE(sim->WaitForReceived([](const QByteArray& r) { return r.endsWith("01EX\r"); }));
    }
    // The whole K140 project went out to unit 1.
    void ExpectWholeProjectToUnit1()
    {
        const QByteArray download = sim->Download();
        for (int n = 1; n <= 6; ++n)
            EXPECT_TRUE(download.contains(QStringLiteral("1PR:%1 MV %2").arg(n).arg(100 * n).toLatin1())) << n;
        EXPECT_FALSE(download.contains("7PR")) << download.toStdString();
        EXPECT_TRUE(sim->Received().endsWith("01EX\r"));
    }

    const ProgramFolderFor folder{dir.path()};
    sim::ControllerSim* sim = nullptr;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

// A recent file picked during a Send All opens once the whole project has gone out, as File >
// Open does: the K150 file, under its own drive project name.
TEST_F(ReplaceOnController, ARecentFileDuringASendAllOpensAfterIt)
{
    Start();
    ProjectFixture::writeAll(dir.filePath("other.kel"), "{ *Controller = K150 }\r\nMT:11,11\r\n");
    AddToRecentFileList(state, dir.filePath("other.kel"));
    SendAllWith([&] { Trigger("mnuFileArray1"); });
    ExpectWholeProjectToUnit1();
    EXPECT_EQ(state.project.ControllerType, "K140");  // not yet
    Idle(3s, [&] { return state.project.ControllerType == "K150"; });
    EXPECT_EQ(state.project.ControllerType, "K150");
    EXPECT_EQ(state.project.ProjectFileName, dir.filePath("other.kel"));
    EXPECT_EQ(state.project.DriveProjectName, "other");
    EXPECT_EQ(state.project.SetupParameterTable[rec::MT].Value, "11,11");
}

// Setup > Controller Type and Comm Port Setup's OK during a Send All change nothing that is still
// to go out: the type selection comes after it, and the new unit number takes effect after it.
TEST_F(ReplaceOnController, ControllerTypeAndCommPortSetupWaitForTheSendAll)
{
    Start();
    bool sentWhenAsked = false;
    SendAllWith([&] {
        OnNextModal([&](QWidget& dialog) {
            sentWhenAsked = sim->Received().endsWith("01EX\r");
            qobject_cast<QDialog*>(&dialog)->reject();
        });
        Trigger("mnuControllerType");
    });
    Idle(3s, [&] { return sentWhenAsked; });
    EXPECT_TRUE(sentWhenAsked);
    ExpectWholeProjectToUnit1();
    EXPECT_EQ(state.project.ControllerType, "K140");

    sim->ClearReceived();
    SendAllWith([&] {
        WhenModalShows([&](QWidget& dialog) {
            auto* unit = Child<QLineEdit>(dialog, "UnitNumText");
            unit->setFocus();
            unit->selectAll();
            QTest::keyClicks(unit, QStringLiteral("7"));
            QTest::mouseClick(Child<QPushButton>(dialog, "ComOK"), Qt::LeftButton);
        });
        Trigger("mnuComSetup");
    });
    ExpectWholeProjectToUnit1();
    Idle(3s, [&] { return state.link.UnitAddress == "7"; });
    EXPECT_EQ(state.link.UnitAddress, "7");
}

// File > New asked during a Send All, then a request that waits for the link: the send ends
// whole, New replaces the project, and the request, made for the project before, never runs:
// not inside the wizard, not inside the start-up dialog, not after them. A close asked so acts on
// no project: it waits for both dialogs and then ends the program.
class NewOnController : public ReplaceOnController, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewOnController, ARequestLeftWaitingBeforeNewDiesWithTheOldProject)
{
    const QByteArray second = GetParam();
    Start();
    QuietDialogs dialogs{[this] { return sim->Received(); }, prompts.shown, *window, {}};
    SendAllWith([&] {
        Trigger("mnuFileItem0");
        if (second == "close")
            window->close();
        else
            Trigger(second.constData());
    });
    ExpectWholeProjectToUnit1();
    const QByteArray sent = sim->Received();
    dialogs.install(*window);  // New has not run yet: it waits for the program's event loop
    Idle(5s, [&] { return dialogs.startups > 0; });
    prompts.plan(PromptAnswer::No);  // the close asks about the new project
    EXPECT_EQ(dialogs.wizards, 1);
    EXPECT_EQ(dialogs.startups, 1);
    EXPECT_TRUE(dialogs.quiet);
    Idle(1500ms);
    EXPECT_EQ(sim->Received(), sent);
    EXPECT_EQ(window->isVisible(), second != "close");
    EXPECT_TRUE(state.project.ProgramTexts[5].isEmpty());  // the new project
}

INSTANTIATE_TEST_SUITE_P(Second, NewOnController, ::testing::Values("mnuRetrieveAll", "close"),
                         [](const auto& info) { return std::string(info.param[0] == 'c' ? "Exit" : "RetrieveAll"); });

// The same for a drive project: Send All to the drive, then File > New and a Retrieve All (or
// the close box). The start-up choice makes a command-language project; the retrieve asked for
// the drive project must not reach the drive as lines of text.
class NewOnDrive : public DriveLinkFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewOnDrive, ARequestLeftWaitingBeforeNewDiesWithTheOldProject)
{
    const QByteArray second = GetParam();
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(dir.path());
    InitTables(state);
    state.project.ControllerType = "Travix";
    state.project.ControllerFamily = kFamilyTravix;
    SetTravixDefaults(state.drive);
    FillDriveParamTable(state.drive);
    SetProjectFileName(state, dir.filePath("drive.kel"));
    ASSERT_TRUE(SaveProjectFile(state, dir.filePath("drive.kel")));
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(20ms);
    MainWindow window(state, MainWindow::Options{false});
    window.attachLink(*link);
    link->SetWindows(&windows);
    window.show();
    window.updateMenu();
    const auto writes = [&] {
        const std::vector<sim::SimRequest> requests = drive.Requests();
        return std::count_if(requests.begin(), requests.end(), [](const sim::SimRequest& r) { return !r.Read; });
    };
    QuietDialogs dialogs{[&] { return drive.Received(); }, prompts.shown, window,
                         [this] { SetCommandProjectType(state, QStringLiteral("K140")); }};
    EXPECT_TRUE(RunInside([&] { window.findAction("mnuSendAll")->trigger(); }, [&] { return writes() >= 8; },
                          [&] {
                              window.findAction("mnuFileItem0")->trigger();
                              if (second == "close")
                                  window.close();
                              else
                                  window.findAction(QString::fromLatin1(second))->trigger();
                          }));
    EXPECT_TRUE(prompts.texts().contains("Download finished successfully"));
    const QByteArray sent = drive.Received();
    dialogs.install(window);
    Idle(5s, [&] { return dialogs.startups > 0; });
    prompts.plan(PromptAnswer::No);  // the close asks about the new project
    EXPECT_EQ(dialogs.wizards, 1);
    EXPECT_EQ(dialogs.startups, 1);
    EXPECT_TRUE(dialogs.quiet);
    Idle(1500ms);
    EXPECT_EQ(drive.Received(), sent);
    EXPECT_FALSE(drive.Received().contains("SS\r"));
    EXPECT_EQ(window.isVisible(), second != "close");
    EXPECT_EQ(state.project.ControllerType, "K140");
}

INSTANTIATE_TEST_SUITE_P(Second, NewOnDrive, ::testing::Values("mnuRetrieveAll", "close"),
                         [](const auto& info) { return std::string(info.param[0] == 'c' ? "Exit" : "RetrieveAll"); });

// Send All asked while a Retrieve All comes in is deferred; the retrieve then replaces the
// project, and the send asked for the one before never runs: nothing goes out, no question.
TEST_F(ReplaceOnController, ASendAllAskedDuringARetrieveDiesWithTheProjectTheRetrieveReplaced)
{
    Start();
    sim->SetUploadText("01LA\r\nMT:11\r\n01PR:1 UP 01EP\r\n01EX\r\n");
    sim->WithEngine([](sim::ControllerEngine& e) { e.SetUploadChunks(8, 60ms); });
    const std::size_t shown = prompts.shown.size();
    EXPECT_TRUE(RunInside([&] { Trigger("mnuRetrieveAll"); }, [&] { return sim->Received().contains("1UA\r"); },
                          [&] { Trigger("mnuSendAll"); }));
    ASSERT_EQ(state.project.ProgramTexts[0], "UP");  // the retrieved project
    const QByteArray retrieved = sim->Received();
    Idle(1500ms, [&] { return sim->Received() != retrieved; });
    EXPECT_EQ(sim->Received(), retrieved);
    EXPECT_EQ(prompts.shown.size(), shown);
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_FALSE(window->timer1().isActive());
}

// Save As opened while a Retrieve All comes in was asked for the project the retrieve replaces:
// the file dialog goes with that project, so the name meant for it never takes the retrieved one.
TEST_F(ReplaceOnController, ASaveAsOpenedDuringARetrieveGoesWithTheProjectItReplaced)
{
    Start();
    sim->SetUploadText("01LA\r\nMT:11\r\n01PR:1 UP 01EP\r\n01EX\r\n");
    sim->WithEngine([](sim::ControllerEngine& e) { e.SetUploadChunks(8, 60ms); });
    QPointer<QWidget> dialog;
    // The dialog may come and go between two looks: then nothing is seen.
    const QPointer<QTimer> look = OnNextModal([&](QWidget& d) { dialog = &d; });
    EXPECT_TRUE(RunInside([&] { Trigger("mnuRetrieveAll"); }, [&] { return sim->Received().contains("1UA\r"); },
                          [&] { Trigger("mnuFileItem3"); }));
    ASSERT_EQ(state.project.ProgramTexts[0], "UP");  // the retrieved project
    Idle(300ms, [&] { return dialog.isNull() || !dialog->isVisible(); });
    const bool gone = dialog.isNull() || !dialog->isVisible();
    EXPECT_TRUE(gone);
    if (!gone)
        QTest::keyClick(dialog, Qt::Key_Escape);
    delete look.data();
}

// The close box pressed while a Retrieve All comes in, the opened file unchanged: the close waits
// for the retrieve and then asks about the retrieved project, which no file holds. No ends the
// program; Cancel keeps it running, and the next close asks again.
class CloseDuringRetrieve : public ReplaceOnController, public ::testing::WithParamInterface<PromptAnswer> {};

TEST_P(CloseDuringRetrieve, AsksAboutTheRetrievedProjectWhenTheRetrieveEnds)
{
    const PromptAnswer answer = GetParam();
    Start();
    window->saveFileDialog = [](const QString&) {
        ADD_FAILURE() << "nothing was to be saved";
        return QString();
    };
    sim->SetUploadText("01LA\r\nMT:11\r\n01PR:1 UP 01EP\r\n01EX\r\n");
    sim->WithEngine([](sim::ControllerEngine& e) { e.SetUploadChunks(8, 60ms); });
    const QString question = QStringLiteral("Do you want to save untitled.kel before continuing?");
    EXPECT_TRUE(RunInside([&] { Trigger("mnuRetrieveAll"); }, [&] { return sim->Received().contains("1UA\r"); },
                          [&] { window->close(); }));
    ASSERT_EQ(state.project.ProgramTexts[0], "UP");  // the retrieved project
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(prompts.texts().contains(question));
    const QByteArray retrieved = sim->Received();

    prompts.plan(answer);
    Idle(3s, [&] { return prompts.texts().contains(question); });
    EXPECT_EQ(prompts.texts().count(question), 1);
    Idle(300ms);
    EXPECT_EQ(window->isVisible(), answer == PromptAnswer::Cancel);
    if (answer == PromptAnswer::Cancel) {
        prompts.plan(PromptAnswer::No);
        window->close();
        EXPECT_EQ(prompts.texts().count(question), 2);
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(sim->Received(), retrieved);
}

INSTANTIATE_TEST_SUITE_P(Answer, CloseDuringRetrieve, ::testing::Values(PromptAnswer::No, PromptAnswer::Cancel),
                         [](const auto& info) {
                             return std::string(info.param == PromptAnswer::No ? "No" : "Cancel");
                         });

// The close box pressed during a Send All of a saved, unchanged K140 project with Setup > Misc
// open. An edit typed into the window while the send runs is asked about when the send ends, and
// No ends the program; with nothing edited the close is carried out then, unasked: the send's
// write-back of the window changed nothing.
class CloseDuringSend : public ReplaceOnController, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseDuringSend, IsCarriedOutWhenTheSendEndsAskingOnlyAboutAnEdit)
{
    const bool edit = GetParam();
    Start();
    window->saveFileDialog = [](const QString&) {
        ADD_FAILURE() << "the file is chosen";
        return QString();
    };
    Trigger("mnuGeneral");
    auto* misc = window->findChild<QWidget*>(QStringLiteral("fmGeneralSetup"));
    ASSERT_NE(misc, nullptr);
    auto* powerUp = Child<QLineEdit>(*misc, "PowerUpText");
    Trigger("mnuFileItem2");  // File > Save with the window open
    ASSERT_FALSE(state.project.ProjectModified);
    const QString question =
        QStringLiteral("Do you want to save ") + dir.filePath("k140.kel") + QStringLiteral(" before continuing?");

    SendAllWith([&] {
        window->close();
        if (edit) {
            // The click that brings the main window back over the wait window: the offscreen
            // platform has no window manager to activate it.
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
            QTest::mouseClick(powerUp, Qt::LeftButton);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus, Qt::Key_End);
            QTest::keyClick(focus, Qt::Key_Backspace);  // the stored 0
            QTest::keyClicks(focus, QStringLiteral("7"));
            EXPECT_EQ(powerUp->text(), "7");
        }
    });
    ExpectWholeProjectToUnit1();
    EXPECT_FALSE(prompts.texts().contains(question));  // not while the send ran
    const QByteArray sent = sim->Received();

    prompts.plan(PromptAnswer::No);
    Idle(3s, [&] { return !window->isVisible(); });
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(prompts.texts().count(question), edit ? 1 : 0) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(sim->Received(), sent);
}

INSTANTIATE_TEST_SUITE_P(Edit, CloseDuringSend, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Edited" : "Unedited"); });

// One exchange at a time: while an exchange holds the link, every other command that talks to a
// unit, started by the user in the middle of it, sends nothing inside it. It puts itself off (its
// code waits), or does nothing. What the simulated unit received is the first exchange alone, and
// the link counted no use of the port by code that did not hold it.
#include "RunInside.h"
#include "CommPortSetup.h"
#include "ControllerDefaults.h"
#include "DriveObjects.h"
#include "IoStatus.h"
#include "DriveParamTable.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFixture.h"
#include "ProjectModel.h"
#include "TransferTargetChoice.h"
#include "WidgetTestSupport.h"
#include "ControllerFlash.h"
#include "ControllerLinkFixture.h"
#include "DriveObjectReads.h"
#include "DriveCommands.h"
#include "DriveTestSupport.h"
#include "LinkMenuCommands.h"
#include "LinkRequests.h"
#include "PortGate.h"
#include "PortUseListener.h"
#include "RecordingTransferWindows.h"
#include "StatusQuery.h"
#include "UnitNumberChange.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace kel;
using namespace kel::test;

namespace {

using namespace std::chrono_literals;

// A second command and what it leaves behind: the code that waits for the link (0 none).
struct SecondCommand {
    const char* name;
    std::function<void(SerialLink&, std::vector<int>& deferred, const QString& dir)> run;
    int deferredCode;
};

// ---- command-language controllers ---------------------------------------------------------------

class ControllerGate : public ControllerLink {};

const SecondCommand kControllerCommands[] = {
    {"Test Connection",
     [](SerialLink& link, std::vector<int>& deferred, const QString&) {
         TestConnectionCommand(link, [&](int code) { deferred.push_back(code); });
     },
     link_action::TestConnection},
    {"Change Unit Number",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         UnitNumberChange change(link);
         change.load();
         change.fields().to = QStringLiteral("7");
         change.change();
     },
     0},
    {"Auto Address",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         UnitNumberChange change(link);
         change.load();
         change.fields().autoStart = QStringLiteral("3");
         change.autoAddress();
     },
     0},
    {"Comm Port Setup opening",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         CommEchoMemory echo;
         echo.DriveEchoOn = true;  // its opening sends the remembered echo choice again
         CommPortSetup setup(link, echo);
         setup.load();
     },
     0},
    {"Comm Port Setup echo button",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         CommEchoMemory echo;
         CommPortSetup setup(link, echo);
         setup.echoOff();
     },
     0},
    {"Comm Port Setup OK on another port",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         CommEchoMemory echo;
         CommPortSetup setup(link, echo);
         setup.choosePort(1);
         EXPECT_FALSE(setup.ok());
     },
     0},
    {"Comm Port Setup test",
     [](SerialLink& link, std::vector<int>& deferred, const QString&) {
         CommEchoMemory echo;
         CommPortSetup::Hooks hooks;
         hooks.defer = [&](int code) { deferred.push_back(code); };
         CommPortSetup setup(link, echo, hooks);
         setup.testConnection();
     },
     link_action::CommSetupTest},
    {"Firmware load",
     [](SerialLink& link, std::vector<int>&, const QString& dir) {
         const QString path = dir + QStringLiteral("/new.csd");
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("\x10\x20@");
         f.close();
         RecordingFlashProgress bar;
         FlashDownloadFile(link, path, bar);
     },
     0},
    {"Terminal's connection check",
     [](SerialLink& link, std::vector<int>&, const QString&) { EXPECT_FALSE(ConfirmTerminalConnection(link)); }, 0},
};

TEST_F(ControllerGate, ACommandStartedDuringAStatusQuerySendsNothingInsideIt)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);  // the late reply is heard
    sim::ControllerSim& sim = AddController(1, 1);
    // Each reply 200 ms after its query: the second command lands inside the wait for it.
    sim.SetFault(sim::ControllerFault::LateReply);
    sim.SetReplyDelay(200ms);
    StatusReply reply;
    std::int16_t result = -1;
    const auto query = [&] {
        const LinkHold hold(state.comm);
        ASSERT_TRUE(hold.held());
        ASSERT_TRUE(link->OpenCommPort());
        result = QuerySystemStatus(*link, reply);
    };
    // The query alone: what the controller hears and what comes back.
    query();
    const QByteArray alone = sim.Received();
    const std::int16_t answered = result;
    const QString answeredText = reply.Text;
    ASSERT_FALSE(alone.isEmpty());
    ASSERT_FALSE(answeredText.isEmpty());

    for (const SecondCommand& c : kControllerCommands) {
        SCOPED_TRACE(c.name);
        sim.ClearReceived();
        reply = StatusReply();
        result = -1;
        std::vector<int> deferred;
        EXPECT_TRUE(RunInside(query, [&] { return !sim.Received().isEmpty(); },
                              [&] { c.run(*link, deferred, dir.path()); }));
        std::this_thread::sleep_for(50ms);  // anything sent late would be here by now
        PumpUntil([] { return false; }, 20ms);
        EXPECT_EQ(sim.Received(), alone);
        EXPECT_EQ(result, answered);
        EXPECT_EQ(reply.Text, answeredText);
        EXPECT_EQ(deferred, c.deferredCode ? std::vector<int>{c.deferredCode} : std::vector<int>{});
        EXPECT_EQ(state.link.UnitAddress, "1");
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(UnheldPortUses(), unheldBefore);
        EXPECT_FALSE(state.comm.CommBusy);
        prompts.shown.clear();
    }
}

// ---- drives ------------------------------------------------------------------------------------

class DriveGate : public DriveLinkFixture {};

const SecondCommand kDriveCommands[] = {
    {"Change Unit Number",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         UnitNumberChange change(link);
         change.load();
         change.fields().to = QStringLiteral("5");
         change.change();
     },
     0},
    {"Query Address",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         UnitNumberChange change(link);
         change.load();
         EXPECT_FALSE(change.queryAddress());
     },
     0},
    {"Test Connection",
     [](SerialLink& link, std::vector<int>& deferred, const QString&) {
         TestConnectionCommand(link, [&](int code) { deferred.push_back(code); });
     },
     link_action::TestConnection},
    {"Comm Port Setup opening",
     [](SerialLink& link, std::vector<int>&, const QString&) {
         CommEchoMemory echo;
         CommPortSetup setup(link, echo);
         setup.load();
     },
     0},
};

TEST_F(DriveGate, ACommandStartedDuringAStatusReadSendsNothingInsideIt)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);  // the late reply is heard
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(200ms);
    CommResult result = comm::Ok;
    const auto read = [&] {
        const LinkHold hold(state.comm);
        ASSERT_TRUE(hold.held());
        result = ReadDriveStatus(*port);
    };
    for (const SecondCommand& c : kDriveCommands) {
        SCOPED_TRACE(c.name);
        drive.ClearRequests();
        std::vector<int> deferred;
        EXPECT_TRUE(RunInside(read, [&] { return !drive.Requests().empty(); },
                              [&] { c.run(*link, deferred, dir.path()); }));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(result, comm::Ok);
        ASSERT_EQ(drive.Requests().size(), 1u);
        EXPECT_TRUE(drive.Requests()[0].Read);
        EXPECT_EQ(drive.Unit(), 1);
        EXPECT_EQ(deferred, c.deferredCode ? std::vector<int>{c.deferredCode} : std::vector<int>{});
        EXPECT_EQ(state.link.UnitAddress, "1");
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(UnheldPortUses(), unheldBefore);
    }
}

// The drive's reset waits for the link as its code, and nothing of it goes out inside the read.
TEST_F(DriveGate, AResetAskedDuringAStatusReadWaitsAsItsCode)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);  // the late reply is heard
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(200ms);
    std::vector<int> deferred;
    EXPECT_TRUE(RunInside(
        [&] {
            const LinkHold hold(state.comm);
            EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
        },
        [&] { return !drive.Requests().empty(); },
        [&] { ResetDrive(*port, [&](int code) { deferred.push_back(code); }); }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(drive.Requests().size(), 1u);
    EXPECT_EQ(deferred, std::vector<int>{drive_action::ResetDrive});
    EXPECT_EQ(UnheldPortUses(), unheldBefore);

    // Once the link is free the reset goes out, holding it.
    ResetDrive(*port, {});
    for (int i = 0; i < 400 && drive.Requests().size() < 2; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(drive.Requests().size(), 2u);
    EXPECT_FALSE(drive.Requests()[1].Read);
    EXPECT_EQ(UnheldPortUses(), unheldBefore);
}

// The gate's own rule: a use of the port by code that does not hold the link is counted.
TEST_F(DriveGate, ThePortCountsEveryUseWithoutTheLink)
{
    const ExpectedPortUses expected;
    const int unheldBefore = UnheldPortUses();
    AddDrive(1);
    EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
    EXPECT_GT(UnheldPortUses(), unheldBefore);
    const int before = UnheldPortUses();
    {
        const LinkHold hold(state.comm);
        EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
    }
    EXPECT_EQ(UnheldPortUses(), before);
}

// ---- File > New during a Send All -------------------------------------------------------------

// New asked for in the middle of a Send All waits for it: the whole old project goes out, and only
// then are the project replaced and the wizard and the start-up dialog shown.
struct NewWaits {
    MainWindow& window;
    AppState& state;
    QString savedAs;
    bool startupShown = false;
    bool sentBeforeStartup = false;
    std::function<bool()> sendEnded;

    NewWaits(MainWindow& w, AppState& s, const QString& saveAs, std::function<bool()> ended)
        : window(w), state(s), savedAs(saveAs), sendEnded(std::move(ended))
    {
        window.saveFileDialog = [this](const QString&) { return savedAs; };
        window.startupDialog = [this] {
            startupShown = true;
            sentBeforeStartup = sendEnded();
            state.windows.StartupChoiceMade = false;
            state.windows.DialogCancelled = false;
        };
    }

    // After the send: the wizard New opens is closed, then the start-up dialog comes.
    bool RunsAfterTheSend()
    {
        if (startupShown)
            return false;
        WhenModalShows([](QWidget& dialog) {
            if (auto* d = qobject_cast<QDialog*>(&dialog))
                d->reject();
        });
        // The program's own event loop, not a wait: New runs only once no wait runs.
        for (int i = 0; i < 1000 && !startupShown; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(5ms);
        }
        return startupShown && sentBeforeStartup;
    }
};

TEST_F(ControllerGate, FileNewDuringASendAllWaitsForTheWholeProjectToGoOut)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(dir.path());
    sim::ControllerSim& sim = SlowSixProgramK140();
    MainWindow w(state, MainWindow::Options{false});
    AttachMainWindow(w);
    w.updateMenu();
    const auto sentAll = [&] { return sim.Received().endsWith("01EX\r"); };
    NewWaits news(w, state, dir.filePath("old.kel"), sentAll);

    EXPECT_TRUE(RunInside([&] { w.findAction("mnuSendAll")->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); },
                          [&] {
                              w.findAction("mnuFileItem0")->trigger();
                              w.findAction("mnuFileItem0")->trigger();  // a second click adds nothing
                          }));
    EXPECT_TRUE(sim.WaitForReceived([](const QByteArray& r) { return r.endsWith("01EX\r"); }));
    const QByteArray download = sim.Download();
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(download.contains(QStringLiteral("1PR:%1 MV %2").arg(n).arg(100 * n).toLatin1())) << n;
    EXPECT_EQ(state.project.ControllerType, "K140");
    EXPECT_EQ(state.project.ProgramTexts[5], "MV 600\r\nGO");  // not replaced yet

    EXPECT_TRUE(news.RunsAfterTheSend());
    EXPECT_TRUE(state.project.ProgramTexts[5].isEmpty());
    EXPECT_EQ(UnheldPortUses(), unheldBefore);
}

TEST_F(DriveGate, FileNewDuringADriveSendAllWaitsForTheWholeProjectToGoOut)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(dir.path());
    InitTables(state);
    SetTravixDefaults(state.drive);
    state.drive.setup.JogVelHigh = 3;
    state.drive.setup.OperatingCurrent = 2;
    state.drive.setup.RatedCurrent = 3;
    state.drive.setup.SaturationCurrent = 1.5;
    FillDriveParamTable(state.drive);
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(20ms);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    const auto writes = [&] {
        int n = 0;
        for (const sim::SimRequest& r : drive.Requests())
            n += !r.Read;
        return n;
    };
    const auto finished = [&] {
        return std::any_of(prompts.shown.begin(), prompts.shown.end(),
                           [](const RecordedPrompt& p) { return p.text == "Download finished successfully"; });
    };
    NewWaits news(w, state, dir.filePath("old.kel"), finished);

    EXPECT_TRUE(RunInside([&] { w.findAction("mnuSendAll")->trigger(); }, [&] { return writes() >= 8; },
                          [&] { w.findAction("mnuFileItem0")->trigger(); }));
    EXPECT_TRUE(finished());
    EXPECT_GE(writes(), 30);
    EXPECT_EQ(state.drive.setup.JogVelHigh, 3);  // not replaced yet
    const int sent = writes();

    EXPECT_TRUE(news.RunsAfterTheSend());
    EXPECT_EQ(writes(), sent);
    EXPECT_EQ(UnheldPortUses(), unheldBefore);
}

// ---- the drive menu commands that read the status first ---------------------------------------

// Reset Travix, Control Status, Run Stored Move and Jog read the drive's status before they act;
// a Send All asked during that read waits for the link as its code, and sends nothing inside it.
class DriveMenuGate : public DriveGate, public ::testing::WithParamInterface<const char*> {};

TEST_P(DriveMenuGate, ASendAllAskedDuringTheStatusReadWaitsForTheLink)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(dir.path());
    InitTables(state);
    SetTravixDefaults(state.drive);
    FillDriveParamTable(state.drive);
    state.project.ControllerType = "Travix - Orvane";
    sim::DriveSim& drive = AddDrive(1);
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    drive.SetReplyDelay(100ms);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    SetNotDownloadedMark(state, false);
    w.updateMenu();
    w.timer1().stop();

    EXPECT_TRUE(RunInside([&] { w.findAction(QString::fromLatin1(GetParam()))->trigger(); },
                          [&] { return !drive.Requests().empty(); },
                          [&] { w.findAction("mnuSendAll")->trigger(); }));
    EXPECT_EQ(state.comm.PendingAction, 3);
    for (const RecordedPrompt& p : prompts.shown)
        EXPECT_NE(p.text, "Download finished successfully");
    ASSERT_FALSE(drive.Requests().empty());
    EXPECT_TRUE(drive.Requests()[0].Read);
    EXPECT_EQ(drive.Requests()[0].Object, 116);
    EXPECT_EQ(UnheldPortUses(), unheldBefore);
    w.timer1().stop();
    state.comm.PendingAction = 0;
}

INSTANTIATE_TEST_SUITE_P(Commands, DriveMenuGate,
                         ::testing::Values("mnuResetTravix", "mnuViewPosition", "mnuProgram", "mnuJog"));

// ---- exchanges that used to run without the link -----------------------------------------------

// The I/O status window's refresh gives way to a held link only: a firmware load holds it from
// the entry command to the last byte, so a refresh asked meanwhile puts nothing into the image.
TEST_F(ControllerGate, AStatusRefreshDuringAFirmwareLoadPutsNothingIntoTheImage)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);
    sim::ControllerSim& sim = AddController(1, 1);
    sim.WithEngine([](sim::ControllerEngine& e) {
        e.SetFlashCapable(true);
        e.SetFlashReadyDelay(std::chrono::milliseconds(0));
    });
    state.project.ControllerType = "Calyra";
    state.link.FlashTarget = 1;
    state.link.FlashBaudChoice = 2;
    QByteArray firmware;
    for (int i = 0; i < 300; ++i)
        firmware += static_cast<char>(i % 251);
    const QString path = dir.filePath("new.csd");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(firmware);
    }
    RecordingFlashProgress bar;
    IoStatusRecords records;
    PollOutcome refresh = PollOutcome::Done;
    int refreshes = 0;
    EXPECT_TRUE(RunInside([&] { FlashDownloadFile(*link, path, bar); },
                          [&] { return sim.Received().size() > 20; },
                          [&] {
                              ++refreshes;
                              refresh = PollIoStatus(*link, records);
                          }));
    QByteArray loaded;
    sim.WithEngine([&](sim::ControllerEngine& e) { loaded = e.FlashBytes(); });
    EXPECT_EQ(loaded, "@" + firmware + QByteArray("\x03\xff\xff\xff", 4));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(refresh, PollOutcome::LinkBusy);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_EQ(UnheldPortUses(), unheldBefore);
}

// A drive's status poll gives way to a held link only: the unit number change holds it from the
// status read to the acknowledge of the new number, so a poll cannot swallow the acknowledge.
TEST_F(DriveGate, AStatusPollDuringAUnitNumberChangeWaitsForIt)
{
    const int unheldBefore = UnheldPortUses();
    clock.SetRealSlice(1s);
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(100ms);
    UnitNumberChange change(*link);
    change.load();
    change.fields().to = QStringLiteral("5");
    int polls = 0;
    EXPECT_TRUE(RunInside([&] { change.change(); },
                          [&] {
                              for (const sim::SimRequest& r : drive.Requests())
                                  if (!r.Read && r.Object == kUnitNumberObject)
                                      return true;
                              return false;
                          },
                          [&] {
                              // The status window's tick: dropped while the link is held.
                              if (state.comm.CommBusy)
                                  return;
                              ++polls;
                              const LinkHold hold(state.comm);
                              ReadDriveStatus(*port);
                          }));
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(drive.Unit(), 5);
    EXPECT_EQ(state.link.UnitAddress, "5");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(drive.Requests().size(), 2u);
    EXPECT_EQ(UnheldPortUses(), unheldBefore);
}

}  // namespace

// A motion whose port's device goes owes its stop until the stop reaches its unit: when the
// device is back, the stop goes out first, as an exchange of its own, whatever the windows did
// meanwhile and whatever port the user works on; at the program's end a stop still owed is named.
// Driven through the main window as a user with a pulled adapter would, the bytes read at the
// simulated units.
#include "ControllerSim.h"
#include "DriveMotionSteps.h"
#include "ProfileFile.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFixture.h"
#include "RecordingLinkWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace kel::test {
namespace {

class LostPortStop : public DriveMotionFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowSentOrvaneProject();
    }

    // The adapter pulled: the port closes with the link's one box.
    void PullAdapter()
    {
        drive->DropLine();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link->IsOpen(); }, 3000));
        QTest::qWait(20);
    }

    // The adapter plugged in again as port 1: a new drive at unit 1, as it was.
    void PlugAdapterBack()
    {
        drive = &AddDrive(1);
        LoadDrive(*drive, state.drive.setup);
    }

    // Run > Jog Motor, the positive direction's button pressed and held: the drive jogs.
    QPointer<QWidget> HoldJog()
    {
        QPointer<QWidget> w = Jog().open();
        EXPECT_TRUE(w);
        if (!w)
            return w;
        drive->ClearRequests();
        QTest::mousePress(w->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(*drive).empty(); }, 3000));
        return w;
    }

    // The jog held, the adapter pulled, then the arrow let go.
    QPointer<QWidget> JogReleasedAfterTheLoss()
    {
        QPointer<QWidget> w = HoldJog();
        if (!w)
            return w;
        PullAdapter();
        QTest::mouseRelease(w->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
        return w;
    }

    // File > New: the wizard cancelled, a K140 chosen at the start-up choices.
    void NewK140()
    {
        state.project.ProjectModified = false;
        window->startupDialog = [this] {
            SetCommandProjectType(state, QStringLiteral("K140"));
            state.windows.StartupChoiceMade = false;
            state.windows.DialogCancelled = false;
        };
        WhenModalShows([](QWidget& wizard) {
            if (auto* d = qobject_cast<QDialog*>(&wizard))
                d->reject();
        });
        Trigger("mnuFileItem0");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.project.ControllerType == "K140"; }, 3000));
    }

    // The link's one box for the device that went.
    bool DeviceGoneBoxShown() const
    {
        return std::any_of(prompts.shown.begin(), prompts.shown.end(),
                           [](const RecordedPrompt& p) { return p.text.contains(QStringLiteral("has gone away")); });
    }

    // A unit on a pty named as port `n`.
    template <class Unit> std::unique_ptr<Unit> UnitOnPort(int n)
    {
        auto unit = std::make_unique<Unit>(1);
        EXPECT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"),
                                       QStringLiteral("Port%1").arg(n), unit->SlavePath()));
        unit->Start();
        return unit;
    }

    const QByteArray stop = Packet({1, 31, 0, 0, 0, 0});
    const QByteArray statusRead = Packet({1, 0xF4});
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

bool IsStop(const sim::SimRequest& r)
{
    return !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
}

TEST_F(LostPortStop, AStopMadeWhileThePortIsGoneGoesFirstWhenItIsBack)
{
    WindowMotion released = Jog();
    released.name = "jog released";
    WindowMotion closed = Jog();
    closed.name = "jog window closed";
    closed.stop = [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdClose"), Qt::LeftButton); };
    WindowMotion stopMove = StoredMove("cmdRunMove3");
    stopMove.name = "Stop Move";
    for (const WindowMotion& m : {released, closed, stopMove}) {
        SCOPED_TRACE(m.name);
        QPointer<QWidget> w = m.open();
        ASSERT_TRUE(w);
        drive->ClearRequests();
        m.start(*w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !drive->Requests().empty(); }, 3000));
        PullAdapter();
        // The stop cannot go out: whatever the boxes say, the drive is still running.
        m.stop(*w);
        QTest::qWait(50);
        PlugAdapterBack();
        prompts.shown.clear();

        Trigger("mnuComTest");
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(statusRead); }, 3000));
        const QByteArray got = drive->Received();
        EXPECT_TRUE(got.startsWith(stop + statusRead)) << got.toHex(' ').toStdString();
        EXPECT_EQ(got.count(stop), 1);
        QTest::qWait(100);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        EXPECT_FALSE(state.comm.CommBusy);

        // Waits no longer: the next opening sends nothing first.
        if (w)
            qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w; }, 2000));
        QTest::qWait(100);  // a jog window's closing stop
        drive->ClearReceived();
        Trigger("mnuComTest");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !drive->Received().isEmpty(); }, 3000));
        EXPECT_TRUE(drive->Received().startsWith(statusRead)) << drive->Received().toHex(' ').toStdString();
        QTest::qWait(100);
        prompts.shown.clear();
    }
}

// The order a user meets: the button held, the device goes, and the device-gone box takes the
// release, so the Jog window never sees it. The jog owes its stop from the moment the link learns
// the device is gone: back under the same name, Test Connection finds the drive stopped first, by
// an exchange of its own, and the test's read is answered as if no stop had gone before.
TEST_F(LostPortStop, AJogHeldWhileItsDeviceGoesIsStoppedFirstWhenTheDeviceIsBack)
{
    const QPointer<QWidget> w = HoldJog();
    ASSERT_TRUE(w);
    PullAdapter();
    EXPECT_TRUE(DeviceGoneBoxShown());
    // The box took the release: nothing more reaches the window.
    PlugAdapterBack();
    prompts.shown.clear();

    Trigger("mnuComTest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(statusRead); }, 3000));
    EXPECT_TRUE(drive->Received().startsWith(stop + statusRead)) << drive->Received().toHex(' ').toStdString();
    const std::vector<sim::SimRequest> requests = drive->Requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_TRUE(IsStop(requests[0]));
    EXPECT_TRUE(requests[1].Read);
    EXPECT_EQ(state.comm.CommCheckResult, comm::Ok);
    EXPECT_FALSE(state.comm.Motions.anyOwed());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

// The user works on port 2 while the jog on port 1 owes its stop: the program tries port 1 about
// once a second, without a box and without touching the user's port while its device is away;
// within a few seconds of the device's return the drive there has its stop, and the user's port
// is the open one again.
TEST_F(LostPortStop, AnOwedStopReachesItsDriveWhileTheUserWorksOnAnotherPort)
{
    const std::unique_ptr<sim::DriveSim> other = UnitOnPort<sim::DriveSim>(2);
    LoadDrive(*other, state.drive.setup);
    const QPointer<QWidget> w = HoldJog();
    ASSERT_TRUE(w);
    PullAdapter();
    CommPortSetupToComm2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }, 3000));
    Trigger("mnuComTest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->Received().contains(statusRead); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
    ASSERT_TRUE(state.comm.Motions.anyOwed());
    prompts.shown.clear();

    // Seconds pass with port 1's device away: no box, and port 2 stays open.
    for (int second = 0; second < 3; ++second) {
        clock.AdvanceSeconds(1);
        QTest::qWait(250);
    }
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    EXPECT_EQ(link->OpenPortNumber(), 2);

    PlugAdapterBack();
    other->ClearReceived();
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(stop); }, 3000));
    EXPECT_TRUE(drive->Received().startsWith(stop)) << drive->Received().toHex(' ').toStdString();
    EXPECT_FALSE(other->Received().contains(stop));
    EXPECT_TRUE(QTest::qWaitFor([&] { return link->OpenPortNumber() == 2 && !state.comm.CommBusy; }, 2000));
    EXPECT_FALSE(state.comm.Motions.anyOwed());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();

    // It went out once: no further try sends it again.
    drive->ClearReceived();
    clock.AdvanceSeconds(2);
    QTest::qWait(500);
    EXPECT_TRUE(drive->Received().isEmpty());
}

// A jog's stop owed on port 1, File > New to a K140 project, and a controller on port 1: the
// stop still goes out as a drive's packet, as its own exchange, and the controller takes Test
// Connection's line whole, as if no stop had gone before, whichever came first: the controller's
// return (its stop then goes while the project is still the drive's) or File > New. The jog held
// while the device went, or released once it had gone (its stop then missed the port).
struct AfterNewCase {
    bool released;
    bool unitBackFirst;
};

class LostPortStopAfterNew : public LostPortStop, public ::testing::WithParamInterface<AfterNewCase> {};

TEST_P(LostPortStopAfterNew, AnOwedDriveStopNeverJoinsTheLineOfAController)
{
    const QPointer<QWidget> w = HoldJog();
    ASSERT_TRUE(w);
    PullAdapter();
    if (GetParam().released)
        QTest::mouseRelease(w->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);

    std::unique_ptr<sim::ControllerSim> controller;
    if (GetParam().unitBackFirst) {
        controller = UnitOnPort<sim::ControllerSim>(1);
        clock.AdvanceSeconds(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 3000));
        EXPECT_EQ(controller->Received(), stop) << controller->Received().toHex(' ').toStdString();
    }
    NewK140();
    if (!GetParam().unitBackFirst) {
        ASSERT_TRUE(state.comm.Motions.anyOwed());
        controller = UnitOnPort<sim::ControllerSim>(1);
    }
    prompts.shown.clear();
    Trigger("mnuComTest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Lines().isEmpty() && !state.comm.CommBusy; }, 3000));
    EXPECT_TRUE(controller->Received().startsWith(stop)) << controller->Received().toHex(' ').toStdString();
    EXPECT_EQ(controller->Lines().front(), QStringLiteral("1SS"));
    // The stop at the drive's speed, the controller's line at its own, on the port left open.
    // The stop's exchange closes the port once the line has sent it; a unit the machine runs late
    // may read the stop's speed only after that, at its idle speed, which judges nothing here.
    for (const sim::PtyUnit::Chunk& chunk : controller->ReceivedChunks()) {
        if (chunk.bytes == stop) {
            if (chunk.speed != sim::PtyUnit::kIdleSpeed)
                EXPECT_EQ(chunk.speed, 19200);
        } else if (chunk.bytes.contains("1SS")) {
            EXPECT_EQ(chunk.speed, 9600) << chunk.bytes.toHex(' ').toStdString();
        }
    }
    EXPECT_EQ(state.comm.CommCheckResult, 0);
    EXPECT_FALSE(state.comm.Motions.anyOwed());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Jog, LostPortStopAfterNew,
                         ::testing::Values(AfterNewCase{false, false}, AfterNewCase{true, false},
                                           AfterNewCase{false, true}, AfterNewCase{true, true}),
                         [](const ::testing::TestParamInfo<AfterNewCase>& info) {
                             return std::string(info.param.released ? "ReleasedAfterTheLoss" : "Held")
                                 + (info.param.unitBackFirst ? "UnitBackThenNew" : "NewThenUnitBack");
                         });

// The project is a controller's already when a silent drive comes back on the port: it gets its
// stop and nothing else; no key of a controller's line editor reaches a drive.
TEST_F(LostPortStop, ADriveThatDoesNotAnswerItsStopGetsNoLineClear)
{
    const QPointer<QWidget> w = JogReleasedAfterTheLoss();
    ASSERT_TRUE(w);
    NewK140();

    PlugAdapterBack();
    drive->SetFault(sim::DriveFault::Silent);
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(stop); }, 3000));
    clock.AdvanceSeconds(3);
    QTest::qWait(300);
    EXPECT_EQ(drive->Received(), stop) << drive->Received().toHex(' ').toStdString();
    EXPECT_FALSE(state.comm.Motions.anyOwed());
}

// The user works on port 2 when the drive of an owed stop comes back on port 1 held by another
// program for five seconds: the stop goes out within a second of the port's being free, and the
// user's port is never closed for it.
TEST_F(LostPortStop, AnOwedStopWhosePortCameBackBusyGoesOutOnceItIsFree)
{
    const std::unique_ptr<sim::DriveSim> other = UnitOnPort<sim::DriveSim>(2);
    LoadDrive(*other, state.drive.setup);
    const QPointer<QWidget> w = JogReleasedAfterTheLoss();
    ASSERT_TRUE(w);
    if (w)
        qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w && !state.comm.CommBusy; }, 3000));
    CommPortSetupToComm2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }, 3000));
    Trigger("mnuComTest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->Received().contains(statusRead) && !state.comm.CommBusy; }, 3000));
    ASSERT_TRUE(state.comm.Motions.anyOwed());
    const int opensOfTheUsersPort = other->Opens();
    prompts.shown.clear();

    PlugAdapterBack();
    auto holder = std::make_unique<QSerialPort>();
    holder->setPortName(drive->SlavePath());
    ASSERT_TRUE(holder->open(QIODevice::ReadWrite));
    for (int second = 0; second < 5; ++second) {
        clock.AdvanceSeconds(1);
        QTest::qWait(250);
    }
    EXPECT_FALSE(drive->Received().contains(stop));
    holder.reset();
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(stop); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 2000));
    EXPECT_EQ(drive->Received().count(stop), 1);
    EXPECT_EQ(other->Opens(), opensOfTheUsersPort);
    EXPECT_TRUE(link->IsPortOpen(2));
    EXPECT_FALSE(other->Received().contains(stop));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

// A stored move runs when Comm Port Setup's probe closes its port; the device goes while the
// dialog is up, or after the dialog was left by Escape, and comes back two seconds later: the
// link noticed it gone although its port was closed, and the stop reaches the drive within a
// second of its return.
TEST_F(LostPortStop, ADeviceThatGoesWhileItsPortIsClosedOwesItsStop)
{
    for (const bool whileUp : {true, false}) {
        SCOPED_TRACE(whileUp ? "gone while Comm Port Setup is up" : "gone after its Escape");
        const WindowMotion move = StoredMove("cmdRunMove3");
        QPointer<QWidget> w = move.open();
        ASSERT_TRUE(w);
        drive->ClearRequests();
        move.start(*w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(*drive).empty() && !state.comm.CommBusy; }, 3000));
        ASSERT_FALSE(state.comm.Motions.all().empty());
        WhenModalShows([&](QWidget& dialog) {
            if (whileUp) {
                drive->DropLine();
                QTest::qWait(300);
            }
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        });
        Trigger("mnuComSetup");
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
        if (!whileUp)
            drive->DropLine();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.comm.Motions.anyOwed(); }, 2000));

        clock.AdvanceSeconds(2);
        QTest::qWait(100);
        PlugAdapterBack();
        clock.AdvanceSeconds(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(stop); }, 3000));
        EXPECT_TRUE(drive->Received().startsWith(stop)) << drive->Received().toHex(' ').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 2000));
        if (w)
            qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w && !state.comm.CommBusy; }, 3000));
        prompts.shown.clear();
    }
}

// File > Exit with a jog running on a port whose device is gone: before the program ends, one box
// names the unit and port whose motor may still run.
TEST_F(LostPortStop, ExitWithAStopStillOwedNamesItsUnitAndPort)
{
    const QPointer<QWidget> w = HoldJog();
    ASSERT_TRUE(w);
    PullAdapter();
    prompts.shown.clear();
    state.project.ProjectModified = false;
    Trigger("mnuFileItem10");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000));
    const QString named = QStringLiteral("No stop could reach these units; their motors may still run:\r\n"
                                         "Unit 1 on Comm 1 (jog)");
    const auto box = std::find_if(prompts.shown.begin(), prompts.shown.end(),
                                  [&](const RecordedPrompt& p) { return p.text == named; });
    ASSERT_NE(box, prompts.shown.end()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(box->icon, PromptIcon::Warning);
    EXPECT_EQ(box->buttons, PromptButtons::Ok);
    EXPECT_EQ(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                            [&](const RecordedPrompt& p) { return p.text.startsWith(named.left(20)); }),
              1);
}

// Boxes a user leaves on screen: each runs its own event loop, as a box does, until the user gets
// to it. The first runs the user's acts meanwhile (`whileUp`); the others stay up a while.
class BoxesLeftUp : public Prompts {
public:
    using Prompts::ask;
    PromptAnswer ask(const QString&, const QString& text, PromptIcon, PromptButtons) override
    {
        shown << text;
        if (whileUp)
            std::exchange(whileUp, {})();
        else
            QTest::qWait(1000);
        return PromptAnswer::Ok;
    }

    QStringList shown;
    std::function<void()> whileUp;
};

// The order a user meets: the arrow held, the adapter pulled, the box up; the user lets go of the
// arrow, plugs the adapter back in as the box says, and leaves the box up. The release's stop is
// owed without another box, and goes out within about a second of the device's return while the
// box is still up.
TEST_F(LostPortStop, AHeldJogsLostDeviceIsOneBoxAndItsStopGoesOutWhileTheBoxIsUp)
{
    BoxesLeftUp boxes;
    state.setPrompts(&boxes);
    const QPointer<QWidget> w = HoldJog();
    ASSERT_TRUE(w);
    bool stopWhileUp = false;
    boxes.whileUp = [&] {
        QTest::mouseRelease(w->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
        QTest::qWait(300);
        PlugAdapterBack();
        clock.AdvanceSeconds(1);
        stopWhileUp = QTest::qWaitFor([&] { return drive->Received().contains(stop); }, 1600);
    };
    drive->DropLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty() && !boxes.whileUp; }, 10000));
    state.setPrompts(&prompts);
    EXPECT_TRUE(stopWhileUp);
    ASSERT_EQ(boxes.shown.size(), 1) << boxes.shown.join(u'|').toStdString();
    EXPECT_TRUE(boxes.shown.front().contains(QStringLiteral("has gone away"))) << boxes.shown.front().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 2000));
    EXPECT_EQ(drive->Received().count(stop), 1);
}

// The device stays away: the Jog window closed, then File > Exit. The device-gone box, then the
// end's box naming the unit, and no other box about the lost port.
TEST_F(LostPortStop, AJogWindowClosedAndExitWithTheDeviceAwayBringNoMoreBoxes)
{
    const QPointer<QWidget> w = JogReleasedAfterTheLoss();
    ASSERT_TRUE(w);
    qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w && !state.comm.CommBusy; }, 3000));
    state.project.ProjectModified = false;
    Trigger("mnuFileItem10");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000));
    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("has gone away")));
    EXPECT_EQ(texts[1],
              QStringLiteral("No stop could reach these units; their motors may still run:\r\n"
                             "Unit 1 on Comm 1 (jog)"));
}

// A connection test's result, left up by the user: the exchange that shows it holds the link.
class ResultLeftUp : public RecordingWindows {
public:
    void ShowConnectionResult(std::int16_t result, const QString& unit) override
    {
        RecordingWindows::ShowConnectionResult(result, unit);
        if (!whileUp)
            return;
        // A box's own event loop, as a modal box has.
        QEventLoop box;
        QTimer::singleShot(0, &box, [this, &box] {
            std::exchange(whileUp, {})();
            box.quit();
        });
        box.exec();
    }
    std::function<void()> whileUp;
};

// A box never keeps a stop waiting: a jog on port 1 owes its stop, the user tests the drive on
// port 2 and leaves the result up, and port 1's adapter comes back meanwhile. The stop reaches
// its drive within about a second, whether the test came from the menu (the user's port is
// port 2) or from Comm Port Setup's Test button (its own port 2 while the dialog is up).
TEST_F(LostPortStop, AnOwedStopGoesOutWhileATestsResultIsLeftUp)
{
    const std::unique_ptr<sim::DriveSim> other = UnitOnPort<sim::DriveSim>(2);
    LoadDrive(*other, state.drive.setup);
    ResultLeftUp results;
    link->SetWindows(&results);
    const struct Way {
        const char* name;
        std::function<void()> test;
    } ways[] = {
        {"Test Connection on the user's port 2",
         [this] {
             CommPortSetupToComm2();
             ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }, 3000));
             Trigger("mnuComTest");
         }},
        {"Comm Port Setup's test of port 2",
         [this] {
             WhenModalShows([](QWidget& dialog) {
                 QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbComm1")), Qt::LeftButton);
                 QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdTestConnect")), Qt::LeftButton);
                 QTest::keyClick(&dialog, Qt::Key_Escape);
             });
             Trigger("mnuComSetup");
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        state.link.CommPortNumber = 1;
        const QPointer<QWidget> w = JogReleasedAfterTheLoss();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 3000));
        bool stopWhileUp = false;
        bool busyWhileUp = false;
        results.whileUp = [&] {
            busyWhileUp = state.comm.CommBusy;
            PlugAdapterBack();
            clock.AdvanceSeconds(1);
            stopWhileUp = QTest::qWaitFor([&] { return drive->Received().contains(stop); }, 1600);
        };
        other->ClearReceived();
        way.test();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !results.whileUp && !state.comm.CommBusy; }, 10000));
        EXPECT_TRUE(busyWhileUp);
        EXPECT_TRUE(stopWhileUp);
        EXPECT_EQ(drive->Received().count(stop), 1) << drive->Received().toHex(' ').toStdString();
        EXPECT_TRUE(other->Received().contains(statusRead));
        EXPECT_FALSE(state.comm.Motions.anyOwed());
        if (w)
            qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w && !state.comm.CommBusy; }, 3000));
        QTest::qWait(100);
        prompts.shown.clear();
    }
}

// A port nobody needs is let go at once, its lock with it: another program opens it within a
// second. Comm Port Setup's tested port at each way out without OK, and the old port at OK.
TEST_F(LostPortStop, APortNobodyNeedsIsLetGo)
{
    AddDriveOnPort2();
    const auto anotherProgramOpens = [](const QString& device) {
        return QTest::qWaitFor(
            [&] {
                QSerialPort other;
                other.setPortName(device);
                return other.open(QIODevice::ReadWrite);
            },
            1000);
    };
    const auto testComm2 = [&](const std::function<void(QWidget&)>& leave) {
        WhenModalShows([&](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbComm1")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdTestConnect")), Qt::LeftButton);
            EXPECT_TRUE(link->IsPortOpen(2));
            leave(dialog);
        });
        Trigger("mnuComSetup");
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
    };
    const struct {
        const char* name;
        std::function<void(QWidget&)> leave;
    } ways[] = {
        {"Escape", [](QWidget& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); }},
        {"Cancel",
         [](QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ComCancel")), Qt::LeftButton); }},
        {"close box", [](QWidget& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        testComm2(way.leave);
        EXPECT_FALSE(link->IsPortOpen(2));
        EXPECT_TRUE(anotherProgramOpens(second->SlavePath()));
        EXPECT_EQ(state.link.CommPortNumber, 1);
    }
    // OK on the tested port: the user's old port goes, the new one stays.
    Trigger("mnuComTest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
    ASSERT_TRUE(link->IsPortOpen(1));
    testComm2(
        [](QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton); });
    EXPECT_EQ(state.link.CommPortNumber, 2);
    EXPECT_FALSE(link->IsPortOpen(1));
    EXPECT_TRUE(anotherProgramOpens(drive->SlavePath()));
    EXPECT_TRUE(link->IsPortOpen(2));
}

// A stop owed on port 1 while the user works on port 2: its try opens port 1 beside the user's
// and lets it go again at once.
TEST_F(LostPortStop, AnOwedStopsPortIsLetGoAfterItsTry)
{
    AddDriveOnPort2();
    const QPointer<QWidget> w = JogReleasedAfterTheLoss();
    ASSERT_TRUE(w);
    qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w && !state.comm.CommBusy; }, 3000));
    CommPortSetupToComm2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }, 3000));
    ASSERT_TRUE(state.comm.Motions.anyOwed());
    PlugAdapterBack();
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(stop) && !state.comm.CommBusy; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !link->IsPortOpen(1); }, 1000));
    QSerialPort other;
    other.setPortName(drive->SlavePath());
    EXPECT_TRUE(other.open(QIODevice::ReadWrite));
}

// A drive's stop owed on port 1, File > New to a K140, Kel Terminal opened while the device is away;
// a controller comes back there and the stop goes out unanswered. The user's typed line is the
// first command line the controller gets: its line editor gives back the stop's bytes first, so
// it reads "1SS" alone.
TEST_F(LostPortStop, ATypedLineAfterAnUnansweredDriveStopReachesTheControllerWhole)
{
    const QPointer<QWidget> w = JogReleasedAfterTheLoss();
    ASSERT_TRUE(w);
    NewK140();
    RecordingWindows linkWindows;
    linkWindows.busyAnswers = {UnitBusyAnswer::GoAhead};  // "Open Terminal Anyway"
    link->SetWindows(&linkWindows);
    Trigger("mnuTerminal");
    QWidget* terminal = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("fmTerminal") && top->isVisible())
            terminal = top;
    ASSERT_NE(terminal, nullptr);

    const std::unique_ptr<sim::ControllerSim> controller = UnitOnPort<sim::ControllerSim>(1);
    controller->SetFault(sim::ControllerFault::Silent);
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->Received().contains(stop); }, 3000))
        << controller->Received().toHex(' ').toStdString() << " owed " << state.comm.Motions.anyOwed() << " busy "
        << state.comm.CommBusy << " " << prompts.texts().join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 4000));
    controller->SetFault(sim::ControllerFault::None);

    auto* term = terminal->findChild<QWidget*>(QStringLiteral("Term"));
    term->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(term, QStringLiteral("1SS"));
    QTest::keyClick(term, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Lines().isEmpty(); }, 3000));
    EXPECT_EQ(controller->Lines().front(), QStringLiteral("1SS"));
    EXPECT_TRUE(controller->Received().startsWith(stop + QByteArray(stop.size(), '\b')))
        << controller->Received().toHex(' ').toStdString();
    terminal->close();
    link->SetWindows(&windows);
}

// The drive comes back and answers its owed stop, tried on the user's port at the drive's 19200;
// File > New to a K140 then: the port stayed open, and Kel Terminal's check goes at 9600.
TEST_F(LostPortStop, AnOwedStopsTryLeavesTheNextExchangeItsOwnSpeed)
{
    const QPointer<QWidget> w = JogReleasedAfterTheLoss();
    ASSERT_TRUE(w);
    qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w && !state.comm.CommBusy; }, 3000));
    PlugAdapterBack();
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.Motions.anyOwed() && !state.comm.CommBusy; }, 3000));
    ASSERT_TRUE(drive->Received().contains(stop));
    ASSERT_TRUE(link->IsPortOpen(1));
    NewK140();
    drive->ClearReceived();
    RecordingWindows linkWindows;  // the drive does not answer the check: the terminal stays shut
    link->SetWindows(&linkWindows);
    Trigger("mnuTerminal");
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains("1SS\r") && !state.comm.CommBusy; }, 5000));
    link->SetWindows(&windows);
    for (const sim::PtyUnit::Chunk& chunk : drive->ReceivedChunks())
        EXPECT_EQ(chunk.speed, 9600) << chunk.bytes.toHex(' ').toStdString();
}

}  // namespace
}  // namespace kel::test

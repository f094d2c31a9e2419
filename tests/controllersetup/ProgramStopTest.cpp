// The Stop of the program editor and of the run dialog pressed while the I/O status window's
// refresh holds the link, in the main window on a simulated controller: the stop line reaches the
// unit once the link is free, however the window was closed meanwhile.
#include "CommErrors.h"
#include "ControllerDefaults.h"
#include "ControllerMainWindowFixture.h"
#include "DeferredRequests.h"
#include "DriveParamTable.h"
#include "DriveSim.h"
#include "IoStatusWindow.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "MdiChildWindow.h"
#include "ProgramEditorWindow.h"
#include "RunProgramWindow.h"
#include "SetupWindowSupport.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace kel::test {
namespace {

class ProgramStops : public ControllerMainWindow {
protected:
    void SetUp() override
    {
        ControllerMainWindow::SetUp();
        sim = &AddController();
        sim->SetStatus(QStringLiteral("SS"), 0x0001);
    }

    // The window a menu item opens.
    template <class W> W* openFromMenu(const char* item)
    {
        window->findAction(QLatin1String(item))->trigger();
        return Child<W>();
    }

    int stopLines() const { return static_cast<int>(sim->Lines().count(QStringLiteral("1S"))); }

    sim::ControllerSim* sim = nullptr;
};

TEST_F(ProgramStops, AStopPressedDuringARefreshReachesTheUnitAfterItsWindowClosed)
{
    enum class Close { CloseButton, Escape, CloseBox, TypeChange };
    const struct Case {
        const char* menu;
        const char* stop;
        Close close;
    } cases[] = {
        {"mnuPrograms", "cmdStop", Close::CloseBox},   {"mnuProgram", "Command1", Close::CloseButton},
        {"mnuProgram", "Command1", Close::Escape},     {"mnuProgram", "Command1", Close::CloseBox},
        {"mnuProgram", "Command1", Close::TypeChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stop) + " " + std::to_string(static_cast<int>(c.close)));
        OpenMainWindow();
        window->findAction(QLatin1String(c.menu))->trigger();
        const QPointer<QWidget> stopWindow = c.menu == std::string("mnuPrograms")
            ? static_cast<QWidget*>(Child<ProgramEditorWindow>())
            : Child<RunProgramWindow>();
        ASSERT_NE(stopWindow, nullptr);
        window->findAction(QStringLiteral("mnuStatus"))->trigger();
        IoStatusWindow* status = Child<IoStatusWindow>();
        ASSERT_NE(status, nullptr);
        sim->SetReplyDelay(30ms);  // a refresh long enough to be pressed into
        sim->ClearLines();

        bool busyAtPress = false;
        QTimer::singleShot(0, stopWindow, [&] {
            busyAtPress = state.comm.CommBusy;
            QTest::mouseClick(Find<QPushButton>(*stopWindow, QLatin1String(c.stop)), Qt::LeftButton);
            switch (c.close) {
            case Close::CloseButton:
                QTest::mouseClick(Find<QPushButton>(*stopWindow, QStringLiteral("cmdClose")), Qt::LeftButton);
                break;
            case Close::Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
            case Close::CloseBox: stopWindow->parentWidget()->close(); break;
            case Close::TypeChange:
                state.project.ControllerFamily = kFamilyTravix;
                state.project.ControllerType = QStringLiteral("Travix");
                window->updateMenu();
                break;
            }
        });
        QTest::mouseClick(Find<QPushButton>(*status, QStringLiteral("cmdRefresh")), Qt::LeftButton);
        EXPECT_TRUE(busyAtPress);
        EXPECT_EQ(stopLines(), 0);  // the refresh still held the link
        // The window closes once the refresh has ended and its caller is back in its loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !stopWindow || !stopWindow->isVisible(); }, 2000));

        EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
        EXPECT_EQ(stopLines(), 1);
        EXPECT_TRUE(state.comm.Stops.empty());
        sim->SetReplyDelay(0ms);
        window.reset();
    }
}

TEST_F(ProgramStops, AStopClickedWhileAFieldIsTypedInStopsAndTheFieldKeepsTheUser)
{
    const struct {
        const char* menu;
        const char* field;
        const char* stop;
    } cases[] = {{"mnuPrograms", "DirectoryCombo", "cmdStop"}, {"mnuProgram", "ProgramNum", "Command1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        OpenMainWindow();
        window->findAction(QLatin1String(c.menu))->trigger();
        QWidget* stopWindow = c.menu == std::string("mnuPrograms") ? static_cast<QWidget*>(Child<ProgramEditorWindow>())
                                                                   : Child<RunProgramWindow>();
        ASSERT_NE(stopWindow, nullptr);
        auto* field = Find<QWidget>(*stopWindow, QLatin1String(c.field));
        field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        const int program = state.project.CurrentProgramIndex;
        sim->ClearLines();

        QTest::mouseClick(Find<QPushButton>(*stopWindow, QLatin1String(c.stop)), Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
        EXPECT_EQ(stopLines(), 1);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == field || field->isAncestorOf(focus));
        EXPECT_EQ(state.project.CurrentProgramIndex, program);  // the list's rule waits for its leaving
        window.reset();
    }
}

TEST_F(ProgramStops, ARunWaitingForTheRefreshIsDroppedByAStopPressedAfterIt)
{
    OpenMainWindow();
    RunProgramWindow* run = openFromMenu<RunProgramWindow>("mnuProgram");
    ASSERT_NE(run, nullptr);
    IoStatusWindow* status = openFromMenu<IoStatusWindow>("mnuStatus");
    ASSERT_NE(status, nullptr);
    sim->SetReplyDelay(30ms);
    sim->ClearLines();

    QTimer::singleShot(0, run, [&] {
        QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("cmdRun")), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("Command1")), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(*status, QStringLiteral("cmdRefresh")), Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
    QTest::qWait(100);  // room for a late run to show itself
    EXPECT_EQ(stopLines(), 1);
    EXPECT_FALSE(sim->Lines().contains(QStringLiteral("1RN1")));
    EXPECT_TRUE(state.comm.WaitingForStatusRefresh.empty());
    sim->SetReplyDelay(0ms);
}

// File > Open pressed during a refresh waits for the link and opens its dialog once. A stop
// pressed during a later refresh is kept until the link frees and then goes out alone: the Open
// that waited does not run again.
TEST_F(ProgramStops, AStopSentLaterDoesNotRunAKeptOpenAgain)
{
    OpenMainWindow();
    int dialogs = 0;
    window->openFileDialog = [&] {
        ++dialogs;
        return QString();  // Cancel
    };
    RunProgramWindow* run = openFromMenu<RunProgramWindow>("mnuProgram");
    ASSERT_NE(run, nullptr);
    IoStatusWindow* status = openFromMenu<IoStatusWindow>("mnuStatus");
    ASSERT_NE(status, nullptr);
    sim->SetReplyDelay(30ms);
    prompts.shown.clear();  // what the I/O names of the project said

    QTimer::singleShot(0, status, [&] {
        state.project.ProjectModified = false;
        window->findAction(QStringLiteral("mnuFileItem1"))->trigger();
    });
    status->StartupTimer_Timer();  // the window's first refresh
    // The program's own event loop: nothing that waits runs inside another's wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs > 0; }, 5000));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(window->timer1().isActive());
    // The refresh that gave way runs again.
    EXPECT_TRUE(PumpUntil([&] { return !status->refreshWaiting() && !state.comm.CommBusy; }));

    sim->ClearLines();
    QTimer::singleShot(0, run,
                       [&] { QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("Command1")), Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>(*status, QStringLiteral("cmdRefresh")), Qt::LeftButton);
    EXPECT_EQ(stopLines(), 0);  // kept while the refresh held the link
    ASSERT_TRUE(window->timer1().isActive());
    window->requests().tick();  // the timer's tick, the link free
    EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(stopLines(), 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(prompts.shown.empty());
    sim->SetReplyDelay(0ms);
}

// A line typed into the status pane and left without Enter is rubbed out with backspaces before
// the program's own line goes out, and before the window closes: the unit takes each line whole,
// and polling goes on.
TEST_F(ProgramStops, ALineTypedIntoTheStatusPaneIsRubbedOutBeforeTheProgramsLine)
{
    const QByteArray typed("1MA10");
    const QByteArray rubbedOut = typed + QByteArray(typed.size(), '\b');
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed and opened again" : "stop");
        OpenMainWindow();
        RunProgramWindow* run = openFromMenu<RunProgramWindow>("mnuProgram");
        ASSERT_NE(run, nullptr);
        IoStatusWindow* status = openFromMenu<IoStatusWindow>("mnuStatus");
        ASSERT_NE(status, nullptr);
        status->StartupTimer_Timer();
        auto* poll = Find<QPushButton>(*status, QStringLiteral("cmdPoll"));
        QTest::mouseClick(poll, Qt::LeftButton);
        ASSERT_TRUE(status->polling());
        auto* pane = Find<QPlainTextEdit>(*status, QStringLiteral("txtTerminal"));
        QTest::mouseClick(pane->viewport(), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return !state.comm.CommBusy; }));
        sim->ClearLines();
        sim->ClearReceived();

        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        EXPECT_TRUE(PumpUntil([&] { return sim->Received() == typed; }));
        status->StatusTimer_Timer();  // no poll inside the typed line
        EXPECT_EQ(sim->Received(), typed);

        if (!closeWindow) {
            QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("Command1")), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return !sim->Lines().isEmpty(); }));
            EXPECT_EQ(sim->Received(), rubbedOut + "1S\r");
            EXPECT_EQ(sim->Lines(), QStringList{QStringLiteral("1S")});
            // The unit's echo rubs the typed characters out of the pane.
            EXPECT_TRUE(PumpUntil([&] { return pane->toPlainText().endsWith(QStringLiteral("1S\n")); }));
            EXPECT_FALSE(pane->toPlainText().contains(QString::fromLatin1(typed)));
        } else {
            status->parentWidget()->close();  // the close box
            EXPECT_TRUE(PumpUntil([&] { return sim->Received() == rubbedOut; }));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(Child<IoStatusWindow>(), nullptr);
            window->findAction(QStringLiteral("mnuStatus"))->trigger();
            status = Child<IoStatusWindow>();
            ASSERT_NE(status, nullptr);
            poll = Find<QPushButton>(*status, QStringLiteral("cmdPoll"));
            QTest::mouseClick(poll, Qt::LeftButton);
        }
        // Polling goes on, each query a line of its own.
        sim->ClearLines();
        status->StatusTimer_Timer();
        const QStringList lines = sim->Lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("1SS"));
        EXPECT_EQ(lines.size(), 9) << lines.join(u'|').toStdString();
        EXPECT_TRUE(status->polling());
        EXPECT_EQ(poll->text(), QStringLiteral("Stop Polling"));
        EXPECT_FALSE(Find<QPlainTextEdit>(*status, QStringLiteral("txtStatus"))
                         ->toPlainText()
                         .startsWith(QStringLiteral("Error")));
        window.reset();
    }
}

// The editor's Stop is reached by Tab and by Shift+Tab: Shift+Tab leaves the editor box for the
// program list, and going on backwards from there passes Stop, whose Space stops the unit.
TEST_F(ProgramStops, TheEditorsStopIsReachedByTabAndByShiftTab)
{
    OpenMainWindow();
    auto* editor = openFromMenu<ProgramEditorWindow>("mnuPrograms");
    ASSERT_NE(editor, nullptr);
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
        Find<QWidget>(*editor, QStringLiteral("EditorText"))->setFocus();
        if (!backwards)
            Find<QWidget>(*editor, QStringLiteral("DirectoryCombo"))->setFocus();
        QStringList path;
        for (int i = 0; i < 12; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (focus->objectName() == QLatin1String("cmdStop"))
                break;
            if (backwards)
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(focus, Qt::Key_Tab);
            path << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-"));
        }
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "cmdStop") << path.join(u' ').toStdString();
        sim->ClearLines();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
    }
}

// The editor's Stop pressed after Comm Port Setup moved the link to another port reaches the unit
// its program runs at, on the port it was started on; the other port's unit hears nothing, and
// the user's port is the one open afterwards.
TEST_F(ProgramStops, TheEditorsStopAfterAPortChangeGoesToThePortItsProgramRunsOn)
{
    sim::ControllerSim& other = AddController(2, 1);
    other.SetStatus(QStringLiteral("SS"), 0x0001);
    OpenMainWindow();
    auto* editor = openFromMenu<ProgramEditorWindow>("mnuPrograms");
    ASSERT_NE(editor, nullptr);
    sim->ClearLines();
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("Run")), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return sim->Lines().contains(QStringLiteral("1RN1")); }));

    WhenModalShows([](QWidget& dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbComm1")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton);
    });
    window->findAction(QStringLiteral("mnuComSetup"))->trigger();
    ASSERT_TRUE(PumpUntil([&] { return state.link.CommPortNumber == 2; }));
    EXPECT_EQ(stopLines(), 1);  // the change stops the program first, where it runs
    sim->ClearLines();
    other.ClearLines();

    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdStop")), Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return stopLines() == 1; }));
    EXPECT_TRUE(link->IsPortOpen(2));
    EXPECT_EQ(other.Lines(), QStringList());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

// The program's Stop pressed while the port's device is gone, once the link told the loss or a
// moment after the device went, before the link noticed: the stop is owed, and when the device is
// back it is the first line the unit receives, before the next command's.
TEST_F(ProgramStops, AStopPressedWhileThePortIsGoneGoesFirstWhenItIsBack)
{
    for (const bool noticed : {true, false}) {
        SCOPED_TRACE(noticed ? "after the loss box" : "before the link noticed");
        OpenMainWindow();
        RunProgramWindow* run = openFromMenu<RunProgramWindow>("mnuProgram");
        ASSERT_NE(run, nullptr);
        window->findAction(QStringLiteral("mnuComTest"))->trigger();
        ASSERT_TRUE(PumpUntil([&] { return link->IsOpen() && !state.comm.CommBusy; }));
        sim->DropLine();
        if (noticed) {
            ASSERT_TRUE(PumpUntil([&] { return !link->IsOpen(); }));
        }
        QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("Command1")), Qt::LeftButton);
        QTest::qWait(20);
        EXPECT_TRUE(state.comm.Motions.anyOwed());

        sim = &AddController();
        sim->SetStatus(QStringLiteral("SS"), 0x0001);
        prompts.shown.clear();
        window->findAction(QStringLiteral("mnuComTest"))->trigger();
        ASSERT_TRUE(PumpUntil([&] { return sim->Lines().size() >= 2; }))
            << sim->Lines().join(u'|').toStdString() << " / " << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(sim->Lines().front(), QStringLiteral("1S"));
        EXPECT_EQ(stopLines(), 1);
        EXPECT_NE(sim->Lines().at(1), QStringLiteral("1S"));
        EXPECT_FALSE(state.comm.Motions.anyOwed());
        window.reset();
    }
}

// A window's Stop goes to the unit the window read last. A program runs at unit 1 on port 1; Comm
// Port Setup moves the link to unit 7 on port 2 (stopping unit 1 first); Run in the same window
// reads unit 7, whose program runs, and is cancelled at the busy box. The Stop then stops unit 7
// on port 2, and unit 1, stopped already, hears nothing.
TEST_F(ProgramStops, AWindowsStopGoesToTheUnitItReadLast)
{
    const struct {
        const char* menu;
        const char* run;
        const char* stop;
    } cases[] = {{"mnuProgram", "cmdRun", "Command1"}, {"mnuPrograms", "Run", "cmdStop"}};
    sim::ControllerSim& other = AddController(2, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        {
            const LinkHold hold(state.comm);
            link->CloseCommPort();
        }
        state.link.CommPortNumber = 1;
        state.link.UnitAddress = QStringLiteral("1");
        other.SetStatus(QStringLiteral("SS"), 0x0005);  // ready, a program runs
        OpenMainWindow();
        window->findAction(QLatin1String(c.menu))->trigger();
        QWidget* w = c.menu == std::string("mnuPrograms") ? static_cast<QWidget*>(Child<ProgramEditorWindow>())
                                                          : Child<RunProgramWindow>();
        ASSERT_NE(w, nullptr);
        sim->ClearLines();
        QTest::mouseClick(Find<QPushButton>(*w, QLatin1String(c.run)), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return sim->Lines().contains(QStringLiteral("1RN1")); }));

        WhenModalShows([](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbComm1")), Qt::LeftButton);
            auto* unit = dialog.findChild<QLineEdit*>(QStringLiteral("UnitNumText"));
            unit->setFocus(Qt::MouseFocusReason);
            unit->selectAll();
            QTest::keyClicks(unit, QStringLiteral("7"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton);
        });
        window->findAction(QStringLiteral("mnuComSetup"))->trigger();
        ASSERT_TRUE(PumpUntil([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }));
        ASSERT_EQ(state.link.UnitAddress, QStringLiteral("7"));
        EXPECT_EQ(stopLines(), 1);  // the change stops unit 1's program first
        sim->ClearLines();
        other.ClearLines();

        windows.busyShown.clear();
        QTest::mouseClick(Find<QPushButton>(*w, QLatin1String(c.run)), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return !windows.busyShown.empty() && !state.comm.CommBusy; }));
        EXPECT_TRUE(other.Lines().contains(QStringLiteral("7SS")));
        other.ClearLines();

        QTest::mouseClick(Find<QPushButton>(*w, QLatin1String(c.stop)), Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return !other.Lines().isEmpty(); }));
        QTest::qWait(50);
        EXPECT_EQ(other.Lines(), QStringList{QStringLiteral("7S")});
        EXPECT_EQ(sim->Lines(), QStringList());
        window.reset();
    }
}

// The editor's Stop owed while the port's device is gone, then File > New to a Travix project and a
// drive on port 1: the stop still goes out as its own line, and the drive takes Test Connection's
// packet whole, as if no stop had gone before.
TEST_F(ProgramStops, AnOwedProgramStopNeverJoinsADrivesPacketAfterNew)
{
    OpenMainWindow();
    auto* editor = openFromMenu<ProgramEditorWindow>("mnuPrograms");
    ASSERT_NE(editor, nullptr);
    window->findAction(QStringLiteral("mnuComTest"))->trigger();
    ASSERT_TRUE(PumpUntil([&] { return link->IsOpen() && !state.comm.CommBusy; }));
    sim->DropLine();
    ASSERT_TRUE(PumpUntil([&] { return !link->IsOpen(); }));
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdStop")), Qt::LeftButton);
    ASSERT_TRUE(state.comm.Motions.anyOwed());

    // File > New: the wizard cancelled, a Travix project set up at the start-up choices.
    state.project.ProjectModified = false;
    window->startupDialog = [this] {
        InitTables(state);
        state.project.ControllerType = QStringLiteral("Travix");
        state.project.ControllerFamily = kFamilyTravix;
        SetTravixDefaults(state.drive);
        FillDriveParamTable(state.drive);
        state.windows.StartupChoiceMade = false;
        state.windows.DialogCancelled = false;
    };
    WhenModalShows([](QWidget& wizard) {
        if (auto* d = qobject_cast<QDialog*>(&wizard))
            d->reject();
    });
    window->findAction(QStringLiteral("mnuFileItem0"))->trigger();
    ASSERT_TRUE(PumpUntil([&] { return state.project.ControllerFamily == kFamilyTravix; }));
    window->updateMenu();

    sim::DriveSim drive(1);
    NamePort(1, drive.SlavePath());
    drive.Start();
    // A quiet wait lasts a little real time, as on the line, where it lasts seconds.
    clock.SetRealSlice(60ms);
    prompts.shown.clear();
    windows.results.clear();
    window->findAction(QStringLiteral("mnuComTest"))->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !windows.results.empty() && !state.comm.CommBusy; }));
    EXPECT_TRUE(drive.Received().startsWith("1S\r")) << drive.Received().toHex(' ').toStdString();
    EXPECT_EQ(windows.results.front().first, comm::Ok);
    EXPECT_FALSE(state.comm.Motions.anyOwed());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

}  // namespace
}  // namespace kel::test

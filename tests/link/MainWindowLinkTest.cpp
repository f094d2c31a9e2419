// The main window on a simulated controller: what its commands put on the wire.
#include "ControllerDefaults.h"
#include "ControllerLinkFixture.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DriveReads.h"
#include "DriveTestSupport.h"
#include "DriveTransfers.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "PortGate.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "QtTransferScreens.h"
#include "SavedProjectFile.h"
#include "TransferTargetChoice.h"
#include "WidgetTestSupport.h"

#include <QComboBox>
#include <QFile>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include <optional>

namespace kel::test {

// Adds nothing to the controller link fixture, so each test below works with that fixture's state,
// link, simulated windows and prompt recorder.
class MainWindowLink : public ControllerLink {};

TEST_F(MainWindowLink, CommandLinesGoOutOnTheOpenPortOnly)
{
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);  // answers the link's windows without a screen

    w.sendCommand("PW1234");  // port closed: nothing is sent, nothing is said
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(OpenPort());
    w.sendCommand("PW1234");
    // ReadExactly compares everything the simulated controller has received, so this also shows
    // the typed line goes out once, with a carriage return added and nothing around it.
    EXPECT_TRUE(ReadExactly(sim, "PW1234\r"));

    // Inside another exchange the line does not go out, now or later.
    sim.ClearReceived();
    {
        // The hold marks the link busy for the length of the block, as a transfer would; the
        // command given under it is dropped rather than queued, which the empty read after the
        // block checks.
        const LinkHold transfer(state.comm);
        w.sendCommand("PW5678");
    }
    EXPECT_TRUE(ReadExactly(sim, ""));

    // Closing the program closes the port, holding the link as any exchange does.
    const int unheld = UnheldPortUses();
    w.close();
    EXPECT_FALSE(link->IsOpen());
    EXPECT_EQ(UnheldPortUses(), unheld);
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(MainWindowLink, SetupPasswordOpensThePortItsLineNeeds)
{
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    ASSERT_FALSE(link->IsOpen());  // no exchange has opened it yet

    bool closed = false;
    // The handler runs when the password dialog comes up modally: it types a password and presses
    // send, then notes whether sending closed the dialog, and rejects it if not, so the modal loop
    // always ends and the test cannot hang.
    WhenModalShows([&](QWidget& dialog) {
        Child<QLineEdit>(dialog, "txtOperPass")->setText("12");
        Child<QPushButton>(dialog, "cmdSendPass")->click();
        closed = !dialog.isVisible();
        if (!closed)
            static_cast<QDialog&>(dialog).reject();
    });
    w.findAction("mnuPasswrod")->trigger();
    EXPECT_TRUE(closed);
    // The whole received stream must be this one line, so the password menu sends nothing else
    // when it opens the port.
    EXPECT_TRUE(ReadExactly(sim, "1PW12,\r"));
    EXPECT_TRUE(link->IsOpen());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainWindowLink, TheTerminalOpensCentredOverTheMainWindow)
{
    sim::ControllerSim& sim = AddController(1, 1);
    sim.SetStatus("SS", 0x0001);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    // A fixed size and place for the main window give a known centre to compare the terminal's
    // centre against.
    w.setGeometry(300, 200, 700, 500);
    w.show();
    w.findAction("mnuTerminal")->trigger();
    QWidget* terminal = nullptr;
    // The terminal is searched for among the top-level widgets by object name, because it opens as
    // a separate window and not as a child of the main window.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "fmTerminal" && top->isVisible())
            terminal = top;
    }
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->parentWidget(), nullptr);  // a window of its own
    const QPoint offset = terminal->frameGeometry().center() - w.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 3) << offset.x();  // a frame's width or so
    EXPECT_LE(std::abs(offset.y()), 3) << offset.y();
    terminal->close();
    w.close();
}

class MainWindowTransfers : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        // A fixed clock makes any date written into the saved project the same on every save, so
        // two Saved() results can be compared byte for byte.
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        ResetProject(state);
        QString type = "V5150";
        std::int16_t axes = 0;
        ApplyControllerDefaults(type, state.project.SetupParameterTable, type, axes);
        state.project.ControllerType = type;
        state.project.AxisCount = axes;
        state.project.FirmwareRevision = "*2.10A ";
        state.project.ProgramTexts[0] = "[Home] MV 100\r\nGO";
        // The last program slot is filled as well as the first, so the round trip covers both ends
        // of the program array; slot 399 goes out as program 400, as the download check below
        // shows.
        state.project.ProgramTexts[399] = "JA 2";
        state.link.TxDelay = 1;
    }

    // Writes the project to a file in the test directory and returns its bytes, the form in which
    // a project before and after a round trip is compared.
    QByteArray Saved() { return SavedProjectFile(state, dir.filePath("project.kel")); }

    // Set by the tests that need the program folder pointed at the test directory, and kept here
    // so it lasts until the fixture ends.
    std::unique_ptr<ProgramFolderFor> folder;
};

TEST_F(MainWindowTransfers, AProjectSentFromTheMenuComesBackTheSame)
{
    folder = std::make_unique<ProgramFolderFor>(dir.path());
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    // The target dialog is replaced by a direct choice of the unit, so no modal window asks where
    // the transfer goes.
    w.transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
    w.updateMenu();

    // Taken before sending: after the retrieve, the project saved again must give exactly these
    // bytes.
    const QByteArray sent = Saved();
    w.findAction("mnuSendAll")->trigger();
    EXPECT_EQ(state.comm.TransferStatus, 0);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(sim.WaitForReceived([](const QByteArray& r) { return r.endsWith("01EX\r"); }));
    EXPECT_TRUE(sim.Download().contains("1PR:400 JA 2 1EP"));

    // Clearing a program that was sent makes the retrieve's effect visible: the text can only be
    // back if it came from the unit.
    state.project.ProgramTexts[399].clear();
    state.project.ProjectModified = false;
    w.findAction("receive all")->trigger();
    EXPECT_FALSE(state.windows.DialogCancelled);
    EXPECT_EQ(state.project.ProgramTexts[399], "JA 2");
    EXPECT_EQ(Saved(), sent);
    // One prompt over both transfers together, the overwrite question asked by the send.
    ASSERT_EQ(prompts.shown.size(), 1u);  // the overwrite question only
}

TEST_F(MainWindowTransfers, ProgramsAndRunOpenTheProgramWindowsNotTheStoredMoveOnes)
{
    AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    w.show();
    // Lists the object names of the area's child windows in order, to show which windows exist and
    // that none is doubled.
    const auto names = [&w] {
        QStringList n;
        for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
            n << sub->widget()->objectName();
        return n;
    };
    w.findAction("mnuPrograms")->trigger();
    // A second command for the same editor must bring the open one forward, not add another child
    // window.
    w.findAction("edit program")->trigger();  // the toolbar's: the same window to the front
    EXPECT_EQ(names(), QStringList{"fmProgEditor"});
    w.findAction("mnuProgram")->trigger();
    EXPECT_EQ(names(), (QStringList{"fmProgEditor", "fmRun"}));
}

TEST_F(MainWindowTransfers, FirmwareGoesIntoTheControllerFromTheMenu)
{
    folder = std::make_unique<ProgramFolderFor>(dir.path());
    sim::ControllerSim& sim = AddController(1, 1);
    // The simulated unit accepts a firmware load and reports itself ready without delay, so the
    // load does not wait.
    sim.WithEngine([](sim::ControllerEngine& e) {
        e.SetFlashCapable(true);
        e.SetFlashReadyDelay(std::chrono::milliseconds(0));
    });
    state.project.ControllerType = "Calyra";
    state.link.BaudRate = "9600";
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    const QByteArray firmware("\x10\x20@\xff\r", 5);
    const QString path = dir.filePath("new.csd");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(firmware);
    }
    // The warning screen is replaced by one that answers with its own argument, and the file
    // picker returns the prepared path, so no dialog blocks the load.
    w.transferScreens()->flashWarning = [](bool keyChords) { return keyChords; };
    w.transferScreens()->firmwareFile = [&](const QString&, const QString&) { return path; };

    // The progress window comes up as a child window of the main window's area, and goes; the
    // child window the user was in stays the active one, its field keeps the focus.
    w.show();
    w.activateWindow();
    // The main window must really be active, or the focus widget taken below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.findAction("mnuPrograms")->trigger();
    QMdiSubWindow* editor = w.mdiArea()->activeSubWindow();
    ASSERT_NE(editor, nullptr);
    // QPointer clears itself if its widget is deleted, so a destroyed field fails the comparison
    // instead of leaving a dangling pointer.
    const QPointer<QWidget> field = QApplication::focusWidget();
    ASSERT_TRUE(field && editor->isAncestorOf(field));
    QPointer<QMdiSubWindow> activeDuringLoad;
    QPointer<QWidget> focusDuringLoad;
    bool progressSeen = false;
    // The 1 ms timer can only fire while the load, running inside trigger(), processes events; it
    // records the active child window and focus at the first moment the progress window is
    // visible.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = w.mdiArea()->findChild<QWidget*>("fmProgressBar");
        if (progressSeen || !progress || !progress->isVisible())
            return;
        progressSeen = true;
        activeDuringLoad = w.mdiArea()->activeSubWindow();
        focusDuringLoad = QApplication::focusWidget();
    });
    watch.start();
    bool progressInTheArea = false;
    // Catches the progress window being activated inside the main window's area under the title it
    // shows while loading.
    QObject::connect(w.mdiArea(), &QMdiArea::subWindowActivated, [&](QMdiSubWindow* sub) {
        if (sub && sub->widget() && sub->widget()->objectName() == "fmProgressBar"
            && sub->widget()->windowTitle() == "Loading...")
            progressInTheArea = true;
    });
    w.findAction("mnuFLASH")->trigger();
    watch.stop();
    EXPECT_TRUE(progressInTheArea);
    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(activeDuringLoad, editor);
    EXPECT_EQ(focusDuringLoad, field);
    // Child windows closed with deleteLater stay in the list until deferred deletions run, so
    // those are flushed before the list is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.mdiArea()->subWindowList(), QList<QMdiSubWindow*>{editor});
    QByteArray loaded;
    sim.WithEngine([&](sim::ControllerEngine& e) { loaded = e.FlashBytes(); });
    EXPECT_EQ(loaded, "@" + firmware + QByteArray("\x03\xff\xff\xff", 4));
    // The flash warning is the one prompt of the whole load.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "FLASH Download Warning");
    EXPECT_TRUE(state.project.NotDownloaded);
    EXPECT_EQ(w.statusText(), "Kel");
}

class MainWindowDriveTransfers : public DriveLinkFixture {
protected:
    void SetUp() override
    {
        DriveLinkFixture::SetUp();
        folder = std::make_unique<ProgramFolderFor>(dir.path());
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        SetTravixDefaults(state.drive);
        DriveSetup& s = state.drive.setup;
        s.OperatingCurrent = 2;
        s.RatedCurrent = 3;
        s.SaturationCurrent = 1.5;
        s.JogVelHigh = 4;
        s.MotorName = "KM-23";
        state.project.DriveProjectName = "Press";
        // Runs last, after the setup fields above have their values.
        FillDriveParamTable(state.drive);
    }

    QByteArray Saved() { return SavedProjectFile(state, dir.filePath("project.kel")); }

    // Picks a location in the Keypad's "Select Project Name" dialog when it comes up.
    void PickLocation(int index)
    {
        WhenModalShows([index](QWidget& dialog) {
            auto* list = Child<QComboBox>(dialog, "cboPrjNumber");
            list->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so
            // the test emits it itself for whatever is connected to it.
            emit list->activated(index);
            Child<QPushButton>(dialog, "cmdOK")->click();
        });
    }

    std::unique_ptr<ProgramFolderFor> folder;
};

TEST_F(MainWindowDriveTransfers, ADriveProjectGoesToTheDriveAndComesBack)
{
    auto& drive = AddDrive();
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    state.project.ControllerType = "Travix - Orvane";
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    SetProjectFileName(state, "press.kel");
    // The revisions come back from the drive.
    {
        const LinkHold hold(state.comm);  // the test's own reads
        // The revisions read here go into the project before the snapshot, so the snapshot already
        // holds what the retrieve brings back from the drive.
        state.project.FirmwareRevision = ReadFirmwareRevision(*port);
        SplitBoardRevisions(ReadBoardRevisions(*port), state.project.IOBoardRevision,
                            state.project.AmpBoardRevision);
    }
    const QByteArray sent = Saved();

    w.findAction("send all")->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");
    EXPECT_FALSE(state.comm.CommBusy);

    // Changed after the send so the retrieve has to restore it; the equal saved bytes below show
    // it did.
    state.drive.setup.JogVelHigh = 9;
    state.project.ProjectModified = false;
    w.findAction("mnuRetrieveAll")->trigger();
    EXPECT_FALSE(state.windows.DialogCancelled);
    // The retrieve keeps the project's file name.
    EXPECT_EQ(state.project.ProjectFileName, "press.kel");
    EXPECT_EQ(Saved(), sent);
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(MainWindowDriveTransfers, WithTheKeypadOnTheLineTheProjectGoesToTheChosenLocation)
{
    auto& keypad = AddKeypad();
    keypad.SetProjectNames({"A", "B", "C"});
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    SetProjectFileName(state, "press.kel");
    const QByteArray sent = Saved();

    PickLocation(2);
    w.findAction("mnuSendAll")->trigger();
    // The location picked in the dialog is the one the Keypad was asked to go to for the send.
    EXPECT_EQ(keypad.SelectedLocation(), 2);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");

    state.drive.setup.MotorName = "KM-99";
    state.project.ProjectModified = false;
    PickLocation(2);
    w.findAction("receive all")->trigger();
    EXPECT_EQ(keypad.SelectedLocation(), 130);
    EXPECT_FALSE(state.windows.DialogCancelled);
    // A project retrieved from the Keypad carries the not-downloaded mark.
    EXPECT_TRUE(state.project.NotDownloaded);
    EXPECT_EQ(Saved(), sent);
    EXPECT_FALSE(state.comm.CommBusy);
}

// Send All and Retrieve All pressed while another exchange holds the link wait as codes 3 and 4;
// with the Keypad on the line, the one that runs later still goes to the Keypad.
TEST_F(MainWindowDriveTransfers, ADeferredTransferWithTheKeypadOnTheLineGoesToTheKeypad)
{
    // One case per menu item: the pending code a held link leaves, the location the Keypad ends
    // at, and the last prompt text, or null where it is not checked.
    const struct {
        const char* item;
        int code;
        int location;  // where the Keypad was asked to go
        const char* lastText;
    } cases[] = {
        {"mnuSendAll", 3, 2, "Download finished successfully"},
        {"mnuRetrieveAll", 4, 130, nullptr},
    };
    auto& keypad = AddKeypad();
    keypad.SetProjectNames({"A", "B", "C"});
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    SetProjectFileName(state, "press.kel");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        prompts.shown.clear();
        keypad.ClearRequests();
        state.project.ProjectModified = false;
        // An optional hold lets the test end the other exchange in the middle of the loop with
        // reset, instead of at the end of the scope.
        std::optional<LinkHold> linkHeld(std::in_place, state.comm);  // another exchange holds the link
        w.findAction(QLatin1String(c.item))->trigger();
        // With the link held, triggering only records the pending code; the Keypad gets no request
        // until the link is free.
        EXPECT_EQ(state.comm.PendingAction, c.code);
        EXPECT_TRUE(keypad.Requests().empty());
        linkHeld.reset();
        PickLocation(2);
        // Runs the pending transfer as the request timer would; PickLocation was set just before,
        // so the location dialog the deferred transfer opens gets its answer.
        w.requests().tick();  // the timer's first tick with the link free
        EXPECT_EQ(keypad.SelectedLocation(), c.location);
        // No prompt of any kind may say the transfer went to the wrong target.
        for (const RecordedPrompt& p : prompts.shown)
            EXPECT_NE(p.title, "Wrong Target") << p.text.toStdString();
        if (c.lastText) {
            ASSERT_FALSE(prompts.shown.empty());
            EXPECT_EQ(prompts.shown.back().text, c.lastText);
        }
        EXPECT_FALSE(state.comm.CommBusy);
        // Once the deferred transfer has run, no code is left pending for the next case.
        EXPECT_EQ(state.comm.PendingAction, 0);
    }
}

}  // namespace kel::test

// Walks through the main window as a new user of a Travix project would, menus and buttons only,
// against the simulated drive: setting the axis up, saving and reopening it, and using every drive
// command once. The details are tested elsewhere; these look for the pieces that do not join up.
#include "DriveAxisSetupWindow.h"
#include "DriveInformationWindow.h"
#include "DriveIoSetupWindow.h"
#include "DirectParameterWindow.h"
#include "DriveStatusWindow.h"
#include "FaultHistoryWindow.h"
#include "JogWindow.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "QuellixValueDialog.h"
#include "RunMoveWindow.h"
#include "StoredMoveSetupWindow.h"
#include "TabWidgetPages.h"
#include "WaveformTuningDialog.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>

using namespace kel;
using namespace kel::test;

namespace {

class UserWalk : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        savePath = dir.filePath(QStringLiteral("walk.kel"));
        SetSmallMotor(state.drive.setup);
        state.project.ProjectModified = false;
    }

    MainWindow& Open()
    {
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->saveFileDialog = [this](const QString&) { return savePath; };
        window->openFileDialog = [this] { return savePath; };
        window->resize(1000, 700);
        window->show();
        window->updateMenu();
        return *window;
    }

    DriveAxisSetupWindow* Axis() const
    {
        return dynamic_cast<DriveAxisSetupWindow*>(state.windows.registry.find(WindowKind::Axis));
    }

    // The page of a control to the front, as the user must bring it to reach the control.
    static void ShowPageOf(DriveAxisSetupWindow& w, QWidget* control)
    {
        for (int page = 0; page < w.tabs().count(); ++page)
            if (w.tabs().widget(page)->isAncestorOf(control) && w.tabs().currentIndex() != page)
                ClickTab(w, page);
    }

    static void Leave(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }

    static void TypeInto(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    static int VisibleTopLevels()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible();
        return n;
    }

    static void Settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    int Writes(const sim::DriveSim& drive, int object) const
    {
        int n = 0;
        for (const sim::SimRequest& r : drive.Requests())
            n += !r.Read && r.Object == object;
        return n;
    }

    // The setup as a fresh program reads it from the file.
    DriveSetup ReadBack() const
    {
        AppState fresh;
        FakePrompts quiet;
        fresh.setPrompts(&quiet);
        fresh.project.ControllerType = state.project.ControllerType;
        fresh.project.ControllerFamily = kFamilyTravix;
        FillDriveParamTable(fresh.drive);
        SetTravixDefaults(fresh.drive);
        EXPECT_TRUE(OpenProjectFile(fresh, savePath));
        return fresh.drive.setup;
    }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

}  // namespace

// ---- a new Travix project set up, saved and reopened -------------------------------------------

TEST_F(UserWalk, AxisAndIoSetupReachTheFileAndComeBack)
{
    // File > New Project: the wizard's Travix pages with their first choices, Accept, and the
    // project builder closed (no drive yet).
    state.project.ControllerType.clear();
    state.project.ControllerFamily = kFamilyNone;
    Open();
    QStringList seen;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!seen.isEmpty() && seen.back() == modal->objectName()))
            return;
        seen << modal->objectName();
        const auto click = [modal](const char* name) {
            auto* b = Child<QAbstractButton>(*modal, name);
            if (b)
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        };
        if (modal->objectName() == "frmWizard") {
            click("radioController14");
            click("cmdNav3");
            auto* motors = Child<QComboBox>(*modal, "cboWMType");
            ASSERT_TRUE(motors && motors->count() > 1);
            motors->setCurrentIndex(1);
            emit motors->activated(1);
            for (int page = 0; page < 4; ++page)  // mechanics, resolution, I/O, summary
                click("cmdNav3");
            auto* summary = Child<QWidget>(*modal, "fraStep28");
            EXPECT_TRUE(summary && summary->isVisible());
            click("cmdNav4");
        } else if (modal->objectName() == "frmTravixFinish") {
            click("cmdNav1");
        } else {
            modal->close();
        }
    });
    answer.start();
    Trigger("mnuFileItem0");
    answer.stop();
    EXPECT_EQ(seen, (QStringList{"frmWizard", "frmTravixFinish"}));
    ASSERT_EQ(state.project.ControllerType, "Travix");
    window->updateMenu();

    DriveSetup& s = state.drive.setup;
    Trigger("mnuAxis");
    DriveAxisSetupWindow* axis = Axis();
    ASSERT_NE(axis, nullptr);
    const double inertia = s.TotalInertia;
    const std::int32_t gain = s.RecSmoothingGain;
    ASSERT_GT(gain, 0);

    // Every page the user can see (no drive is asked: the Quellix page has its own walk).
    int visible = 0;
    for (int page = 0; page < axis->tabs().count(); ++page) {
        if (!axis->tabs().isTabVisible(page) || page == axis_page::Quellix)
            continue;
        ++visible;
        ClickTab(*axis, page);
        EXPECT_EQ(axis->tabs().currentIndex(), page);
    }
    EXPECT_EQ(visible, 4);

    // The resolution question: 150 is corrected to the next valid value.
    auto* resolutionList = axis->findChild<QComboBox*>("dbcboStepRes");
    ASSERT_NE(resolutionList, nullptr);
    ShowPageOf(*axis, resolutionList);
    prompts.shown.clear();
    prompts.plan(PromptAnswer::Yes);
    TypeInto(resolutionList->lineEdit(), QStringLiteral("150"));
    Leave(resolutionList);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "Setup Error");
    EXPECT_NE(s.StepResolution, 150);
    const std::int32_t resolution = s.StepResolution;

    // A mechanics change through its dialog: a load that adds inertia rescales the gains.
    auto* mechanics = axis->findChild<QPushButton*>("Command1");
    ASSERT_NE(mechanics, nullptr);
    ShowPageOf(*axis, mechanics);
    WhenModalShows([](QWidget& dialog) {
        auto* load = Child<QLineEdit>(dialog, "txtLoadMass");
        if (load) {
            load->selectAll();
            QTest::keyClicks(load, QStringLiteral("4"));
            QTest::keyClick(load, Qt::Key_Return);
        }
        Child<QPushButton>(dialog, "cmdOK")->click();
    });
    mechanics->click();
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_GT(s.TotalInertia, inertia);
    EXPECT_EQ(s.RecSmoothingGain, std::nearbyint(gain * std::sqrt(inertia / s.TotalInertia)));
    EXPECT_EQ(s.SmoothingGain, s.RecSmoothingGain);
    const DriveSetup chosen = s;

    // OK marks the caption: the drive does not have this setup.
    axis->findChild<QPushButton*>("AxisMnuOK")->click();
    Settle();
    EXPECT_EQ(Axis(), nullptr);
    EXPECT_TRUE(window->windowTitle().endsWith(kNotDownloadedMark)) << window->windowTitle().toStdString();

    // File > Save As, then the values lost and File > Open brings them back.
    Trigger("mnuFileItem3");
    ASSERT_TRUE(QFile::exists(savePath));
    EXPECT_TRUE(window->windowTitle().contains(savePath));
    SetTravixDefaults(state.drive);
    state.project.ProjectModified = false;
    ASSERT_NE(s.StepResolution, chosen.StepResolution);
    // Losing them is a change of the project: the save question comes, and No drops it.
    prompts.shown.clear();
    prompts.plan(PromptAnswer::No);
    Trigger("mnuFileItem1");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown[0].text, "Do you want to save " + savePath + " before continuing?");
    EXPECT_EQ(s.StepResolution, resolution);
    EXPECT_EQ(s.TotalInertia, chosen.TotalInertia);
    EXPECT_EQ(s.SmoothingGain, chosen.SmoothingGain);
    EXPECT_EQ(s.GearRatioMotorRevs, chosen.GearRatioMotorRevs);
    EXPECT_EQ(s.MoveUnit, chosen.MoveUnit);
    Trigger("mnuAxis");
    ASSERT_NE(Axis(), nullptr);
    EXPECT_EQ(Axis()->findChild<QComboBox*>("dbcboStepRes")->currentText(), QString::number(resolution));
    Axis()->findChild<QPushButton*>("AxisMnuCancel")->click();
    Settle();

    // Setup > I/O, OK, Save: the lines are in the file.
    Trigger("mnuIO");
    auto* io = dynamic_cast<DriveIoSetupWindow*>(state.windows.registry.find(WindowKind::IO));
    ASSERT_NE(io, nullptr);
    io->inputList(0).setCurrentIndex(1);  // Jog +
    io->inputList(1).setCurrentIndex(2);  // Jog -
    io->inputList(3).setCurrentIndex(8);  // Warm Boot
    io->inputButton(3).click();
    io->outputList().setCurrentIndex(1);  // In Motion
    io->outputButton().click();
    io->findChild<QPushButton*>("cmdOK")->click();
    Settle();
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::IO));
    const DriveSetup withIo = s;
    EXPECT_NE(withIo.InputDefinitions, chosen.InputDefinitions);
    Trigger("mnuFileItem2");
    const DriveSetup read = ReadBack();
    EXPECT_EQ(read.InputDefinitions, withIo.InputDefinitions);
    EXPECT_EQ(read.InputPolarity, withIo.InputPolarity);
    EXPECT_EQ(read.OutputDefinition, withIo.OutputDefinition);
    EXPECT_EQ(read.OutputPolarity, withIo.OutputPolarity);
    EXPECT_EQ(read.StepResolution, resolution);
}

TEST_F(UserWalk, TheQuellixPageReadsWritesAndRunsItsTestOnTheDrive)
{
    auto& drive = AddDrive();
    drive.SetValue(28, 0xFFFF);                    // H1 -1
    drive.SetValue(29, 5);                         // H2 5
    drive.SetValue(40, (0xFF01LL << 16) | 40000);  // M1 40000, M2 -255
    drive.SetValue(35, (75LL << 16) | 2457);       // L1 2457, L2 75
    state.drive.setup.StepResolution = 10000;
    state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
    Open();
    Trigger("mnuAxis");
    DriveAxisSetupWindow* axis = Axis();
    ASSERT_NE(axis, nullptr);
    ClickTab(*axis, axis_page::Quellix);
    ASSERT_EQ(axis->tabs().currentIndex(), axis_page::Quellix);
    EXPECT_EQ(axis->findChild<QLineEdit*>("txtA0")->text(), "-1");
    EXPECT_EQ(axis->findChild<QLineEdit*>("txtA1")->text(), "40000");
    EXPECT_FALSE(state.comm.CommBusy);

    drive.ClearRequests();
    axis->findChild<QPushButton*>("cmdRun0")->click();
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 49151}));
    auto* h1 = axis->findChild<QSlider*>("sldOffsetA");
    ASSERT_TRUE(h1->isEnabled());
    h1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    h1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(drive.Value(28), state.drive.setup.Component1A);
    EXPECT_GT(Writes(drive, 28), 0);

    // Leaving the page stops the motor; OK keeps the tuned value.
    ClickTab(*axis, axis_page::Advanced);
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    const std::int32_t tuned = state.drive.setup.Component1A;
    axis->findChild<QPushButton*>("AxisMnuOK")->click();
    Settle();
    EXPECT_EQ(Axis(), nullptr);
    EXPECT_EQ(state.drive.setup.Component1A, tuned);
    EXPECT_FALSE(state.comm.CommBusy);
    // The drive keeps it (the project file holds no Quellix components).
    EXPECT_EQ(static_cast<std::int16_t>(drive.Value(28)), tuned);
}

// ---- every drive command once ------------------------------------------------------------------

TEST_F(UserWalk, EveryDriveCommandAgainstTheDrive)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    drive.SetValue(107, 3);       // power cycles
    drive.SetValue(114, 0x0207);  // firmware
    drive.SetValue(116, 0x20);    // the stored-move option
    state.project.ControllerType = "Travix - Orvane";
    state.drive.setup.MotorName = "K17H036";
    Open();

    // Edit > Stored Move: an edit, OK, and Save As keeps it.
    Trigger("mnuPrograms");
    auto* moves = Sub<StoredMoveSetupWindow>();
    ASSERT_NE(moves, nullptr);
    auto* distance = moves->findChild<QLineEdit*>("txtPosition4");
    ASSERT_NE(distance, nullptr);
    distance->setFocus();
    TypeInto(distance, QStringLiteral("9"));
    Leave(distance);
    moves->findChild<QPushButton*>("cmdOK")->click();
    Settle();
    EXPECT_DOUBLE_EQ(state.drive.moves.ProjectMoveDistances[4], 9);
    Trigger("mnuFileItem3");
    ASSERT_TRUE(QFile::exists(savePath));
    state.drive.moves.ProjectMoveDistances[4] = 0;
    state.project.ProjectModified = false;
    prompts.plan(PromptAnswer::No);  // the save question of the lost value
    Trigger("mnuFileItem1");
    EXPECT_DOUBLE_EQ(state.drive.moves.ProjectMoveDistances[4], 9);
    // Communications > Send All puts the moves into the drive.
    prompts.shown.clear();
    drive.ClearRequests();
    Trigger("mnuSendAll");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");
    EXPECT_EQ(Writes(drive, 68 + 4), 1);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    prompts.shown.clear();

    // View > Status: poll, zero the position, fault history, drive information, factory settings.
    Trigger("mnuViewPosition");
    auto* status = Sub<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    status->findChild<QPushButton*>("cmdPoll")->click();
    EXPECT_TRUE(status->isPolling());
    drive.ClearRequests();
    QTest::qWait(700);
    EXPECT_FALSE(drive.Requests().empty());
    status->findChild<QPushButton*>("cmdPoll")->click();
    EXPECT_FALSE(status->isPolling());
    drive.SetValue(113, 99);
    QTest::mouseClick(status->findChild<QLabel*>("lblDisPosition"), Qt::LeftButton);
    EXPECT_EQ(drive.Value(113), 0);

    status->findChild<QPushButton*>("cmdFaultHis")->click();
    auto* faults = Sub<FaultHistoryWindow>();
    ASSERT_NE(faults, nullptr);
    EXPECT_EQ(faults->findChild<QLabel*>("lblPowerCycle1")->text(), "3");

    status->findChild<QPushButton*>("cmdDriveInfo")->click();
    auto* info = Sub<DriveInformationWindow>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->findChild<QLabel*>("lblFirmwareInfo1")->text(), "v02.07");
    prompts.plan(PromptAnswer::Yes);
    info->findChild<QPushButton*>("DftCnfgBut")->click();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains("restore the factory default configuration"));
    EXPECT_FALSE(state.comm.CommBusy);
    prompts.shown.clear();

    // Direct parameters: Shift+Alt+D on the status window; write an object and read it back.
    QTest::keyClick(status, Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
    auto* direct = Sub<DirectParameterWindow>();
    ASSERT_NE(direct, nullptr);
    QTest::keyClicks(direct->findChild<QLineEdit*>("txtSVar0"), "39");
    QTest::keyClicks(direct->findChild<QLineEdit*>("txtSVar1"), "1");
    QTest::keyClicks(direct->findChild<QLineEdit*>("txtSVar2"), "77");
    direct->findChild<QPushButton*>("cmdSVar0")->click();
    EXPECT_EQ(drive.Value(39), 77);
    drive.SetValue(39, 55);
    direct->findChild<QLineEdit*>("txtSVar2")->clear();
    direct->findChild<QPushButton*>("cmdSVar1")->click();
    EXPECT_EQ(direct->findChild<QLineEdit*>("txtSVar2")->text(), "55");
    window->unloadOpenForms();
    Settle();
    QTest::qWait(20);
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());

    // Run > Stored Move runs a move; Run > Jog jogs while the button is held.
    LoadDrive(drive, state.drive.setup);
    Trigger("mnuProgram");
    auto* run = Sub<RunMoveWindow>();
    ASSERT_NE(run, nullptr);
    drive.ClearRequests();
    run->findChild<QPushButton*>("cmdRunMove2")->click();
    EXPECT_EQ(Writes(drive, 75), 1);
    Trigger("mnuJog");
    auto* jog = Sub<JogWindow>();
    ASSERT_NE(jog, nullptr);
    drive.ClearRequests();
    QTest::mousePress(jog->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
    // The jog speed goes out without waiting for an answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Writes(drive, 31) == 1; }, 2000));
    QTest::mouseRelease(jog->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Writes(drive, 31) == 2; }, 2000));
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    window->unloadOpenForms();
    Settle();
    QTest::qWait(20);

    // Run > Probe Motor to its final box.
    prompts.shown.clear();
    Trigger("mnuProbeMotor");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Motor probe finished successfully");
    EXPECT_FALSE(state.comm.CommBusy);

    // Communications > Project Update with its tuning windows: the Quellix values and the waveform.
    QStringList shown;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* q = qobject_cast<QuellixValueDialog*>(modal)) {
            shown << q->objectName();
            Child<QPushButton>(*q, "cmdOK")->click();
        } else if (auto* w = qobject_cast<WaveformTuningDialog*>(modal)) {
            shown << w->objectName();
            Child<QPushButton>(*w, "cmdWWfmClose")->click();
        }
    });
    answer.start();
    prompts.shown.clear();
    Trigger("mnuProjectUpdate");
    answer.stop();
    EXPECT_EQ(shown, (QStringList{"frmSetupOffset", "frmWaveformAdjust"}));
    // The Quellix dialog writes M and L, the waveform window reads the four components.
    std::vector<int> tuning;
    for (const sim::SimRequest& r : drive.Requests())
        if (r.Object == 28 || r.Object == 29 || r.Object == 35 || r.Object == 40)
            tuning.push_back(r.Read ? -r.Object : r.Object);
    ASSERT_GE(tuning.size(), 6u);
    EXPECT_EQ(std::vector<int>(tuning.end() - 6, tuning.end()), (std::vector<int>{40, 35, -28, -29, -40, -35}));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "Finished Successfully") << prompts.shown.back().text.toStdString();
    EXPECT_FALSE(state.comm.CommBusy);

    // Communications > Retrieve All takes the drive's setup, and Setup > Axis shows it.
    DriveSetup held = state.drive.setup;
    held.StepResolution = 10000;
    LoadDrive(drive, held);
    prompts.shown.clear();
    // The project changed since the save (Project Update): the save question comes first.
    prompts.plan(PromptAnswer::No);
    Trigger("mnuRetrieveAll");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown[0].text, "Do you want to save " + savePath + " before continuing?");
    prompts.shown.clear();
    EXPECT_EQ(state.drive.setup.StepResolution, 10000);
    EXPECT_FALSE(state.comm.CommBusy);
    Trigger("mnuAxis");
    ASSERT_NE(Axis(), nullptr);
    auto* resolutionList = Axis()->findChild<QComboBox*>("dbcboStepRes");
    EXPECT_EQ(resolutionList->currentText(), "10,000");
    ShowPageOf(*Axis(), resolutionList);
    resolutionList->setFocus();
    Leave(resolutionList);
    // Leaving the field as shown keeps the value and asks nothing.
    EXPECT_EQ(state.drive.setup.StepResolution, 10000);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    Axis()->findChild<QPushButton*>("AxisMnuCancel")->click();
    Settle();
}

// ---- no menu item of a Travix project is dead ---------------------------------------------------

TEST_F(UserWalk, EveryEnabledMenuItemAnswers)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    Open();
    int fileDialogs = 0;
    window->saveFileDialog = [&](const QString&) {
        ++fileDialogs;
        return QString();
    };
    window->openFileDialog = [&] {
        ++fileDialogs;
        return QString();
    };
    // Items that act on the focused field, or end the program; Command Help does nothing for a
    // Travix project.
    const QStringList quiet = {"mnuCopy",      "mnuCut",        "mnuPaste",       "mnuSelectAll",
                               "mnuEditClear", "mnuFileItem10", "mnuHelpCommand", "help"};
    // The connection result window, which the fixture's link windows do not show.
    struct Results : LinkWindows {
        int shown = 0;
        void ShowConnectionResult(std::int16_t, const QString&) override { ++shown; }
    } linkResults;
    link->SetWindows(&linkResults);
    QStringList modals;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modals << modal->objectName();
            modal->close();
        }
    });
    closer.start();
    QStringList dead;
    // The menus' items, then the toolbar's buttons.
    std::vector<QList<QAction*>> groups;
    for (QAction* menu : window->menuBar()->actions())
        if (menu->menu())
            groups.push_back(menu->menu()->actions());
    auto* toolbar = window->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(toolbar, nullptr);
    groups.push_back(toolbar->actions());
    for (const QList<QAction*>& group : groups) {
        for (QAction* a : group) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || quiet.contains(a->objectName())
                || a->objectName().startsWith("mnuFileArray"))
                continue;
            SCOPED_TRACE(a->objectName().toStdString());
            // Each item on the Travix project, whatever the one before did to it.
            state.project.ControllerType = "Travix";
            state.project.ControllerFamily = kFamilyTravix;
            state.project.ProjectModified = false;
            state.project.ProjectFileName = savePath;  // File > Save writes here, not into the working folder
            QFile::remove(savePath);
            window->unloadOpenForms();
            Settle();
            QTest::qWait(20);
            modals.clear();
            prompts.shown.clear();
            drive.ClearRequests();
            const int dialogsBefore = fileDialogs;
            const QString title = window->windowTitle();
            const int topLevels = VisibleTopLevels();
            const int results = linkResults.shown;
            a->trigger();
            QTest::qWait(30);
            const bool answered = !window->mdiArea()->subWindowList().isEmpty() || !modals.isEmpty()
                || !prompts.shown.empty() || !drive.Requests().empty() || fileDialogs != dialogsBefore
                || window->windowTitle() != title || VisibleTopLevels() != topLevels || linkResults.shown != results
                || QFile::exists(savePath);
            if (!answered)
                dead << a->objectName();
            EXPECT_FALSE(state.comm.CommBusy);
        }
    }
    closer.stop();
    link->SetWindows(&windows);
    EXPECT_TRUE(dead.isEmpty()) << dead.join(' ').toStdString();
}

// ---- the keys that close the status windows ----------------------------------------------------

// Ctrl+F4 closes a child window as its close box does, wherever the focus is inside it; Escape
// presses a Close button and leaves a window without one (the fault history) open.
TEST_F(UserWalk, CtrlF4ClosesEveryStatusWindowAndEscapeTheOnesWithAClose)
{
    AddDrive().SetValue(107, 3);
    Open();
    QApplication::setActiveWindow(window.get());
    Trigger("mnuViewPosition");
    auto* status = Sub<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    // The key goes where the user's keys go: to the focused widget, which is inside the window.
    const auto press = [](QWidget* inside, Qt::Key key, Qt::KeyboardModifiers mods) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(focus == inside || inside->isAncestorOf(focus)) << focus->metaObject()->className();
        QTest::keyClick(focus, key, mods);
        QTest::qWait(0);
        Settle();
    };

    status->findChild<QPushButton*>("cmdFaultHis")->click();
    QPointer<FaultHistoryWindow> faults = Sub<FaultHistoryWindow>();
    ASSERT_FALSE(faults.isNull());
    QPointer<QWidget> faultsFrame = faults->frame();
    press(faultsFrame, Qt::Key_Escape, Qt::NoModifier);
    ASSERT_FALSE(faults.isNull());
    EXPECT_TRUE(faults->isVisible());
    press(faultsFrame, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(faults.isNull());

    status->findChild<QPushButton*>("cmdDriveInfo")->click();
    QPointer<DriveInformationWindow> info = Sub<DriveInformationWindow>();
    ASSERT_FALSE(info.isNull());
    press(info->frame(), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(info.isNull());

    QPointer<DriveStatusWindow> open = status;
    press(status->frame(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

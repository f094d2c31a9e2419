// The main window's tuning windows, as Project Update and the project builder open them, over the
// main window's packet port to the simulated drive.
#include "DriveFixture.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "QuellixValueDialog.h"
#include "TravixBuilderDialog.h"
#include "WaveformTuningDialog.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace kel;
using namespace kel::test;

namespace {

class MainWindowTuning : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        state.drive.setup.Component2M1 = 7;
        state.drive.setup.Component3L2 = 9;
        FillDriveParamTable(state.drive);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
    }

    void TearDown() override
    {
        window.reset();
        DriveFixture::TearDown();
    }

    sim::DriveSim* drive = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTuning, NothingShowsWithoutALink)
{
    EXPECT_FALSE(window->runQuellixValueDialog());
    EXPECT_FALSE(window->runWaveformTuningDialog());
    EXPECT_TRUE(drive->Received().isEmpty());
}

TEST_F(MainWindowTuning, TheQuellixValuesGoOutOverTheMainWindowsPort)
{
    window->attachLink(*link);
    state.drive.UpdateStepOk = true;
    QWidget* parent = nullptr;
    WhenModalShows([&parent](QWidget& dialog) {
        parent = dialog.parentWidget();
        Child<QPushButton>(dialog, "cmdOK")->click();
    });
    EXPECT_TRUE(window->runQuellixValueDialog());
    EXPECT_EQ(parent, window.get());
    EXPECT_EQ(WireBytes(16).toHex(' '), (Packet({1, 40, 7, 0, 0, 0}) + Packet({1, 35, 0, 0, 9, 0})).toHex(' '));
    EXPECT_TRUE(state.drive.UpdateStepOk);
}

// Send waits for the drive with the events running: further clicks on Send and Cancel meanwhile
// neither start a second send inside the first nor end the dialog under it.
TEST_F(MainWindowTuning, ClicksDuringTheQuellixSendAreIgnored)
{
    window->attachLink(*link);
    int clicks = 0;
    WhenModalShows([&clicks](QWidget& dialog) {
        auto* again = new QTimer(&dialog);
        QObject::connect(again, &QTimer::timeout, &dialog, [&dialog, &clicks] {
            ++clicks;
            Child<QPushButton>(dialog, "cmdOK")->click();
            Child<QPushButton>(dialog, "cmdCancel")->click();
        });
        again->start(0);
        Child<QPushButton>(dialog, "cmdOK")->click();
        again->stop();
    });
    EXPECT_TRUE(window->runQuellixValueDialog());
    EXPECT_GT(clicks, 0);
    EXPECT_EQ(WireBytes(16).toHex(' '), (Packet({1, 40, 7, 0, 0, 0}) + Packet({1, 35, 0, 0, 9, 0})).toHex(' '));
    EXPECT_EQ(drive->Requests().size(), 2u);
}

TEST_F(MainWindowTuning, TheWaveformWindowReadsAndSetsTheResult)
{
    window->attachLink(*link);
    state.drive.UpdateStepOk = false;
    WhenModalShows([](QWidget& dialog) { Child<QPushButton>(dialog, "cmdWWfmClose")->click(); });
    EXPECT_TRUE(window->runWaveformTuningDialog());
    EXPECT_TRUE(state.drive.UpdateStepOk);
    EXPECT_EQ(ReadObjects(), (std::vector<int>{28, 29, 40, 35}));
}

TEST_F(MainWindowTuning, TheBuildersTuningStepOpensTheSameWindows)
{
    window->attachLink(*link);
    auto* builder = dynamic_cast<TravixProjectBuilder*>(window->projectBuilder);
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(builder->hooks.tuning, nullptr);
    QString shown;
    WhenModalShows([&shown](QWidget& dialog) {
        shown = dialog.objectName();
        Child<QPushButton>(dialog, "cmdOK")->click();
    });
    builder->hooks.tuning->showQuellixValues(nullptr);
    EXPECT_EQ(shown, "frmSetupOffset");
    EXPECT_EQ(WireBytes(16).toHex(' '), (Packet({1, 40, 7, 0, 0, 0}) + Packet({1, 35, 0, 0, 9, 0})).toHex(' '));

    drive->ClearReceived();
    drive->ClearRequests();
    WhenModalShows([&shown](QWidget& dialog) {
        shown = dialog.objectName();
        Child<QPushButton>(dialog, "cmdWWfmClose")->click();
    });
    builder->hooks.tuning->showWaveformTuning(nullptr);
    EXPECT_EQ(shown, "frmWaveformAdjust");
    EXPECT_EQ(ReadObjects(), (std::vector<int>{28, 29, 40, 35}));
}

// Project Update of a maker's motor through the real windows: the setup sent, the motor probed,
// the Quellix values sent, the question answered Yes, the waveform window read and finished.
TEST_F(MainWindowTuning, ProjectUpdateRunsBothWindows)
{
    QTemporaryDir library;
    const QDir root(library.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Step Motors/Maker")));
    QFile motor(root.filePath(QStringLiteral("Step Motors/Maker/M34.mdb")));
    ASSERT_TRUE(motor.open(QIODevice::WriteOnly));
    motor.close();
    const ProgramFolderFor folder(library.path());
    state.project.ControllerType = "Travix - Orvane";
    DriveSetup& setup = state.drive.setup;
    setup.MotorName = "M34";
    setup.OperatingCurrent = 2;
    setup.RatedCurrent = 3;
    setup.SaturationCurrent = 1.5;
    drive->WithEngine([](sim::DriveEngine& e) { e.SetProbeTime(std::chrono::milliseconds(0)); });
    ASSERT_EQ(WriteScratch(120, 2, 66), 0);  // "motor not probed" until the update probes it
    window->attachLink(*link);
    link->SetWindows(&windows);
    window->updateMenu();
    drive->ClearRequests();

    // Each window, as it comes up, is finished by its own button.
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
    window->findAction(QStringLiteral("mnuProjectUpdate"))->trigger();
    answer.stop();

    EXPECT_EQ(shown, (QStringList{"frmSetupOffset", "frmWaveformAdjust"}));
    std::vector<int> tuning;
    for (const sim::SimRequest& r : drive->Requests())
        if (r.Object == 28 || r.Object == 29 || r.Object == 35 || r.Object == 40)
            tuning.push_back(r.Read ? -r.Object : r.Object);
    // The download writes the four objects first; then the dialog's two writes and the window's
    // four reads.
    ASSERT_GE(tuning.size(), 6u);
    EXPECT_EQ(std::vector<int>(tuning.end() - 6, tuning.end()), (std::vector<int>{40, 35, -28, -29, -40, -35}));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "Finished Successfully");
    EXPECT_TRUE(state.drive.UpdateStepOk);
}

}  // namespace

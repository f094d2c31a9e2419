// The main window's tuning windows, as Project Update and the project builder open them, over the
// main window's packet port to the simulated drive.
#include "DriveFixture.h"
#include "MainWindow.h"
#include "QuellixValueDialog.h"
#include "TravixBuilderDialog.h"
#include "WaveformTuningDialog.h"
#include "WidgetTestSupport.h"

#include <QPushButton>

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

}  // namespace

// A dialog opened from the menus while the link is free runs as a modal loop inside its menu
// command. A request made in it while the status window's polling holds the link waits for the
// link alone: it runs once a poll lets the link go, from the dialog still up.
#include "DriveStatusWindow.h"
#include "MainWindowFixture.h"
#include "ProgramFolderFor.h"
#include "WidgetTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

// The connection test's result window, which the fixture's link windows do not show.
struct ConnectionResults : LinkWindows {
    std::vector<std::pair<std::int16_t, QString>> shown;
    void ShowConnectionResult(std::int16_t result, const QString& unit) override { shown.emplace_back(result, unit); }
};

class MenuDialogDuringPoll : public MainWindowFixture {};

}  // namespace

TEST_F(MenuDialogDuringPoll, TestConnectionPressedWhilePollingHoldsTheLinkRunsOnceThePollLetsGo)
{
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(QStringLiteral(KEL_PROGRAM_DATA_DIR));
    sim::DriveSim& drive = AddDrive();
    window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
    window->attachLink(*link);
    ConnectionResults results;
    link->SetWindows(&results);
    window->resize(1000, 700);
    window->show();
    window->updateMenu();
    Trigger("mnuViewPosition");
    auto* status = Sub<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    QTest::mouseClick(status->findChild<QPushButton*>("cmdPoll"), Qt::LeftButton);
    ASSERT_TRUE(status->isPolling());
    drive.SetReplyDelay(40ms);  // each poll holds the link a while

    bool pressedWhileHeld = false;
    bool resultWhileUp = false;
    WhenModalShows([&](QWidget& dialog) {
        auto* test = Child<QPushButton>(dialog, "cmdTestConnect");
        // Pressed from inside a poll's wait for the drive's reply.
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!state.comm.CommBusy || pressedWhileHeld)
                return;
            press.stop();
            pressedWhileHeld = true;
            QTest::mouseClick(test, Qt::LeftButton);
        });
        press.start();
        resultWhileUp = QTest::qWaitFor([&] { return pressedWhileHeld; }, 3000)
            && QTest::qWaitFor([&] { return !results.shown.empty(); }, 5000);
        QTest::mouseClick(Child<QPushButton>(dialog, "ComCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(state.comm.CommBusy);
    Trigger("mnuComSetup");  // the link is free: the dialog runs its own loop
    EXPECT_TRUE(pressedWhileHeld);
    EXPECT_TRUE(resultWhileUp);
    ASSERT_EQ(results.shown.size(), 1u);
    EXPECT_EQ(results.shown[0].second, "1");
    EXPECT_EQ(state.comm.PendingAction, 0);
    status->findChild<QPushButton*>("cmdPoll")->click();
    EXPECT_FALSE(status->isPolling());
    link->SetWindows(&windows);
}

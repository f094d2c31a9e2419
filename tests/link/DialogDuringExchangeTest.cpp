// A dialog the user opens from the menus while a transfer runs leaves the transfer its pace: the
// controller gets its lines with the pauses it gets when nobody opens anything, and the send ends
// while the dialog is still up. A connection test asked in the dialog meanwhile runs once the link
// is free.
#include "ControllerLinkFixture.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "RunInside.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

// The longest time the controller went without a new byte, watched from a thread of its own so
// that nothing the program's event loop does can hide a pause.
class LineGaps {
public:
    explicit LineGaps(sim::ControllerSim& sim)
        : watch_([this, &sim] {
              qsizetype seen = 0;
              auto last = std::chrono::steady_clock::now();
              while (!stop_) {
                  const qsizetype now = sim.Received().size();
                  const auto at = std::chrono::steady_clock::now();
                  if (now != seen) {
                      const std::lock_guard lock(mutex_);
                      if (seen != 0)
                          longest_ = std::max(longest_, at - last);
                      seen = now;
                      last = at;
                  }
                  std::this_thread::sleep_for(1ms);
              }
          })
    {
    }
    ~LineGaps()
    {
        stop_ = true;
        watch_.join();
    }
    std::chrono::steady_clock::duration longest()
    {
        const std::lock_guard lock(mutex_);
        return longest_;
    }

private:
    std::mutex mutex_;
    std::chrono::steady_clock::duration longest_{0};
    std::atomic<bool> stop_{false};
    std::thread watch_;
};

class DialogDuringSend : public ControllerLink {};

}  // namespace

TEST_F(DialogDuringSend, CommPortSetupHeldOpenLeavesTheSendItsPaceAndItsTestRunsAfterIt)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    QAction* sendAll = w.findAction(QStringLiteral("mnuSendAll"));
    QAction* commSetup = w.findAction(QStringLiteral("mnuComSetup"));
    ASSERT_TRUE(sendAll && commSetup);
    const auto ended = SendAllEnded;

    // The send's own pauses, with nobody touching anything.
    std::chrono::steady_clock::duration alone{};
    {
        LineGaps gaps(sim);
        sendAll->trigger();
        ASSERT_TRUE(sim.WaitForReceived(ended));
        alone = gaps.longest();
    }
    const QByteArray whole = sim.Received();
    sim.ClearReceived();

    // The same send, with Comm Port Setup opened at program 2 and Test Connection pressed in it.
    QPointer<QWidget> dialog;
    WhenModalShows([&](QWidget& d) {
        dialog = &d;
        QTest::mouseClick(Child<QPushButton>(d, "cmdTestConnect"), Qt::LeftButton);
    });
    // Were the send to stand still under the dialog, the dialog goes after a while, as a user would.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (dialog)
            QTest::mouseClick(Child<QPushButton>(*dialog, "ComCancel"), Qt::LeftButton);
    });
    std::chrono::steady_clock::duration withDialog{};
    bool upWhenSent = false;
    {
        LineGaps gaps(sim);
        EXPECT_TRUE(RunInside([&] { sendAll->trigger(); }, [&] { return sim.Received().contains("PR:2"); },
                              [&] {
                                  giveUp.start(2500ms);
                                  commSetup->trigger();
                              }));
        ASSERT_TRUE(sim.WaitForReceived(ended));
        withDialog = gaps.longest();
        upWhenSent = dialog && dialog->isVisible();
    }
    EXPECT_TRUE(upWhenSent);
    EXPECT_EQ(sim.Received(), whole);
    EXPECT_LT(withDialog, alone + 500ms) << std::chrono::duration<double>(withDialog).count() << " s against "
                                         << std::chrono::duration<double>(alone).count() << " s";

    // The test put off by the send runs now, from the dialog that is still up, at its unit.
    sim.ClearReceived();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windows.results.empty(); }, 5000));
    giveUp.stop();
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].second, "1");
    EXPECT_TRUE(sim.Received().contains("1SS\r")) << sim.Received().toStdString();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(Child<QPushButton>(*dialog, "ComCancel"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_FALSE(state.comm.CommBusy);
}

// Every dialog of the menus, opened during the send and left up: the send ends under it, whole.
// Closed afterwards with Escape, it leaves nothing behind (the target dialog's transfer included).
struct MenuDialogCase {
    const char* item;
    const char* name;
    bool realTargetDialog;  // Send All's own "To Drive" / "To Keypad" question instead of the test's
};

void PrintTo(const MenuDialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuDialogDuringSend : public ControllerLink, public ::testing::WithParamInterface<MenuDialogCase> {};

TEST_P(MenuDialogDuringSend, TheSendEndsWhileTheDialogIsUp)
{
    const MenuDialogCase& c = GetParam();
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    QAction* item = w.findAction(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    const auto ended = SendAllEnded;

    QPointer<QWidget> dialog;
    WhenModalShows([&](QWidget& d) { dialog = &d; });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (dialog)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); },
                          [&] {
                              giveUp.start(2500ms);
                              if (c.realTargetDialog)
                                  w.transferTargetDialog = {};
                              item->trigger();
                          }));
    ASSERT_TRUE(sim.WaitForReceived(ended));
    const bool upWhenSent = dialog && dialog->isVisible();
    giveUp.stop();
    EXPECT_TRUE(upWhenSent);
    EXPECT_TRUE(sim.Received().contains("1PR:6 MV 600"));
    const QByteArray sent = sim.Received();
    if (dialog)
        QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    QTest::qWait(300);
    EXPECT_EQ(sim.Received(), sent);
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_FALSE(state.comm.CommBusy);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuDialogDuringSend,
                         ::testing::Values(MenuDialogCase{"mnuComSetup", "CommPortSetup", false},
                                           MenuDialogCase{"mnuChangeUnitNum", "ChangeUnitNumber", false},
                                           MenuDialogCase{"mnuPasswrod", "Password", false},
                                           MenuDialogCase{"mnuFileItem7", "Print", false},
                                           MenuDialogCase{"mnuFileItem8", "PrinterSetup", false},
                                           MenuDialogCase{"mnuSendAll", "SendAllTarget", true}),
                         [](const ::testing::TestParamInfo<MenuDialogCase>& info) {
                             return std::string(info.param.name);
                         });

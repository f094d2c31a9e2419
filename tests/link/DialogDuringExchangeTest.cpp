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
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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

// The send's wait window takes no keys: the user, in the main window when the send starts, is still
// there while it runs, and a menu opens by its letter.
TEST_F(DialogDuringSend, TheWaitWindowLeavesTheKeyboardWhereTheUserWas)
{
    const SlowSend send = ShowSlowSendAll();
    MainWindow& w = send.window;
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> waitWindow;
    QPointer<QWidget> activeMeanwhile;
    QPointer<QWidget> focusMeanwhile;
    QString menuOpened;
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return send.sim.Received().contains("PR:2"); },
                          [&] {
                              for (QWidget* top : QApplication::topLevelWidgets())
                                  if (top->objectName() == "fmWait" && top->isVisible())
                                      waitWindow = top;
                              activeMeanwhile = QApplication::activeWindow();
                              focusMeanwhile = QApplication::focusWidget();
                              // Keys go to the focus widget, else to the active window.
                              QWidget* keys = focusMeanwhile ? focusMeanwhile.data() : activeMeanwhile.data();
                              ASSERT_NE(keys, nullptr);
                              QTest::keyClick(keys, Qt::Key_S, Qt::AltModifier);
                              if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                                  menuOpened = menu->title();
                                  QTest::keyClick(menu, Qt::Key_Escape);
                              }
                          }));
    ASSERT_TRUE(send.sim.WaitForReceived(SendAllEnded));
    EXPECT_TRUE(waitWindow);
    EXPECT_EQ(activeMeanwhile, &w);
    EXPECT_EQ(focusMeanwhile, focus);
    EXPECT_EQ(menuOpened, "&Setup");
    ASSERT_TRUE(PumpUntil([&] { return !state.comm.CommBusy; }));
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
                                           MenuDialogCase{"mnuFileItem3", "SaveAs", false},
                                           MenuDialogCase{"mnuSendAll", "SendAllTarget", true}),
                         [](const ::testing::TestParamInfo<MenuDialogCase>& info) {
                             return std::string(info.param.name);
                         });

// A button that talks to the unit, pressed in a dialog of the menus while the send holds the link:
// the send goes on, and the request goes out once the send has ended, from the dialog still up.
struct AskedDuringSend {
    const char* item;
    const char* name;
    const char* field;   // typed into before the press
    const char* typed;
    const char* button;
    const char* sentAfter;  // what the unit gets after the send's last line
    bool closes;            // the dialog's own end after its request
};

void PrintTo(const AskedDuringSend& c, std::ostream* os)
{
    *os << c.name;
}

class AskedInDialogDuringSend : public ControllerLink, public ::testing::WithParamInterface<AskedDuringSend> {};

TEST_P(AskedInDialogDuringSend, RunsOnceTheLinkIsFree)
{
    const AskedDuringSend& c = GetParam();
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    QAction* item = w.findAction(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);

    QPointer<QWidget> dialog;
    bool pressedWhileHeld = false;
    WhenModalShows([&](QWidget& d) {
        dialog = &d;
        auto* field = Child<QLineEdit>(d, c.field);
        field->setFocus();
        field->selectAll();
        TypeText(field, QString::fromLatin1(c.typed));
        pressedWhileHeld = state.comm.CommBusy;
        QTest::mouseClick(Child<QPushButton>(d, c.button), Qt::LeftButton);
    });
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); }, [&] { item->trigger(); }));
    ASSERT_TRUE(sim.WaitForReceived(SendAllEnded));
    EXPECT_TRUE(pressedWhileHeld);
    EXPECT_TRUE(sim.Received().contains("1PR:6 MV 600"));

    const QByteArray expected = QByteArray("01EX\r") + c.sentAfter;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.Received().contains(expected); }, 5000))
        << sim.Received().right(80).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy && state.comm.PendingAction == 0; }, 3000));
    EXPECT_EQ(dialog.isNull() || !dialog->isVisible(), c.closes);
    if (dialog && dialog->isVisible())
        QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
}

INSTANTIATE_TEST_SUITE_P(
    Menus, AskedInDialogDuringSend,
    ::testing::Values(
        AskedDuringSend{"mnuChangeUnitNum", "Change", "NewUnitNum", "5", "cmdOK0", "1K 1K 1K \r1UN5 \r", false},
        AskedDuringSend{"mnuChangeUnitNum", "AutoAddress", "AutoAddressUnitNum", "9", "cmdOK1", "1K 1K 1K \r9AA \r",
                        false},
        AskedDuringSend{"mnuPasswrod", "SendPassword", "txtOperPass", "12", "cmdSendPass", "1PW12,\r", true},
        AskedDuringSend{"mnuPasswrod", "ErasePassword", "txtAdminPass", "7", "cmdErasePass", "1PW-,-\r", false}),
    [](const ::testing::TestParamInfo<AskedDuringSend>& info) { return std::string(info.param.name); });

// A request made in a dialog goes with the dialog when it closes before the link is free.
TEST_F(DialogDuringSend, ARequestOfAClosedDialogNeverRuns)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    QPointer<QWidget> dialog;
    WhenModalShows([&](QWidget& d) {
        dialog = &d;
        auto* field = Child<QLineEdit>(d, "NewUnitNum");
        field->setFocus();
        field->selectAll();
        TypeText(field, QStringLiteral("5"));
        QTest::mouseClick(Child<QPushButton>(d, "cmdOK0"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); },
                          [&] { w.findAction(QStringLiteral("mnuChangeUnitNum"))->trigger(); }));
    ASSERT_TRUE(sim.WaitForReceived(SendAllEnded));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    QTest::qWait(400);
    EXPECT_TRUE(sim.Received().endsWith("01EX\r")) << sim.Received().right(40).toStdString();
    EXPECT_EQ(state.link.UnitAddress, "1");
}

namespace {

// The wait window that is up now (the send's).
QWidget* ShownWaitWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("fmWait") && top->isVisible())
            return top;
    return nullptr;
}

QString WaitLine(const QWidget& wait)
{
    const auto* label = wait.findChild<QLabel*>(QStringLiteral("lblMsg"));
    return label ? label->text() : QString();
}

// The terminal window, when it is up.
QWidget* ShownTerminal()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("fmTerminal") && top->isVisible())
            return top;
    return nullptr;
}

}  // namespace

// Kel Terminal asked for during the send finds the link held: the send's wait window stays up with
// its line, and the terminal opens once the send has ended, with its check of the unit after the
// send's last line.
TEST_F(DialogDuringSend, TheTerminalAskedDuringTheSendOpensAfterIt)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    QPointer<QWidget> wait;
    bool upAfter = false;
    bool terminalDuringSend = true;
    QString lineAfter;
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); },
                          [&] {
                              wait = ShownWaitWindow();
                              w.findAction(QStringLiteral("mnuTerminal"))->trigger();
                              upAfter = wait && wait->isVisible();
                              lineAfter = wait ? WaitLine(*wait) : QString();
                              terminalDuringSend = ShownTerminal() != nullptr;
                          }));
    ASSERT_TRUE(sim.WaitForReceived(SendAllEnded));
    ASSERT_TRUE(wait);
    EXPECT_TRUE(upAfter);
    EXPECT_EQ(lineAfter, "Downloading...");
    EXPECT_FALSE(terminalDuringSend);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wait->isVisible(); }, 2000));

    EXPECT_TRUE(QTest::qWaitFor([] { return ShownTerminal() != nullptr; }, 3000));
    const QPointer<QWidget> terminal = ShownTerminal();
    const QByteArray received = sim.Received();
    const QByteArray afterSend = received.mid(received.lastIndexOf("01EX\r") + 5);
    EXPECT_TRUE(afterSend.startsWith("1SS\r")) << afterSend.toStdString();
    EXPECT_FALSE(state.comm.CommBusy);
    if (terminal)
        terminal->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.isNull(); }, 2000));
}

// A printout made during the send shows its pages in a wait window of its own and closes only
// that one: the send's stays up with its line.
TEST_F(DialogDuringSend, APrintoutLeavesTheSendsWaitWindowUp)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    const QString pdf = dir.filePath(QStringLiteral("printout.pdf"));
    QPointer<QWidget> wait;
    bool upAfter = false;
    bool sendingAfter = false;
    QString lineAfter;
    WhenModalShows([&](QWidget& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        if (auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(pdf);
        QTest::keyClick(&d, Qt::Key_Return);
        upAfter = wait && wait->isVisible();
        lineAfter = wait ? WaitLine(*wait) : QString();
        sendingAfter = !SendAllEnded(sim.Received());
    });
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); },
                          [&] {
                              wait = ShownWaitWindow();
                              w.findAction(QStringLiteral("mnuFileItem7"))->trigger();
                          }));
    ASSERT_TRUE(sim.WaitForReceived(SendAllEnded));
    ASSERT_TRUE(wait);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(sendingAfter);
    EXPECT_TRUE(upAfter);
    EXPECT_EQ(lineAfter, "Downloading...");
}

// Save As chosen during the send: the send goes on under the file dialog, and the name typed into
// it saves the project once the dialog closes.
TEST_F(DialogDuringSend, SaveAsSavesUnderTheNameChosenWhileTheSendGoesOn)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    const QString file = dir.filePath(QStringLiteral("during.kel"));
    bool sendingWhenChosen = false;
    WhenModalShows([&](QWidget& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed whole, as a paste puts it: a completer's list would take the Return of typed keys.
        name->setFocus();
        name->setText(file);
        sendingWhenChosen = state.comm.CommBusy;
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                          [&] { return sim.Received().contains("PR:2"); },
                          [&] { w.findAction(QStringLiteral("mnuFileItem3"))->trigger(); }));
    ASSERT_TRUE(sim.WaitForReceived(SendAllEnded));
    EXPECT_TRUE(sendingWhenChosen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 2000));
    EXPECT_EQ(state.project.ProjectFileName, file);
    EXPECT_FALSE(state.project.ProjectModified);
}

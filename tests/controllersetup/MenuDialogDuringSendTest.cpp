// A dialog chosen from the menus while a Send All runs opens beside the send, not in a loop of its
// own. Closed, it leaves the user where they were: in the field they were typing into, with its
// keys, and its window the active one.
#include "ControllerLinkFixture.h"
#include "MainWindow.h"
#include "MenuRoutes.h"
#include "ProjectFileName.h"
#include "RunInside.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace kel::test {
namespace {

class MenuDialogDuringSendFocus : public ControllerLink {};

TEST_F(MenuDialogDuringSendFocus, CommPortSetupChosenDuringTheSendAndClosedGivesTheFieldItsKeysBack)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    w.resize(1000, 700);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.findAction(QStringLiteral("mnuGeneral"))->trigger();
    QMdiSubWindow* sub = w.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    const QPointer<QLineEdit> field = sub->widget()->findChild<QLineEdit*>(QStringLiteral("PowerUpText"));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field.data());

    for (const MenuAct act : {MenuAct::CommPortEscape, MenuAct::CommPortOk, MenuAct::CommPortCancel}) {
        SCOPED_TRACE(Name(act));
        sim.ClearReceived();
        bool upDuringSend = false;
        bool closedDuringSend = false;
        EXPECT_TRUE(
            RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                      [&] { return sim.Received().contains("PR:2"); },
                      [&] {
                          RunMenuAct(
                              {act, MenuRoute::Mouse}, w,
                              [&w](const char* name) -> QAction& { return *w.findAction(QString::fromLatin1(name)); },
                              SaveMarker(dir.filePath(QStringLiteral("unused.kel"))));
                          upDuringSend = true;
                          closedDuringSend = !SendAllEnded(sim.Received());
                      }));
        EXPECT_TRUE(upDuringSend);
        EXPECT_TRUE(closedDuringSend);
        ASSERT_TRUE(sim.WaitForReceived(SendAllEnded));
        EXPECT_TRUE(PumpUntil([&] { return !state.comm.CommBusy; }));
        ActivationBackAfterDialog(w);
        EXPECT_EQ(w.mdiArea()->activeSubWindow(), sub);
        ExpectFieldTakesKeys(field);
        prompts.shown.clear();
    }
}

// The send chosen from the menu and its target question answered by the mouse, Comm Port Setup
// chosen from the menu during it and left up: the send's end (the link free, the wait window gone,
// the not-downloaded mark off) comes under the dialog, as it comes without one.
TEST_F(MenuDialogDuringSendFocus, TheSendEndsUnderCommPortSetupLeftUp)
{
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    w.transferTargetDialog = {};
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    SetNotDownloadedMark(state, true);
    const auto waitWindowUp = [&w] {
        const QWidget* wait = w.findChild<QWidget*>(QStringLiteral("fmWait"));
        return wait && wait->isVisible();
    };

    QPointer<QWidget> dialog;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (dialog)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    WhenModalShows([](QWidget& d) { QTest::mouseClick(Child<QPushButton>(d, "cmdDrive"), Qt::LeftButton); });
    EXPECT_TRUE(RunInside(
        [&] { ChooseFromMenu(MenuRoute::Mouse, Qt::Key_C, Qt::Key_S, *w.findAction(QStringLiteral("mnuSendAll"))); },
        [&] { return sim.Received().contains("PR:2"); },
        [&] {
            giveUp.start(std::chrono::seconds(4));
            ActivationBackAfterDialog(w);
            ChooseFromMenu(MenuRoute::Mouse, Qt::Key_C, Qt::Key_S, *w.findAction(QStringLiteral("mnuComSetup")));
            dialog = QApplication::activeModalWidget();
        }));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return SendAllEnded(sim.Received()) && !state.comm.CommBusy && !waitWindowUp(); }, 3000));
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_TRUE(dialog && dialog->isVisible());
    giveUp.stop();
    if (dialog)
        QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
}

}  // namespace
}  // namespace kel::test

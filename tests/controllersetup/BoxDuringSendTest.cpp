// A message told during a Send All by code that does not run the send (a field refusing what was
// typed, a Save that fails) stands beside the send on screen: the controller goes on getting the
// send's lines while the box is up, and the box shows its text.
#include "ControllerLinkFixture.h"
#include "MainWindow.h"
#include "MenuRoutes.h"
#include "ProjectFileName.h"
#include "QtPrompts.h"
#include "RunInside.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace kel::test {
namespace {

using namespace std::chrono_literals;

QMessageBox* ShownBox()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

// What the box told inside the send showed, and what the controller had got meanwhile.
struct BoxUnderSend {
    QString title;
    QString text;
    QByteArray receivedWhenUp;      // when the box came up
    QByteArray receivedWhenClosed;  // when the box was closed by its OK
    bool sendEndedUnderIt = false;
};

class BoxDuringSend : public ControllerLink {
protected:
    // Runs `act` from inside the slowed Send All, once the controller has program 2, with the boxes
    // on screen (the send's own question answered Yes first). The box `act` brings up is closed by
    // its OK (a click, or `closeKey` typed to it) once the send has ended under it (the controller
    // has its last line and the program is done with it) and the box is the active window, or
    // after a while if that never comes (as a user would close it).
    BoxUnderSend TellInsideSend(MainWindow& w, sim::ControllerSim& sim, const std::function<void()>& act,
                                std::optional<Qt::Key> closeKey = std::nullopt)
    {
        BoxUnderSend seen;
        AnswerTheSendsQuestion();
        QPointer<QMessageBox> box;
        const auto close = [&] {
            if (!box)
                return;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.receivedWhenClosed = sim.Received();
            if (closeKey) {
                EXPECT_EQ(QApplication::activeWindow(), box.data());
                QTest::keyClick(KeyTarget(), *closeKey);
            } else {
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        };
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!box) {
                box = ShownBox();
                if (box)
                    seen.receivedWhenUp = sim.Received();

                return;
            }
            if (SendAllEnded(sim.Received()) && !state.comm.CommBusy && QApplication::activeWindow() == box) {
                watch.stop();
                seen.sendEndedUnderIt = box->isVisible();
                close();
            }
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] {
            watch.stop();
            if (box)
                close();
        });
        EXPECT_TRUE(RunInside([&] { w.findAction(QStringLiteral("mnuSendAll"))->trigger(); },
                              [&] { return sim.Received().contains("PR:2"); },
                              [&] {
                                  watch.start();
                                  giveUp.start(5s);
                                  act();
                              }));
        EXPECT_TRUE(sim.WaitForReceived(SendAllEnded));
        EXPECT_TRUE(PumpUntil([&] { return box.isNull() && !state.comm.CommBusy; }));
        return seen;
    }

    // The send asks before it overwrites the unit's programs.
    static void AnswerTheSendsQuestion()
    {
        WhenModalShows([](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->text().startsWith("Downloading will overwrite")) << box->text().toStdString();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
    }

    // The boxes on screen, from the windows opened now on.
    void OnScreen(MainWindow& w)
    {
        screen_ = std::make_unique<QtPrompts>(&w);
        state.setPrompts(screen_.get());
    }
    void TearDown() override
    {
        state.setPrompts(&prompts);
        ControllerLink::TearDown();
        screen_.reset();
    }

private:
    std::unique_ptr<QtPrompts> screen_;
};

TEST_F(BoxDuringSend, AFieldsRangeMessageLeavesTheSendItsLines)
{
    const SlowSend send = ShowSlowSendAll();
    MainWindow& w = send.window;
    w.resize(1000, 700);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    OnScreen(w);
    w.findAction(QStringLiteral("mnuAxis"))->trigger();
    QMdiSubWindow* sub = w.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    const QPointer<QLineEdit> field = sub->widget()->findChild<QLineEdit*>(QStringLiteral("FolErrText"));
    ASSERT_NE(field, nullptr);
    // The user works on the page that shows the field: a field on a page behind takes no focus.
    ShowPageOf(*field);
    for (const Qt::Key closeKey : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(closeKey == Qt::Key_Return ? "closed by Enter" : "closed by Escape");
        // The send without a box, for the lines it sends with the window open.
        send.sim.ClearReceived();
        AnswerTheSendsQuestion();
        w.findAction(QStringLiteral("mnuSendAll"))->trigger();
        ASSERT_TRUE(send.sim.WaitForReceived(SendAllEnded));
        ASSERT_TRUE(PumpUntil([&] { return !state.comm.CommBusy; }));
        const QByteArray whole = send.sim.Received();
        send.sim.ClearReceived();
        const BoxUnderSend seen = TellInsideSend(
            w, send.sim,
            [&] {
                // The user comes back to the field from the send's wait window (a window manager
                // gives the main window the activation at the click), empties it and leaves it by Tab.
                QApplication::setActiveWindow(&w);
                QTest::mouseClick(field, Qt::LeftButton);
                ASSERT_EQ(KeyTarget(), field.data());
                QTest::keyClick(KeyTarget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
                QTest::keyClick(KeyTarget(), Qt::Key_Tab);
            },
            closeKey);

        EXPECT_EQ(seen.title, "Kel Kinvora");
        EXPECT_EQ(seen.text, "Following Error must be a positive integer.");
        EXPECT_TRUE(seen.sendEndedUnderIt);
        EXPECT_FALSE(SendAllEnded(seen.receivedWhenUp));
        EXPECT_TRUE(SendAllEnded(seen.receivedWhenClosed));
        EXPECT_EQ(send.sim.Received(), whole);
        // The message's own end: the field holds 0, and what the user types on goes into it.
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), "0");
        ActivationBackAfterDialog(w);
        EXPECT_EQ(w.mdiArea()->activeSubWindow(), sub);
        ExpectFieldTakesKeys(field);
    }
}

TEST_F(BoxDuringSend, AFailedSavesMessageLeavesTheSendItsLines)
{
    const SlowSend send = ShowSlowSendAll();
    MainWindow& w = send.window;
    // A project saved before into a folder that has gone since.
    SetProjectFileName(state, dir.filePath(QStringLiteral("gone/press.kel")));
    state.project.ProjectModified = true;
    QAction* save = w.findAction(QStringLiteral("mnuFileItem2"));
    ASSERT_NE(save, nullptr);
    // The message the failed Save gives with nothing running.
    save->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    const QString told = prompts.shown[0].text;
    const QString title = prompts.shown[0].title;
    OnScreen(w);
    ASSERT_TRUE(told.contains(dir.filePath(QStringLiteral("gone/press.kel")))) << told.toStdString();

    const BoxUnderSend seen = TellInsideSend(w, send.sim, [&] { save->trigger(); });

    EXPECT_EQ(seen.title, title);
    EXPECT_EQ(seen.text, told);
    EXPECT_TRUE(seen.sendEndedUnderIt);
    EXPECT_FALSE(SendAllEnded(seen.receivedWhenUp));
    EXPECT_TRUE(SendAllEnded(seen.receivedWhenClosed));
    EXPECT_TRUE(send.sim.Received().contains("1PR:6 MV 600"));
    EXPECT_TRUE(state.project.ProjectModified);
}

}  // namespace
}  // namespace kel::test

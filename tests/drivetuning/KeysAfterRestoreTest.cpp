// The keys stay with the window the user was in: after the program is minimised and restored, or
// another program took the activation and gave it back, the child window that was active is active
// again with its focus, and a window behind it does not come forward. Run Stored Move in front of
// the Jog window, a move running: its Stop Move's letter stops the move at the drive.
#include "DriveMotionSteps.h"
#include "DriveObjects.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kel::test {
namespace {

enum class Away { MinimisedAndRestored, AnotherProgramActive };
enum class Opened { JogFirst, RunMoveFirst };

struct Case {
    const char* name;
    Opened order;
    Away away;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class KeysAfterRestore : public DriveMotionFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DriveMotionFixture::SetUp();
        drive = &SentOrvaneProjectAndItsDrive();
        ShowWindowActive();
    }

    // The user leaves the program and comes back to it: another program takes the activation and
    // gives it back, or a window manager minimises the main window and restores it. Qt learns of a
    // restore as a change of the window's state, and shows the windows in it again.
    void LeaveAndComeBack(Away away)
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        if (away == Away::MinimisedAndRestored)
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        if (away == Away::MinimisedAndRestored)
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }

    // Alt and the letter, as a hand presses them, to where a keyboard's keys go.
    static void Letter(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, key, Qt::AltModifier);
        QApplication::processEvents();
    }

    bool Written(int object)
    {
        return QTest::qWaitFor(
            [&] {
                for (const sim::SimRequest& r : Writes(*drive))
                    if (r.Object == object)
                        return true;
                return false;
            },
            3000);
    }
};

TEST_P(KeysAfterRestore, TheWindowInFrontKeepsTheKeysAndItsStopGoesOut)
{
    const Case& c = GetParam();
    QPointer<JogWindow> jog;
    QPointer<RunMoveWindow> run;
    if (c.order == Opened::JogFirst) {
        Trigger("mnuJog");
        jog = Sub<JogWindow>();
        Trigger("mnuProgram");
        run = Sub<RunMoveWindow>();
    } else {
        Trigger("mnuProgram");
        run = Sub<RunMoveWindow>();
        Trigger("mnuJog");
        jog = Sub<JogWindow>();
        // Run Stored Move brought to the front by a click on its frame.
        QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(run->parentWidget());
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(frame->width() / 2, 4));
    }
    ASSERT_TRUE(jog && run);
    ASSERT_EQ(window->mdiArea()->activeSubWindow(), run->parentWidget());

    // Run Move 3.
    auto* move3 = run->findChild<QPushButton*>(QStringLiteral("cmdRunMove2"));
    ASSERT_NE(move3, nullptr);
    QTest::mouseClick(move3, Qt::LeftButton);
    ASSERT_TRUE(Written(drive_object::RunStoredMove));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && run->isAncestorOf(focus));

    LeaveAndComeBack(c.away);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(window->mdiArea()->activeSubWindow(), run->parentWidget());
    EXPECT_EQ(QApplication::focusWidget(), focus);
    drive->ClearRequests();
    Letter(Qt::Key_S);
    EXPECT_TRUE(Written(31)) << "no stop reached the drive";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));

    // Ctrl+F4 closes the window the user is in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run; }, 3000)) << "Run Stored Move stayed open";
    EXPECT_TRUE(jog) << "the Jog window closed";
}

INSTANTIATE_TEST_SUITE_P(
    Restores, KeysAfterRestore,
    ::testing::Values(Case{"JogFirstMinimised", Opened::JogFirst, Away::MinimisedAndRestored},
                      Case{"RunMoveFirstMinimised", Opened::RunMoveFirst, Away::MinimisedAndRestored},
                      Case{"JogFirstActivationAway", Opened::JogFirst, Away::AnotherProgramActive},
                      Case{"RunMoveFirstActivationAway", Opened::RunMoveFirst, Away::AnotherProgramActive}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kel::test

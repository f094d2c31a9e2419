// A jog arrow held by the mouse stops the motor when the press ends, however it ends: the program
// hidden or minimised, another window activated, a box coming up take the press away before a
// release can reach the arrow, and the stop reaches the drive at once, while the Jog window is
// still open. The release that comes later adds nothing. Driven through the main window at its
// size, the bytes read at the simulated drive.
#include "DriveMotionSteps.h"
#include "ProgramFolderFor.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <functional>
#include <memory>
#include <vector>

namespace kel::test {
namespace {

bool IsStop(const sim::SimRequest& r)
{
    return !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
}

class HeldJog : public DriveMotionFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowSentOrvaneProject();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // How a press is taken away from the arrow, and how the user comes back afterwards.
    struct TakenAway {
        const char* name;
        std::function<void()> take;
        std::function<void()> back;
    };

    // Run > Jog Motor, the right arrow held, the press taken away: one stop at the drive, at once
    // and before the window closes; the user comes back and lets go, which sends nothing more.
    void HoldThenTakeAway(const TakenAway& away)
    {
        SCOPED_TRACE(away.name);
        const QPointer<QWidget> jog = Jog().open();
        ASSERT_TRUE(jog);
        auto* arrow = jog->findChild<QPushButton*>(QStringLiteral("cmdJogDir1"));
        ASSERT_NE(arrow, nullptr);
        drive->ClearRequests();
        QTest::mousePress(arrow, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(*drive).empty(); }, 3000));
        ASSERT_FALSE(IsStop(Writes(*drive).front()));
        drive->ClearRequests();

        away.take();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(*drive).empty(); }, 500)) << "no stop";
        QTest::qWait(50);
        std::vector<sim::SimRequest> writes = Writes(*drive);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_TRUE(IsStop(writes[0]));
        EXPECT_FALSE(arrow->isDown());
        ASSERT_TRUE(jog);

        away.back();
        QTest::mouseRelease(arrow, Qt::LeftButton);
        QTest::qWait(100);
        WaitUntilUnitQuiet();
        writes = Writes(*drive);
        EXPECT_EQ(writes.size(), 1u);
        for (const sim::SimRequest& w : writes)
            EXPECT_TRUE(IsStop(w));

        QTest::mouseClick(jog->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !jog; }, 2000));
        prompts.shown.clear();
    }

    void ActivateMain()
    {
        window->showNormal();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(HeldJog, APressTakenAwayStopsTheMotorAtOnce)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another program"));
    other.resize(200, 100);
    QPointer<QMessageBox> box;
    const TakenAway ways[] = {
        {"main window hidden", [&] { window->hide(); }, [&] { ActivateMain(); }},
        {"main window minimised", [&] { window->showMinimized(); }, [&] { ActivateMain(); }},
        {"another window activated",
         [&] {
             other.show();
             other.activateWindow();
         },
         [&] {
             other.hide();
             ActivateMain();
         }},
        {"a box of the program",
         [&] {
             QTimer::singleShot(0, window.get(), [this] {
                 state.prompts().tell(QStringLiteral("Communication Error"), QStringLiteral("The drive is gone."));
             });
         },
         [] {}},
        {"a modal window",
         [&] {
             box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kel Kinvora"), QStringLiteral("Look here"),
                                   QMessageBox::Ok, window.get());
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->setWindowModality(Qt::ApplicationModal);
             box->show();
         },
         [&] {
             if (box)
                 box->close();
             ActivateMain();
         }},
    };
    for (const TakenAway& away : ways)
        HoldThenTakeAway(away);
}

// Without a window manager the program's window is unmapped by another client; with one, moved to
// another desktop: either way nothing of it shows, and the press is over.
TEST_F(HeldJog, AnUnmappedWindowStopsTheMotor)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    HoldThenTakeAway({"unmapped",
                      [&] {
                          xcb_unmap_window(c, id);
                          xcb_flush(c);
                      },
                      [&] {
                          xcb_map_window(c, id);
                          xcb_flush(c);
                          ActivateMain();
                      }});
}

}  // namespace
}  // namespace kel::test

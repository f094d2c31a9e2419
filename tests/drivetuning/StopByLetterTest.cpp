// A motor stopped by its stop button's letter leaves the window's letters and clicks working, as a
// stop by a click does. Driven through the main window at its own size on a simulated drive; each
// press is seen at the drive.
#include "DriveFixture.h"
#include "DriveObjects.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "RunMoveWindow.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace kel::test {
namespace {

class StopByLetter : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        InitTables(state);
        state.project.ControllerType = "Travix - Orvane";  // the type with stored moves
        state.project.ControllerFamily = kFamilyTravix;
        drive = &AddDrive();
        LoadDrive(*drive, state.drive.setup);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->show();  // at its own size
        window->updateMenu();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        DriveFixture::TearDown();
    }

    RunMoveWindow* OpenRunMove()
    {
        QAction* item = window->findAction(QStringLiteral("mnuProgram"));
        EXPECT_TRUE(item && item->isEnabled());
        if (!item)
            return nullptr;
        item->trigger();
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<RunMoveWindow*>(sub->widget()))
                return w;
        return nullptr;
    }

    // Keys go where a keyboard's keys go: the focus widget, else the active window.
    static QWidget* KeyTarget()
    {
        if (QWidget* focus = QApplication::focusWidget())
            return focus;
        return QApplication::activeWindow();
    }

    // Alt and the letter pressed as a hand presses them: Alt, then the letter, let go while the
    // press's own exchange with the drive still runs.
    static void Letter(Qt::Key key)
    {
        QTimer::singleShot(0, [key] {
            QTest::keyRelease(KeyTarget(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(KeyTarget(), key, Qt::NoModifier);
        });
        QTest::keyPress(KeyTarget(), key, Qt::AltModifier);
        QApplication::processEvents();
    }

    // `act` sends one write of `object` to the drive, and the line is free again afterwards.
    void ExpectWrite(const char* what, int object, const std::function<void()>& act)
    {
        SCOPED_TRACE(what);
        drive->ClearRequests();
        act();
        const bool seen = QTest::qWaitFor(
            [&] {
                for (const sim::SimRequest& r : drive->Requests())
                    if (!r.Read && r.Object == object)
                        return true;
                return false;
            },
            3000);
        EXPECT_TRUE(seen) << "nothing reached the drive";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        prompts.shown.clear();
    }

    sim::DriveSim* drive = nullptr;
    std::unique_ptr<MainWindow> window;
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(StopByLetter, TheRunMoveWindowKeepsItsLettersAndClicks)
{
    RunMoveWindow* run = OpenRunMove();
    ASSERT_NE(run, nullptr);
    prompts.shown.clear();
    const auto alt = [](Qt::Key key) { return [key] { Letter(key); }; };
    const int runMove = drive_object::RunStoredMove;
    const int stop = 31;
    ExpectWrite("Alt+3", runMove, alt(Qt::Key_3));
    ExpectWrite("Alt+S", stop, alt(Qt::Key_S));
    ExpectWrite("Alt+3 after the stop", runMove, alt(Qt::Key_3));
    ExpectWrite("Alt+S again", stop, alt(Qt::Key_S));
    auto* move3 = run->findChild<QPushButton*>(QStringLiteral("cmdRunMove2"));
    ASSERT_NE(move3, nullptr);
    ExpectWrite("a click on Run Move 3", runMove, [move3] {
        QTest::mousePress(move3, Qt::LeftButton);
        QTest::mouseRelease(move3, Qt::LeftButton);
    });
    ExpectWrite("Alt+S after the click", stop, alt(Qt::Key_S));
    // Close, by its letter.
    const QPointer<RunMoveWindow> open(run);
    Letter(Qt::Key_C);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Communications menu opened";
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open; }, 3000)) << "Close was not pressed";
}

}  // namespace
}  // namespace kel::test

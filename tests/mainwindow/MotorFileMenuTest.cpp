// Edit > Motor File: the motor editor opens while the link is free and holds it busy meanwhile;
// a busy link puts the command off as deferred request 25.
#include "MainWindow.h"

#include "DriveParamTable.h"
#include "FakePrompts.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace kel;

namespace {

// Builds a window whose project is a Travix drive, so the motor-file item is shown and enabled;
// prompts and the settings path are attached before the window is built.
struct TravixWindow {
    QTemporaryDir dir;
    AppState state;
    test::FakePrompts prompts;
    std::unique_ptr<MainWindow> window;

    TravixWindow()
    {
        state.setPrompts(&prompts);
        state.settingsPath = dir.filePath("kinvora.ini");
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        state.project.ControllerType = "Travix";
        state.project.ControllerFamily = kFamilyTravix;
        SetTravixDefaults(state.drive);
        window->updateMenu();
    }
};

// Cancels the motor editor once it is up, noting whether the link was busy meanwhile.
void CancelEditorWhenUp(AppState& state, bool& seenBusy, bool& seen)
{
    // Polls every 10 ms and does nothing until the modal widget is the motor editor, so other
    // dialogs are passed over.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &state, &seenBusy, &seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "frmConfigMotor")
            return;
        poll->stop();
        poll->deleteLater();
        seen = true;
        // Read while the editor is still up, before Cancel ends it.
        seenBusy = state.comm.CommBusy;
        // cmdAction2 is the button these tests press as Cancel.
        QTest::mouseClick(modal->findChild<QPushButton*>("cmdAction2"), Qt::LeftButton);
    });
    poll->start();
}

TEST(MotorFileMenu, OpensTheEditorWithTheLinkHeldBusyAndTakesNoName)
{
    TravixWindow f;
    QAction* item = f.window->findAction("mnuMotorFile");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    bool seen = false;
    bool busy = false;
    CancelEditorWhenUp(f.state, busy, seen);
    // The editor runs modally inside trigger(); the timer fires within its event loop, so seen and
    // busy are set by the time trigger() returns.
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(f.state.comm.CommBusy);
    EXPECT_EQ(f.state.drive.setup.MotorName, kNoMotorName);
    // Nothing typed: the Cancel asks nothing.
    EXPECT_EQ(f.prompts.texts(), QStringList());
}

TEST(MotorFileMenu, ABusyLinkPutsItOffUntilTheLinkIsFree)
{
    TravixWindow f;
    // Holding the link keeps CommBusy set, so the command is stored as PendingAction with timer1
    // started and no editor shown.
    LinkHold linkHeld(f.state.comm);
    f.window->findAction("mnuMotorFile")->trigger();
    EXPECT_EQ(f.state.comm.PendingAction, action::MotorFile);
    EXPECT_TRUE(f.window->timer1().isActive());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    linkHeld.release();
    bool seen = false;
    bool busy = false;
    CancelEditorWhenUp(f.state, busy, seen);
    // Runs the deferred request at once now that the link is free, in place of waiting for timer1.
    f.window->requests().tick();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(busy);
    EXPECT_EQ(f.state.comm.PendingAction, 0);
    EXPECT_FALSE(f.state.comm.CommBusy);
}

}  // namespace

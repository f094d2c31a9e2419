// Setup > Axis of a Travix project and the drive axis window's deferred codes: the window opens
// once, each code stored while the link is busy runs its button once the link is free, and does
// nothing after the window closed (but the motor stop, which still goes out).
#include "MainWindow.h"

#include "DriveAxisSetupWindow.h"
#include "DriveParamTable.h"
#include "Clock.h"
#include "FakePrompts.h"
#include "ProgramFolderFor.h"
#include "SerialLink.h"
#include "TabWidgetPages.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include <optional>

using namespace kel;

namespace {

// Fixture that builds a main window attached to a serial link on a fake clock, with a Travix
// project whose drive parameter table is filled and given Travix defaults. The menus are refreshed
// only after the controller type and family are set, so Setup > Axis matches that project.
struct TravixAxis {
    test::ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
    QTemporaryDir dir;
    AppState state;
    test::FakePrompts prompts;
    FakeClock clock;
    std::unique_ptr<SerialLink> link;
    // Members are destroyed in reverse order, so the window goes before the link it was attached
    // to, and both go before the state and clock they were built on.
    std::unique_ptr<MainWindow> window;

    TravixAxis()
    {
        state.setPrompts(&prompts);
        // Keeps the settings file the window reads and writes inside the temporary folder.
        state.settingsPath = dir.filePath("kinvora.ini");
        link = std::make_unique<SerialLink>(state, clock);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        state.project.ControllerType = "Travix";
        state.project.ControllerFamily = kFamilyTravix;
        FillDriveParamTable(state.drive);
        SetTravixDefaults(state.drive);
        window->updateMenu();
        window->show();
    }

    DriveAxisSetupWindow* axis() const
    {
        // Null when no Axis window is registered, or when the registered one is not a
        // DriveAxisSetupWindow.
        return dynamic_cast<DriveAxisSetupWindow*>(state.windows.registry.find(WindowKind::Axis));
    }

    DriveAxisSetupWindow& openAxis()
    {
        window->findAction("mnuAxis")->trigger();
        EXPECT_NE(axis(), nullptr);
        return *axis();
    }

    // The registry entry is expected to be gone only once posted deferred deletions have run, so
    // they are flushed before the check.
    void closeAxis()
    {
        axis()->findChild<QPushButton*>("AxisMnuCancel")->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(axis(), nullptr);
    }
};

// Ends the modal window `name` with its button `button` whenever it is up, counting it, for
// the lifetime of the object.
class ModalEnder {
public:
    // A 10 ms timer looks at the active modal widget. Timers also fire inside a modal's own event
    // loop, so the dialog is ended while the code that opened it is still blocked. The count
    // `seen` rises on every poll that finds the modal, so 1 means it was ended on first sight; if
    // the button is missing, the dialog is closed instead.
    ModalEnder(const QString& name, const QString& button)
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this, name, button] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != name)
                return;
            ++seen;
            if (auto* b = modal->findChild<QPushButton*>(button))
                b->click();
            else
                modal->close();
        });
        poll_.start();
    }

    int seen = 0;

private:
    // Owned by the object, so polling stops when the object dies and the lambda capturing `this`
    // never runs after that.
    QTimer poll_;
};

TEST(DriveAxisMenu, SetupAxisOpensTheDriveWindowOnce)
{
    TravixAxis f;
    DriveAxisSetupWindow& w = f.openAxis();
    EXPECT_EQ(w.windowTitle(), "Axis Setup");
    f.window->findAction("mnuAxis")->trigger();
    auto* mdi = f.window->findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    int count = 0;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        count += qobject_cast<DriveAxisSetupWindow*>(sub->widget()) != nullptr;
    EXPECT_EQ(count, 1);
    // Centred in the client area.
    QMdiSubWindow* sub = mdi->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->widget(), &w);
    const QSize area = mdi->viewport()->size();
    // Horizontal centring: with an 800-wide viewport and a 300-wide sub-window, x is (800 - 300) /
    // 2 = 250; a sub-window wider than the area gives 0.
    EXPECT_EQ(sub->x(), qMax(0, (area.width() - sub->width()) / 2));
    f.closeAxis();
}

TEST(DriveAxisMenu, CodesStoredWhileBusyRunTheirButtonsOnceTheLinkIsFree)
{
    TravixAxis f;
    DriveAxisSetupWindow& w = f.openAxis();
    struct Case {
        const char* button;
        int code;
        const char* modal;
        const char* end;
    } cases[] = {
        {"Command1", action::ChangeMechanics, "frmSetupMechanics", "cmdCancel"},
        {"cmdEditMotor", action::EditMotor, "frmConfigMotor", "cmdAction2"},
    };
    // Emplacing holds the link busy and reset frees it, so a test can release the link partway
    // through a scope.
    std::optional<LinkHold> linkHeld;
    for (const Case& c : cases) {
        linkHeld.emplace(f.state.comm);
        w.findChild<QPushButton*>(QLatin1String(c.button))->click();
        EXPECT_EQ(f.state.comm.PendingAction, c.code) << c.button;
        EXPECT_TRUE(f.window->timer1().isActive());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        linkHeld.reset();
        // The tick runs the stored button, whose modal dialog blocks until it is ended, so the
        // ender has to exist before the tick.
        ModalEnder ender(QLatin1String(c.modal), QLatin1String(c.end));
        f.window->requests().tick();
        EXPECT_EQ(ender.seen, 1) << c.button;
        EXPECT_EQ(f.state.comm.PendingAction, 0) << c.button;
        EXPECT_FALSE(f.state.comm.CommBusy);
    }

    // The stop waits for the link, then goes out (to no unit here: nothing breaks).
    linkHeld.emplace(f.state.comm);
    w.TurnOffMotor();
    EXPECT_EQ(f.state.comm.PendingAction, action::TurnOffMotor);
    linkHeld.reset();
    f.window->requests().tick();
    EXPECT_EQ(f.state.comm.PendingAction, 0);

    // Entering the Quellix page: back on the page before, code 15 kept; its tick selects the page.
    w.pages().selectPage(axis_page::Mechanics);
    linkHeld.emplace(f.state.comm);
    w.pages().selectPage(axis_page::Quellix);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Mechanics);
    EXPECT_EQ(f.state.comm.PendingAction, action::TuningTab);
    linkHeld.reset();
    QSignalSpy handled(&w, &DriveAxisSetupWindow::pageHandled);
    // Answer for the prompt the tick may raise. After it, the TuningTab code is still pending, and
    // only closing the window clears it.
    f.prompts.plan(PromptAnswer::Cancel);
    f.window->requests().tick();
    ASSERT_FALSE(handled.isEmpty());
    EXPECT_EQ(handled.last()[0].toInt(), axis_page::Quellix);
    EXPECT_EQ(f.state.comm.PendingAction, action::TuningTab);
    // Unloading withdraws it.
    f.closeAxis();
    EXPECT_EQ(f.state.comm.PendingAction, 0);
}

TEST(DriveAxisMenu, CodesDoNothingOnceTheWindowClosed)
{
    TravixAxis f;
    // Each code is stored while the link is busy, the window is closed, and then the tick may
    // neither show a dialog nor reopen the Axis window.
    for (int code : {action::ChangeMechanics, action::EditMotor, action::TuningTab, action::TurnOffMotor}) {
        f.openAxis();
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
        f.window->deferRequest(code);
        linkHeld.reset();
        f.closeAxis();
        ModalEnder mechanics(QStringLiteral("frmSetupMechanics"), QStringLiteral("cmdCancel"));
        ModalEnder editor(QStringLiteral("frmConfigMotor"), QStringLiteral("cmdAction2"));
        f.window->requests().tick();
        // Lets anything the tick posted run before the checks.
        QApplication::processEvents();
        EXPECT_EQ(mechanics.seen + editor.seen, 0) << code;
        EXPECT_EQ(f.axis(), nullptr) << code;
        // Cleared by hand so the next code starts with nothing pending; the test does not rely on
        // the close or the tick to clear it.
        f.state.comm.PendingAction = 0;
    }
}

TEST(DriveAxisMenu, MotorFileMenuRunsTheWindowsEditMotor)
{
    TravixAxis f;
    f.openAxis();
    // The window's own button: code 26 while busy, not the menu's 25.
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.window->findAction("mnuMotorFile")->trigger();
    EXPECT_EQ(f.state.comm.PendingAction, action::EditMotor);
    linkHeld.reset();
    // No tick follows, so the stored code is cleared by hand before the second trigger.
    f.state.comm.PendingAction = 0;
    ModalEnder ender(QStringLiteral("frmConfigMotor"), QStringLiteral("cmdAction2"));
    // With the link free, the command runs at once and its modal is ended by the ender.
    f.window->findAction("mnuMotorFile")->trigger();
    EXPECT_EQ(ender.seen, 1);
    EXPECT_FALSE(f.state.comm.CommBusy);
    f.closeAxis();
}

}  // namespace

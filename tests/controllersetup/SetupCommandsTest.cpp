// Setup > Axis, I/O and Misc from the main window: opened once, brought to the front after, the
// type selection for a project without a type, and a save that takes the open windows' edits.
#include "AxisSetupWindow.h"
#include "DriveIoSetupWindow.h"
#include "DriveParamTable.h"
#include "IoConfigWindow.h"
#include "MainWindow.h"
#include "MiscSetupWindow.h"
#include "ProjectFileReader.h"
#include "SetupWindowSupport.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

// Builds the main window over the fixture's state. The start-up dialog is replaced, and the type
// is set again after start, because start-up resets the project.
struct MainFixture : ProjectFixture {
    std::unique_ptr<MainWindow> window;
    // The number of modal dialogs cancelled by cancellingDialogs so far, counted across calls.
    int dialogs = 0;

    explicit MainFixture(const QString& type) : ProjectFixture(type)
    {
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->startupDialog = [this] {  // a choice made in the start-up dialog
            state.windows.StartupChoiceMade = false;
            state.windows.DialogCancelled = false;
        };
        const QString chosen = type;
        EXPECT_TRUE(window->start({}));
        setType(chosen);  // the start-up reset the project
        // The menu is rebuilt after the type is set, so the Setup commands match that type.
        window->updateMenu();
    }

    // Actions are looked up by object name and fired at once, as a menu click would.
    void trigger(const char* name) { window->findAction(QLatin1String(name))->trigger(); }

    // Collects the MDI sub-windows whose widget is a T, so size() counts how many windows of that
    // kind are open.
    template <typename T> QList<T*> open() const
    {
        QList<T*> found;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<T*>(sub->widget()))
                found << w;
        return found;
    }

    // Cancels every modal dialog that comes up while `act` runs.
    void cancellingDialogs(const std::function<void()>& act)
    {
        // The timer only fires while some event loop runs, such as the one a modal dialog's exec
        // starts inside act. Each dialog that comes up is rejected within about 5 ms. The timer
        // stops when the function returns.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                d->reject();
            }
        });
        poll.start();
        act();
    }
};

}  // namespace

TEST(SetupCommands, EachWindowOpensOnceAndComesToTheFront)
{
    MainFixture f("K150");
    f.trigger("mnuAxis");
    ASSERT_EQ(f.open<AxisSetupWindow>().size(), 1);
    AxisSetupWindow* axis = f.open<AxisSetupWindow>().first();
    EXPECT_EQ(axis->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::Axis));
    EXPECT_FALSE(axis->parentWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The edit marks this window, so a later reload would show up as the old text coming back.
    Find<QLineEdit>(*axis, "FolErrText")->setText("4321");

    f.trigger("mnuIO");
    f.trigger("mnuGeneral");
    EXPECT_EQ(f.open<IoConfigWindow>().size(), 1);
    EXPECT_EQ(f.open<MiscSetupWindow>().size(), 1);
    // The window opened last is the active one.
    EXPECT_EQ(f.window->mdiArea()->activeSubWindow()->widget(), f.open<MiscSetupWindow>().first());

    // A second command only brings the window to the front; it does not reload.
    f.trigger("mnuAxis");
    // The menu command and the "axis setup" action both only raise the open window.
    f.window->findAction("axis setup")->trigger();
    ASSERT_EQ(f.open<AxisSetupWindow>().size(), 1);
    EXPECT_EQ(f.window->mdiArea()->activeSubWindow()->widget(), axis);
    EXPECT_EQ(Find<QLineEdit>(*axis, "FolErrText")->text(), "4321");
    f.window->findAction("io setup")->trigger();
    EXPECT_EQ(f.window->mdiArea()->activeSubWindow()->widget(), f.open<IoConfigWindow>().first());
    f.window->findAction("misc")->trigger();
    EXPECT_EQ(f.open<MiscSetupWindow>().size(), 1);

    // Closed, it opens anew.
    Find<QAbstractButton>(*axis, "AxisMnuCancel0")->click();
    // The closed window is removed by deferred delete, so those events are run before the
    // sub-window list is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.open<AxisSetupWindow>().isEmpty());
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Axis));
    f.trigger("mnuAxis");
    EXPECT_EQ(f.open<AxisSetupWindow>().size(), 1);
}

TEST(SetupCommands, TheIoWindowOpensWholeInTheMainWindowAtItsStartingSize)
{
    for (const char* type : {"Q3150", "K140", "Calyra"}) {
        SCOPED_TRACE(type);
        MainFixture f(type);
        // The window is shown so the MDI area has a real viewport size to compare against.
        f.window->show();
        QMdiArea& area = *f.window->mdiArea();
        // Opened again after a Cancel, it opens as whole as the first time.
        for (int time = 0; time < 2; ++time) {
            f.trigger("mnuIO");
            ASSERT_EQ(f.open<IoConfigWindow>().size(), 1);
            IoConfigWindow& w = *f.open<IoConfigWindow>().first();
            QWidget& frame = *w.parentWidget();
            QTabWidget& tabs = w.tabs();
            // Every enabled page is visited, since each can have a different size.
            for (int page = 0; page < tabs.count(); ++page) {
                if (!tabs.isTabEnabled(page))
                    continue;
                QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(page).center());
                ASSERT_EQ(tabs.currentIndex(), page);
                // Layout requests are flushed so the frame has taken on the size the new page
                // needs before it is measured.
                QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                EXPECT_TRUE(QRect(QPoint(), area.viewport()->size()).contains(frame.geometry()))
                    << "page " << page << ": " << frame.width() << "x" << frame.height() << " in an area of "
                    << area.viewport()->width() << "x" << area.viewport()->height();
                // No scroll range on either axis means nothing of the frame lies outside the area.
                EXPECT_EQ(area.horizontalScrollBar()->maximum(), area.horizontalScrollBar()->minimum());
                EXPECT_EQ(area.verticalScrollBar()->maximum(), area.verticalScrollBar()->minimum());
            }
            // Cancel then closes the window, and the second round opens it from scratch.
            QTest::mouseClick(Find<QPushButton>(w, "IO_CancelButton"), Qt::LeftButton);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(f.open<IoConfigWindow>().isEmpty());
        }
    }
}

TEST(SetupCommands, WithoutATypeTheSelectionComesFirst)
{
    for (const char* command : {"mnuAxis", "mnuIO", "mnuGeneral"}) {
        MainFixture f("K140");
        f.state.project.ControllerType.clear();
        // The link stays held by the optional through the command, so the CommBusy check shows the
        // command did not release it.
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);  // another command holds the link: left as it is
        f.cancellingDialogs([&] { f.trigger(command); });
        // Cancelling the type selection is the single dialog, and nothing opens after it.
        EXPECT_EQ(f.dialogs, 1) << command;
        EXPECT_TRUE(f.window->mdiArea()->subWindowList().isEmpty()) << command;
        EXPECT_TRUE(f.state.comm.CommBusy) << command;
    }
    // A type none of the nine: the axis window asks in its load (twice, as the type stays), the
    // others ask and open only for one of the nine.
    MainFixture f("K140");
    f.state.project.ControllerType = "K9000";
    f.cancellingDialogs([&] { f.trigger("mnuIO"); });
    EXPECT_EQ(f.dialogs, 1);
    EXPECT_TRUE(f.open<IoConfigWindow>().isEmpty());
    f.cancellingDialogs([&] { f.trigger("mnuAxis"); });
    // Three in all: one from the I/O command, then two from the axis window's load.
    EXPECT_EQ(f.dialogs, 3);
    EXPECT_EQ(f.open<AxisSetupWindow>().size(), 1);
}

TEST(SetupCommands, TravixProjectsGetNoneOfTheseWindows)
{
    MainFixture f("K140");
    f.state.project.ControllerType = "Travix";
    f.state.project.ControllerFamily = kFamilyTravix;
    f.trigger("mnuGeneral");
    f.trigger("mnuAxis");
    f.trigger("mnuIO");
    EXPECT_TRUE(f.open<AxisSetupWindow>().isEmpty());
    EXPECT_TRUE(f.open<IoConfigWindow>().isEmpty());
    EXPECT_TRUE(f.open<MiscSetupWindow>().isEmpty());
}

// A save while the windows are open takes their edits, and the windows stay open.
TEST(SetupCommands, ASaveWithTheWindowsOpenTakesTheirEdits)
{
    MainFixture f("Q3150");
    f.trigger("mnuAxis");
    f.trigger("mnuIO");
    f.trigger("mnuGeneral");
    AxisSetupWindow* axis = f.open<AxisSetupWindow>().first();
    IoConfigWindow* io = f.open<IoConfigWindow>().first();
    MiscSetupWindow* misc = f.open<MiscSetupWindow>().first();
    Find<QLineEdit>(*axis, "BacklashText")->setText("0.5");
    Choose(Find<QComboBox>(*io, "Indata1"), "Kill");
    Find<QLineEdit>(*misc, "PowerUpText")->setText("12");

    const QString path = f.path("open windows.kel");
    f.window->saveFileDialog = [&](const QString&) { return path; };
    // The save dialog is replaced so the save writes to the chosen path without a dialog.
    f.trigger("mnuFileItem3");
    const QByteArray saved = ProjectFixture::readAll(path);
    // The edits from all three open windows have to appear in the saved file, each under its own
    // record tag.
    EXPECT_TRUE(saved.contains("BK:0.5,0")) << saved.constData();
    EXPECT_TRUE(saved.contains("ID:KUUUUUUUUUUUUUUU"));
    EXPECT_TRUE(saved.contains("PU:12"));
    // After the save, all three windows stay open.
    EXPECT_EQ(f.open<AxisSetupWindow>().size(), 1);
    EXPECT_EQ(f.open<IoConfigWindow>().size(), 1);
    EXPECT_EQ(f.open<MiscSetupWindow>().size(), 1);
}

// Setup > I/O of a Travix project: the drive I/O window, once, centred; a save takes its choices.
TEST(SetupCommands, TravixIoOpensTheDriveIoWindow)
{
    MainFixture f("K140");
    f.state.project.ControllerType = "Travix";
    f.state.project.ControllerFamily = kFamilyTravix;
    // The Travix defaults and a menu rebuild come before the command, which then opens the drive
    // I/O window.
    SetTravixDefaults(f.state.drive);
    f.window->updateMenu();
    f.trigger("mnuIO");
    // A second command leaves a single window open, as the size check shows.
    f.window->findAction("io setup")->trigger();
    ASSERT_EQ(f.open<DriveIoSetupWindow>().size(), 1);
    DriveIoSetupWindow* io = f.open<DriveIoSetupWindow>().first();
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::IO));
    const QSize area = f.window->mdiArea()->viewport()->size();
    const QRect frame = io->parentWidget()->geometry();
    // The frame is centred in the viewport and clamped at 0. For example, an 800-wide area and a
    // 600-wide frame give x 100; a frame wider than the area gives 0.
    EXPECT_EQ(frame.x(), qMax(0, (area.width() - frame.width()) / 2));
    EXPECT_EQ(frame.y(), qMax(0, (area.height() - frame.height()) / 2));

    Choose(Find<QComboBox>(*io, "cboDInputs0"), "Kill");
    FillDriveParamTable(f.state.drive);
    const QString path = f.path("drive io.kel");
    f.window->saveFileDialog = [&](const QString&) { return path; };
    f.trigger("mnuFileItem3");
    // The save has written the combo choice into the drive setup, with the value the test expects
    // for Kill on the first input.
    EXPECT_EQ(f.state.drive.setup.InputDefinitions, 5);
    EXPECT_EQ(f.open<DriveIoSetupWindow>().size(), 1);
}

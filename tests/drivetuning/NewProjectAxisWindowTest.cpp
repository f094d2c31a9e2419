// A Travix project made by Launch Now and sent: looking at Setup > Axis changes nothing. Opening it
// leaves the caption without the not-downloaded mark, and its OK with nothing edited leaves the
// next Send All's bytes at the drive as the first Send All sent them.
#include "ControllerTypeChoiceDialog.h"
#include "DriveAxisSetupWindow.h"
#include "MainWindowFixture.h"
#include "ProjectFileName.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kel::test {
namespace {

class NewProjectAxisWindow : public MainWindowFixture {
protected:
    // The program started as a user starts it: Launch Now, then Travix and OK.
    void LaunchNowTravix()
    {
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        const QStringList route = {"Wizardform1", "frmSelectController"};
        qsizetype step = 0;
        QTimer script;
        script.setInterval(10);
        QObject::connect(&script, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || step >= route.size() || modal->objectName() != route[step] || !modal->isVisible())
                return;
            QAbstractButton* button = nullptr;
            if (step++ == 0) {
                button = Child<QAbstractButton>(*modal, "cmdLaunch");
            } else {
                auto* types = qobject_cast<ControllerTypeChoiceDialog*>(modal);
                ASSERT_NE(types, nullptr);
                ClickOption(types->option(14));  // "Travix"
                button = Child<QAbstractButton>(*modal, "cmdOK");
            }
            QMetaObject::invokeMethod(
                button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
        });
        script.start();
        ASSERT_TRUE(window->start({}));
        script.stop();
        ASSERT_EQ(step, route.size());
        ASSERT_EQ(state.project.ControllerType, "Travix");
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Communications > Send All; the bytes of object 5 (the smoothing gain and its feed-forward)
    // as the drive got them.
    QByteArray SendAllObject5()
    {
        drive->ClearRequests();
        prompts.shown.clear();
        Trigger("mnuSendAll");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 10000));
        EXPECT_TRUE(prompts.texts().contains("Download finished successfully"))
            << prompts.texts().join('|').toStdString();
        QByteArray raw;
        for (const sim::SimRequest& r : drive->Requests())
            if (!r.Read && r.Object == 5)
                raw = r.Raw;
        return raw;
    }

    sim::DriveSim* drive = nullptr;
};

TEST_F(NewProjectAxisWindow, LookingAtItChangesNothing)
{
    drive = &AddDrive(1);
    LaunchNowTravix();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray first = SendAllObject5();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(HasNotDownloadedMark(state));

    Trigger("mnuAxis");
    auto* axis = Sub<DriveAxisSetupWindow>();
    ASSERT_NE(axis, nullptr);
    // The caption's mark follows the project a moment after the focus moves.
    EXPECT_FALSE(QTest::qWaitFor([&] { return HasNotDownloadedMark(state); }, 500));
    EXPECT_FALSE(window->windowTitle().contains(u'*')) << window->windowTitle().toStdString();

    QTest::mouseClick(axis->findChild<QPushButton*>(QStringLiteral("AxisMnuOK")), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Sub<DriveAxisSetupWindow>(), nullptr);
    EXPECT_FALSE(QTest::qWaitFor([&] { return HasNotDownloadedMark(state); }, 500));
    EXPECT_EQ(SendAllObject5().toHex(' ').toStdString(), first.toHex(' ').toStdString());
}

}  // namespace
}  // namespace kel::test

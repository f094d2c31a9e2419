// The Stop of the program editor and of the run dialog pressed while the I/O status window's
// refresh holds the link, in the main window on a simulated controller: the stop line reaches the
// unit once the link is free, however the window was closed meanwhile.
#include "ControllerDefaults.h"
#include "ControllerLinkFixture.h"
#include "IoStatusWindow.h"
#include "MainWindow.h"
#include "MdiChildWindow.h"
#include "ProgramEditorWindow.h"
#include "RunProgramWindow.h"
#include "SetupWindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace kel::test {
namespace {

class ProgramStops : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        sim = &AddController();
        sim->SetStatus(QStringLiteral("SS"), 0x0001);
    }
    void TearDown() override
    {
        window.reset();
        ControllerLink::TearDown();
    }

    void openMainWindow()
    {
        SetV5150Defaults(state.project.ControllerType, state.project.AxisCount, state.project.SetupParameterTable);
        state.project.ControllerFamily = kFamilyCommand;
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->updateMenu();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <class W> W* child() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }

    int stopLines() const { return static_cast<int>(sim->Lines().count(QStringLiteral("1S"))); }

    sim::ControllerSim* sim = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ProgramStops, AStopPressedDuringARefreshReachesTheUnitAfterItsWindowClosed)
{
    enum class Close { CloseButton, Escape, CloseBox, TypeChange };
    const struct Case {
        const char* menu;
        const char* stop;
        Close close;
    } cases[] = {
        {"mnuPrograms", "cmdStop", Close::CloseBox},   {"mnuProgram", "Command1", Close::CloseButton},
        {"mnuProgram", "Command1", Close::Escape},     {"mnuProgram", "Command1", Close::CloseBox},
        {"mnuProgram", "Command1", Close::TypeChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stop) + " " + std::to_string(static_cast<int>(c.close)));
        openMainWindow();
        window->findAction(QLatin1String(c.menu))->trigger();
        const QPointer<QWidget> stopWindow = c.menu == std::string("mnuPrograms")
            ? static_cast<QWidget*>(child<ProgramEditorWindow>())
            : child<RunProgramWindow>();
        ASSERT_NE(stopWindow, nullptr);
        window->findAction(QStringLiteral("mnuStatus"))->trigger();
        IoStatusWindow* status = child<IoStatusWindow>();
        ASSERT_NE(status, nullptr);
        sim->SetReplyDelay(30ms);  // a refresh long enough to be pressed into
        sim->ClearLines();

        bool busyAtPress = false;
        QTimer::singleShot(0, stopWindow, [&] {
            busyAtPress = state.comm.CommBusy;
            QTest::mouseClick(Find<QPushButton>(*stopWindow, QLatin1String(c.stop)), Qt::LeftButton);
            switch (c.close) {
            case Close::CloseButton:
                QTest::mouseClick(Find<QPushButton>(*stopWindow, QStringLiteral("cmdClose")), Qt::LeftButton);
                break;
            case Close::Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
            case Close::CloseBox: stopWindow->parentWidget()->close(); break;
            case Close::TypeChange:
                state.project.ControllerFamily = kFamilyTravix;
                state.project.ControllerType = QStringLiteral("Travix");
                window->updateMenu();
                break;
            }
        });
        QTest::mouseClick(Find<QPushButton>(*status, QStringLiteral("cmdRefresh")), Qt::LeftButton);
        EXPECT_TRUE(busyAtPress);
        EXPECT_EQ(stopLines(), 0);  // the refresh still held the link
        // The window closes once the refresh has ended and its caller is back in its loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !stopWindow || !stopWindow->isVisible(); }, 2000));

        EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
        EXPECT_EQ(stopLines(), 1);
        EXPECT_TRUE(state.comm.Stops.empty());
        sim->SetReplyDelay(0ms);
        window.reset();
    }
}

TEST_F(ProgramStops, AStopClickedWhileAFieldIsTypedInStopsAndTheFieldKeepsTheUser)
{
    const struct {
        const char* menu;
        const char* field;
        const char* stop;
    } cases[] = {{"mnuPrograms", "DirectoryCombo", "cmdStop"}, {"mnuProgram", "ProgramNum", "Command1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        openMainWindow();
        window->findAction(QLatin1String(c.menu))->trigger();
        QWidget* stopWindow = c.menu == std::string("mnuPrograms") ? static_cast<QWidget*>(child<ProgramEditorWindow>())
                                                                   : child<RunProgramWindow>();
        ASSERT_NE(stopWindow, nullptr);
        auto* field = Find<QWidget>(*stopWindow, QLatin1String(c.field));
        field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        const int program = state.project.CurrentProgramIndex;
        sim->ClearLines();

        QTest::mouseClick(Find<QPushButton>(*stopWindow, QLatin1String(c.stop)), Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
        EXPECT_EQ(stopLines(), 1);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == field || field->isAncestorOf(focus));
        EXPECT_EQ(state.project.CurrentProgramIndex, program);  // the list's rule waits for its leaving
        window.reset();
    }
}

TEST_F(ProgramStops, ARunWaitingForTheRefreshIsDroppedByAStopPressedAfterIt)
{
    openMainWindow();
    window->findAction(QStringLiteral("mnuProgram"))->trigger();
    RunProgramWindow* run = child<RunProgramWindow>();
    ASSERT_NE(run, nullptr);
    window->findAction(QStringLiteral("mnuStatus"))->trigger();
    IoStatusWindow* status = child<IoStatusWindow>();
    ASSERT_NE(status, nullptr);
    sim->SetReplyDelay(30ms);
    sim->ClearLines();

    QTimer::singleShot(0, run, [&] {
        QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("cmdRun")), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("Command1")), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(*status, QStringLiteral("cmdRefresh")), Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return stopLines() > 0; }));
    QTest::qWait(100);  // room for a late run to show itself
    EXPECT_EQ(stopLines(), 1);
    EXPECT_FALSE(sim->Lines().contains(QStringLiteral("1RN1")));
    EXPECT_TRUE(state.comm.WaitingForStatusRefresh.empty());
    sim->SetReplyDelay(0ms);
}

}  // namespace
}  // namespace kel::test

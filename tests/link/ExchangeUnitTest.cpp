// A window's exchange talks to the unit it began with from its first line to its last: the Misc
// window's unit number set meanwhile waits for it, is in force afterwards, and is never put back
// by the exchange. Driven through the main window on a simulated controller.
#include "ControllerLinkFixture.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProjectBaseline.h"
#include "ProjectFileName.h"
#include "ProjectFixture.h"
#include "RunInside.h"
#include "RunProgramWindow.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <chrono>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

class ExchangeUnit : public ControllerLink {
protected:
    // A K140 project whose controller on port 1 answers as `unit`, and the main window on it with
    // the Misc window open, 7 typed as its unit number.
    sim::ControllerSim& Open(int unit)
    {
        clock.SetRealSlice(1s);
        InitTables(state);
        SetCommandProjectType(state, QStringLiteral("K140"));
        SetNotDownloadedMark(state, false);
        sim::ControllerSim& sim = AddController(1, unit);
        sim.SetModel(QStringLiteral("K140"));
        sim.SetStatus(QStringLiteral("SS"), 0x0001);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        AttachMainWindow(*window);
        window->show();
        window->updateMenu();
        Trigger("mnuGeneral");
        misc = dynamic_cast<QWidget*>(state.windows.registry.find(WindowKind::Misc));
        EXPECT_NE(misc, nullptr);
        auto* field = misc->findChild<QLineEdit*>(QStringLiteral("UnitNumText"));
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("7"));
        return sim;
    }
    void TearDown() override
    {
        window.reset();
        ControllerLink::TearDown();
    }

    void Trigger(const char* item)
    {
        QAction* a = window->findAction(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
    void MiscOK() { QTest::mouseClick(misc->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton); }
    // The waiting change has run once the main window's timer has nothing left to do.
    bool Settled()
    {
        return QTest::qWaitFor([&] { return !window->timer1().isActive(); }, 3000);
    }

    std::unique_ptr<MainWindow> window;
    QWidget* misc = nullptr;
};

// Run Program's readiness checks and its run go to one unit; the unit number OK'd in Misc during
// the checks is in force once the run is out, and the program started goes on to be stopped at
// the unit that runs it before the number changes.
TEST_F(ExchangeUnit, RunProgramRunsAtTheUnitItCheckedWhileMiscsUnitWaits)
{
    sim::ControllerSim& sim = Open(1);
    sim.SetReplyDelay(300ms);
    Trigger("mnuProgram");
    RunProgramWindow* run = nullptr;
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
        if (auto* w = qobject_cast<RunProgramWindow*>(sub->widget()))
            run = w;
    ASSERT_NE(run, nullptr);
    auto* number = run->findChild<QWidget*>(QStringLiteral("ProgramNum"));
    number->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(number, QStringLiteral("3"));
    sim.ClearLines();

    EXPECT_TRUE(
        RunInside([&] { QTest::mouseClick(run->findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton); },
                  [&] { return sim.Lines().contains(QStringLiteral("1SS")); }, [&] { MiscOK(); }));
    EXPECT_TRUE(PumpUntil([&] { return sim.Lines().contains(QStringLiteral("1RN3")); }));
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(PumpUntil([&] { return sim.Lines().size() >= 4; }));
    EXPECT_EQ(sim.Lines(), (QStringList{"1SS", "1SS", "1RN3", "1S"}));
    EXPECT_EQ(state.link.UnitAddress, "7");
    EXPECT_FALSE(state.comm.CommBusy);
}

// Test Connection asks the unit it began with to its end and leaves the number OK'd in Misc
// meanwhile in force: the next test asks unit 7.
TEST_F(ExchangeUnit, TestConnectionLeavesTheUnitMiscSetDuringIt)
{
    sim::ControllerSim& sim = Open(2);  // silent to units 1 and 7
    sim.ClearReceived();
    EXPECT_TRUE(
        RunInside([&] { Trigger("mnuComTest"); }, [&] { return sim.Received().contains("1SS"); }, [&] { MiscOK(); }));
    EXPECT_TRUE(Settled());
    EXPECT_EQ(state.link.UnitAddress, "7");
    EXPECT_FALSE(sim.Received().contains("7"));
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].second, "1");  // worded for the unit asked

    sim.ClearReceived();
    Trigger("mnuComTest");
    EXPECT_TRUE(sim.Received().startsWith("7SS")) << sim.Received().toStdString();
    EXPECT_EQ(state.link.UnitAddress, "7");
}

}  // namespace

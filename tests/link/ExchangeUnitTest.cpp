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
#include <QRegularExpression>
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
        // One controller for all of a test's windows.
        sim::ControllerSim& sim = sims.empty() ? AddController(1, unit) : *sims.front();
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

// A program run from a window, its readiness checks and its run go to one unit; the unit number
// OK'd in Misc during the checks is in force once the run is out, the program started is stopped
// at the unit that runs it before the number changes, and the window's own Stop goes there too.
TEST_F(ExchangeUnit, AProgramRunsAndStopsAtTheUnitItCheckedWhileMiscsUnitWaits)
{
    const struct Case {
        const char* menu;
        const char* run;
        const char* stop;
        QStringList lines;  // to the stop at the change
    } cases[] = {
        {"mnuProgram", "cmdRun", "Command1", {"1SS", "1SS", "1RN3", "1S"}},
        {"mnuPrograms", "Run", "cmdStop", {"1SS", "1RN3", "1S"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        state.link.UnitAddress = QStringLiteral("1");
        state.project.CurrentProgramIndex = 2;  // the editor shows program 3
        sim::ControllerSim& sim = Open(1);
        sim.SetReplyDelay(300ms);
        Trigger(c.menu);
        QWidget* w = dynamic_cast<QWidget*>(window->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(w, nullptr);
        if (auto* number = w->findChild<QWidget*>(QStringLiteral("ProgramNum"))) {
            number->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(number, QStringLiteral("3"));
        }
        sim.ClearLines();

        EXPECT_TRUE(
            RunInside([&] { QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(c.run)), Qt::LeftButton); },
                      [&] { return sim.Lines().contains(QStringLiteral("1SS")); }, [&] { MiscOK(); }));
        EXPECT_TRUE(PumpUntil([&] { return sim.Lines().contains(QStringLiteral("1RN3")); }));
        EXPECT_TRUE(Settled());
        EXPECT_TRUE(PumpUntil([&] { return sim.Lines().size() >= c.lines.size(); }));
        EXPECT_EQ(sim.Lines(), c.lines);
        EXPECT_EQ(state.link.UnitAddress, "7");
        EXPECT_FALSE(state.comm.CommBusy);

        sim.ClearLines();
        QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(c.stop)), Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return !sim.Lines().isEmpty(); }));
        EXPECT_EQ(sim.Lines(), QStringList{"1S"});
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        window.reset();
    }
}

// Change Unit Number while a program may run: the program is stopped at its unit before that
// unit takes its new number.
TEST_F(ExchangeUnit, ChangeUnitNumberStopsARunningProgramAtItsUnitFirst)
{
    sim::ControllerSim& sim = Open(1);
    Trigger("mnuProgram");
    QWidget* run = dynamic_cast<QWidget*>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(run, nullptr);
    QTest::mouseClick(run->findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return !sim.Lines().filter(QRegularExpression(QStringLiteral("^1RN"))).isEmpty(); }));
    sim.ClearLines();

    WhenModalShows([](QWidget& dialog) {
        auto* to = dialog.findChild<QLineEdit*>(QStringLiteral("NewUnitNum"));
        to->setFocus(Qt::MouseFocusReason);
        to->selectAll();
        QTest::keyClicks(to, QStringLiteral("7"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK0")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    Trigger("mnuChangeUnitNum");
    EXPECT_TRUE(PumpUntil([&] { return sim.Lines().contains(QStringLiteral("7SS")); }));
    const QStringList lines = sim.Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "1S");
    EXPECT_LT(lines.indexOf(QStringLiteral("1S")), lines.indexOf(QRegularExpression(QStringLiteral(".*1UN7.*"))))
        << lines.join(u' ').toStdString();
    EXPECT_EQ(state.link.UnitAddress, "7");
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

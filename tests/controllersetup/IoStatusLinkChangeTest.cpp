// The I/O status window polling when the user changes the unit or port, in the main window on
// simulated controllers: polling stops as its Poll button would stop it, what it shows stays, and
// its next Refresh asks the unit then set; the lines are read at the controllers.
#include "ControllerDefaults.h"
#include "ControllerMainWindowFixture.h"
#include "IoStatusWindow.h"
#include "MainWindow.h"
#include "MiscSetupWindow.h"
#include "SetupWindowSupport.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace kel::test {
namespace {

class IoStatusLinkChange : public ControllerMainWindow {
protected:
    void Trigger(const char* item) { window->findAction(QLatin1String(item))->trigger(); }

    // Communications > Setup Comm Port: "Comm 2", then OK.
    void CommPortSetupToComm2()
    {
        WhenModalShows([](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbComm1")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton);
        });
        Trigger("mnuComSetup");
    }

    // Setup > Misc: unit 7, then OK.
    void MiscUnitTo7()
    {
        Trigger("mnuGeneral");
        MiscSetupWindow* misc = Child<MiscSetupWindow>();
        ASSERT_NE(misc, nullptr);
        TypeInto(Find<QLineEdit>(*misc, QStringLiteral("UnitNumText")), QStringLiteral("7"));
        QTest::mouseClick(Find<QPushButton>(*misc, QStringLiteral("cmdOK")), Qt::LeftButton);
    }

    // The main window at its own size and Status chosen: its window once its opening refresh (asked
    // of `sim`) is done, else none.
    IoStatusWindow* OpenStatusRefreshedBy(const sim::ControllerSim& sim)
    {
        OpenMainWindow(QSize(1000, 700));
        Trigger("mnuStatus");
        IoStatusWindow* status = Child<IoStatusWindow>();
        if (!status
            || !PumpUntil([&] { return sim.Lines().contains(QStringLiteral("1SS")) && !state.comm.CommBusy; }))
            return nullptr;
        return status;
    }
};

TEST_F(IoStatusLinkChange, PollingStopsAndTheNextRefreshAsksTheUnitThenSet)
{
    sim::ControllerSim& first = AddController(1, 1);
    sim::ControllerSim& second = AddController(2, 1);
    for (sim::ControllerSim* sim : {&first, &second})
        sim->SetStatus(QStringLiteral("SS"), 0x0001);
    const struct Change {
        const char* name;
        std::function<void()> make;
        std::function<bool()> made;
        sim::ControllerSim& then;  // where the next Refresh goes
        const char* asked;         // its first line
    } changes[] = {
        {"Comm Port Setup to Comm 2", [this] { CommPortSetupToComm2(); },
         [this] { return state.link.CommPortNumber == 2; }, second, "1SS"},
        {"Misc's unit", [this] { MiscUnitTo7(); }, [this] { return state.link.UnitAddress == "7"; }, first, "7SS"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        state.link.CommPortNumber = 1;
        state.link.UnitAddress = "1";
        // The opening refresh, then polling on.
        IoStatusWindow* status = OpenStatusRefreshedBy(first);
        ASSERT_NE(status, nullptr);
        auto* poll = Find<QPushButton>(*status, QStringLiteral("cmdPoll"));
        auto* refresh = Find<QPushButton>(*status, QStringLiteral("cmdRefresh"));
        QTest::mouseClick(poll, Qt::LeftButton);
        ASSERT_TRUE(status->polling());
        const QString shown = Find<QPlainTextEdit>(*status, QStringLiteral("txtStatus"))->toPlainText();

        change.make();
        ASSERT_TRUE(PumpUntil(change.made));
        first.ClearLines();
        second.ClearLines();
        EXPECT_FALSE(status->polling());
        EXPECT_EQ(poll->text(), kPollCaption);
        EXPECT_TRUE(refresh->isEnabled());
        EXPECT_EQ(Find<QPlainTextEdit>(*status, QStringLiteral("txtStatus"))->toPlainText(), shown);

        QTest::mouseClick(refresh, Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return !change.then.Lines().isEmpty() && !state.comm.CommBusy; }));
        EXPECT_EQ(change.then.Lines().front(), QLatin1String(change.asked));
        if (&change.then != &first) {
            EXPECT_EQ(first.Lines(), QStringList());
        }
        // The next case begins on port 1 with nothing open.
        EndCase();
    }
}

// The device goes between two keys typed into the pane: the key that found it gone is told once
// (the device-gone box) and counts nowhere, so what a later stop erases is only what the unit
// back on the port was sent; the first key once it is back goes out to it.
TEST_F(IoStatusLinkChange, AKeyAfterTheDeviceWentIsToldOnceAndTheNextGoesOutWhenItIsBack)
{
    sim::ControllerSim& sim = AddController(1, 1);
    IoStatusWindow* status = OpenStatusRefreshedBy(sim);
    ASSERT_NE(status, nullptr);
    auto* pane = Find<QPlainTextEdit>(*status, QStringLiteral("txtTerminal"));
    QTest::mouseClick(pane->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), pane);
    const auto type = [](const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };
    type(QStringLiteral("1M"));
    ASSERT_TRUE(PumpUntil([&] { return sim.Received().endsWith("1M"); })) << sim.Received().toStdString();
    ASSERT_EQ(link->TypedKeysHeld(), 2);

    prompts.shown.clear();
    sim.DropLine();
    type(QStringLiteral("A"));
    PumpUntil([&] { return !link->IsOpen(); });
    type(QStringLiteral("B"));
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(prompts.shown.size(), 1U) << prompts.texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts.shown.front().text.contains(QStringLiteral("has gone away")));
    // "A" may have left before the loss was seen; "B" found the port gone.
    const qsizetype held = link->TypedKeysHeld();
    EXPECT_LE(held, 3);

    sim::ControllerSim& back = AddController(1, 1);
    type(QStringLiteral("C"));
    EXPECT_TRUE(PumpUntil([&] { return back.Received().endsWith('C'); })) << back.Received().toStdString();
    EXPECT_EQ(link->TypedKeysHeld(), held + 1);
    EXPECT_EQ(prompts.shown.size(), 1U) << prompts.texts().join(u'|').toStdString();
}

}  // namespace
}  // namespace kel::test

#pragma once
// The main window of a V5150 project on the simulated controller, driven through its menus as the
// Misc window's tests drive it: a menu item triggered, the link left free, a Send All to unit 7.
#include "ControllerMainWindowFixture.h"

#include <QAction>
#include <QStringList>
#include <QTest>

namespace kel::test {

class MiscMainWindow : public ControllerMainWindow {
protected:
    void Trigger(const char* item) { window->findAction(QLatin1String(item))->trigger(); }

    // The link is free and the main window's waiting requests have run.
    bool Settled()
    {
        return QTest::qWaitFor([&] { return !window->timer1().isActive() && !state.comm.CommBusy; }, 3000);
    }

    // Communications > Send All to a unit at 7, to its end: the lines it got.
    QStringList SendAllToUnit7(sim::ControllerSim& sim)
    {
        sim.ClearLines();
        sim.ClearReceived();
        Trigger("mnuSendAll");
        EXPECT_TRUE(PumpUntil([&] { return sim.Received().endsWith("07EX\r"); }));
        EXPECT_TRUE(Settled());
        return sim.Lines();
    }
};

}  // namespace kel::test

// The fault history read against the simulated drive.
#include "DriveFixture.h"
#include "FaultHistory.h"

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

class FaultHistoryRead : public DriveFixture {};

}  // namespace

TEST_F(FaultHistoryRead, ReadsHoursCyclesAndEvents)
{
    auto& drive = AddDrive();
    // The drive's object 106 holds 120, which the read is expected to show as "10.00  Hours";
    // object 107's 17 is shown unchanged as the power-cycle count.
    drive.SetValue(106, 120);
    drive.SetValue(107, 17);
    std::vector<int> deferred;
    FaultHistory h(*port, [&](int code) { deferred.push_back(code); });
    EXPECT_EQ(h.update(), FaultHistory::Result::Shown);
    EXPECT_EQ(h.timeText, "10.00  Hours");
    EXPECT_EQ(h.powerCycles, "17");
    EXPECT_FALSE(h.faults.isEmpty());
    // One update reads exactly three objects, in the order 106, 107, 105, and leaves the link free
    // again afterwards.
    EXPECT_EQ(ReadObjects(), (std::vector<int>{106, 107, 105}));
    EXPECT_FALSE(state.comm.CommBusy);

    // While the link is held, update sends nothing and returns Deferred, handing code 8 to the
    // deferral callback.
    LinkHold linkHeld(state.comm);
    EXPECT_EQ(h.update(), FaultHistory::Result::Deferred);
    EXPECT_EQ(deferred, std::vector<int>{8});
    linkHeld.release();

    // A silent drive turns the read into Failed: the fault text becomes "Communication Failed",
    // the hours are blanked, and an error box is shown.
    drive.SetFault(DriveFault::Silent);
    EXPECT_EQ(h.update(), FaultHistory::Result::Failed);
    EXPECT_EQ(h.faults, "Communication Failed");
    EXPECT_TRUE(h.timeText.isEmpty());
    EXPECT_EQ(prompts.shown.back().title, "Communication Error");
}

#include "FaultHistoryWindow.h"

#include <QLabel>

#include <optional>

TEST_F(FaultHistoryRead, WindowShowsTheReadAndWithdrawsCodeEight)
{
    AddDrive().SetValue(107, 3);
    std::vector<int> withdrawn;
    {
        // The second callback receives the codes the window withdraws; it runs when the window is
        // destroyed at the end of this block.
        FaultHistoryWindow w(
            *port, [](int) {}, [&](std::vector<int> c) { withdrawn = c; });
        w.show();
        EXPECT_EQ(w.windowTitle(), "Fault History");
        EXPECT_TRUE(w.UpdateFaultWindow());
        EXPECT_EQ(w.findChild<QLabel*>("lblPowerCycle1")->text(), "3");
    }
    EXPECT_EQ(withdrawn, std::vector<int>{8});
}

#include "DeferredRequests.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kel;

namespace {

struct FakeTimer : RequestTimer {
    int interval = DeferredRequests::kFastIntervalMs;
    bool enabled = false;
    void setIntervalMs(int ms) override { interval = ms; }
    int intervalMs() const override { return interval; }
    void setEnabled(bool e) override { enabled = e; }
    bool isEnabled() const override { return enabled; }
};

struct Recorder : DeferredActions {
    std::vector<int> ran;
    std::function<void(int)> during;
    void runDeferredAction(int code) override
    {
        ran.push_back(code);
        if (during)
            during(code);
    }
};

struct Fixture {
    AppState state;
    FakeTimer timer;
    Recorder actions;
    DeferredRequests requests{state, timer, actions};
};

}  // namespace

TEST(DeferredRequests, ALaterRequestReplacesAnEarlierOneAndRunsOnceWhenTheLinkIsFree)
{
    Fixture f;
    f.state.comm.CommBusy = true;
    f.requests.defer(action::RetrieveAll);
    f.requests.defer(action::SendAll);
    EXPECT_TRUE(f.timer.enabled);
    f.requests.tick();  // busy: polls every 50 ms
    EXPECT_EQ(f.timer.interval, 50);
    EXPECT_TRUE(f.actions.ran.empty());
    f.state.comm.CommBusy = false;
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, std::vector<int>{action::SendAll});
    EXPECT_EQ(f.state.comm.PendingAction, 0);
    EXPECT_FALSE(f.timer.enabled);
    EXPECT_EQ(f.timer.interval, 1000);  // the next request waits a second for its first tick
    f.requests.defer(action::SendAll);
    EXPECT_EQ(f.timer.interval, 1000);
    f.state.comm.CommBusy = true;
    f.requests.tick();
    EXPECT_EQ(f.timer.interval, 50);
}

TEST(DeferredRequests, KeptAndSelfClearingCodes)
{
    for (int kept : {action::Wizard, action::TuningTab, action::OpenProject, action::SelectController}) {
        Fixture f;
        f.requests.defer(kept);
        f.requests.tick();
        EXPECT_EQ(f.state.comm.PendingAction, kept);
        EXPECT_FALSE(f.timer.enabled);
    }
    for (int closing : {action::CloseMain, action::CloseStatus}) {
        Fixture f;
        int seen = -1;
        f.actions.during = [&](int) { seen = f.state.comm.PendingAction; };
        f.requests.defer(closing);
        f.requests.tick();
        EXPECT_EQ(seen, 0);  // cleared before the action starts
    }
}

TEST(DeferredRequests, WithdrawnRequestsDoNothing)
{
    Fixture f;
    f.state.comm.CommBusy = true;
    f.requests.defer(action::FaultHistory);
    f.requests.withdraw({action::FaultHistory});
    f.state.comm.CommBusy = false;
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, std::vector<int>{0});
    f.requests.defer(action::DriveInfo);
    f.requests.withdraw({action::DirectSend, action::DirectRetrieve});
    EXPECT_EQ(f.state.comm.PendingAction, action::DriveInfo);
}

TEST(DeferredRequests, AnActionThatDefersItselfAgainIsNotLost)
{
    Fixture f;
    f.actions.during = [&](int code) {
        if (f.actions.ran.size() == 1) {
            f.state.comm.CommBusy = true;  // another command took the link in between
            f.requests.defer(code);
        }
    };
    f.requests.defer(action::SendAll);
    f.requests.tick();
    EXPECT_EQ(f.state.comm.PendingAction, action::SendAll);
    EXPECT_TRUE(f.timer.enabled);
    f.state.comm.CommBusy = false;
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, (std::vector<int>{action::SendAll, action::SendAll}));
    EXPECT_EQ(f.state.comm.PendingAction, 0);
}

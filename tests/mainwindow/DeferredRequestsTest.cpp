#include "DeferredRequests.h"

#include <QObject>

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include <optional>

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
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.requests.defer(action::RetrieveAll);
    f.requests.defer(action::SendAll);
    EXPECT_TRUE(f.timer.enabled);
    f.requests.tick();  // busy: polls every 50 ms
    EXPECT_EQ(f.timer.interval, 50);
    EXPECT_TRUE(f.actions.ran.empty());
    linkHeld.reset();
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, std::vector<int>{action::SendAll});
    EXPECT_EQ(f.state.comm.PendingAction, 0);
    EXPECT_FALSE(f.timer.enabled);
    EXPECT_EQ(f.timer.interval, 1000);  // the next request waits a second for its first tick
    f.requests.defer(action::SendAll);
    EXPECT_EQ(f.timer.interval, 1000);
    linkHeld.emplace(f.state.comm);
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

// A kept code has had its run: a stop that wakes the timer later goes out alone, and only a new
// request of the code runs it again.
TEST(DeferredRequests, AKeptCodeRunsOnceWhateverWakesTheTimerLater)
{
    for (int kept : {action::Wizard, action::TuningTab, action::OpenProject, action::SelectController}) {
        SCOPED_TRACE(kept);
        Fixture f;
        f.state.comm.Stops.setWake([&] { f.requests.wake(); });
        std::vector<std::string> wire;
        f.actions.during = [&](int code) { wire.push_back("action " + std::to_string(code)); };
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
        f.requests.defer(kept);
        linkHeld.reset();
        f.requests.tick();
        EXPECT_EQ(wire, std::vector<std::string>{"action " + std::to_string(kept)});

        linkHeld.emplace(f.state.comm);
        f.state.comm.Stops.keep(MotorStop::Program, [&] { wire.push_back("stop"); });
        f.requests.tick();
        linkHeld.reset();
        f.requests.tick();
        EXPECT_EQ(wire, (std::vector<std::string>{"action " + std::to_string(kept), "stop"}));
        EXPECT_EQ(f.state.comm.PendingAction, kept);  // still in its slot
        EXPECT_FALSE(f.timer.enabled);

        f.requests.defer(kept);  // asked again: runs again
        f.requests.tick();
        EXPECT_EQ(wire.size(), 3u);
        EXPECT_EQ(wire.back(), "action " + std::to_string(kept));
    }
}

TEST(DeferredRequests, WithdrawnRequestsDoNothing)
{
    Fixture f;
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.requests.defer(action::FaultHistory);
    f.requests.withdraw({action::FaultHistory});
    linkHeld.reset();
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, std::vector<int>{0});
    f.requests.defer(action::DriveInfo);
    f.requests.withdraw({action::DirectSend, action::DirectRetrieve});
    EXPECT_EQ(f.state.comm.PendingAction, action::DriveInfo);
}

TEST(DeferredRequests, AnActionThatDefersItselfAgainIsNotLost)
{
    Fixture f;
    std::optional<LinkHold> linkHeld;
    f.actions.during = [&](int code) {
        if (f.actions.ran.size() == 1) {
            linkHeld.emplace(f.state.comm);  // another command took the link in between
            f.requests.defer(code);
        }
    };
    f.requests.defer(action::SendAll);
    f.requests.tick();
    EXPECT_EQ(f.state.comm.PendingAction, action::SendAll);
    EXPECT_TRUE(f.timer.enabled);
    linkHeld.reset();
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, (std::vector<int>{action::SendAll, action::SendAll}));
    EXPECT_EQ(f.state.comm.PendingAction, 0);
}

// The stops of a motor kept while the link is busy: one slot cannot lose them.
TEST(DeferredRequests, KeptStopsGoOutAtTheFirstFreeTickAheadOfTheSlot)
{
    Fixture f;
    f.state.comm.Stops.setWake([&] { f.requests.wake(); });
    std::vector<std::string> wire;
    f.actions.during = [&](int code) { wire.push_back("action " + std::to_string(code)); };
    const auto stop = [&](MotorStop kind, const char* name) {
        f.state.comm.Stops.keep(kind, [&wire, name] { wire.push_back(name); });
    };

    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    stop(MotorStop::Jog, "jog stop");
    EXPECT_TRUE(f.timer.enabled);  // a stop alone wakes the timer
    stop(MotorStop::Move, "move stop");
    stop(MotorStop::Jog, "second jog stop");  // the same motor's stop waits once
    f.requests.defer(action::SendAll);        // another request takes the slot
    f.requests.tick();
    EXPECT_TRUE(wire.empty());
    linkHeld.reset();
    f.requests.tick();
    EXPECT_EQ(wire, (std::vector<std::string>{"jog stop", "move stop", "action 3"}));
    EXPECT_TRUE(f.state.comm.Stops.empty());

    // A stop that finds the link busy again when its turn comes keeps itself for the next tick.
    wire.clear();
    std::function<void()> program = [&] {
        if (f.state.comm.CommBusy) {
            f.state.comm.Stops.keep(MotorStop::Program, program);
            return;
        }
        wire.push_back("program stop");
    };
    linkHeld.emplace(f.state.comm);
    f.state.comm.Stops.keep(MotorStop::QuellixTest, [&] {
        wire.push_back("test stop");
        linkHeld.emplace(f.state.comm);  // a command that took the link while this exchange waited holds it still
    });
    program();
    linkHeld.reset();
    f.requests.tick();
    EXPECT_EQ(wire, (std::vector<std::string>{"test stop", "action 0"}));
    EXPECT_TRUE(f.state.comm.Stops.holds(MotorStop::Program));
    EXPECT_TRUE(f.timer.enabled);
    linkHeld.reset();
    f.requests.tick();
    EXPECT_EQ(wire, (std::vector<std::string>{"test stop", "action 0", "program stop", "action 0"}));
}

TEST(DeferredRequests, AStopDropsItsOwnWaitingStartOnly)
{
    const struct {
        int waiting;
        std::initializer_list<int> starts;
        int left;
    } cases[] = {
        {34, {34, 35}, 0},
        {35, {34, 35}, 0},
        {29, {27, 28, 29, 30, 31, 32, 33}, 0},
        {action::SendAll, {34, 35}, action::SendAll},
        {0, {34, 35}, 0},
    };
    for (const auto& c : cases) {
        AppState state;
        state.comm.PendingAction = static_cast<std::int16_t>(c.waiting);
        DropWaitingStart(state.comm, c.starts);
        EXPECT_EQ(state.comm.PendingAction, c.left) << c.waiting;
    }
}

// A code or a waiting command never runs inside another command (its dialogs and questions
// included): the tick looks again once that command is over.
TEST(DeferredRequests, NothingRunsWhileAnotherCommandIsUnderWay)
{
    Fixture f;
    bool modal = false;
    f.requests.setOtherCommandUnderWay([&] { return modal; });
    int waited = 0;
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.requests.defer(action::RetrieveAll);
    f.requests.whenFree(waiting::NewProject, [&] { ++waited; });
    linkHeld.reset();
    {
        const CommandUnderWay wizard(f.requests);
        f.requests.tick();
    }
    modal = true;  // a question of anyone
    f.requests.tick();
    EXPECT_TRUE(f.actions.ran.empty());
    EXPECT_EQ(waited, 0);
    EXPECT_TRUE(f.timer.enabled);
    EXPECT_EQ(f.timer.interval, DeferredRequests::kFastIntervalMs);
    modal = false;
    f.requests.tick();
    EXPECT_EQ(f.actions.ran, std::vector<int>{action::RetrieveAll});  // asked first
    EXPECT_TRUE(f.timer.enabled);
    f.requests.tick();
    EXPECT_EQ(waited, 1);
    EXPECT_FALSE(f.timer.enabled);

    // A stop of a motor goes out all the same.
    bool stopped = false;
    f.state.comm.Stops.keep(MotorStop::Jog, [&] { stopped = true; });
    const CommandUnderWay question(f.requests);
    f.requests.tick();
    EXPECT_TRUE(stopped);
}

// Commands that wait for the link keep their place: a later deferred code does not replace them,
// and they run in the order asked. The same command asked again waits once, as asked last.
TEST(DeferredRequests, WaitingCommandsAreNotLostToALaterRequest)
{
    Fixture f;
    std::vector<std::string> ran;
    f.actions.during = [&](int code) { ran.push_back("code " + std::to_string(code)); };
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.requests.whenFree(waiting::OpenProject, [&] { ran.push_back("open a"); });
    f.requests.defer(action::SendAll);
    f.requests.whenFree(waiting::CommPortSettings, [&] { ran.push_back("port"); });
    f.requests.whenFree(waiting::OpenProject, [&] { ran.push_back("open b"); });
    f.requests.defer(action::RetrieveAll);
    linkHeld.reset();
    for (int i = 0; i < 5 && f.timer.enabled; ++i)
        f.requests.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"open b", "port", "code 4"}));
    EXPECT_FALSE(f.timer.enabled);
}

// A waiting code belongs to the project it was asked for: a new project drops it, and a code
// asked for a project of the other family never takes that family's route.
TEST(DeferredRequests, ACodeDiesWithItsProject)
{
    {
        Fixture f;
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
        f.requests.defer(action::SendAll);
        bool stopped = false;
        f.state.comm.Stops.keep(MotorStop::Jog, [&] { stopped = true; });
        f.requests.dropWaitingCodes();
        linkHeld.reset();
        f.requests.tick();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(f.actions.ran, std::vector<int>{0});
    }
    {
        Fixture f;
        f.state.project.ControllerFamily = kFamilyTravix;
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
        f.requests.defer(action::RetrieveAll);
        f.state.project.ControllerFamily = kFamilyCommand;
        linkHeld.reset();
        f.requests.tick();
        EXPECT_TRUE(f.actions.ran.empty());
        EXPECT_EQ(f.state.comm.PendingAction, 0);
    }
}

// A request made in a dialog runs once the link is free while that dialog is the one window under
// way, where it was asked; nothing else that waits runs inside the dialog. The dialog's later
// request takes the place of its earlier one, and a dialog that closes or goes takes its request.
TEST(DeferredRequests, ARequestOfADialogRunsWhileThatDialogIsUp)
{
    Fixture f;
    QObject dialog;
    QObject other;
    const QObject* onTop = &dialog;
    f.requests.setOtherCommandUnderWay([&] { return onTop != nullptr; });
    f.requests.setAskerOnTop([&](const QObject* asker) { return asker == onTop; });
    std::vector<std::string> ran;
    f.actions.during = [&](int code) { ran.push_back("code " + std::to_string(code)); };
    std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
    f.requests.defer(action::RetrieveAll);
    f.requests.whenFree(waiting::OpenProject, [&] { ran.push_back("open"); });
    f.requests.whenFreeAsked(&dialog, [&] { ran.push_back("change a"); });
    f.requests.whenFreeAsked(&dialog, [&] { ran.push_back("change b"); });
    f.requests.whenFreeAsked(&other, [&] { ran.push_back("other"); });
    f.requests.tick();  // the link is held
    EXPECT_TRUE(ran.empty());
    linkHeld.reset();
    for (int i = 0; i < 5; ++i)
        f.requests.tick();
    EXPECT_EQ(ran, std::vector<std::string>{"change b"});
    EXPECT_TRUE(f.timer.enabled);

    // Withdrawn with its dialog, or its dialog gone: it never runs.
    f.requests.whenFreeAsked(&dialog, [&] { ran.push_back("withdrawn"); });
    f.requests.withdrawAsked(&dialog);
    {
        QObject gone;
        f.requests.whenFreeAsked(&gone, [&] { ran.push_back("gone"); });
    }
    onTop = nullptr;
    for (int i = 0; i < 5 && f.timer.enabled; ++i)
        f.requests.tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"change b", "code 4", "open", "other"}));
}

// A dialog opened from a menu command runs inside that command: the request made in it, and the
// code asked in it, still wait for nothing but the link. The rest waits for the dialog.
TEST(DeferredRequests, ADialogOpenedByACommandWaitsOnlyForTheLink)
{
    Fixture f;
    QObject dialog;
    const QObject* onTop = &dialog;
    f.requests.setOtherCommandUnderWay([&] { return onTop != nullptr; });
    f.requests.setAskerOnTop([&](const QObject* asker) { return asker == onTop; });
    f.requests.setCodeAskedOnTop([&](int code) { return onTop && code == action::CommSetupTest; });
    std::vector<std::string> ran;
    f.actions.during = [&](int code) { ran.push_back("code " + std::to_string(code)); };
    const CommandUnderWay menuCommand(f.requests);  // the menu command that opened the dialog
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "a request asked in the dialog" : "the dialog's own code");
        ran.clear();
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
        f.requests.whenFree(waiting::OpenProject, [&] { ran.push_back("open"); });
        if (asked)
            f.requests.whenFreeAsked(&dialog, [&] { ran.push_back("asked"); });
        else
            f.requests.defer(action::CommSetupTest);
        f.requests.tick();
        EXPECT_TRUE(ran.empty());
        linkHeld.reset();
        for (int i = 0; i < 5; ++i)
            f.requests.tick();
        EXPECT_EQ(ran, std::vector<std::string>{asked ? "asked" : "code 5"});
        f.requests.withdraw({action::CommSetupTest});
    }
}

// A close waits for the link whatever comes after it: a new project (it acts on none) and a later
// request (it does not take the close's place) leave it to run once.
TEST(DeferredRequests, AWaitingCloseOutlivesTheProjectAndLaterRequests)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "the project replaced" : "a request after it");
        Fixture f;
        std::optional<LinkHold> linkHeld(std::in_place, f.state.comm);
        f.requests.defer(action::CloseMain);
        if (replaced)
            f.requests.dropWaitingCodes();
        else
            f.requests.defer(action::RetrieveAll);
        linkHeld.reset();
        f.requests.tick();
        EXPECT_EQ(f.actions.ran, std::vector<int>{action::CloseMain});
        EXPECT_EQ(f.state.comm.PendingAction, 0);
        EXPECT_FALSE(f.timer.enabled);
    }
}

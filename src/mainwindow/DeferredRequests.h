#pragma once
// The one-slot deferred request: a command that finds the link busy stores its action code and
// the main window's timer runs it once the link is free. The same tick sends the stops of a motor
// kept in LinkState::Stops, before the stored request. A code that stays in the slot after its
// action ran (KeptAfterRun) has had its run: a later tick, woken by a stop, leaves it alone.
//
// Commands that replace the project or the link settings, and menu commands that cannot run while
// the link is held, wait on the same tick, in a queue of their own that a later request never
// empties. Neither a code nor a waiting command runs while another command is under way (its
// dialogs and questions included): it would run inside them, for a project that may be on its way
// out. A request made in the dialog on top is no other command's: it waits for the link alone.
#include "AppState.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>

namespace kel {

class RequestTimer {
public:
    virtual ~RequestTimer() = default;
    virtual void setIntervalMs(int ms) = 0;
    virtual int intervalMs() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

class DeferredActions {
public:
    virtual ~DeferredActions() = default;
    virtual void runDeferredAction(int code) = 0;
};

namespace action {
constexpr int StatusStartup = 1, Flash = 2, SendAll = 3, RetrieveAll = 4, CommSetupTest = 5, TestConnection = 6,
              DriveInfo = 7, FaultHistory = 8, ProjectUpdate = 9, ProbeMotorMenu = 10, DirectSend = 11,
              DirectRetrieve = 12, Wizard = 13, CloseMain = 14, TuningTab = 15, OpenProject = 16, SelectController = 17,
              RunMoveActivate = 18, StopMove = 19, JogUpdate = 20, TurnOffMotor = 22, CloseStatus = 24, MotorFile = 25,
              EditMotor = 26, RunMoveFirst = 27, RunMoveLast = 33, JogPressFirst = 34, JogPressLast = 35,
              ProbeMotor = 36, SendToKeypad = 37, ResetDrive = 38, RestoreFactory = 42, ZeroPosition = 43, JogMenu = 44,
              ChangeMechanics = 45, JogReleaseFirst = 46, JogReleaseLast = 47;

// Codes whose request stays stored after its action ran (the action itself decides when it is
// done), and codes cleared before their action runs.
constexpr bool KeptAfterRun(int code)
{
    return code == Wizard || code == TuningTab || code == OpenProject || code == SelectController;
}
constexpr bool ClearedBeforeRun(int code)
{
    return code == CloseMain || code == CloseStatus;
}
}  // namespace action

// The commands that wait for the link in the queue, one of each at most.
namespace waiting {
constexpr int NewProject = 1, OpenProject = 2, ControllerType = 3, CommPortSettings = 4, LinkSetting = 5, Terminal = 6;
}  // namespace waiting

// The actions behind the codes, registered by whoever owns them; a code without one does nothing.
class DeferredActionTable : public DeferredActions {
public:
    void on(int code, std::function<void()> action) { actions_[code] = std::move(action); }
    void runDeferredAction(int code) override
    {
        if (auto it = actions_.find(code); it != actions_.end() && it->second)
            it->second();
    }

private:
    std::map<int, std::function<void()>> actions_;
};

class DeferredRequests {
public:
    static constexpr int kFastIntervalMs = 50;
    static constexpr int kSlowIntervalMs = 1000;

    DeferredRequests(AppState& state, RequestTimer& timer, DeferredActions& actions);

    // Stores a request (replacing any waiting one) and starts the timer.
    void defer(int code);
    // Stores a request without starting the timer (it waits for a tick another request starts).
    void store(int code);
    // A closing window takes back the requests of its own that still wait.
    void withdraw(std::initializer_list<int> codes);
    // Runs `command` at once when the link is free and no other command is under way; else once
    // both hold, in the order asked. A second command under the same `key` takes the place of the
    // first one still waiting.
    void whenFree(int key, std::function<void()> command);
    // A request the user made in a dialog that is up (`asker`): runs as whenFree's commands do, and
    // also while `asker` is the one window under way, since it was asked there. The dialog's later
    // request takes the place of one still waiting; it goes when the dialog goes (withdrawAsked).
    void whenFreeAsked(QObject* asker, std::function<void()> command);
    void withdrawAsked(const QObject* asker);
    // The project was replaced: the codes that wait were asked for the one before (the stops a
    // motor still needs are kept apart and go out).
    void dropWaitingCodes();
    // Commands under way: a code or a waiting command would run inside them.
    void enterCommand() { ++commandDepth_; }
    void leaveCommand() { --commandDepth_; }
    // What else counts as a command under way (a modal dialog of anyone, a wait).
    void setOtherCommandUnderWay(std::function<bool()> underWay) { otherUnderWay_ = std::move(underWay); }
    bool commandUnderWay() const { return commandDepth_ > 0 || (otherUnderWay_ && otherUnderWay_()); }
    // Whether `asker` is all that is under way besides the link (the modal window on top, no wait).
    void setAskerOnTop(std::function<bool(const QObject* asker)> onTop) { askerOnTop_ = std::move(onTop); }
    // The same for a code in the slot: whether it was asked in the modal window on top (no wait).
    void setCodeAskedOnTop(std::function<bool(int code)> onTop) { codeAskedOnTop_ = std::move(onTop); }
    // Something waits for the link: a code in the slot (not the one whose action runs now, unless
    // stored anew meanwhile), a waiting command, a stop kept or owed.
    bool requestWaits() const;
    // The timer's tick.
    void tick();
    // Kept stops wake the timer through this.
    void wake() { timer_.setEnabled(true); }

private:
    struct Waiting {
        int key;
        unsigned order;
        std::function<void()> command;
        // The dialog it was asked in; null for the main window's commands.
        QPointer<QObject> asker;
        bool asked = false;
    };
    // The waiting command that may run now: the first, or inside a dialog that dialog's own.
    std::deque<Waiting>::iterator nextToRun();
    void runWaitingCommand(std::deque<Waiting>::iterator next);
    void dropGoneAskers();

    AppState& state_;
    RequestTimer& timer_;
    DeferredActions& actions_;
    std::deque<Waiting> waiting_;
    unsigned order_ = 0;
    // When the code in the slot was asked, and the family of the project it was asked for.
    unsigned slotOrder_ = 0;
    std::int16_t slotFamily_ = 0;
    int commandDepth_ = 0;
    std::function<bool()> otherUnderWay_;
    std::function<bool(const QObject*)> askerOnTop_;
    std::function<bool(int)> codeAskedOnTop_;
    unsigned generation_ = 0;
    // The code in the slot whose action runs now, as stored (its generation).
    bool codeRuns_ = false;
    unsigned runningGeneration_ = 0;
    // The kept code whose action has run, while it still sits in the slot unreplaced.
    int ranCode_ = 0;
    unsigned ranGeneration_ = 0;
};

// A command under way for a scope.
class CommandUnderWay {
public:
    explicit CommandUnderWay(DeferredRequests& requests) : requests_(requests) { requests_.enterCommand(); }
    ~CommandUnderWay() { requests_.leaveCommand(); }
    CommandUnderWay(const CommandUnderWay&) = delete;
    CommandUnderWay& operator=(const CommandUnderWay&) = delete;

private:
    DeferredRequests& requests_;
};

}  // namespace kel

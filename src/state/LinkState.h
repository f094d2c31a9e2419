#pragma once
// Link settings and the plain state of the serial link shared by the windows and engines (part of AppState).
#include "LinkChange.h"
#include "PendingStops.h"
#include "Wait.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace kel {

class TextOutFile;

struct LinkSettings {
    int CommPortNumber = 1;
    QString UnitAddress;
    QString BaudRate;
    std::int16_t Handshaking = 0;
    std::int32_t TxDelay = 10;
    bool LocalEcho = false;
    // Firmware loading: 1 the firmware file, 0 the boot sector (for the next load only).
    std::int16_t FlashTarget = 0;
    // Speed of a firmware load's transfer phase: 1 automatic, 2 38400 baud, 3 56000 baud.
    std::int16_t FlashBaudChoice = 1;
    QString LineBreak;
    QString CommandTerminator;
};

class LinkHold;

// The motions the windows started that may still run (a program, a stored move, a jog, a test),
// each with the link settings it went out with and the stop that ends it: a stop goes where its
// motion went, and a change of unit or port first stops them there.
class RunningMotions {
public:
    using Stop = std::function<void()>;

    // `stop` must outlive every window: it captures the program's link, not a window.
    void began(MotorStop kind, const LinkSettings& link, Stop stop) { motions_[kind] = {link, std::move(stop), true}; }
    // The settings the last motion of `kind` went out with; null when none is known.
    const LinkSettings* linkOf(MotorStop kind) const
    {
        const auto it = motions_.find(kind);
        return it == motions_.end() ? nullptr : &it->second.link;
    }
    // Its stop is going out.
    void stopping(MotorStop kind)
    {
        if (const auto it = motions_.find(kind); it != motions_.end())
            it->second.running = false;
    }
    // The stops of the motions that may still run.
    std::vector<Stop> runningStops() const
    {
        std::vector<Stop> stops;
        for (const auto& [kind, m] : motions_)
            if (m.running && m.stop)
                stops.push_back(m.stop);
        return stops;
    }
    // The unit at `from` on `port` now answers as `to` (its number was changed): the stops of the
    // motions it runs go there.
    void renumbered(int port, const QString& from, const QString& to)
    {
        for (auto& [kind, m] : motions_)
            if (m.link.CommPortNumber == port && m.link.UnitAddress.toInt() == from.toInt())
                m.link.UnitAddress = to;
    }
    void forget() { motions_.clear(); }

private:
    struct Motion {
        LinkSettings link;
        Stop stop;
        bool running = false;
    };
    std::map<MotorStop, Motion> motions_;
};

// Whether an exchange holds the link. Read as a bool anywhere; only LinkHold sets and clears it,
// and it keeps where the holder's code runs, so that the link can tell the holder's use of the
// port from a use by code that runs nested inside the holder's waits and boxes.
class CommBusyFlag {
public:
    CommBusyFlag() = default;
    CommBusyFlag(const CommBusyFlag&) = delete;
    CommBusyFlag& operator=(const CommBusyFlag&) = delete;
    operator bool() const { return busy_; }
    // True while the link is held and the code running now is the holder's: code nested no deeper
    // in event loops (EventNesting) than where the holder took the link, or its own modal window
    // (LinkHold::OwnModal).
    bool HolderRuns() const { return busy_ && EventNesting() <= nesting_; }
    // EventNesting() at which the holder's code runs; -1 while the link is free.
    int HolderNesting() const { return busy_ ? nesting_ : -1; }

private:
    friend class LinkHold;
    bool busy_ = false;
    int nesting_ = 0;
};

// The last echo button pressed in Comm Port Setup (both clear when the start-up ends); the
// dialog sends it again when it opens for a command-language project.
struct CommEchoMemory {
    bool DriveEchoOn = false;
    bool DriveEchoOff = false;
};

struct LinkState {
    CommBusyFlag CommBusy;
    std::int16_t PendingAction = 0;
    // Stops of a motor waiting for the link, whatever window asked for them.
    PendingStops Stops;
    // The exchange that holds the link sends a stop (LinkHold of a MotorStop): what it cannot
    // write because the port's device is gone waits in Stops for that port to open again.
    bool StopGoingOut = false;
    bool ShowCommErrors = true;
    bool AcceptShortReply = false;
    CommEchoMemory Echo;
    std::int16_t TransferStatus = 0;

    // The reasons a command-language controller is not ready, built by the status checks; the
    // unit-busy window shows it as its details.
    QString StatusMessage;
    // Result of the last connection test, or the unit-busy window's answer (-1 go ahead, 0 stop).
    std::int16_t CommCheckResult = 0;
    // GoAhead: the connection result window offers a single OK. AllUnits: queries and kill lines
    // go out without a unit number.
    struct SendProgramFlagSet {
        bool GoAhead = false;
        bool ThisUnitOnly = false;
        bool AllUnits = false;
    } SendProgramFlags;

    // The packet log "download.kel" while a drive Send All writes its parameter chain
    // (TransferStatus then holds kSendLogOpen); null otherwise.
    std::shared_ptr<TextOutFile> SendLog;
    // Direction and target of a whole-project transfer: Send All sets 1, Retrieve All 0; the
    // target dialog leaves 2 (the unit) or 3 (the Keypad); anything else means none was chosen.
    std::int16_t TransferTarget = 0;

    // The I/O status window's refresh gives way to the user: while it holds the
    // link StatusRefreshHolds is set, and what the user pressed meanwhile waits here until the
    // refresh's current query ends; the refresh then stops and runs it, in order.
    bool StatusRefreshHolds = false;
    struct RefreshWaiter {
        std::function<void()> command;
        bool startsProgram = false;  // dropped when a stop is asked for before it ran
    };
    std::vector<RefreshWaiter> WaitingForStatusRefresh;

    // The link settings of the exchange that holds the link, once they differ from the live ones:
    // those of the motion a stop ends (LinkHold), a test's own port and unit (ExchangeLink), or
    // the ones it began with when the user changed a setting meanwhile (KeepHeldSettings). None
    // while the link is free. LinkInUse answers them to the exchange's last command.
    std::optional<LinkSettings> HeldSettings;
    // The user's settings (AppState::link).
    const LinkSettings* LiveSettings = nullptr;
    RunningMotions Motions;
    // The units the open windows read (WindowUnit.h): a unit renumbered on the line stays theirs.
    std::vector<std::optional<LinkSettings>*> UnitsRead;
    // The windows that poll hear here that the user's unit or port changed (LinkChange.h).
    LinkChangeListeners LinkChanged;
    // Runs a change of a link setting once no exchange holds the link (the main window's queue of
    // waiting commands); empty: the change waits for nothing.
    std::function<void(std::function<void()>)> WhenLinkFree;
    // Runs a request the user made in a dialog that is up (`asker`) once no exchange holds the
    // link, while that dialog is still up; it goes when the dialog closes first. Empty: nothing
    // waits, and the request finds the link held.
    std::function<void(QObject* asker, std::function<void()>)> WhenLinkFreeFor;
};

// A stop of a motor was asked for: a start of the same motor still waiting in PendingAction (one of
// `starts`) is dropped, so it cannot run after its stop.
inline void DropWaitingStart(LinkState& comm, std::initializer_list<int> starts)
{
    for (int code : starts) {
        if (comm.PendingAction == code) {
            comm.PendingAction = 0;
            return;
        }
    }
}

// A program stop was asked for: a program run still waiting for the I/O status refresh is dropped
// with it.
inline void DropWaitingProgramRuns(LinkState& comm)
{
    std::erase_if(comm.WaitingForStatusRefresh, [](const LinkState::RefreshWaiter& w) { return w.startsProgram; });
}

// Sends the stops that wait, oldest first, once the link is free. False while it is busy.
inline bool SendWaitingStops(LinkState& comm)
{
    if (comm.CommBusy)
        return false;
    for (PendingStops::Send& send : comm.Stops.take())
        send();
    return true;
}

// Quiet link errors for the length of a scope: background reads and checks whose failures the
// caller reports itself. The flags come back as they were on every way out.
class QuietCommErrors {
public:
    explicit QuietCommErrors(LinkState& comm, bool acceptShortReply = false)
        : comm_(comm), showErrors_(comm.ShowCommErrors), acceptShort_(comm.AcceptShortReply)
    {
        comm_.ShowCommErrors = false;
        if (acceptShortReply)
            comm_.AcceptShortReply = true;
    }
    ~QuietCommErrors()
    {
        comm_.ShowCommErrors = showErrors_;
        comm_.AcceptShortReply = acceptShort_;
    }
    QuietCommErrors(const QuietCommErrors&) = delete;
    QuietCommErrors& operator=(const QuietCommErrors&) = delete;
    // Whether errors were shown before the scope began.
    bool errorsWereShown() const { return showErrors_; }

private:
    LinkState& comm_;
    bool showErrors_;
    bool acceptShort_;
};

// Holds CommBusy for the length of a scope when the link is free. A flag someone else set is left
// as it is, and so is the exchange: the caller checks held() and decides whether to go ahead.
// The hold is the link's owner: the serial link counts a use of the port by anyone else.
// The exchange keeps the link settings it began with to its last byte (LinkState::HeldSettings):
// a unit or port the user changes meanwhile shapes the next exchange.
class LinkHold {
public:
    explicit LinkHold(LinkState& comm) : LinkHold(comm, nullptr) {}
    // The exchange of a stop: it goes to `to` (the unit the stopping window read) when given, else
    // to the unit and port the last motion of `kind` went to.
    LinkHold(LinkState& comm, MotorStop kind, const LinkSettings* to = nullptr)
        : LinkHold(comm, to ? to : comm.Motions.linkOf(kind))
    {
        if (held_) {
            comm_.Motions.stopping(kind);
            comm_.StopGoingOut = true;
        }
    }
    // An exchange with the unit and port of `settings` (a window's unit, WindowUnit.h), whatever
    // the user set meanwhile; the live settings when null.
    LinkHold(LinkState& comm, const LinkSettings* settings) : comm_(comm), held_(!comm.CommBusy)
    {
        if (held_) {
            comm_.CommBusy.busy_ = true;
            comm_.CommBusy.nesting_ = EventNesting();
            if (settings)
                comm_.HeldSettings = *settings;
            else
                comm_.HeldSettings.reset();
        }
    }
    ~LinkHold() { release(); }
    LinkHold(const LinkHold&) = delete;
    LinkHold& operator=(const LinkHold&) = delete;
    // False when the link was busy already.
    bool held() const { return held_; }
    // Gives the link back before the scope ends; nothing when this hold did not take it.
    void release()
    {
        if (held_) {
            comm_.CommBusy.busy_ = false;
            comm_.HeldSettings.reset();
            comm_.StopGoingOut = false;
        }
        held_ = false;
    }

    // The holder's own modal window, run for as long as this lives: what its event loop runs (its
    // buttons, its timers) acts for the holder. Anything nested deeper is someone else again.
    class OwnModal {
    public:
        explicit OwnModal(const LinkHold& hold) : flag_(hold.held() ? &hold.comm_.CommBusy : nullptr)
        {
            if (flag_) {
                before_ = flag_->nesting_;
                flag_->nesting_ = EventNesting() + 1;
            }
        }
        ~OwnModal()
        {
            if (flag_)
                flag_->nesting_ = before_;
        }
        OwnModal(const OwnModal&) = delete;
        OwnModal& operator=(const OwnModal&) = delete;

    private:
        CommBusyFlag* flag_;
        int before_ = 0;
    };

private:
    LinkState& comm_;
    bool held_;
};

// A user's change of a link setting is made now, while an exchange may hold the link: that
// exchange goes on with the settings it began with.
inline void KeepHeldSettings(LinkState& comm)
{
    if (comm.CommBusy && !comm.HeldSettings && comm.LiveSettings)
        comm.HeldSettings = *comm.LiveSettings;
}

// A motion goes out in the exchange that holds the link now: its stop goes to the same unit and
// port, whatever the user sets meanwhile.
inline void BeganMotion(LinkState& comm, MotorStop kind, RunningMotions::Stop stop)
{
    const LinkSettings* link = comm.HeldSettings ? &*comm.HeldSettings : comm.LiveSettings;
    if (comm.CommBusy && link)
        comm.Motions.began(kind, *link, std::move(stop));
}

// Before a change of unit or port (the link free): the stops still waiting and the stop of every
// motion that may still run go out to the unit and port of their motion. A window's own stop
// pressed later goes there again.
inline void StopMotionsBeforeLinkChange(LinkState& comm)
{
    if (!SendWaitingStops(comm))
        return;
    for (const RunningMotions::Stop& stop : comm.Motions.runningStops())
        stop();
}

// A change of the unit or port the user made: it waits while an exchange holds the link (that
// exchange keeps what it began with). When it applies and `changes` says the setting differs, the
// motions that may still run are stopped at their unit first.
inline void ChangeLinkSettingWhenFree(LinkState& comm, const std::function<bool()>& changes,
                                      const std::function<void()>& apply)
{
    if (comm.CommBusy && comm.WhenLinkFree) {
        comm.WhenLinkFree([&comm, changes, apply] { ChangeLinkSettingWhenFree(comm, changes, apply); });
        return;
    }
    if (!changes())
        return;
    StopMotionsBeforeLinkChange(comm);
    KeepHeldSettings(comm);
    apply();
    comm.LinkChanged.tell();
}

// A request the user made in a dialog (a button that talks to a unit) while an exchange holds the
// link: a dialog opened during an exchange never stands still beneath it, so its buttons can be
// pressed meanwhile. The request (`again`) is made anew once the link is free, from the dialog still
// up. True when it waits so; false when the caller goes ahead now.
inline bool WaitsForLinkFree(LinkState& comm, QObject& asker, const std::function<void()>& again)
{
    if (!comm.CommBusy || !comm.WhenLinkFreeFor)
        return false;
    comm.WhenLinkFreeFor(&asker, again);
    return true;
}

// A stop of a motor: sent at once with the link held when it is free, else kept as the waiting stop
// of `kind` and tried again when the link frees. It goes to `to` when given (the unit the stopping
// window read), else where the last motion of `kind` went. `send` must outlive every window:
// it captures the program's link, not a window.
inline void SendStopWhenFree(LinkState& comm, MotorStop kind, const std::function<void()>& send,
                             const std::optional<LinkSettings>& to = std::nullopt)
{
    if (comm.CommBusy) {
        comm.Stops.keep(kind, [&comm, kind, send, to] { SendStopWhenFree(comm, kind, send, to); });
        return;
    }
    const LinkHold hold(comm, kind, to ? &*to : nullptr);
    send();
}

}  // namespace kel

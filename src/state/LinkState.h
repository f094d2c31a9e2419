#pragma once
// Link settings and the plain state of the serial link shared by the windows and engines (part of AppState).
#include "LinkChange.h"
#include "MotionRecord.h"
#include "PendingStops.h"
#include "Wait.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace kel {

class TextOutFile;

class LinkHold;

// The motions the windows started that may still run (a program, a stored move, a jog, a test, a
// velocity written by number): one record each, with the unit and port it went to, the link
// settings it went out with and the protocol its unit speaks. The record is what owes the stop,
// not a window and not a copy of bytes: the serial link sends a record's stop from the record
// alone, at its unit and port, in its protocol, whatever project is open by then.
//
// A record is running until its stop went out at its unit, then it goes. It is owed when the stop
// could not reach the unit (its port's device went, or would not open): the link then tries its
// port about once a second until the stop goes out.
class RunningMotions {
public:
    // A motion went out with `link`: it may run until its stop went out there.
    void began(MotorStop kind, const LinkSettings& link)
    {
        if (MotionRecord* m = find(kind, link)) {
            m->link = link;
            m->owed = false;
        } else {
            motions_.push_back({kind, link, ProtocolOf(kind), false});
        }
        wake();
    }
    // The stop of `kind` went out at the unit and port of `link`: nothing of it runs there.
    void stopped(MotorStop kind, const LinkSettings& link)
    {
        std::erase_if(motions_, [&](const MotionRecord& m) { return m.sameAs(kind, link); });
    }
    // The stop of `kind` at `link` could not reach its unit: owed until it does, kept even when no
    // motion of it was known (a stop asked for is never dropped).
    void owe(MotorStop kind, const LinkSettings& link)
    {
        if (MotionRecord* m = find(kind, link)) {
            m->owed = true;
        } else {
            motions_.push_back({kind, link, ProtocolOf(kind), true});
        }
        wake();
    }
    // The device of port `port` is gone: every motion that may run there owes its stop.
    void portLost(int port)
    {
        bool any = false;
        for (MotionRecord& m : motions_) {
            if (m.port() == port) {
                m.owed = true;
                any = true;
            }
        }
        if (any)
            wake();
    }

    // Every record, oldest first.
    const std::vector<MotionRecord>& all() const { return motions_; }
    bool anyOwed() const
    {
        return std::any_of(motions_.begin(), motions_.end(), [](const MotionRecord& m) { return m.owed; });
    }
    bool owesOn(int port) const
    {
        return std::any_of(motions_.begin(), motions_.end(),
                           [port](const MotionRecord& m) { return m.owed && m.port() == port; });
    }
    // The owed records of port `port`, oldest first.
    std::vector<MotionRecord> owedOn(int port) const
    {
        std::vector<MotionRecord> owed;
        for (const MotionRecord& m : motions_)
            if (m.owed && m.port() == port)
                owed.push_back(m);
        return owed;
    }
    // The ports that owed stops wait for, in the order of their oldest record.
    std::vector<int> owedPorts() const
    {
        std::vector<int> ports;
        for (const MotionRecord& m : motions_)
            if (m.owed && std::find(ports.begin(), ports.end(), m.port()) == ports.end())
                ports.push_back(m.port());
        return ports;
    }

    // The unit at `from` on `port` now answers as `to` (its number was changed): the stops of the
    // motions it runs go there.
    void renumbered(int port, const QString& from, const QString& to)
    {
        for (MotionRecord& m : motions_)
            if (m.port() == port && m.link.UnitAddress.toInt() == from.toInt())
                m.link.UnitAddress = to;
    }
    void forget() { motions_.clear(); }

    // Called whenever a motion begins or a stop becomes owed: whoever watches the motions' ports
    // and sends their stops gets ready.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

private:
    MotionRecord* find(MotorStop kind, const LinkSettings& link)
    {
        const auto it = std::find_if(motions_.begin(), motions_.end(),
                                     [&](const MotionRecord& m) { return m.sameAs(kind, link); });
        return it == motions_.end() ? nullptr : &*it;
    }
    void wake() const
    {
        if (wake_)
            wake_();
    }

    std::vector<MotionRecord> motions_;
    std::function<void()> wake_;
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
    // The exchange that holds the link sends the stop of this motion (LinkHold of a MotorStop);
    // StopMissed once the link found it could not reach the unit (StopCouldNotGo, the device
    // gone). Its record goes when the hold ends, or is owed when the stop was missed.
    std::optional<MotionRecord> StopGoingOut;
    bool StopMissed = false;
    // Its stop went out whole (its line ended, its packet written): the end does not send it again.
    bool StopWritten = false;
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
    // The stops the open windows send as their close goes ahead (a jog window's always, a
    // test's while it runs): each answers what its window's close would send now, nothing when
    // it sends none. The end without the close (the display connection broken) sends them as the
    // close would (CloseStopEntry).
    struct CloseStop {
        const void* window = nullptr;
        std::function<std::optional<MotionRecord>()> stop;
    };
    std::vector<CloseStop> CloseStops;
    // Sends the stop of a motion at its unit and port as an exchange of its own, the link free;
    // the serial link sets it. The record goes when the stop went out, else it is owed.
    std::function<void(const MotionRecord&)> SendMotionStop;
    // The units the open windows read (WindowUnit.h): a unit renumbered on the line stays theirs.
    std::vector<std::optional<LinkSettings>*> UnitsRead;
    // The windows that poll hear here that the user's unit or port changed (LinkChange.h).
    LinkChangeListeners LinkChanged;
    // Runs a change of a link setting once no exchange holds the link (the main window's queue of
    // waiting commands); empty: the change waits for nothing.
    std::function<void(std::function<void()>)> WhenLinkFree;
    // Told whenever an exchange lets the link go (the serial link: an exchange that lost its
    // device has ended).
    std::function<void()> HoldReleased;
    // Who set SendMotionStop, HoldReleased and the motions' wake: a link made to replace another
    // keeps them when the other goes.
    const void* HooksOwner = nullptr;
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

// The stop of `kind` at `to` (a window's unit), or at the user's unit and port when null.
inline MotionRecord StopRecordAt(const LinkState& comm, MotorStop kind, const LinkSettings* to)
{
    const LinkSettings at = to ? *to : comm.LiveSettings ? *comm.LiveSettings : LinkSettings{};
    return MotionRecord{kind, at, ProtocolOf(kind), false};
}

// Holds CommBusy for the length of a scope when the link is free. A flag someone else set is left
// as it is, and so is the exchange: the caller checks held() and decides whether to go ahead.
// The hold is the link's owner: the serial link counts a use of the port by anyone else.
// The exchange keeps the link settings it began with to its last byte (LinkState::HeldSettings):
// a unit or port the user changes meanwhile shapes the next exchange.
class LinkHold {
public:
    explicit LinkHold(LinkState& comm) : LinkHold(comm, nullptr) {}
    // The exchange of a stop of `kind`: it goes to `to` (the unit the stopping window read) when
    // given, else to the live settings. When it ends, the motion there has its stop, or owes it
    // when the link found the stop could not reach the unit.
    LinkHold(LinkState& comm, MotorStop kind, const LinkSettings* to = nullptr) : LinkHold(comm, to)
    {
        if (held_) {
            comm_.StopGoingOut = StopRecordAt(comm_, kind, comm_.HeldSettings ? &*comm_.HeldSettings : nullptr);
            comm_.StopMissed = false;
            comm_.StopWritten = false;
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
            if (const std::optional<MotionRecord> stop = std::exchange(comm_.StopGoingOut, std::nullopt)) {
                comm_.StopWritten = false;
                if (std::exchange(comm_.StopMissed, false))
                    comm_.Motions.owe(stop->kind, stop->link);
                else
                    comm_.Motions.stopped(stop->kind, stop->link);
            }
            if (comm_.HoldReleased)
                comm_.HoldReleased();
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

// A window's close stop, known to the link for as long as this lives (LinkState::CloseStops).
class CloseStopEntry {
public:
    CloseStopEntry(LinkState& comm, const void* window, std::function<std::optional<MotionRecord>()> stop)
        : comm_(comm), window_(window)
    {
        comm_.CloseStops.push_back({window, std::move(stop)});
    }
    ~CloseStopEntry()
    {
        std::erase_if(comm_.CloseStops, [this](const LinkState::CloseStop& s) { return s.window == window_; });
    }
    CloseStopEntry(const CloseStopEntry&) = delete;
    CloseStopEntry& operator=(const CloseStopEntry&) = delete;

private:
    LinkState& comm_;
    const void* window_;
};

// A motion goes out in the exchange that holds the link now: it may run until its stop reaches
// the same unit and port, whatever the user sets meanwhile.
inline void BeganMotion(LinkState& comm, MotorStop kind)
{
    const LinkSettings* link = comm.HeldSettings ? &*comm.HeldSettings : comm.LiveSettings;
    if (comm.CommBusy && link)
        comm.Motions.began(kind, *link);
}

// Before a change of unit or port (the link free): the stops still waiting and the stop of every
// motion that may still run go out to the unit and port of their motion. A window's own stop
// pressed later goes there again.
inline void StopMotionsBeforeLinkChange(LinkState& comm)
{
    if (!SendWaitingStops(comm) || !comm.SendMotionStop)
        return;
    const std::vector<MotionRecord> motions = comm.Motions.all();
    for (const MotionRecord& motion : motions)
        comm.SendMotionStop(motion);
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
// window read), else to the live settings. `send` must outlive every window: it captures the
// program's link, not a window.
inline void SendStopWhenFree(LinkState& comm, MotorStop kind, const std::function<void()>& send,
                             const std::optional<LinkSettings>& to = std::nullopt)
{
    if (comm.CommBusy) {
        comm.Stops.keep(
            kind, [&comm, kind, send, to] { SendStopWhenFree(comm, kind, send, to); }, to);
        return;
    }
    const LinkHold hold(comm, kind, to ? &*to : nullptr);
    send();
}

}  // namespace kel

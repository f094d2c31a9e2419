#pragma once
// Link settings and the plain state of the serial link shared by the windows and engines (part of AppState).
#include "PendingStops.h"
#include "Wait.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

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

struct LinkState {
    CommBusyFlag CommBusy;
    std::int16_t PendingAction = 0;
    // Stops of a motor waiting for the link, whatever window asked for them.
    PendingStops Stops;
    bool ShowCommErrors = true;
    bool AcceptShortReply = false;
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
class LinkHold {
public:
    explicit LinkHold(LinkState& comm) : comm_(comm), held_(!comm.CommBusy)
    {
        if (held_) {
            comm_.CommBusy.busy_ = true;
            comm_.CommBusy.nesting_ = EventNesting();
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
        if (held_)
            comm_.CommBusy.busy_ = false;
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

// A stop of a motor: sent at once with the link held when it is free, else kept as the waiting stop
// of `kind` and tried again when the link frees. `send` must outlive every window:
// it captures the program's link, not a window.
inline void SendStopWhenFree(LinkState& comm, MotorStop kind, const std::function<void()>& send)
{
    if (comm.CommBusy) {
        comm.Stops.keep(kind, [&comm, kind, send] { SendStopWhenFree(comm, kind, send); });
        return;
    }
    const LinkHold hold(comm);
    send();
}

}  // namespace kel

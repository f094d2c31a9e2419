#pragma once
// The one way the program waits: until a condition holds or a deadline passes, with the Qt event
// loop running meanwhile (window events, timers, the serial port's signals) and the CPU idle.
#include "Clock.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace kel {

struct Deadline {
    std::chrono::steady_clock::time_point at;
};

// The program's deadline rule: time of day in seconds plus the time-out, rounded to a whole
// second (halves to even), taken once onto the monotonic clock, so a wait across midnight still
// ends on time. A time-out of t seconds lasts between t - 0.5 and t + 0.5 seconds.
Deadline MakeDeadline(const Clock& clock, double timeoutSeconds);
// A deadline exactly `d` from now, for waits that the rule does not cover.
Deadline DeadlineAfter(const Clock& clock, Clock::Duration d);

// A signal that means "something arrived", such as a port's readyRead. The wait looks at its
// condition after every batch of events anyway; a wake signal also tells a FakeClock that the
// peer is not silent.
class WakeSignal {
public:
    template <typename Sender, typename Signal>
    WakeSignal(const Sender* sender, Signal signal)
        : connect_([sender, signal](QObject* context, std::function<void()> slot) {
              return QObject::connect(sender, signal, context, std::move(slot));
          })
    {
    }
    QMetaObject::Connection Connect(QObject* context, std::function<void()> slot) const
    {
        return connect_(context, std::move(slot));
    }

private:
    std::function<QMetaObject::Connection(QObject*, std::function<void()>)> connect_;
};

// True as soon as condition() holds, false once the deadline has passed with it still false.
// Needs a QCoreApplication. May be called from inside another wait.
bool WaitUntil(const Clock& clock, Deadline deadline, const std::function<bool()>& condition,
               const std::vector<WakeSignal>& wakeOn = {});

// While one lives, waits run no event loop: `serve` stands in for it, blocking for at most the
// time it is given and answering true when nothing happened. For the end of the process, when no
// event loop may run again (the display connection broken) and the program still has a line to
// serve. One at a time.
class EventlessWaits {
public:
    explicit EventlessWaits(std::function<bool(Clock::Duration)> serve);
    ~EventlessWaits();
    EventlessWaits(const EventlessWaits&) = delete;
    EventlessWaits& operator=(const EventlessWaits&) = delete;
};

// Lets events run until the deadline rule's deadline for `seconds` has passed.
void Pause(const Clock& clock, double seconds);

// True while a wait runs, at any depth.
bool Waiting();
// How deeply the code now running is nested in event loops: every wait, modal box and dialog
// adds one. Code that runs inside another's wait or box (a timer, a click) is deeper than it.
int EventNesting();
// Runs `action` at once when no wait runs; else once every wait has ended and the code that
// started the outermost of them has gone back to its event loop (a message box it shows first
// does not count as going back). A window closed during its own exchange closes so: the code
// that waits returns into a window that still stands. Dropped when `context` goes first.
void WhenWaitsEnd(QObject* context, std::function<void()> action);
// Runs `action` whenever the outermost wait begins, until `context` goes: what must not wake the
// thread while it waits (a periodic look that is never acted on inside a wait) stops there, and
// comes back through WhenWaitsEnd.
void WhenWaitsBegin(QObject* context, std::function<void()> action);
// Marks an exchange of `owner` (a window) with a unit for as long as the mark lives. Only a window's
// own exchange holds its close: the window's code waits in it and returns into the window.
class OwnExchange {
public:
    explicit OwnExchange(const QObject* owner);
    ~OwnExchange();
    OwnExchange(const OwnExchange&) = delete;
    OwnExchange& operator=(const OwnExchange&) = delete;

private:
    const QObject* owner_;
};
// True while an exchange of `owner` runs (OwnExchange).
bool OwnExchangeRuns(const QObject* owner);

// A window's close asked while its own exchange waits (for the unit, or on a box the exchange
// shows): `action` runs once that exchange has ended and the code that started it has gone back to
// its event loop, once however often the close is asked (`held` says so meanwhile). Another
// window's exchange holds nothing. False when nothing holds the close: the caller closes at once.
bool HoldUntilWaitsEnd(QObject* context, bool& held, std::function<void()> action);

// The pause after each character of a command line: one turn is a microsecond,
// taken on the clock with the CPU idle. The pauses run as a schedule from the line's start: a
// timer cannot wait less than a millisecond, so the line goes on until it is a whole millisecond
// or more ahead of its schedule and then waits (events running) until it is less; Finish sleeps
// off the rest. Time spent otherwise (writing, draining the output) counts as pause, so a line
// lasts at least the sum of its pauses, and hardly more.
class CharacterPacing {
public:
    explicit CharacterPacing(const Clock& clock) : clock_(clock), due_(clock.Now()) {}
    // After a character; turns below 1 pause nothing.
    void After(std::int32_t turns);
    // After the line: sleeps until the schedule's end.
    void Finish();

private:
    const Clock& clock_;
    std::chrono::steady_clock::time_point due_;  // when the pauses so far are over
};

}  // namespace kel

#pragma once
// The clock behind every deadline and wait. The program's deadlines are taken from the time of
// day; the waits end on a monotonic clock. Tests put in a FakeClock, so long time-outs take no
// real time.
#include <chrono>
#include <functional>
#include <sys/types.h>

namespace kel {

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    // Blocks the waiting thread for at most the given real time, running the event loop; answers
    // true when that time ran out with nothing happening that the wait was told to watch.
    using Block = std::function<bool(Duration)>;

    virtual ~Clock() = default;
    // Time of day in seconds since midnight, with milliseconds.
    virtual double SecondsSinceMidnight() const = 0;
    // The monotonic time on which deadlines lie.
    virtual std::chrono::steady_clock::time_point Now() const = 0;
    // How a wait spends `remaining` (more than 0) of this clock's time: the system clock blocks
    // for all of it; a fake clock may block for less and move its own time instead.
    virtual void Sleep(Duration remaining, const Block& block) const = 0;
};

class SystemClock final : public Clock {
public:
    double SecondsSinceMidnight() const override;
    std::chrono::steady_clock::time_point Now() const override;
    void Sleep(Duration remaining, const Block& block) const override;
};

// The clock of the running program.
const Clock& TheSystemClock();

// Someone a test's program talks to who works in real time beside it: a simulated unit on its own
// thread (tests/sim PtyUnit registers itself while it runs). A FakeClock asks its peers before its
// time jumps and tells them how far it jumped, so a test does not depend on how fast the machine
// runs the peer: a loaded machine makes the peer late, never silent.
class ClockPeer {
public:
    virtual ~ClockPeer() = default;
    // The last moment, in real time, at which this peer worked on something the program may be
    // waiting for: bytes written to it that it has not read yet, a chunk it is handling, a reply
    // due now, a reply just written; the present while it still does. A reply it holds back on
    // purpose until later (a late unit) is no work: the program's wait may time out before it.
    virtual std::chrono::steady_clock::time_point LastWork() const = 0;
    // A FakeClock's time went `ahead` further than the real time since this peer's last work (or
    // since the wait held its time) while every peer was idle: the line was silent that much
    // longer. Told on the waiting thread before its wait goes on; Advance() tells it too.
    virtual void TimeJumped(Clock::Duration ahead) = 0;
    // The program's line to the device numbered `device` has sent all that was written to it, by
    // the program's count of the line's time, and the line's settings may change next. A peer at
    // the far end of that line takes at once what it has not taken yet (the machine runs it
    // late), at the settings it left at. Nothing by default.
    virtual void LineSent(dev_t device) { static_cast<void>(device); }
};

// While registered, `peer` is asked by every FakeClock (thread-safe; remove it before it goes).
void AddClockPeer(ClockPeer& peer);
void RemoveClockPeer(ClockPeer& peer);
// The port open as `fd` has sent its line (ClockPeer::LineSent); nothing without peers.
void TellPeersLineSent(int fd);

// A clock for tests. Time moves by Advance(), and, in auto-advance mode (the default), during
// waits: a wait blocks for a short real slice, and when the slice passes quietly its time jumps
// to the wait's deadline, so a silent peer times out at once. A slice in which something woke
// the wait moves the time only by the real time it took, so a talking peer is still heard.
// A quiet slice in which a registered ClockPeer worked moves the time not at all: the wait looks
// again a moment (2 ms) later, as often as it takes, and jumps once a look passes quietly with no
// peer at work (should a peer never rest, the time moves with the real time after a few seconds).
// So a unit the machine runs late is still heard, one that answers late on purpose still times
// the wait out, and each peer's line time (TimeJumped) counts the silence from its last work.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double secondsSinceMidnight = 43200.0);

    double SecondsSinceMidnight() const override;
    std::chrono::steady_clock::time_point Now() const override;
    void Sleep(Duration remaining, const Block& block) const override;

    // Moves the time of day and the monotonic time together; the peers are told (TimeJumped).
    void Advance(Duration d) const;
    void AdvanceSeconds(double seconds) const;
    // Sets the time of day alone, as a change of the system time would.
    void SetSecondsSinceMidnight(double seconds);
    void SetAutoAdvance(bool on) { autoAdvance_ = on; }
    // Real time a wait blocks before the fake time moves; long enough for a peer's reply.
    void SetRealSlice(Duration slice) { slice_ = slice; }

private:
    void Move(Duration d) const;

    // Fake time is kept as nanoseconds: time of day at the start, plus what has passed since.
    Duration dayStart_;
    mutable Duration elapsed_{0};
    std::chrono::steady_clock::time_point origin_;
    bool autoAdvance_ = true;
    Duration slice_ = std::chrono::milliseconds(1);
};

}  // namespace kel

#pragma once
// The clock behind every deadline and wait. The program's deadlines are taken from the time of
// day; the waits end on a monotonic clock. Tests put in a FakeClock, so long time-outs take no
// real time.
#include <chrono>
#include <functional>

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

// A clock for tests. Time moves by Advance(), and, in auto-advance mode (the default), during
// waits: a wait blocks for a short real slice, and when the slice passes quietly its time jumps
// to the wait's deadline, so a silent peer times out at once. A slice in which something woke
// the wait moves the time only by the real time it took, so a talking peer is still heard.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double secondsSinceMidnight = 43200.0);

    double SecondsSinceMidnight() const override;
    std::chrono::steady_clock::time_point Now() const override;
    void Sleep(Duration remaining, const Block& block) const override;

    // Moves the time of day and the monotonic time together.
    void Advance(Duration d) const;
    void AdvanceSeconds(double seconds) const;
    // Sets the time of day alone, as a change of the system time would.
    void SetSecondsSinceMidnight(double seconds);
    void SetAutoAdvance(bool on) { autoAdvance_ = on; }
    // Real time a wait blocks before the fake time moves; long enough for a peer's reply.
    void SetRealSlice(Duration slice) { slice_ = slice; }

private:
    // Fake time is kept as nanoseconds: time of day at the start, plus what has passed since.
    Duration dayStart_;
    mutable Duration elapsed_{0};
    std::chrono::steady_clock::time_point origin_;
    bool autoAdvance_ = true;
    Duration slice_ = std::chrono::milliseconds(1);
};

}  // namespace kel

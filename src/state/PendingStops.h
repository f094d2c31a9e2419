#pragma once
// The stops of a motor that found the link busy. They belong to the link, not to the
// window that asked: a window may close before the link frees, and a motor must not be left
// running. Each kept stop is the function that sends it; it takes the link itself when it runs and,
// should the link be busy again by then, keeps itself anew. The main window's deferred-request
// timer sends them at its first tick that finds the link free (SendWaitingStops in LinkState.h).
// A stop with nothing else to do when busy goes through SendStopWhenFree (LinkState.h).
//
// A stop that could not reach its unit because the port's device was gone is not kept here: the
// motion's record owes it (RunningMotions, LinkState.h).
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kel {

// What a stop stops. One stop of each kind waits at most: asking again while it waits changes
// nothing, since the first one will stop the same motor.
// DirectVelocity: a velocity command written by number in the direct parameter window.
enum class MotorStop { Program, Move, Jog, QuellixTest, WaveformTest, DirectVelocity };

class PendingStops {
public:
    using Send = std::function<void()>;

    void keep(MotorStop kind, Send send)
    {
        if (!holds(kind))
            stops_.push_back({kind, std::move(send)});
        if (wake_)
            wake_();
    }
    bool holds(MotorStop kind) const
    {
        return std::any_of(stops_.begin(), stops_.end(), [kind](const Stop& s) { return s.kind == kind; });
    }
    bool empty() const { return stops_.empty(); }

    // The waiting stops, oldest first, handed over to be sent.
    std::vector<Send> take()
    {
        std::vector<Send> sends;
        sends.reserve(stops_.size());
        for (Stop& s : stops_)
            sends.push_back(std::move(s.send));
        stops_.clear();
        return sends;
    }
    // Dropped unsent: only when the port they would go out on goes away.
    void clear() { stops_.clear(); }

    // Called whenever a stop is kept: whoever sends the stops gets ready to look at the link.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

private:
    struct Stop {
        MotorStop kind;
        Send send;
    };
    std::vector<Stop> stops_;
    std::function<void()> wake_;
};

}  // namespace kel

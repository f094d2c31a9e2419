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
#include "MotionRecord.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kel {

class PendingStops {
public:
    using Send = std::function<void()>;

    // `to`: the unit and port the stop goes to; none: the user's, when it goes.
    void keep(MotorStop kind, Send send, std::optional<LinkSettings> to = std::nullopt)
    {
        if (!holds(kind))
            stops_.push_back({kind, std::move(send), std::move(to)});
        if (wake_)
            wake_();
    }
    bool holds(MotorStop kind) const
    {
        return std::any_of(stops_.begin(), stops_.end(), [kind](const Stop& s) { return s.kind == kind; });
    }
    bool empty() const { return stops_.empty(); }
    // What each waiting stop stops, and where (none: the user's unit and port).
    struct Target {
        MotorStop kind;
        std::optional<LinkSettings> to;
    };
    std::vector<Target> targets() const
    {
        std::vector<Target> all;
        for (const Stop& s : stops_)
            all.push_back({s.kind, s.to});
        return all;
    }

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
        std::optional<LinkSettings> to;
    };
    std::vector<Stop> stops_;
    std::function<void()> wake_;
};

}  // namespace kel

#pragma once
// The stops of a motor that found the link busy. They belong to the link, not to the
// window that asked: a window may close before the link frees, and a motor must not be left
// running. Each kept stop is the function that sends it; it takes the link itself when it runs and,
// should the link be busy again by then, keeps itself anew. The main window's deferred-request
// timer sends them at its first tick that finds the link free (SendWaitingStops in LinkState.h).
// A stop with nothing else to do when busy goes through SendStopWhenFree (LinkState.h).
//
// A stop that went to a port whose device was gone is kept too, as the bytes it would have
// written, with the port they were for (the unit is in the bytes): the link writes them first
// when that port opens again, before anything else goes out on it. They wait for that port alone:
// the link being free sends nothing there is no device for.
#include <QByteArray>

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
    // Only the stops waiting for the link: those waiting for their port to come back do not
    // need the link to be free.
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
    void clear()
    {
        stops_.clear();
        lost_.clear();
    }

    // A stop whose port was gone: the bytes for port number `port`, and the bytes of the answer
    // the unit gives to them. The same bytes for the same port wait once.
    struct LostStop {
        int port = 0;
        QByteArray bytes;
        int answerBytes = 0;
    };
    void keepLost(LostStop stop)
    {
        const bool kept = std::any_of(lost_.begin(), lost_.end(), [&stop](const LostStop& s) {
            return s.port == stop.port && s.bytes == stop.bytes;
        });
        if (!kept && !stop.bytes.isEmpty())
            lost_.push_back(std::move(stop));
    }
    bool holdsLost(int port) const
    {
        return std::any_of(lost_.begin(), lost_.end(), [port](const LostStop& s) { return s.port == port; });
    }
    // The stops waiting for port `port`, oldest first, handed over to be written.
    std::vector<LostStop> takeLost(int port)
    {
        std::vector<LostStop> taken, others;
        for (LostStop& s : lost_)
            (s.port == port ? taken : others).push_back(std::move(s));
        lost_ = std::move(others);
        return taken;
    }

    // Called whenever a stop is kept: whoever sends the stops gets ready to look at the link.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

private:
    struct Stop {
        MotorStop kind;
        Send send;
    };
    std::vector<Stop> stops_;
    std::vector<LostStop> lost_;
    std::function<void()> wake_;
};

}  // namespace kel

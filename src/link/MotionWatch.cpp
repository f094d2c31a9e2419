// The link's watch of the ports where a motion may run, and the stops the motions owe.
//
// A motion on an open port needs no look: the port tells its own loss. A motion whose port is
// closed (the port probe, a Cancel, the user on another port) is looked at once a second, by the
// device node it was last reached through; a stop that is owed is tried once a second, whatever
// boxes are up, and nothing wakes the program otherwise.
#include "SerialLink.h"

#include "AppState.h"
#include "TransferJob.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kel {

namespace {

constexpr int kLookMs = 1000;
constexpr std::chrono::milliseconds kOwedTryEvery{1000};
// A look that comes a little early still tries: the timer and the clock are not in step.
constexpr std::chrono::milliseconds kOwedTrySlack{50};

}  // namespace

void SerialLink::SendMotionStop(const MotionRecord& motion)
{
    {
        const LinkHold hold(state_.comm, &motion.link);
        if (!hold.held())
            return;
        // A port known lost is not tried: the stop is owed, quietly, until the port is back.
        if (!lostInTransfer_ && !KnownLost(motion.port()) && WriteStopOf(motion))
            state_.comm.Motions.stopped(motion.kind, motion.link);
        else
            state_.comm.Motions.owe(motion.kind, motion.link);
    }
    LetGoOfUnneededPorts();
}

void SerialLink::SendOwedStops()
{
    if (!OwedStopsMayGo())
        return;
    for (const int number : state_.comm.Motions.owedPorts()) {
        // A port whose device is not there is left alone; one that is there is tried whatever
        // the last try found (busy, refused), beside the user's port.
        if (!ports_.DevicePresent(number))
            continue;
        const std::vector<MotionRecord> owed = state_.comm.Motions.owedOn(number);
        if (state_.comm.CommBusy) {
            // Held by an exchange that waits on the user, or that lost its device: the stop goes
            // beside it, and the link stays that exchange's.
            SendOwedStopsOn(number);
            continue;
        }
        const LinkHold hold(state_.comm, &owed.front().link);
        if (hold.held())
            SendOwedStopsOn(number);
    }
    // A port opened for the stops alone is let go again.
    LetGoOfUnneededPorts();
}

bool SerialLink::OwedStopsMayGo() const
{
    if (AnyLosing() || sendingOwed_)
        return false;
    if (!InExchange())
        return true;
    // An exchange that lost its device writes nothing more; it may still hold the link while
    // its box waits for the user.
    if (lostInTransfer_)
        return true;
    // Nor does one that waits for the user (its box or question is up, no wait of its own runs):
    // nothing of it is on the wire until the user answers, so no box keeps a stop waiting.
    return !Waiting() && state_.comm.CommBusy && EventNesting() > state_.comm.CommBusy.HolderNesting();
}

void SerialLink::LookAfterMotions()
{
    // A stop owed is tried whatever waits; only the look at closed ports waits for the waits.
    if (lookAfterWaits_ && !state_.comm.Motions.anyOwed())
        return;
    if (!motionsTimer_) {
        motionsTimer_ = new QTimer(&signals_);
        motionsTimer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(motionsTimer_, &QTimer::timeout, &signals_, [this] { TryOwedStops(); });
    }
    // Wakes once a second while a stop is owed or a motion's port is closed; an open port tells
    // its own loss, so no look is due then.
    const std::vector<MotionRecord>& motions = state_.comm.Motions.all();
    const bool due = std::any_of(motions.begin(), motions.end(),
                                 [this](const MotionRecord& m) { return m.owed || !ports_.Find(m.port()); });
    if (!due)
        motionsTimer_->stop();
    else if (!motionsTimer_->isActive())
        motionsTimer_->start(kLookMs);
}

void SerialLink::PauseLookDuringWaits()
{
    // A stop that is owed is tried whatever runs; only the look at closed ports waits.
    if (!motionsTimer_ || !motionsTimer_->isActive() || lookAfterWaits_ || state_.comm.Motions.anyOwed())
        return;
    motionsTimer_->stop();
    lookAfterWaits_ = true;
    WhenWaitsEnd(&signals_, [this] {
        lookAfterWaits_ = false;
        LookAfterMotions();
    });
}

void SerialLink::WatchMotionPorts(int only)
{
    std::vector<int> watched;
    for (const MotionRecord& m : state_.comm.Motions.all())
        if (!m.owed && (only == 0 || m.port() == only)
            && std::find(watched.begin(), watched.end(), m.port()) == watched.end())
            watched.push_back(m.port());
    for (const int number : watched) {
        if (PortHandle* handle = ports_.Find(number)) {
            if (!handle->losing && DeviceHungUp(*handle))
                DeviceLost(*handle);
            continue;
        }
        // Closed: the device the motion went to is the node the link last had open there; another
        // node, or none, is not that unit.
        const QString node = ports_.DeviceNode(number);
        PortHandle& handle = ports_.HandleOf(number);
        if (!handle.known) {
            handle.known = node;
        } else if (node != *handle.known) {
            state_.comm.Motions.portLost(number);
            if (state_.comm.StopGoingOut && state_.comm.StopGoingOut->port() == number)
                state_.comm.StopMissed = true;
        }
    }
}

void SerialLink::TryOwedStops()
{
    if (state_.comm.Motions.all().empty()) {
        motionsTimer_->stop();
        return;
    }
    if (Waiting() && !state_.comm.Motions.anyOwed()) {
        PauseLookDuringWaits();
        return;
    }
    if (!Waiting())
        WatchMotionPorts(0);
    // An owed stop is tried about once a second of the clock, never inside another's exchange.
    if (state_.comm.Motions.anyOwed() && clock_.Now() + kOwedTrySlack >= nextOwedTry_ && OwedStopsMayGo()) {
        nextOwedTry_ = clock_.Now() + kOwedTryEvery;
        SendOwedStops();
    }
    LookAfterMotions();
}

}  // namespace kel

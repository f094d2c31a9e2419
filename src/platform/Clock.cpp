#include "Clock.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace kel {

namespace {

constexpr std::chrono::nanoseconds kDay = std::chrono::hours(24);

std::chrono::nanoseconds FromSeconds(double seconds)
{
    return std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// How long a wait holds its fake time for a peer that keeps working: far beyond any delay a load
// causes, so only a peer that never rests makes the time move on with the real time.
constexpr std::chrono::seconds kPeerPatience{5};
// How long a wait looks again after a slice in which a peer worked: what the peer sent at the end
// of the slice arrives within it. Short, so a reply the peer holds back on purpose still comes
// after the wait's time, as it would without peers.
constexpr std::chrono::milliseconds kPeerSettle{2};

// The registered peers. Their calls are made under the lock, so a peer cannot go while it is asked.
struct Peers {
    std::mutex mutex;
    std::vector<ClockPeer*> all;
};

Peers& ThePeers()
{
    static Peers peers;
    return peers;
}

bool PeersIdleSince(std::chrono::steady_clock::time_point since)
{
    Peers& peers = ThePeers();
    const std::lock_guard lock(peers.mutex);
    return std::all_of(peers.all.begin(), peers.all.end(), [since](const ClockPeer* p) { return p->LastWork() < since; });
}

// A wait's time, held since `held`, jumped by `ahead` at `now`. For a peer that worked while it
// was held, the line's silence began at its last work, not when the time was held.
void TellPeersJumped(Clock::Duration ahead, std::chrono::steady_clock::time_point held,
                     std::chrono::steady_clock::time_point now)
{
    Peers& peers = ThePeers();
    const std::lock_guard lock(peers.mutex);
    for (ClockPeer* p : peers.all) {
        const Clock::Duration beyond = ahead - (now - std::max(p->LastWork(), held));
        if (beyond > Clock::Duration(0))
            p->TimeJumped(beyond);
    }
}

// The time jumped by `ahead` just now.
void TellPeersJumped(Clock::Duration ahead)
{
    const auto now = std::chrono::steady_clock::now();
    TellPeersJumped(ahead, now, now);
}

}  // namespace

void AddClockPeer(ClockPeer& peer)
{
    Peers& peers = ThePeers();
    const std::lock_guard lock(peers.mutex);
    if (std::find(peers.all.begin(), peers.all.end(), &peer) == peers.all.end())
        peers.all.push_back(&peer);
}

void RemoveClockPeer(ClockPeer& peer)
{
    Peers& peers = ThePeers();
    const std::lock_guard lock(peers.mutex);
    std::erase(peers.all, &peer);
}

void TellPeersLineSent(int fd)
{
    Peers& peers = ThePeers();
    const std::lock_guard lock(peers.mutex);
    struct stat port {};
    if (peers.all.empty() || fstat(fd, &port) != 0)
        return;
    for (ClockPeer* p : peers.all)
        p->LineSent(port.st_rdev);
}

double SystemClock::SecondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

std::chrono::steady_clock::time_point SystemClock::Now() const
{
    return std::chrono::steady_clock::now();
}

void SystemClock::Sleep(Duration remaining, const Block& block) const
{
    block(remaining);
}

const Clock& TheSystemClock()
{
    static const SystemClock clock;
    return clock;
}

FakeClock::FakeClock(double secondsSinceMidnight)
    : dayStart_(FromSeconds(secondsSinceMidnight)), origin_(std::chrono::steady_clock::now())
{
}

double FakeClock::SecondsSinceMidnight() const
{
    auto ns = (dayStart_ + elapsed_) % kDay;
    if (ns < Duration(0))
        ns += kDay;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ns);
    return ms.count() / 1000.0;
}

std::chrono::steady_clock::time_point FakeClock::Now() const
{
    return origin_ + elapsed_;
}

void FakeClock::Sleep(Duration remaining, const Block& block) const
{
    if (!autoAdvance_) {
        block(std::min(slice_, remaining));
        return;
    }
    // The time is held from here until it moves: while a peer works, the real time is not the line's.
    const auto held = std::chrono::steady_clock::now();
    auto start = held;
    Duration piece = std::min(slice_, remaining);
    for (;;) {
        const bool quiet = block(piece);
        const auto end = std::chrono::steady_clock::now();
        if (!quiet) {
            Move(std::min<Duration>(end - start, remaining));
            return;
        }
        // Silence counts only where no peer worked the whole slice: a peer the machine runs late
        // may still answer.
        if (PeersIdleSince(start)) {
            Move(remaining);
            TellPeersJumped(remaining, held, end);
            return;
        }
        if (end - held >= kPeerPatience) {
            Move(std::min<Duration>(end - held, remaining));
            return;
        }
        start = end;
        piece = std::min<Duration>(kPeerSettle, remaining);
    }
}

void FakeClock::Advance(Duration d) const
{
    Move(d);
    TellPeersJumped(d);
}

void FakeClock::Move(Duration d) const
{
    elapsed_ += std::max(d, Duration(0));
}

void FakeClock::AdvanceSeconds(double seconds) const
{
    Advance(FromSeconds(seconds));
}

void FakeClock::SetSecondsSinceMidnight(double seconds)
{
    dayStart_ = FromSeconds(seconds) - elapsed_;
}

}  // namespace kel

#include "ControllerMotion.h"

#include <algorithm>
#include <cmath>

namespace kel::sim {

namespace {

const QString kSystemStatus = QStringLiteral("SS");
constexpr std::uint16_t kRunning = 0x0004;
constexpr int kMovingAxis = 1;

bool Running(const ControllerEngine& engine)
{
    return (engine.Status(kSystemStatus) & kRunning) != 0;
}

}  // namespace

void ControllerMotion::Advance(ControllerEngine& engine, Clock::time_point now)
{
    if (!ends_)
        return;
    if (!Running(engine)) {
        ends_.reset();  // killed or stopped
        return;
    }
    const Clock::time_point until = std::min(now, *ends_);
    if (until > last_) {
        const double counts = std::chrono::duration<double>(until - last_).count() * countsPerSecond_ + fraction_;
        const double whole = std::floor(counts);
        fraction_ = counts - whole;
        engine.SetPosition(kMovingAxis, engine.Position(kMovingAxis) + static_cast<std::int64_t>(whole));
        last_ = until;
    }
    if (now >= *ends_) {
        engine.SetStatus(kSystemStatus, static_cast<std::uint16_t>(engine.Status(kSystemStatus) & ~kRunning));
        ends_.reset();
    }
}

SimOutput ControllerMotion::Feed(ControllerEngine& engine, const QByteArray& bytes, Clock::time_point now)
{
    Advance(engine, now);
    const bool wasRunning = Running(engine);
    SimOutput out = engine.Feed(bytes);
    if (!wasRunning && Running(engine)) {
        ends_ = now + runTime_;
        last_ = now;
        fraction_ = 0;
    }
    return out;
}

}  // namespace kel::sim

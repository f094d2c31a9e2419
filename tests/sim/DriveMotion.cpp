#include "DriveMotion.h"

#include <algorithm>
#include <cmath>

namespace kel::sim {

namespace {

constexpr int kVelocityCommand = 31;
constexpr int kVelocityCounter = 104;
constexpr int kPositionCounter = 113;
constexpr int kCommandResolution = 2;
constexpr int kToothCount = 15;
constexpr double kCommandsPerSecond = 20000;  // the command is in steps per 50 us

int Word(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

void DriveMotion::Advance(DriveEngine& engine, Clock::time_point now)
{
    if (stepsPerSecond_ != 0 && now > last_) {
        const double steps = std::chrono::duration<double>(now - last_).count() * stepsPerSecond_ + fraction_;
        const double whole = std::floor(steps);
        fraction_ = steps - whole;
        // The counter is 32 bits and wraps, as a drive's does.
        engine.SetValue(kPositionCounter, engine.Value(kPositionCounter) + static_cast<std::int64_t>(whole));
    }
    last_ = std::max(last_, now);
}

void DriveMotion::Command(DriveEngine& engine, const QByteArray& value)
{
    const auto whole = static_cast<std::int16_t>(Word(value, 0));
    stepsPerSecond_ = (whole + Word(value, 2) / 65536.0) * kCommandsPerSecond;
    fraction_ = 0;
    const std::vector<std::uint32_t> resolution = engine.Words(kCommandResolution);
    const double stepsPerRev =
        static_cast<double>(resolution.empty() ? 0 : resolution[0]) * static_cast<double>(engine.Value(kToothCount));
    const double counter = stepsPerRev > 0 ? std::fabs(stepsPerSecond_) / stepsPerRev * 163.84 : 0;
    engine.SetValue(kVelocityCounter, static_cast<std::int64_t>(std::min(std::round(counter), 65535.0)));
}

SimOutput DriveMotion::Feed(DriveEngine& engine, const QByteArray& bytes, Clock::time_point now)
{
    Advance(engine, now);
    const std::size_t first = engine.Requests().size();
    SimOutput out = engine.Feed(bytes, now);
    // The stored value: a write the drive refused leaves the motor as it was.
    const std::vector<SimRequest>& requests = engine.Requests();
    for (std::size_t i = std::min(first, requests.size()); i < requests.size(); ++i) {
        if (!requests[i].Read && requests[i].Object == kVelocityCommand) {
            Command(engine, engine.ObjectBytes(kVelocityCommand));
            break;
        }
    }
    return out;
}

}  // namespace kel::sim

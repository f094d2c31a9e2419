/*
 * Moves the simulated motor between packets. Feed first brings the position counter up to the
 * given time at the last commanded speed, then passes the bytes to the engine and looks among the
 * writes just recorded for a velocity command or a stored-move run. The speed, a pending stop
 * position and the carried part of a step are kept here. The counters live in the engine's store,
 * so reads of them answer what Advance wrote.
 */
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
constexpr int kMoveProfileFirst = 61;
constexpr int kMoveDistanceFirst = 68;
constexpr int kRunStoredMove = 75;
constexpr double kCommandsPerSecond = 20000;  // the command is in steps per 50 us

int Word(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

void DriveMotion::Advance(DriveEngine& engine, Clock::time_point now)
{
    if (stepsPerSecond_ != 0 && now > last_) {
        // The part of a step left over carries to the next call, so short calls lose nothing: at
        // 1500 steps/s, two 1 ms calls give 1 step, then 2 more. Floor also carries for negative
        // speeds: -2.3 becomes -3 with 0.7 kept.
        const double steps = std::chrono::duration<double>(now - last_).count() * stepsPerSecond_ + fraction_;
        const double whole = std::floor(steps);
        fraction_ = steps - whole;
        std::int64_t at = engine.Value(kPositionCounter) + static_cast<std::int64_t>(whole);
        // A stored move stops where it was told.
        if (target_ && (stepsPerSecond_ > 0 ? at >= *target_ : at <= *target_)) {
            at = *target_;
            target_.reset();
            stepsPerSecond_ = 0;
            fraction_ = 0;
            ShowSpeed(engine);
        }
        // The counter is 32 bits and wraps, as a drive's does.
        engine.SetValue(kPositionCounter, at);
    }
    // The clock only moves forward, so an earlier `now` neither advances nor rewinds the counter.
    last_ = std::max(last_, now);
}

void DriveMotion::ShowSpeed(DriveEngine& engine)
{
    const std::vector<std::uint32_t> resolution = engine.Words(kCommandResolution);
    const double stepsPerRev =
        static_cast<double>(resolution.empty() ? 0 : resolution[0]) * static_cast<double>(engine.Value(kToothCount));
    // For example, 4000 steps per revolution at 20000 steps/s is 5 revolutions per second, shown
    // as 819.
    const double counter = stepsPerRev > 0 ? std::fabs(stepsPerSecond_) / stepsPerRev * 163.84 : 0;
    engine.SetValue(kVelocityCounter, static_cast<std::int64_t>(std::min(std::round(counter), 65535.0)));
}

void DriveMotion::Command(DriveEngine& engine, const QByteArray& value)
{
    const auto whole = static_cast<std::int16_t>(Word(value, 0));
    // Word 0 is signed: the bytes FF FF 00 80 give (-1 + 0.5) * 20000 = -10000 steps/s.
    stepsPerSecond_ = (whole + Word(value, 2) / 65536.0) * kCommandsPerSecond;
    fraction_ = 0;
    target_.reset();
    ShowSpeed(engine);
}

void DriveMotion::RunStoredMove(DriveEngine& engine, int number)
{
    if (number < 1 || number > 7)
        return;
    const std::vector<std::uint32_t> distance = engine.Words(kMoveDistanceFirst + number - 1);
    const std::vector<std::uint32_t> profile = engine.Words(kMoveProfileFirst + number - 1);
    if (distance.size() < 3 || profile.size() < 4)
        return;
    const std::int64_t at = engine.Value(kPositionCounter);
    const auto steps = static_cast<std::int32_t>((distance[1] << 16) | (distance[2] & 0xFFFF));
    const std::uint32_t type = distance[0];
    const std::int64_t target = type == 0 ? at + steps : (type == 65535 || type == 65534) ? 0 : steps;
    const double speed = (profile[2] + profile[3] / 65535.0) * kCommandsPerSecond;
    fraction_ = 0;
    // If the motor is already at the target or has no speed, the counter jumps there at once and
    // the motor stands.
    if (target == at || speed <= 0) {
        engine.SetValue(kPositionCounter, target);
        stepsPerSecond_ = 0;
        target_.reset();
    } else {
        stepsPerSecond_ = target > at ? speed : -speed;
        target_ = target;
    }
    ShowSpeed(engine);
}

SimOutput DriveMotion::Feed(DriveEngine& engine, const QByteArray& bytes, Clock::time_point now)
{
    Advance(engine, now);
    const std::size_t first = engine.Requests().size();
    SimOutput out = engine.Feed(bytes, now);
    // The stored value: a write the drive refused leaves the motor as it was.
    const std::vector<SimRequest>& requests = engine.Requests();
    // Only the requests this call added are looked at, and only the first write that starts
    // something acts.
    for (std::size_t i = std::min(first, requests.size()); i < requests.size(); ++i) {
        if (requests[i].Read)
            continue;
        if (requests[i].Object == kVelocityCommand) {
            // The stored bytes drive the motor, not the request's, so a refused write applies the
            // command already held.
            Command(engine, engine.ObjectBytes(kVelocityCommand));
            break;
        }
        // A write the drive refused is not stored: it starts nothing.
        if (requests[i].Object == kRunStoredMove && engine.ObjectBytes(kRunStoredMove) == requests[i].Value) {
            RunStoredMove(engine, static_cast<int>(engine.Value(kRunStoredMove)));
            break;
        }
    }
    return out;
}

}  // namespace kel::sim

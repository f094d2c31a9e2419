/*
 * Wraps DriveEngine so that a pty unit can host it. Each public accessor takes Lock() and forwards
 * to the engine. The unit's thread calls OnReceive with the bytes it read and sends the engine's
 * replies back with their delays. With motion on, the bytes pass through DriveMotion first, which
 * moves the counters on the real clock.
 */
#include "DriveSim.h"

#include <mutex>

namespace kel::sim {

DriveSim::DriveSim(int unit) : DriveSim(unit, false) {}

DriveSim::DriveSim(int unit, bool keypad) : engine_(unit, keypad) {}

DriveSim::~DriveSim()
{
    // The unit is stopped here, before engine_ and motion_ are destroyed, because the unit's
    // thread feeds them bytes until it is joined.
    Stop();
}

int DriveSim::Unit() const
{
    std::lock_guard lock(Lock());
    return engine_.Unit();
}

void DriveSim::SetUnit(int unit)
{
    std::lock_guard lock(Lock());
    engine_.SetUnit(unit);
}

std::int64_t DriveSim::Value(int object) const
{
    std::lock_guard lock(Lock());
    return engine_.Value(object);
}

void DriveSim::SetValue(int object, std::int64_t value)
{
    std::lock_guard lock(Lock());
    engine_.SetValue(object, value);
}

QByteArray DriveSim::ObjectBytes(int object) const
{
    std::lock_guard lock(Lock());
    return engine_.ObjectBytes(object);
}

void DriveSim::SetObjectBytes(int object, const QByteArray& bytes)
{
    std::lock_guard lock(Lock());
    engine_.SetObjectBytes(object, bytes);
}

std::vector<std::uint32_t> DriveSim::Words(int object, int wordBytes) const
{
    std::lock_guard lock(Lock());
    return engine_.Words(object, wordBytes);
}

void DriveSim::SetFault(DriveFault fault, int times)
{
    std::lock_guard lock(Lock());
    engine_.SetFault(fault, times);
}

void DriveSim::SetShortBy(int bytes)
{
    std::lock_guard lock(Lock());
    engine_.SetShortBy(bytes);
}

void DriveSim::SetLongBy(int bytes)
{
    std::lock_guard lock(Lock());
    engine_.SetLongBy(bytes);
}

void DriveSim::SetSplit(int atByte, std::chrono::milliseconds gap)
{
    std::lock_guard lock(Lock());
    engine_.SetSplitAt(atByte);
    engine_.SetSplitGap(gap);
}

void DriveSim::SetReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(Lock());
    engine_.SetReplyDelay(delay);
}

void DriveSim::SetOtherUnit(int unit)
{
    std::lock_guard lock(Lock());
    engine_.SetOtherUnit(unit);
}

std::vector<SimRequest> DriveSim::Requests() const
{
    std::lock_guard lock(Lock());
    // The list is returned as a copy made under the lock, so the caller's list does not change
    // while the program keeps talking.
    return engine_.Requests();
}

void DriveSim::ClearRequests()
{
    std::lock_guard lock(Lock());
    engine_.ClearRequests();
}

void DriveSim::WithEngine(const std::function<void(DriveEngine&)>& change)
{
    std::lock_guard lock(Lock());
    change(engine_);
}

void DriveSim::SetMotion(bool on)
{
    std::lock_guard lock(Lock());
    // Turning motion off discards the motor's speed and pending move; turning it on when it is
    // already on keeps them.
    if (!on)
        motion_.reset();
    else if (!motion_)
        motion_.emplace();
}

void DriveSim::OnReceive(const QByteArray& bytes)
{
    // No lock is taken here or in OnLineQuiet: PtyUnit calls both (from ReadChunk and TimeJumped)
    // with its mutex already held.
    const SimOutput out = motion_ ? motion_->Feed(engine_, bytes, DriveEngine::Clock::now()) : engine_.Feed(bytes);
    for (const SimReply& reply : out.Replies)
        Send(reply.Bytes, reply.Delay, reply.Gap);
    if (out.DropLine)
        DropLine();
}

void DriveSim::OnLineQuiet(std::chrono::steady_clock::duration ahead)
{
    engine_.LineQuiet(ahead);
}

}  // namespace kel::sim

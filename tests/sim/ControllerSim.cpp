/*
 * Puts ControllerEngine behind a PtyUnit. Every accessor takes the mutex from Lock() and then
 * reaches the engine, most of them through WithEngine. OnReceive feeds the bytes the program wrote
 * to the engine, through ControllerMotion when motion is on, and passes each reply to Send with
 * its delay and gap.
 */
#include "ControllerSim.h"

#include <mutex>

namespace kel::sim {

ControllerSim::ControllerSim(int unit) : engine_(unit) {}

ControllerSim::~ControllerSim()
{
    // Stop runs in the destructor body, so it runs before engine_ and motion_ are destroyed.
    Stop();
}

void ControllerSim::WithEngine(const std::function<void(ControllerEngine&)>& change)
{
    // The lock is held for the whole of `change`.
    std::lock_guard lock(Lock());
    change(engine_);
}

void ControllerSim::SetUnit(int unit)
{
    WithEngine([unit](ControllerEngine& e) { e.SetUnit(unit); });
}

int ControllerSim::Unit() const
{
    std::lock_guard lock(Lock());
    return engine_.Unit();
}

void ControllerSim::SetEcho(bool on)
{
    WithEngine([on](ControllerEngine& e) { e.SetEcho(on); });
}

bool ControllerSim::Echo() const
{
    std::lock_guard lock(Lock());
    return engine_.Echo();
}

void ControllerSim::SetEchoEachByte(bool on, std::chrono::milliseconds pace)
{
    WithEngine([on, pace](ControllerEngine& e) { e.SetEchoEachByte(on, pace); });
}

void ControllerSim::SetFault(ControllerFault fault)
{
    WithEngine([fault](ControllerEngine& e) { e.SetFault(fault); });
}

void ControllerSim::SetReplyDelay(std::chrono::milliseconds delay)
{
    WithEngine([delay](ControllerEngine& e) { e.SetReplyDelay(delay); });
}

void ControllerSim::SetSplitGap(std::chrono::milliseconds gap)
{
    WithEngine([gap](ControllerEngine& e) { e.SetSplitGap(gap); });
}

void ControllerSim::SetLowerCaseHex(bool on)
{
    WithEngine([on](ControllerEngine& e) { e.SetLowerCaseHex(on); });
}

void ControllerSim::SetStatus(const QString& query, std::uint16_t value)
{
    // Capturing by reference is enough here, because WithEngine runs the lambda before it returns.
    WithEngine([&](ControllerEngine& e) { e.SetStatus(query, value); });
}

void ControllerSim::SetPosition(int axis, std::int64_t position)
{
    WithEngine([&](ControllerEngine& e) { e.SetPosition(axis, position); });
}

void ControllerSim::SetModel(const QString& model)
{
    WithEngine([&](ControllerEngine& e) { e.SetModel(model); });
}

void ControllerSim::SetFirmware(const QString& firmware)
{
    WithEngine([&](ControllerEngine& e) { e.SetFirmware(firmware); });
}

void ControllerSim::SetUploadText(const QByteArray& text)
{
    WithEngine([&](ControllerEngine& e) { e.SetUploadText(text); });
}

void ControllerSim::SendUnsolicited(const QByteArray& bytes)
{
    // Goes straight to Send, past the engine, so the engine never sees these bytes and they show
    // in no Lines().
    Send(bytes);
}

QStringList ControllerSim::Lines() const
{
    std::lock_guard lock(Lock());
    // Returned by value, so the caller keeps a copy after the lock is released.
    return engine_.Lines();
}

void ControllerSim::ClearLines()
{
    WithEngine([](ControllerEngine& e) { e.ClearLines(); });
}

QByteArray ControllerSim::Download() const
{
    std::lock_guard lock(Lock());
    return engine_.Download();
}

int ControllerSim::KillCount() const
{
    std::lock_guard lock(Lock());
    return engine_.KillCount();
}

void ControllerSim::SetMotion(bool on, std::chrono::milliseconds runTime)
{
    std::lock_guard lock(Lock());
    // Turning motion on again replaces the ControllerMotion and any run it was timing; the running
    // bit in the engine is left as it is.
    if (!on)
        motion_.reset();
    else
        motion_.emplace(runTime);
}

void ControllerSim::OnReceive(const QByteArray& bytes)
{
    // Motion reads the real steady clock here, so runs take wall time.
    const SimOutput out = motion_ ? motion_->Feed(engine_, bytes, ControllerMotion::Clock::now()) : engine_.Feed(bytes);
    for (const SimReply& reply : out.Replies)
        Send(reply.Bytes, reply.Delay, reply.Gap);
    // The line is dropped only after every reply of this call has been handed to Send.
    if (out.DropLine)
        DropLine();
}

}  // namespace kel::sim

/*
 * Reads the drive's operating hours, power-cycle count and fault events in that order while
 * holding the link, and fills the three public texts the window shows. Each read runs only when
 * the one before it returned text, so an empty event text stands for a failure at any step. If the
 * link is busy, code 8 is deferred and nothing changes.
 */
#include "FaultHistory.h"

#include "AppState.h"
#include "DriveReads.h"
#include "PacketPort.h"

namespace kel {

FaultHistory::FaultHistory(PacketPort& port, DeferRequest defer) : port_(port), defer_(std::move(defer)) {}

FaultHistory::Result FaultHistory::update()
{
    LinkState& comm = port_.state().comm;
    QString hours, cycles, events;
    LinkHold hold(comm);
    if (!hold.held()) {
        defer_(8);
        return Result::Deferred;
    }
    {
        QuietCommErrors quiet(comm, true);
        hours = ReadOperatingHours(port_);
    }
    if (!hours.isEmpty()) {
        QuietCommErrors quiet(comm);
        cycles = ReadPowerCycleCount(port_);
    }
    if (!cycles.isEmpty()) {
        QuietCommErrors quiet(comm);
        events = ReadFaultHistory(port_);
    }
    // The link is let go before the texts are set, and on both outcomes.
    hold.release();
    // Empty when any of the three reads failed, since a failed read skips the ones after it.
    if (events.isEmpty()) {
        timeText.clear();
        powerCycles.clear();
        faults = QStringLiteral("Communication Failed");
        return Result::Failed;
    }
    timeText = hours + QStringLiteral("  Hours");
    powerCycles = cycles;
    faults = events;
    return Result::Shown;
}

}  // namespace kel

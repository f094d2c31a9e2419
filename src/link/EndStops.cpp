/*
 * Collects the stops for the program's end into one list, in this order: the unfinished outgoing
 * stop, the stops waiting in PendingStops, those the open windows' closes would send, then every
 * owed motion. The add lambda drops a stop already listed for the same kind and link. wentOut
 * leaves out the stop matching the awaited one.
 */
#include "EndStops.h"

#include <algorithm>

namespace kel {

std::vector<MotionRecord> StopsAtTheEnd(const LinkState& comm, const std::optional<MotionRecord>& awaited)
{
    std::vector<MotionRecord> stops;
    const auto add = [&stops](const MotionRecord& stop) {
        if (std::none_of(stops.begin(), stops.end(), [&](const MotionRecord& s) { return s.sameAs(stop.kind, stop.link); }))
            stops.push_back(stop);
    };
    const auto wentOut = [&awaited](const MotionRecord& stop) {
        return awaited && awaited->sameAs(stop.kind, stop.link);
    };
    // Once it has been written it has gone out, so it is not listed again.
    if (comm.StopGoingOut && !comm.StopWritten && !wentOut(*comm.StopGoingOut))
        add(*comm.StopGoingOut);
    for (const PendingStops::Target& waiting : comm.Stops.targets())
        add(StopRecordAt(comm, waiting.kind, waiting.to ? &*waiting.to : nullptr));
    for (const LinkState::CloseStop& window : comm.CloseStops)
        if (const std::optional<MotionRecord> stop = window.stop ? window.stop() : std::nullopt)
            add(*stop);
    for (const MotionRecord& motion : comm.Motions.all())
        if (motion.owed && !wentOut(motion))
            add(motion);
    return stops;
}

}  // namespace kel

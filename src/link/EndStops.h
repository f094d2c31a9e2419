#pragma once
// The stops the program's end sends, however it ends: what the open windows' closes send
// (LinkState::CloseStops), the stops waiting for the link (PendingStops), the stop an exchange
// was sending and had not finished (StopGoingOut), and every owed stop; each once. A motion no
// window's close stops goes on after the end, as after Exit (a program running in a controller,
// a stored move), unless its stop is owed.
#include "LinkState.h"

#include <optional>
#include <vector>

namespace kel {

// `awaited`: a stop written whose answer is awaited now; it went out, and is not sent again.
std::vector<MotionRecord> StopsAtTheEnd(const LinkState& comm, const std::optional<MotionRecord>& awaited);

}  // namespace kel

#pragma once
// The motors' stops when the process ends without the program's close: the toolkit ends it with
// exit() when its connection to the display breaks (the window killed as xkill does it, the X
// server gone), and no event loop runs again. An exit hook then writes every running motion's
// stop and every owed stop straight to its port, synchronously, and names on standard error the
// units no stop reached, in the words the program's end uses (OwedStopsText).
#include "LinkState.h"

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace kel {

struct AppState;
class SerialLink;

// Writes the stop of each of `motions` (StopBytesOf), at its line settings (speed, 8N1, its
// handshake): through the descriptor `openHandle(port)` while the link has that port open (-1
// when it has not: a locked tty does not open twice), else on the device `devicePath(port)`,
// opened for the stops alone and closed again. No event runs. Returns the motions whose stop did
// not leave within `limit` of its port's first write: the port would not open or take the
// bytes, or a handshake held them back (a drain without a limit would never end the process).
std::vector<MotionRecord> WriteStopsNow(const std::vector<MotionRecord>& motions,
                                        const std::function<int(int port)>& openHandle,
                                        const std::function<QString(int port)>& devicePath,
                                        std::chrono::milliseconds limit = std::chrono::seconds(2));

// Armed while it lives (one at a time): an exit() meanwhile writes the stops of the motions of
// `state` (state.comm.Motions) by WriteStopsNow, the ports `link` has open through their
// descriptors, and names what it could not stop. Nothing happens at an exit after
// `endedThroughClose` answers true: the program's close sent the stops and named the rest. Make
// it after the link and before the program may end; its end (main returning) disarms it.
class ExitStops {
public:
    ExitStops(const AppState& state, const SerialLink& link, std::function<bool()> endedThroughClose);
    ~ExitStops();
    ExitStops(const ExitStops&) = delete;
    ExitStops& operator=(const ExitStops&) = delete;

private:
    static void AtExit();
    void writeStops() const;

    const AppState& state_;
    const SerialLink& link_;
    std::function<bool()> endedThroughClose_;
};

}  // namespace kel

#pragma once
// The motors' stops when the process ends without the program's close: the toolkit ends it with
// exit() when its connection to the display breaks (the window killed as xkill does it, the X
// server gone), and no event loop runs again. An exit hook then has the serial link send the
// stops the close would have sent, by the link's own rules served without events
// (SerialLink::WriteStopsAtExit), and names on standard error the units no stop reached, in the
// words the program's end uses (OwedStopsText).
#include <functional>

namespace kel {

class SerialLink;

// Armed while it lives (one at a time): an exit() meanwhile stops the motors through `link`.
// Nothing happens at an exit after `endedThroughClose` answers true: the program's close sent the
// stops and named the rest. Make it after the link and before the program may end; its end (main
// returning) disarms it.
class ExitStops {
public:
    ExitStops(SerialLink& link, std::function<bool()> endedThroughClose);
    ~ExitStops();
    ExitStops(const ExitStops&) = delete;
    ExitStops& operator=(const ExitStops&) = delete;

private:
    static void AtExit();
    void writeStops() const;

    SerialLink& link_;
    std::function<bool()> endedThroughClose_;
};

}  // namespace kel

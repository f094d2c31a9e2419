#pragma once
// The motor probe of the drive menu: the drive is told to probe its motor, and its status is
// followed until the fault code clears or 60 seconds have passed, with a progress bar of the
// seconds.
//
//   MotorProbeWindow window(mainWindow);            // or any ProbeNotice
//   ProbeMotor(port, window, [&](int code) { deferred.defer(code); });
//   if (state.drive.UpdateStepOk) ...
#include "CommErrors.h"
#include "LinkRequests.h"

#include <QString>

#include <functional>

namespace kel {

class PacketPort;

// The window the probe shows while it runs: a status line and a bar, shown without waiting.
class ProbeNotice {
public:
    virtual ~ProbeNotice() = default;
    virtual void showNotice() = 0;
    virtual void setMessage(const QString& text) = 0;
    virtual void showBar(int minimum, int maximum) = 0;
    virtual void hideBar() = 0;
    virtual void setBarValue(int value) = 0;
    virtual void closeNotice() = 0;
};

// The longest a probe may take, in seconds.
constexpr int kProbeSeconds = 60;

// The pieces of a probe, for the windows that run one of their own (the project builder's):
// the probe code written to the special-function record (the caller sets the link's flags) ...
CommResult SendProbeCommand(PacketPort& port);
// ... and the status read, a short pause apart, until its fault code is 0 or the 60 seconds have
// passed. `elapsed`
// gets the whole seconds gone (0 first) at the start of every turn; `stopped`, when given, is
// asked at every turn and ends the wait at once.
enum class ProbeEnd { Finished, TimedOut, Stopped };
ProbeEnd WaitForProbeEnd(PacketPort& port, const std::function<void(int)>& elapsed,
                         const std::function<bool()>& stopped = {});

// While the link is busy only stores its action code (drive_action::ProbeMotor). Otherwise holds
// CommBusy with the link's error boxes off, writes the probe code to the special-function record
// and reads the status until its fault code is 0 or the deadline passes; tells the outcome under
// "Motor Probe" and sets UpdateStepOk (true when the probe finished).
void ProbeMotor(PacketPort& port, ProbeNotice& notice, const DeferRequest& defer);

}  // namespace kel

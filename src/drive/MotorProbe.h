#pragma once
// The motor probe of the drive menu: the drive is told to probe its motor, and its status is
// followed until the fault code clears or 60 seconds have passed, with a progress bar of the
// seconds.
//
//   MotorProbeWindow window(mainWindow);            // or any ProbeNotice
//   ProbeMotor(port, window, [&](int code) { deferred.defer(code); });
//   if (state.drive.UpdateStepOk) ...
#include "LinkRequests.h"

#include <QString>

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

// While the link is busy only stores its action code (drive_action::ProbeMotor). Otherwise holds
// CommBusy with the link's error boxes off, writes the probe code to the special-function record
// and reads the status until its fault code is 0 or the deadline passes; tells the outcome under
// "Motor Probe" and sets UpdateStepOk (true when the probe finished).
void ProbeMotor(PacketPort& port, ProbeNotice& notice, const DeferRequest& defer);

}  // namespace kel

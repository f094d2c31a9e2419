#pragma once
// The single-object commands and reads of the drive's menu and operator windows: reset the drive,
// check what answers on the line, stop the status window's polling, run and stop stored moves,
// preset the position, send a record without waiting, and read the resolution, scan time, stored
// moves and move unit as the drive holds them.
//
// The motion operations and reads return their codes for the caller to show and rely on the
// caller to hold CommBusy (or to defer itself). ResetDrive tests CommBusy itself and, when the link
// is busy, hands its action code to the deferred-request slot.
#include "CommErrors.h"
#include "LinkRequests.h"

#include <cstdint>

namespace kel {

struct AppState;
class PacketPort;

// Action codes the drive commands store while the link is busy.
namespace drive_action {
constexpr int ProbeMotor = 36;
constexpr int ResetDrive = 38;
}  // namespace drive_action

// Writes the reset code to the special-function record; the result is not looked at.
void ResetDrive(PacketPort& port, const DeferRequest& defer);

// What is expected on the line.
namespace target {
constexpr std::int16_t Drive = 0;
constexpr std::int16_t Keypad = 1;
}  // namespace target
// Reads the status quietly (a Keypad's short answer accepted): 0 when the unit answered and is of
// the expected kind, else 1 after a box that says why (no box for an expected value other than 0
// and 1).
std::int16_t CheckConnectedTarget(PacketPort& port, std::int16_t expected);

// The diagnostic status window as the transfers see it. The window implements it beside its
// RegisteredWindow (kind DriveStatus).
class StatusPolling {
public:
    virtual ~StatusPolling() = default;
    virtual bool isPolling() const = 0;
    // The Poll button's click: toggles the polling.
    virtual void pollClicked() = 0;
    virtual void setPollButtonEnabled(bool enabled) = 0;
};
// When the status window is open: stops its polling, disables its Poll button and gives -1 (the
// caller enables the button again when done); else 0.
std::int16_t SuspendStatusPolling(AppState& state);

// The drive axis window as the status window sees it (beside its RegisteredWindow, kind Axis):
// while its live tuning page is shown the tuning owns the link and the status window may not poll.
class TuningPageView {
public:
    virtual ~TuningPageView() = default;
    virtual bool tuningPageShown() const = 0;
};
// True when the open axis window shows its live tuning page.
bool TuningPageShown(const AppState& state);

// Starts stored move `number` (1 to 7): object 75.
CommResult RunStoredMove(PacketPort& port, std::int16_t number);
// Two zero words to the velocity command (object 31).
CommResult StopMotor(PacketPort& port);
// Presets the position counter (object 113).
CommResult SetDrivePosition(PacketPort& port, std::int32_t position);
// Sends the record's packet without waiting for an acknowledge (the jog window's velocity
// commands); the next exchange lets its acknowledge come and discards it.
void SendEntryNoReply(PacketPort& port, std::int16_t index);

// The drive's steps per revolution (tooth count × steps per tooth), or the first non-zero code of
// the two reads (a failure offers Abort, Retry, Ignore while errors are shown: Abort gives 3,
// Ignore goes on with the value left from before). Callers tell a code from a resolution by size.
std::int32_t ReadDriveResolution(PacketPort& port);
// The move-select scan time in 0.3 ms units, or the read's non-zero code.
std::int32_t ReadMoveScanTime(PacketPort& port);

// One stored move as the drive holds it.
struct StoredMoveInfo {
    double Accel = 0;           // rev/s²
    double Decel = 0;           // rev/s²
    double Velocity = 0;        // rev/s
    std::int32_t Distance = 0;  // steps
    // -1 and -2 the home moves; any other type word as it is (32 bits: a word above 32767 fits).
    std::int32_t MoveType = 0;
    // The resolution passed in when both reads succeeded, else the code of the read that failed.
    std::int32_t Status = 0;
};
StoredMoveInfo FetchStoredMove(PacketPort& port, int k, std::int32_t resolution);
CommResult FetchMoveProfile(PacketPort& port, int k, StoredMoveInfo& info);
CommResult FetchMoveDistance(PacketPort& port, int k, StoredMoveInfo& info);

// The drive's move unit and gear ratio (object 1). 0 when read (or after Ignore, with the
// variables unchanged), -1 after Abort.
std::int16_t ReadDriveMoveUnitAndRatio(PacketPort& port, std::int16_t& moveUnit, double& revs, double& distance);

}  // namespace kel

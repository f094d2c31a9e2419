#pragma once
// A drive's whole setup read back object by object: the numeric-precision flag and every object
// of the setup (decoded into the drive setup values), the scan time and the seven stored moves (in
// the drive's units), and the project name the drive keeps.
//
// Each read that fails is put to the user (Abort, Retry, Ignore): Abort ends the sequence with -1
// and keeps what was decoded before; Retry reads again; Ignore skips the object, whose setup values
// keep what they had. Retrieve All from a drive calls, with CommBusy held, the revision reads,
// ReadAllDriveParams, ReadStoredMoves, ConvertMoveToUserUnits for the seven moves and
// ReadProjectName into a private copy of the drive state whose table holds the listing
// (FillDriveParamTable), and takes the copy over only when every read is done:
//   DriveState read = state.drive;
//   FillDriveParamTable(read);
//   if (ReadAllDriveParams(port, read) == 0 && ...) state.drive.setup = read.setup; ...
// The forms without a target read into the project's own drive state.
#include <QString>

#include <cstdint>
#include <functional>

namespace kel {

class PacketPort;
struct DriveState;

// One read of a sequence, put to the user on failure.
enum class ReadOutcome { Read, Ignored, Aborted };
// Reads `record` of `into` until it succeeds or the user gives up on it; `prepare` sets the record
// (and its words) up before every try. `retried` tells whether Retry was chosen.
ReadOutcome ReadWithChoice(PacketPort& port, DriveState& into, std::int16_t record,
                           const std::function<void()>& prepare, bool* retried = nullptr);
ReadOutcome ReadWithChoice(PacketPort& port, std::int16_t record, const std::function<void()>& prepare,
                           bool* retried = nullptr);
// The words of a multi-word read land in words 0 to n - 1.
void PrepareWords(DriveState& drive, std::int16_t record);

// 0 when the sequence ran to its end, -1 after Abort.
std::int16_t ReadAllDriveParams(PacketPort& port, DriveState& into);
std::int16_t ReadAllDriveParams(PacketPort& port);
// The stored moves' scan time record: its object and size, then a read of it (-1: aborted).
void PrepareMoveScanTimeRecord(DriveState& drive);
std::int16_t ReadScanTimeIntoProject(PacketPort& port, DriveState& into);
std::int16_t ReadScanTimeIntoProject(PacketPort& port);
// 0, or -1 after Abort on the scan time or a stored-move read.
std::int16_t ReadStoredMoves(PacketPort& port, DriveState& into);
std::int16_t ReadStoredMoves(PacketPort& port);
// Move k's profile (object 61 + k) or distance (68 + k) into the drive-side values: -1 after
// Abort, 1 when read or skipped after at least one Retry, else 0.
std::int16_t ReadStoredMoveProfile(PacketPort& port, DriveState& into, int k);
std::int16_t ReadStoredMoveProfile(PacketPort& port, int k);
std::int16_t ReadStoredMoveDistance(PacketPort& port, DriveState& into, int k);
std::int16_t ReadStoredMoveDistance(PacketPort& port, int k);
// 0 (`name` then holds the name read, or its old text after Ignore), or -1 after Abort. The form
// without a target reads into DriveProjectName.
std::int16_t ReadProjectName(PacketPort& port, DriveState& into, QString& name);
std::int16_t ReadProjectName(PacketPort& port);

}  // namespace kel

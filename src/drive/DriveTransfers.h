#pragma once
// Whole-project transfers of the Travix drives: Send All (the disable object read and written, the
// opening write, the parameter chain logged to download.kel, the stored moves of an Orvane drive,
// the drive enabled again, the project name and the numeric precision), Retrieve All (revisions,
// every parameter, the stored moves and the project name), and the same two with the Keypad. A
// port whose device goes away during a transfer ends it: the link's message is the only one.
//
// The Send and Retrieve commands hold CommBusy around them. Before a send the caller has filled
// the table and built the image from the project as the transfer took it (TransferJob), and the
// steps after the chain read that copy too:
//   const TransferJob job(state);
//   FillDriveParamTable(job.drive());
//   DriveImage image;
//   if (BuildDriveImageWithProgress(job.drive(), state.prompts(), &bar, &image) == 0)
//       DownloadToDrive(port, image, windows);
#include "DriveSequences.h"
#include "TransferWindows.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kel {

class PacketPort;
struct AppState;
struct DriveState;

// The drive's disable object, read and (when it was 0) set to 1; 0 or the failing code. A read
// answered with Ignore counts as a disabled drive: nothing is written then or after the chain.
std::int16_t BeginDriveDownloadSession(PacketPort& port);
// The chain of `image` from record `start`: a failed record is put to the user (Abort, Retry,
// Ignore; a retried record counts once), and `done` gets the number of records done after each.
// -1 after Abort, else 0.
std::int16_t WriteDriveChain(PacketPort& port, const DriveImage& image, std::int16_t start,
                             const std::function<void(int)>& done);
// The opening write and the chain of `image` from its start, with the progress window and the
// packet log; TransferStatus takes the outcome (0, or -1 after Abort or a failed opening write).
void DownloadDriveSetupParams(PacketPort& port, const DriveImage& image, TransferProgress& progress);
// The scan time and the seven stored moves of a "Travix - Orvane" drive that has the option;
// TransferStatus 0, -1 (a failed read or write) or -2 (an encoder refused a move).
void DownloadDriveStoredMoves(PacketPort& port, TransferProgress& progress);
// Object 119 written back to 0 when this transfer disabled the drive; -1 in TransferStatus when
// that fails.
void EndDriveDownloadSession(PacketPort& port);
// The project name (object 11) and the numeric-precision flag (object 13); -1 in TransferStatus
// when either write fails.
void SendProjectNameAndPrecision(PacketPort& port);

// Send All to the drive. TransferStatus: -1 from the start until the transfer succeeds.
// `afterSuccess` runs after a successful transfer (the run-stored-move window reads the drive).
void DownloadToDrive(PacketPort& port, const DriveImage& image, TransferWindows& windows,
                     const std::function<void()>& afterSuccess = {});
// The wait window with "Opening comm port...", then "Uploading..." once the port is open; closed
// after the failure message otherwise.
bool OpenPortForUpload(PacketPort& port, WaitNotice& wait);
// Retrieve All from the drive. True only when the whole upload was read and taken over; any
// earlier stop leaves the project as it was.
bool UploadFromDrive(PacketPort& port, TransferWindows& windows);
// The values a read-all decodes (the setup, the stored moves and the drive-side moves), taken over
// by the project from the private copy the reads went into.
void TakeOverReadValues(DriveState& project, const DriveState& read);

// The file name of a drive's project name: "/", "\" and control characters become "_", leading
// dots and blanks go (no hidden file), an empty name is "untitled", then ".kel" is added and the
// whole is lower-cased.
QString DriveProjectFileName(const QString& driveProjectName);
// The board-revision text split at its first "&": the I/O board, then the amplifier board (empty
// when the text has no "&").
void SplitBoardRevisions(const QString& text, QString& ioBoard, QString& ampBoard);

}  // namespace kel

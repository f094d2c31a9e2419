#pragma once
// Whole-project transfers of the command-language controllers: Send All ("LA", the setup lines,
// the programs, "EX"), Retrieve All (the "UA" upload captured into upload.kel and read back with
// the project reader), and the same two with the Keypad on the line. The drive family's transfers
// live above the link (src/drive); these return at once for a drive project. A port whose device
// goes away during a transfer ends it: the link's message is the only one (PortTransfer). Each
// transfer sends the project and talks with the link settings as they stood when it began
// (TransferJob): the caller's job when it began one, else the transfer's own.
//
// A caller holds the link around a transfer (the Send and Retrieve commands) and has made the open
// setup windows write back before a send:
//   const LinkHold hold(state.comm);
//   if (!hold.held())
//       return;                        // another exchange runs
//   PrepareForDownload(state);
//   DownloadToUnit(link, windows);     // asks, sends, leaves the outcome in TransferStatus
#include "TransferWindows.h"

#include <QString>

#include <cstdint>

namespace kel {

class LinePort;
struct AppState;
struct Project;
struct SetupParameter;

// --- shared steps ---

// The type a model answer of "MN" (framing already removed) stands for when sending: one of the
// nine command-language types, any other answer "V5150".
QString ModelTypeForSend(const QString& model);
// The same for a retrieve: an answer that names none of the nine types gives `currentType`.
QString ModelTypeForRetrieve(const QString& model, const QString& currentType);
// The answer of "MN" without its framing: longer than 2 characters loses its last and first.
QString ModelFromReply(const QString& reply);

// 0 when the character two places after the first "." is "0"; 1 for another character, for a
// text without "." or one too short to hold that place; -1 for an empty text.
std::int16_t HasLargeProgramMemory(const QString& firmwareReply);
// Any of programs 201 to 400 is in use.
bool UsesUpperProgramSlots(const Project& project);
// The sum of the effective lengths of every non-empty program.
int TotalProgramLength(const Project& project);

// The firmware text of a "SW1" answer as it goes into the project (and so into the file header):
// without control characters and braces, followed by one blank.
QString FirmwareRevisionFromReply(const QString& reply);

// Collects the answer to the command just sent for up to `seconds`, stopping once `done` holds
// for what has been collected.
QString CollectReply(LinePort& line, double seconds, bool (*done)(const QString& collected));
// The "*" ... CR answer of "SW" or "SW1" (from the first "*", without the CR); empty when none
// came within 6 s.
QString QueryFirmwareText(LinePort& line, const QString& command);

// Shows the text of an error that ended a transfer (exclamation icon, no title).
void ShowDownloadAbortedMessage(AppState& state, const QString& text);
// "Timed out waiting for data.  Check upload.kel for problems."
void ShowUploadTimeoutMessage(AppState& state);

// One setup line "MN:value" (no unit number); nothing when the mnemonic or the value is empty.
void SendSetupParam(LinePort& line, const SetupParameter& parameter);
// Program n + 1 as one command line: "1PR:5 text 1EP" with the unit prefix, "PR:5 text EP" without.
void SendProgram(LinePort& line, int index, bool withUnit);
// The setup line and program line as they go out (for the tests and the benchmarks).
QString ProgramLine(const QString& prefix, int index, const QString& text);

// "01LA" (the unit number as two digits).
void BeginDownloadSession(LinePort& line);
// Every setup line; Calyra types first cut their "ID" and "OD" values to 8 characters, in the
// project itself. TransferStatus 0 at the end.
void DownloadSetupParams(LinePort& line);
// The program step of a Send All (`toKeypad` false: the upper-slot rule applies) or of a Keypad
// send. False when the user declined a size question (then nothing was sent).
bool DownloadPrograms(LinePort& line, bool toKeypad);
// "01EX".
void EndDownloadSession(LinePort& line);

// The wait window with "Opening comm port...", the unit's check and readiness; "Uploading..." and
// true when the unit is ready, else the wait window is closed and false.
bool BeginUpload(LinePort& line, TransferWindows& windows);
// The question before a download to the "unit" or the "Keypad": everything there is replaced.
bool ConfirmDownloadOverwrite(AppState& state, const QString& target);

// --- the transfers ---

// Send All to the unit. TransferStatus: -1 from the start until the transfer succeeds.
void DownloadToUnit(LinePort& line, TransferWindows& windows);
// Retrieve All from the unit. True only when the whole upload was captured and read; any earlier
// stop (Cancel, port, busy unit, mismatch, time-out) leaves the project as it was.
bool UploadFromUnit(LinePort& line, TransferWindows& windows);
// Send All and Retrieve All with the Keypad on the line; the retrieve's result as UploadFromUnit's.
void DownloadToKeypad(LinePort& line, TransferWindows& windows);
bool UploadFromKeypad(LinePort& line, TransferWindows& windows);

}  // namespace kel

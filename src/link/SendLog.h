#pragma once
// The packet log "download.kel" in the program folder: one line per request that the parameter
// chain of a drive Send All writes, each byte as a comma and two hexadecimal digits.
#include "WorkFiles.h"
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kel {

struct AppState;

// What TransferStatus holds while the log is open; any value but 0 and -1 counts as open.
constexpr std::int16_t kSendLogOpen = 1;

// Opens the log (an earlier one is replaced when it is closed) and sets TransferStatus to
// kSendLogOpen. False after the "File Error" box; TransferStatus is then left as it was.
bool OpenSendLog(AppState& state);
bool SendLogIsOpen(const AppState& state);
// Appends the request's line when the log is open.
void LogSentPacket(AppState& state, QByteArrayView packet);
// Writes the log out and closes it; TransferStatus takes the walk's outcome.
void CloseSendLog(AppState& state, std::int16_t outcome);

}  // namespace kel

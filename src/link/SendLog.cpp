/*
 * Keeps the send log on AppState: OpenSendLog stores the file and marks TransferStatus open,
 * LogSentPacket appends a line per packet while open, and CloseSendLog commits it and stores the
 * outcome.
 */
#include "SendLog.h"

#include "DrivePacket.h"
#include "AppState.h"
#include "TextFileOpen.h"

#include <QDir>

namespace kel {

bool OpenSendLog(AppState& state)
{
    std::unique_ptr<TextOutFile> file = OpenTextFileForWriting(state, SendLogPath());
    if (!file)
        return false;
    state.comm.SendLog = std::move(file);
    state.comm.TransferStatus = kSendLogOpen;
    return true;
}

bool SendLogIsOpen(const AppState& state)
{
    // A held file alone is not enough: a TransferStatus of 0 or -1 stops logging.
    return state.comm.SendLog && state.comm.TransferStatus != 0 && state.comm.TransferStatus != -1;
}

void LogSentPacket(AppState& state, QByteArrayView packet)
{
    if (SendLogIsOpen(state))
        state.comm.SendLog->writeLine(SendLogLine(packet));
}

void CloseSendLog(AppState& state, std::int16_t outcome)
{
    // The log leaves the state before the commit, so it counts as closed even when the commit
    // fails.
    if (std::shared_ptr<TextOutFile> file = std::move(state.comm.SendLog)) {
        state.comm.SendLog.reset();
        if (!file->commit())
            ShowWriteError(state, SendLogPath(), file->errorString());
    }
    state.comm.TransferStatus = outcome;
}

}  // namespace kel

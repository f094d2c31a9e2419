/*
 * Holds the window-free steps of a program send: the option texts, the send dialog's flag changes,
 * and the download of the current program as one line. The flags in state.comm.SendProgramFlags
 * carry the dialog's result to the download.
 */
#include "ProgramSendFlow.h"

#include "AppState.h"
#include "CommandLine.h"
#include "LinePort.h"
#include "ControllerTransfers.h"
#include "UnitReadiness.h"

namespace kel {

QString ThisUnitOptionText(const QString& unitAddress)
{
    return QStringLiteral("Unit ") + unitAddress + QStringLiteral(" (Default)");
}

bool AllUnitsOffered(const AppState& state)
{
    return !state.link.LocalEcho;
}

void BeginSendDialog(AppState& state)
{
    state.comm.SendProgramFlags.GoAhead = false;
    state.comm.SendProgramFlags.ThisUnitOnly = false;
}

void CheckUnitsForSend(LinePort& line, bool allUnits)
{
    AppState& state = line.state();
    auto& flags = state.comm.SendProgramFlags;
    // All units counts only when offered. If it is chosen with local echo on, it becomes false,
    // and ThisUnitOnly below is then set true.
    flags.AllUnits = allUnits && AllUnitsOffered(state);
    flags.GoAhead = false;
    // Every way out leaves the unit number on later queries.
    struct ClearAllUnits {
        LinkState::SendProgramFlagSet& flags;
        ~ClearAllUnits() { flags.AllUnits = false; }
    } clearOnExit{flags};

    // Any result but -1 ends without the go-ahead; the same check runs again once the port is
    // open.
    if (ConfirmUnitIdle(line) != -1)
        return;
    if (!OpenPortAndCheckUnit(line)) {
        ShowCommFailedMessage(state);
        return;
    }
    if (ConfirmUnitIdle(line) == -1) {
        flags.ThisUnitOnly = !flags.AllUnits;
        flags.GoAhead = true;
    }
}

void CancelSendDialog(AppState& state)
{
    state.comm.SendProgramFlags.AllUnits = false;
}

QString DownloadAbortedText(int error)
{
    if (error == kDownloadUnitNotResponding)
        return QStringLiteral("Download aborted because unit not responding.");
    if (error == kDownloadPortNotSending)
        return QStringLiteral("Download aborted because comm port not sending.");
    return QString();
}

DownloadOutcome DownloadShownProgram(LinePort& line, const std::function<void(const QString&)>& showStep)
{
    AppState& state = line.state();
    const int index = state.project.CurrentProgramIndex;
    showStep(QStringLiteral("Preparing..."));
    showStep(QStringLiteral("Opening comm port..."));
    // The slot index is shown counting from 1: index 0 reads "Downloading program 1 ...".
    showStep(QStringLiteral("Downloading program ") + QString::number(index + 1) + QStringLiteral(" ..."));
    if (!line.IsOpen()) {
        // A closed port gets the warning with no title and only Ok, and nothing is sent.
        state.prompts().ask(QString(), DownloadAbortedText(kDownloadPortNotSending), PromptIcon::Warning,
                            PromptButtons::Ok);
        return DownloadOutcome::Aborted;
    }
    SendProgram(line, index, state.comm.SendProgramFlags.ThisUnitOnly);
    // A port that closed under the line has shown why already.
    return line.IsOpen() ? DownloadOutcome::Sent : DownloadOutcome::Aborted;
}

}  // namespace kel

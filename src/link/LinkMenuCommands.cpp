/*
 * Runs two Communications menu commands, each only while it can hold the link through a LinkHold
 * on the shared link state. The connection test asks to be put off when it cannot hold the link.
 * The terminal check refuses instead, and when the unit does not answer it falls back to the
 * unit-busy question.
 */
#include "LinkMenuCommands.h"

#include "DriveObjectReads.h"
#include "AppState.h"
#include "SerialLink.h"
#include "TransferJob.h"
#include "UnitReadiness.h"
#include "WaitNotice.h"

namespace kel {

void TestConnectionCommand(SerialLink& link, const DeferRequest& defer, const std::function<void(bool on)>& hourglass,
                           const DriveStatusRead& readDriveStatus)
{
    AppState& state = link.state();
    const LinkHold hold(state.comm);
    // The hold fails while another command has the link; nothing is sent, and the request is
    // handed on with action code 6 only if a defer slot was given.
    if (!hold.held()) {
        if (defer)
            defer(link_action::TestConnection);
        return;
    }
    if (hourglass)
        hourglass(true);
    int port = LinkInUse(state).CommPortNumber;
    QString unit = LinkInUse(state).UnitAddress;
    // A caller that passes no drive status reader gets one bound to this link's ReadDriveStatus.
    TestConnection(link, port, unit,
                   readDriveStatus ? readDriveStatus : DriveStatusRead([&link] { return ReadDriveStatus(link); }));
    if (hourglass)
        hourglass(false);
}

bool ConfirmTerminalConnection(LinePort& line, WaitNotice* wait)
{
    AppState& state = line.state();
    const LinkHold hold(state.comm);
    if (!hold.held()) {
        // Another exchange has the line: the terminal would type into it.
        if (wait && wait->isWaitShown())
            wait->closeWait();
        return false;
    }
    const bool answered = OpenPortAndCheckUnit(line);
    if (wait && wait->isWaitShown())
        wait->closeWait();
    if (answered)
        return true;
    UnitBusyRequest request;
    request.details = state.comm.StatusMessage;
    request.retrieveInProgress = state.project.RetrieveInProgress;
    request.title = QStringLiteral("Connection Failed");
    request.message = QStringLiteral("Communications failed.  Check the wiring, the comm port. ")
        + QStringLiteral("and verify the unit address.");
    request.goAheadCaption = QStringLiteral("Open Terminal Anyway");
    // Cleared before the question so that a result from an earlier test cannot pass for the user's
    // answer.
    state.comm.CommCheckResult = 0;
    // The terminal opens only when AnswerUnitBusy yields -1, the go-ahead value of
    // CommCheckResult; cancelling or closing the window gives false.
    return AnswerUnitBusy(line, line.Windows().ShowUnitBusy(request)) == -1;
}

}  // namespace kel

#include "TransferCommands.h"

#include "ControllerFlash.h"
#include "ControllerTransfers.h"
#include "DeferredRequests.h"
#include "ProjectFileName.h"
#include "TransferTargetChoice.h"

namespace kel {

namespace {

bool IsDriveProject(const AppState& state)
{
    return state.project.ControllerFamily == kFamilyTravix;
}

// Holds CommBusy for a scope; the flag is cleared only by the one that set it.
class BusyLink {
public:
    explicit BusyLink(AppState& state) : comm_(state.comm) { comm_.CommBusy = true; }
    ~BusyLink() { comm_.CommBusy = false; }
    BusyLink(const BusyLink&) = delete;
    BusyLink& operator=(const BusyLink&) = delete;

private:
    LinkState& comm_;
};

// True when the link is free; otherwise stores `code` (when there is one) and false.
bool LinkFree(TransferHost& host, int code)
{
    if (!host.state().comm.CommBusy)
        return true;
    if (code != 0)
        host.deferRequest(code);
    return false;
}

}  // namespace

void SendAllCommand(TransferHost& host)
{
    AppState& state = host.state();
    state.comm.TransferTarget = transfer::kSend;
    if (IsDriveProject(state))
        return;
    host.chooseTransferTarget();
    if (state.comm.TransferTarget == transfer::kUnit)
        SendStep(host);
    else if (state.comm.TransferTarget == transfer::kKeypad)
        SendToKeypad(host);
}

void SendStep(TransferHost& host)
{
    AppState& state = host.state();
    if (!LinkFree(host, action::SendAll))
        return;
    LinePort* line = host.line();
    if (!line)
        return;
    const BusyLink busy(state);
    host.prepareForDownload();
    if (!IsDriveProject(state))
        DownloadToUnit(*line, host.transferWindows());
}

void SendToKeypad(TransferHost& host)
{
    AppState& state = host.state();
    if (!LinkFree(host, action::SendToKeypad))
        return;
    LinePort* line = host.line();
    if (!line)
        return;
    const BusyLink busy(state);
    host.prepareForDownload();
    if (!IsDriveProject(state))
        DownloadToKeypad(*line, host.transferWindows());
}

void RetrieveAllCommand(TransferHost& host)
{
    AppState& state = host.state();
    state.comm.TransferTarget = transfer::kRetrieve;
    state.windows.DialogCancelled = true;
    if (IsDriveProject(state))
        return;
    host.chooseTransferTarget();
    if (state.comm.TransferTarget == transfer::kUnit)
        ReceiveStep(host);
    else if (state.comm.TransferTarget == transfer::kKeypad)
        RetrieveFromKeypad(host);
}

void ReceiveStep(TransferHost& host)
{
    AppState& state = host.state();
    if (!LinkFree(host, action::RetrieveAll))
        return;
    LinePort* line = host.line();
    if (!line)
        return;
    const BusyLink busy(state);
    if (IsDriveProject(state))
        return;
    state.project.RetrieveInProgress = true;
    UploadFromUnit(*line, host.transferWindows());
    state.project.RetrieveInProgress = false;
    if (!state.windows.DialogCancelled) {
        host.updateFormsAfterReceive();
        SetNotDownloadedMark(state, false);
    }
}

void RetrieveFromKeypad(TransferHost& host)
{
    AppState& state = host.state();
    // No deferred code exists for it: a retrieve that finds the link held does nothing.
    if (!LinkFree(host, 0))
        return;
    LinePort* line = host.line();
    if (!line)
        return;
    const BusyLink busy(state);
    if (IsDriveProject(state))
        return;
    state.project.RetrieveInProgress = true;
    UploadFromKeypad(*line, host.transferWindows());
    state.project.RetrieveInProgress = false;
    if (!state.windows.DialogCancelled)
        host.updateFormsAfterReceive();
}

void FlashCommand(TransferHost& host)
{
    AppState& state = host.state();
    LinePort* line = host.line();
    if (!line || IsDriveProject(state))
        return;
    state.link.FlashBaudChoice = 1;
    LoadControllerFlash(*line, host.flashScreens());
    SetNotDownloadedMark(state, true);
}

}  // namespace kel

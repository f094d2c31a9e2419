#include "TransferCommands.h"

#include "ProjectBaseline.h"
#include "ControllerFlash.h"
#include "ControllerTransfers.h"
#include "DeferredRequests.h"
#include "DriveCommands.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DriveTransfers.h"
#include "KeypadTransfers.h"
#include "ProjectFileName.h"
#include "TransferJob.h"
#include "TransferTargetChoice.h"

namespace kel {

namespace {

bool IsDriveProject(const AppState& state)
{
    return state.project.ControllerFamily == kFamilyTravix;
}

bool KeypadAnswered(const AppState& state)
{
    return (state.drive.DriveStatus & drive_status::KeypadAnswered) != 0;
}

// Holds the link for a scope; it is given back only by the one that took it.
class BusyLink : public LinkHold {
public:
    explicit BusyLink(AppState& state) : LinkHold(state.comm) {}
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

// The hourglass for a scope.
class Hourglass {
public:
    explicit Hourglass(TransferWindows& windows) : windows_(windows) { windows_.hourglass(true); }
    ~Hourglass() { windows_.hourglass(false); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    TransferWindows& windows_;
};

// The quiet status read of a route; the caller holds the link.
CommResult ReadRouteStatus(TransferHost& host, PacketPort& port, bool acceptShort)
{
    const Hourglass hourglass(host.transferWindows());
    const QuietCommErrors quiet(host.state().comm, acceptShort);
    return ReadDriveStatus(port);
}

// The diagnostic status window's Poll button again, after a command that suspended its polling.
void ResumePollButton(AppState& state)
{
    if (auto* polling = dynamic_cast<StatusPolling*>(state.windows.registry.find(WindowKind::DriveStatus)))
        polling->setPollButtonEnabled(true);
}

// The image build reports to the progress window.
class ImageBar : public ImageProgress {
public:
    explicit ImageBar(TransferProgress& progress) : progress_(progress) {}
    void setProgressValue(int value) override { progress_.setProgressValue(value); }

private:
    TransferProgress& progress_;
};

const QString kCannotCommunicate =
    QStringLiteral("Cannot communicate with the drive. Please check the wiring, comm port address and unit address.");

// Send All and Retrieve All of a Travix project: the status word says whether a drive or a
// Keypad answered. False when the route ends here.
bool DriveOrKeypad(TransferHost& host, int deferCode, bool& keypad)
{
    AppState& state = host.state();
    if (!LinkFree(host, deferCode))
        return false;
    PacketPort* port = host.packetPort();
    if (!port)
        return false;
    CommResult r = 0;
    {
        const BusyLink busy(state);
        r = ReadRouteStatus(host, *port, false);
    }
    if (r != comm::Ok) {
        state.prompts().tell(QStringLiteral("Communication Error"), CommErrorText(r) + u' ' + kCannotCommunicate,
                             PromptIcon::Critical);
        return false;
    }
    keypad = KeypadAnswered(state);
    return true;
}

void SendStepDrive(TransferHost& host, PacketPort& port, const TransferJob& job, LinkHold& hold)
{
    AppState& state = host.state();
    TransferWindows& windows = host.transferWindows();
    const bool suspended = SuspendStatusPolling(state) == -1;
    CommResult r = 0;
    {
        const Hourglass hourglass(windows);
        FillDriveParamTable(job.drive());
        const QuietCommErrors quiet(state.comm, true);
        r = ReadDriveStatus(port);
    }
    if (r != comm::Ok) {
        state.prompts().tell(QStringLiteral("Communication Error"),
                             QStringLiteral("Communication Failed due to ") + CommErrorText(r), PromptIcon::Critical);
        return;
    }
    if (KeypadAnswered(state)) {
        state.prompts().tell(QStringLiteral("Wrong Target"),
                             QStringLiteral("Kinvora is currently not connected to a Travix"), PromptIcon::Critical);
        return;
    }
    TransferProgress& progress = windows.progress();
    progress.showProgress(QStringLiteral("Compiling the parameters for download"), kImageBuildSteps);
    ImageBar bar(progress);
    DriveImage image;
    if (BuildDriveImageWithProgress(job.drive(), state.prompts(), &bar, &image) == -1) {
        state.prompts().tell(QString(),
                             QStringLiteral("An error occured in compiling the parameters and data has not "
                                            "been downloaded."));
        progress.closeProgress();
        return;
    }
    state.drive.KeypadSelectFlag = 0;
    progress.closeProgress();
    DownloadToDrive(port, image, windows, [&state, &hold] {
        // The run-stored-move window reads the drive again; it puts its read off while the link is
        // held, so the Send All, done, gives it back first.
        RegisteredWindow* runMove = state.windows.registry.find(WindowKind::RunMove);
        if (state.windows.RunMoveWindowOpen && runMove) {
            hold.release();
            runMove->reload();
        }
    });
    if (suspended)
        ResumePollButton(state);
}

void SendToKeypadDrive(TransferHost& host, PacketPort& port, const TransferJob& job, const LinkHold& hold)
{
    AppState& state = host.state();
    TransferWindows& windows = host.transferWindows();
    CommResult r = 0;
    {
        const Hourglass hourglass(windows);
        const QuietCommErrors quiet(state.comm);
        r = ReadDriveStatus(port);
    }
    if (r != comm::Ok) {
        state.prompts().tell(QString(), QStringLiteral("Communication Error"), PromptIcon::Critical);
        return;
    }
    if (!KeypadAnswered(state)) {
        state.prompts().tell(QStringLiteral("Wrong Target"),
                             QStringLiteral("Kinvora is currently not connected to a Keypad"), PromptIcon::Critical);
        return;
    }
    state.drive.KeypadSelectFlag = 0;
    {
        // The location dialog reads the Keypad for this transfer.
        const LinkHold::OwnModal dialog(hold);
        host.chooseKeypadProject();
    }
    if (state.drive.KeypadSelectFlag == 0)
        return;
    state.drive.KeypadSelectFlag = 0;
    // Compiled before anything is written, so a refused value leaves the Keypad's location as it was.
    FillDriveParamTable(job.drive());
    TransferProgress& progress = windows.progress();
    progress.showProgress(QStringLiteral("Compiling the Parameter for download"), 0);
    DriveImage image;
    const std::int16_t compiled = CompileKeypadParameters(job.drive(), state.prompts(), &image);
    progress.closeProgress();
    if (compiled == -1) {
        state.prompts().tell(QString(),
                             QStringLiteral("An error occured in compiling the parameters and data has not "
                                            "been downloaded."));
        return;
    }
    DownloadToKeypadDrive(port, image, windows);
}

// Send All and Retrieve All of a Travix project, at once or deferred: the status read says
// whether the Keypad or the drive is on the line, and the route follows it.
void SendToDriveOrKeypad(TransferHost& host)
{
    bool keypad = false;
    if (!DriveOrKeypad(host, action::SendAll, keypad))
        return;
    if (keypad)
        SendToKeypad(host);
    else
        SendStep(host);
}

void RetrieveFromDriveOrKeypad(TransferHost& host)
{
    bool keypad = false;
    if (!DriveOrKeypad(host, action::RetrieveAll, keypad))
        return;
    if (keypad)
        RetrieveFromKeypad(host);
    else
        ReceiveStep(host);
}

}  // namespace

void SendAllCommand(TransferHost& host)
{
    AppState& state = host.state();
    state.comm.TransferTarget = transfer::kSend;
    if (IsDriveProject(state)) {
        SendToDriveOrKeypad(host);
        return;
    }
    host.chooseTransferTarget([&host] {
        const std::int16_t target = host.state().comm.TransferTarget;
        if (target == transfer::kUnit)
            SendStep(host);
        else if (target == transfer::kKeypad)
            SendToKeypad(host);
    });
}

void SendStep(TransferHost& host)
{
    AppState& state = host.state();
    if (!LinkFree(host, action::SendAll))
        return;
    // The windows' write-back while the link is still free: a unit typed into Misc is set now, not
    // after this send, and the send takes it with the rest. A box of the write-back may have let
    // another exchange take the link meanwhile.
    host.prepareForDownload();
    if (!LinkFree(host, action::SendAll))
        return;
    BusyLink busy(state);
    // From here the send works on the project and the link settings as they are now.
    const TransferJob job(state);
    if (job.project().ControllerFamily == kFamilyTravix) {
        if (PacketPort* port = host.packetPort())
            SendStepDrive(host, *port, job, busy);
        return;
    }
    if (LinePort* line = host.line())
        DownloadToUnit(*line, host.transferWindows());
}

void DeferredSend(TransferHost& host)
{
    if (IsDriveProject(host.state()))
        SendToDriveOrKeypad(host);
    else
        SendStep(host);
}

void SendToKeypad(TransferHost& host)
{
    AppState& state = host.state();
    if (!LinkFree(host, action::SendToKeypad))
        return;
    // The write-back first, as for the unit's send.
    host.prepareForDownload();
    if (!LinkFree(host, action::SendToKeypad))
        return;
    const BusyLink busy(state);
    const TransferJob job(state);
    if (job.project().ControllerFamily == kFamilyTravix) {
        if (PacketPort* port = host.packetPort())
            SendToKeypadDrive(host, *port, job, busy);
        return;
    }
    if (LinePort* line = host.line())
        DownloadToKeypad(*line, host.transferWindows());
}

void RetrieveAllCommand(TransferHost& host)
{
    AppState& state = host.state();
    state.comm.TransferTarget = transfer::kRetrieve;
    state.windows.DialogCancelled = true;
    if (IsDriveProject(state)) {
        RetrieveFromDriveOrKeypad(host);
        return;
    }
    host.chooseTransferTarget([&host] {
        AppState& s = host.state();
        // The dialog's choice completes only the choice: the start-up loop ends, the windows reload
        // and the mark goes only when the upload itself completes.
        s.windows.DialogCancelled = true;
        if (s.comm.TransferTarget == transfer::kUnit)
            ReceiveStep(host);
        else if (s.comm.TransferTarget == transfer::kKeypad)
            RetrieveFromKeypad(host);
    });
}

void ReceiveStep(TransferHost& host)
{
    AppState& state = host.state();
    if (!LinkFree(host, action::RetrieveAll))
        return;
    const BusyLink busy(state);
    // The retrieve talks with the link settings and compares with the type as they are now.
    const TransferJob job(state);
    const bool drive = job.project().ControllerFamily == kFamilyTravix;
    bool suspended = false;
    if (drive) {
        PacketPort* port = host.packetPort();
        if (!port)
            return;
        suspended = SuspendStatusPolling(state) == -1;
        const CommResult r = ReadRouteStatus(host, *port, true);
        if (r != comm::Ok) {
            state.prompts().tell(QStringLiteral("Communication Error"),
                                 QStringLiteral("Kinvora failed to communicate with the target ") + CommErrorText(r),
                                 PromptIcon::Critical);
            return;
        }
        if (KeypadAnswered(state)) {
            state.prompts().tell(QStringLiteral("Wrong Target"),
                                 QStringLiteral("Kinvora is currently connected to a Keypad"));
            return;
        }
    }
    state.project.RetrieveInProgress = true;
    bool completed = false;
    if (drive)
        completed = UploadFromDrive(*host.packetPort(), host.transferWindows());
    else if (LinePort* line = host.line())
        completed = UploadFromUnit(*line, host.transferWindows());
    state.project.RetrieveInProgress = false;
    // Only a whole upload replaces what the windows show: any other way out keeps their edits.
    if (completed) {
        host.dropWaitingRequests();
        // The unit holds the project as it was read; what the open windows change as they load it
        // (a motor file read again) is a change of the project.
        SetNotDownloadedMark(state, false);
        NoteProjectOnUnit(state);
        host.updateFormsAfterReceive();
    }
    if (suspended)
        ResumePollButton(state);
}

void DeferredRetrieve(TransferHost& host)
{
    if (IsDriveProject(host.state()))
        RetrieveFromDriveOrKeypad(host);
    else
        ReceiveStep(host);
}

void RetrieveFromKeypad(TransferHost& host)
{
    AppState& state = host.state();
    // No deferred code exists for it: a retrieve that finds the link held does nothing.
    if (!LinkFree(host, 0))
        return;
    bool completed = false;
    if (IsDriveProject(state)) {
        PacketPort* port = host.packetPort();
        if (!port)
            return;
        const BusyLink busy(state);
        const TransferJob job(state);
        const CommResult r = ReadRouteStatus(host, *port, false);
        if (r != comm::Ok) {
            state.prompts().tell(QStringLiteral("Communication Error"),
                                 QStringLiteral("Kinvora failed to communicate with the target "),
                                 PromptIcon::Critical);
            return;
        }
        if (!KeypadAnswered(state)) {
            state.prompts().tell(QStringLiteral("Wrong Target"),
                                 QStringLiteral("Kinvora is currently connected to a drive"), PromptIcon::Critical);
            return;
        }
        state.drive.KeypadSelectFlag = -1;
        {
            // The location dialog reads the Keypad for this transfer.
            const LinkHold::OwnModal dialog(busy);
            host.chooseKeypadProject();
        }
        if (state.drive.KeypadSelectFlag == 0)
            return;
        state.drive.KeypadSelectFlag = 0;
        state.project.RetrieveInProgress = true;
        completed = UploadFromKeypadDrive(*port, host.transferWindows());
        state.project.RetrieveInProgress = false;
    } else {
        LinePort* line = host.line();
        if (!line)
            return;
        const BusyLink busy(state);
        const TransferJob job(state);
        state.project.RetrieveInProgress = true;
        completed = UploadFromKeypad(*line, host.transferWindows());
        state.project.RetrieveInProgress = false;
    }
    if (completed) {
        host.dropWaitingRequests();
        host.updateFormsAfterReceive();
    }
}

void FlashCommand(TransferHost& host)
{
    AppState& state = host.state();
    if (IsDriveProject(state)) {
        if (!LinkFree(host, action::Flash))
            return;
        const bool suspended = SuspendStatusPolling(state) == -1;
        {
            const BusyLink busy(state);
            host.loadDriveFirmware();
        }
        if (suspended)
            ResumePollButton(state);
        SetNotDownloadedMark(state, true);
        return;
    }
    if (!LinkFree(host, action::Flash))
        return;
    LinePort* line = host.line();
    if (!line)
        return;
    state.link.FlashBaudChoice = 1;
    LoadControllerFlash(*line, host.flashScreens());
    SetNotDownloadedMark(state, true);
}

}  // namespace kel

/*
 * Reads the drive's firmware and board revisions into both the shown fields and the project, and
 * runs the factory restore. Each runs under a LinkHold and defers with code 7 or 42 when the hold
 * cannot be taken. The restore pauses the status window's polling and asks for confirmation. It
 * then writes the factory-defaults code through the special-function record and polls the drive
 * status at unit 1 until the drive answers or kRestoreWaitSeconds pass. Once the hold is taken,
 * finish() is the restore's only exit, restarting polling and releasing the hold.
 */
#include "DriveInformation.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "DriveReads.h"
#include "DriveTransfers.h"
#include "PacketPort.h"
#include "TransferJob.h"
#include "Wait.h"

#include <algorithm>
#include <chrono>

namespace kel {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(50);

// The status window as it is now: it may close while the restore waits.
StatusPolling* StatusWindow(AppState& state)
{
    // The window is looked up at each use, giving null when no status window is open.
    return dynamic_cast<StatusPolling*>(state.windows.registry.find(WindowKind::DriveStatus));
}

}  // namespace

DriveInformation::DriveInformation(PacketPort& port, DeferRequest defer) : port_(port), defer_(std::move(defer)) {}

DriveInformation::Result DriveInformation::refresh()
{
    AppState& state = port_.state();
    LinkState& comm = state.comm;
    LinkHold hold(comm);
    if (!hold.held()) {
        // defer_ may be empty; the call then only reports Deferred.
        if (defer_)
            defer_(7);
        return Result::Deferred;
    }
    driveType = state.project.ControllerType;
    QString revision;
    {
        const QuietCommErrors quiet(comm, true);
        revision = ReadFirmwareRevision(port_);
    }
    // An empty revision counts as a failure, and the board read is then not tried.
    if (revision.isEmpty()) {
        hold.release();
        firmware.clear();
        return Result::Failed;
    }
    state.project.FirmwareRevision = revision;
    firmware = revision;
    QString boards;
    {
        // The link tells a failure of this read itself.
        const bool shortBefore = comm.AcceptShortReply;
        comm.AcceptShortReply = true;
        boards = ReadBoardRevisions(port_, true);
        comm.AcceptShortReply = shortBefore;
    }
    hold.release();
    // When the board read fails, ampBoard is cleared and ioBoard keeps its old text.
    if (boards.isEmpty()) {
        ampBoard.clear();
        return Result::Failed;
    }
    // One reply holds both revisions; SplitBoardRevisions fills ioBoard and ampBoard from it.
    SplitBoardRevisions(boards, ioBoard, ampBoard);
    state.project.IOBoardRevision = ioBoard;
    state.project.AmpBoardRevision = ampBoard;
    return Result::Shown;
}

DriveInformation::Restore DriveInformation::restoreFactory(const std::function<void(bool)>& hourglass)
{
    AppState& state = port_.state();
    LinkState& comm = state.comm;
    LinkHold hold(comm);
    if (!hold.held()) {
        if (defer_)
            defer_(42);
        return Restore::Deferred;
    }
    bool pollingStopped = false;
    if (StatusPolling* status = StatusWindow(state); status && status->isPolling()) {
        // pollClicked() both stops polling here and restarts it in finish; isPolling() guards each
        // call.
        status->pollClicked();
        pollingStopped = true;
    }
    const auto finish = [&](Restore outcome) {
        // Polling comes back once the drive has had its say; a unit that was not found would
        // only fail every poll.
        if (pollingStopped && outcome != Restore::UnitNotFound)
            if (StatusPolling* status = StatusWindow(state); status && !status->isPolling())
                status->pollClicked();
        // finish releases the hold on every path, after polling has been restarted.
        hold.release();
        return outcome;
    };
    const QString& br = state.link.LineBreak;
    const PromptAnswer answer =
        state.prompts().ask(QString(),
                            QStringLiteral("This operation will clear the current memory contents and ") + br
                                + QStringLiteral("restore the factory default configuration.") + br + br
                                + QStringLiteral("Do you wish to continue?"),
                            PromptIcon::Critical, PromptButtons::YesNo, PromptAnswer::No);
    // Any answer but Yes, with No as the default, returns before anything is sent.
    if (answer != PromptAnswer::Yes)
        return finish(Restore::Declined);

    // The user's unit before the restore is kept, to be compared once the drive answers.
    const QString address = LinkInUse(state).UnitAddress;
    if (hourglass)
        hourglass(true);
    state.drive.StepParamTable[kSpecialFunctionRecord].Value = special_function::FactoryDefaults;
    CommResult result = comm::Ok;
    {
        const QuietCommErrors quiet(comm, true);
        std::int16_t index = kSpecialFunctionRecord;
        result = WriteDriveParam(port_, index);
    }
    // The wait cursor goes off here, and finish leaves polling stopped for this outcome.
    if (result == comm::UnitNotFound) {
        state.prompts().tell(QString(), QStringLiteral("Unit is not found"), PromptIcon::Critical);
        if (hourglass)
            hourglass(false);
        return finish(Restore::UnitNotFound);
    }
    // The restored drive answers at unit 1: this exchange asks there.
    ExchangeLink(state).UnitAddress = QStringLiteral("1");
    const Clock& clock = port_.clock();
    const Deadline deadline = MakeDeadline(clock, kRestoreWaitSeconds);
    // The status is asked again until it reads Ok or the deadline of 6 s passes.
    while (clock.Now() < deadline.at) {
        {
            const QuietCommErrors quiet(comm);
            result = ReadDriveStatus(port_);
        }
        if (result == comm::Ok)
            break;
        // A quick refusal would otherwise be asked again at once, round after round.
        const Deadline pause{std::min(deadline.at, DeadlineAfter(clock, kRetryPause).at)};
        // The predicate is never true, so this just waits out the pause: 50 ms, or less when the
        // deadline is nearer.
        WaitUntil(clock, pause, [] { return false; });
    }
    if (hourglass)
        hourglass(false);
    if (result != comm::Ok) {
        state.prompts().tell(QString(),
                             QStringLiteral("Communication with drive failed due to ") + CommErrorText(result),
                             PromptIcon::Critical);
        return finish(Restore::NoAnswer);
    }
    // The user's unit follows the drive, unless the user chose another meanwhile.
    if (state.link.UnitAddress == address)
        state.link.UnitAddress = QStringLiteral("1");
    return finish(Restore::Restored);
}

}  // namespace kel

/*
 * Tells the drive to probe its motor and polls the drive status until it reports no fault, the 60
 * seconds pass or the caller stops the wait. SendProbeCommand and WaitForProbeEnd are the two
 * steps. ProbeMotor runs them in order under the link hold, with error boxes off and the notice
 * window showing progress, then releases the hold, turns error boxes back on and reports the
 * outcome. The shared drive table carries both the probe code going out and the status word coming
 * back. UpdateStepOk is left holding the result for the caller.
 */
#include "MotorProbe.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "NumberText.h"
#include "PacketPort.h"
#include "Wait.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace kel {

namespace {

// The gap between the starts of two status reads. Each wait is cut at the deadline, so a pause
// never runs past the 60 seconds.
constexpr std::chrono::milliseconds kProbeReadPause{200};

}  // namespace

CommResult SendProbeCommand(PacketPort& port)
{
    DriveState& drive = port.state().drive;
    // The table entry is set before the write, so the record written is the one holding the probe
    // code.
    drive.StepParamTable[kSpecialFunctionRecord].Value = special_function::ProbeMotor;
    std::int16_t index = kSpecialFunctionRecord;
    return WriteDriveParam(port, index);
}

ProbeEnd WaitForProbeEnd(PacketPort& port, const std::function<void(int)>& elapsed,
                         const std::function<bool()>& stopped)
{
    DriveState& drive = port.state().drive;
    const Clock& clock = port.clock();
    // A monotonic deadline: a probe across midnight ends on time too.
    const Deadline deadline = MakeDeadline(clock, kProbeSeconds);
    // `stopped` may be an empty function, and then the wait is never stopped from outside.
    const auto isStopped = [&stopped] { return stopped && stopped(); };
    int seconds = 0;
    // This is empty until the first read, so the first status read starts at once, with no pause
    // before it.
    std::optional<std::chrono::steady_clock::time_point> lastRead;
    for (;;) {
        if (isStopped())
            return ProbeEnd::Stopped;
        if (elapsed)
            elapsed(seconds);
        if (clock.Now() >= deadline.at)
            return ProbeEnd::TimedOut;
        if (lastRead) {
            // The reads begin a short while apart, events running meanwhile: a drive that answers
            // at once would otherwise keep a core busy for the whole probe. A stop ends the wait.
            if (WaitUntil(clock, Deadline{std::min(*lastRead + kProbeReadPause, deadline.at)}, isStopped))
                return ProbeEnd::Stopped;
            if (clock.Now() >= deadline.at)
                return ProbeEnd::TimedOut;
        }
        lastRead = clock.Now();
        const CommResult read = ReadDriveStatus(port);
        // The status read leaves its word in the scratch record. A word from 0 up to below
        // FirstFaultWord counts as finished. A failed read or a fault word keeps the loop polling.
        const std::int64_t word = RoundHalfEvenToInt(drive.StepParamTable[kScratchRecord].Value);
        if (read == comm::Ok && word >= 0 && word < drive_status::FirstFaultWord)
            return ProbeEnd::Finished;
        if (isStopped())
            return ProbeEnd::Stopped;
        const auto left = std::chrono::duration<double>(deadline.at - clock.Now()).count();
        // The seconds gone are worked out from the time left. For example, 42.4 s left gives 60 −
        // 42.4 = 17.6, which rounds to 18. The value is capped at 60 and reported at the start of
        // the next turn.
        seconds = std::min(kProbeSeconds, static_cast<int>(RoundHalfEvenToInt(kProbeSeconds - left)));
    }
}

void ProbeMotor(PacketPort& port, ProbeNotice& notice, const DeferRequest& defer)
{
    AppState& state = port.state();
    // The hold fails while the link is busy. Then the action code is only handed to `defer`, and
    // nothing is sent.
    LinkHold hold(state.comm);
    if (!hold.held()) {
        if (defer)
            defer(drive_action::ProbeMotor);
        return;
    }
    QString outcome;
    PromptIcon icon = PromptIcon::Critical;
    bool finished = false;
    {
        // Error boxes stay off only within this block. The outcome box further down is shown after
        // they are back on.
        const QuietCommErrors quiet(state.comm);
        notice.showNotice();
        notice.hideBar();
        notice.setMessage(QStringLiteral("Sending Command"));
        const CommResult sent = SendProbeCommand(port);
        // On a failed send, the hold is released and the notice closed before the error box
        // appears. UpdateStepOk is cleared.
        if (sent != comm::Ok) {
            hold.release();
            notice.closeNotice();
            state.prompts().tell(QStringLiteral("Communication Error"),
                                 QStringLiteral("Communication Failed due to ") + CommErrorText(sent),
                                 PromptIcon::Critical);
            state.drive.UpdateStepOk = false;
            return;
        }

        notice.setMessage(QStringLiteral("Drive is probing motor\r\nThis may take up to 60 seconds"));
        notice.showBar(0, kProbeSeconds);
        // No stop function is passed here, so only a finished probe or the deadline ends the wait.
        if (WaitForProbeEnd(port, [&notice](int seconds) { notice.setBarValue(seconds); }) == ProbeEnd::Finished) {
            outcome = QStringLiteral("Motor probe finished successfully");
            icon = PromptIcon::Warning;
            finished = true;
        } else {
            outcome = QStringLiteral("Motor probe failed. Please contact Kel technical support for further details");
        }
    }
    hold.release();
    state.comm.ShowCommErrors = true;
    notice.closeNotice();
    state.prompts().tell(QStringLiteral("Motor Probe"), outcome, icon);
    // This is true only when the status reached a no-fault word before the deadline.
    state.drive.UpdateStepOk = finished;
}

}  // namespace kel

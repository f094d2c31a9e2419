#include "MotorProbe.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "NumberText.h"
#include "PacketPort.h"
#include "Wait.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace kel {

void ProbeMotor(PacketPort& port, ProbeNotice& notice, const DeferRequest& defer)
{
    AppState& state = port.state();
    if (state.comm.CommBusy) {
        if (defer)
            defer(drive_action::ProbeMotor);
        return;
    }
    state.comm.CommBusy = true;
    QString outcome;
    PromptIcon icon = PromptIcon::Critical;
    bool finished = false;
    {
        const QuietCommErrors quiet(state.comm);
        state.drive.StepParamTable[kSpecialFunctionRecord].Value = special_function::ProbeMotor;
        notice.showNotice();
        notice.hideBar();
        notice.setMessage(QStringLiteral("Sending Command"));
        std::int16_t index = kSpecialFunctionRecord;
        const CommResult sent = WriteDriveParam(port, index);
        if (sent != comm::Ok) {
            state.comm.CommBusy = false;
            notice.closeNotice();
            state.prompts().tell(QStringLiteral("Communication Error"),
                                 QStringLiteral("Communication Failed due to ") + CommErrorText(sent),
                                 PromptIcon::Critical);
            state.drive.UpdateStepOk = false;
            return;
        }

        notice.setMessage(QStringLiteral("Drive is probing motor\r\nThis may take up to 60 seconds"));
        notice.showBar(0, kProbeSeconds);
        const Clock& clock = port.clock();
        // A monotonic deadline: a probe across midnight ends on time too.
        const Deadline deadline = MakeDeadline(clock, kProbeSeconds);
        int seconds = 0;
        for (;;) {
            notice.setBarValue(seconds);
            if (clock.Now() >= deadline.at) {
                outcome =
                    QStringLiteral("Motor probe failed. Please contact Kel technical support for further details");
                break;
            }
            const CommResult read = ReadDriveStatus(port);
            const std::int64_t word = RoundHalfEvenToInt(state.drive.StepParamTable[kScratchRecord].Value);
            if (read == comm::Ok && word >= 0 && word < drive_status::FirstFaultWord) {
                outcome = QStringLiteral("Motor probe finished successfully");
                icon = PromptIcon::Warning;
                finished = true;
                break;
            }
            QCoreApplication::processEvents();
            const auto left = std::chrono::duration<double>(deadline.at - clock.Now()).count();
            seconds = std::min(kProbeSeconds, static_cast<int>(RoundHalfEvenToInt(kProbeSeconds - left)));
        }
    }
    state.comm.CommBusy = false;
    state.comm.ShowCommErrors = true;
    notice.closeNotice();
    state.prompts().tell(QStringLiteral("Motor Probe"), outcome, icon);
    state.drive.UpdateStepOk = finished;
}

}  // namespace kel

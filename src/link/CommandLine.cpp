#include "CommandLine.h"

#include "OwedStops.h"
#include "ProgramText.h"
#include "AppState.h"
#include "Prompts.h"
#include "TransferJob.h"
#include "LinePort.h"

namespace kel {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QChar kTerminator(13);

// Waits until the port's output is empty. The deadline is 2 s plus 1 ms per waiting byte; when
// `askAtDeadline`, the user may then send anyway (Yes) or wait on (No, a new deadline).
void DrainOutput(LinePort& link, bool askAtDeadline)
{
    const Clock& clock = link.clock();
    Deadline deadline = MakeDeadline(clock, 2 + link.BytesToWrite() / 1000.0);
    while (link.BytesToWrite() > 0) {
        if (WaitUntil(
                clock, deadline, [&] { return link.BytesToWrite() == 0 || link.TransferLost(); },
                link.WrittenSignals()))
            return;
        if (!askAtDeadline)
            return;
        const QString text = QStringLiteral("Kinvora timed out waiting for the comm send buffer to empty.  ")
            + kLineBreak + QStringLiteral("There are ") + QString::number(link.BytesToWrite())
            + QStringLiteral(" characters waiting to be sent.  ") + kLineBreak
            + QStringLiteral("Would you like to send anyway? ") + kLineBreak
            + QStringLiteral("Select Yes to try to send, or No to continue waiting.");
        if (link.state().prompts().ask(QString(), text, PromptIcon::Question, PromptButtons::YesNo)
            == PromptAnswer::Yes)
            return;
        deadline = MakeDeadline(clock, 2 + link.BytesToWrite() / 1000.0);
    }
}

}  // namespace

void SendCommand(LinePort& link, const QString& text)
{
    // A stop that finds its port's device gone is owed by its motion until that port is back.
    if (!link.IsOpen() || link.TransferLost()) {
        StopCouldNotGo(link);
        return;
    }
    AppState& state = link.state();
    DrainOutput(link, true);
    link.ClearReceiveBuffer();

    const QString line = text + kTerminator;
    const QByteArray bytes = line.toLatin1();
    CharacterPacing pacing(link.clock());
    bool failed = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!link.WriteBytes(bytes.sliced(i, 1))) {
            failed = true;
            break;
        }
        pacing.After(LinkInUse(state).TxDelay);
    }
    // A port that closed under the line (device gone, line-error box) has told the user already.
    if (failed && link.IsOpen() && !link.TransferLost())
        state.prompts().ask(QString(), link.PortErrorText(), PromptIcon::Warning, PromptButtons::Ok);
    else if (!link.IsOpen() || link.TransferLost())
        StopCouldNotGo(link);

    DrainOutput(link, false);
    // The rest of the last pauses, with the line already on its way to the unit.
    if (!failed)
        pacing.Finish();

    if (state.link.LocalEcho && link.Terminal())
        link.Terminal()->ShowData(line);
}

bool SendStopLine(LinePort& link, const QString& text)
{
    if (!link.OpenCommPort()) {
        StopCouldNotGo(link);
        return false;
    }
    SendCommand(link, text);
    return true;
}

void ShowCommFailedMessage(AppState& state)
{
    state.prompts().ask(QString(),
                        QStringLiteral("Communications failed.  Check the wiring, the comm port ")
                            + QStringLiteral("and verify the unit address."),
                        PromptIcon::Warning, PromptButtons::Ok);
}

bool IsEndOfUpload(const QString& line)
{
    return StripUnitPrefix(line).startsWith(QStringLiteral("EX"));
}

QString QueryPrefix(const AppState& state)
{
    return state.comm.SendProgramFlags.AllUnits ? QString() : LinkInUse(state).UnitAddress;
}

}  // namespace kel

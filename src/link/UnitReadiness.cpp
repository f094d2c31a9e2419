/*
 * Reads a command-language controller's "SS" status before a transfer and sends the kill line that
 * stops the unit. CheckSystemStatus turns the status flags into StatusMessage lines and a
 * not-ready verdict. ConfirmUnitIdle shows the unit-busy window only when that verdict is true,
 * and AnswerUnitBusy turns the user's answer into CommCheckResult. The Travix family is never
 * queried.
 */
#include "UnitReadiness.h"

#include "CommandLine.h"
#include "AppState.h"
#include "LinePort.h"
#include "StatusQuery.h"
#include "TransferJob.h"

namespace kel {

namespace {

// The flags after the first, in the order they are reported.
struct FlagMessage {
    int flag;
    const char* text;
    bool notReady;
};

// Flag 1 is reported but does not by itself make the unit not ready; flag 10 has no entry and is
// never reported. For example, flags 1 and 2 set give two "Error:" lines and true.
constexpr FlagMessage kFlagMessages[] = {
    {1, "Non volatile memory checksum error.", false},
    {2, "Program runnning.", true},
    {3, "Waiting for a function key.", true},
    {4, "Waiting for input condition.", true},
    {5, "Paused at a time delay.", true},
    {6, "Waiting for variable input.", true},
    {7, "RS-232 Buffer 75% full capacity.", true},
    {8, "Axis 1 fault or following error or limit hit. Check Drive status for more information.", true},
    {9, "Axis 2 fault or following error or limit hit. Check Drive status for more information.", true},
    {11, "BCD Binary program select running.", true},
};

}  // namespace

void AppendStatusMessage(AppState& state, const QString& message)
{
    state.comm.StatusMessage += QStringLiteral("Error: ") + message + QStringLiteral("\r\n");
}

bool CheckSystemStatus(LinePort& line)
{
    AppState& state = line.state();
    if (FamilyInUse(state) == kFamilyTravix)
        return false;

    StatusReply reply;
    // If the port opens but the reply cannot be decoded, the result is not ready and StatusMessage
    // keeps its earlier text.
    if (line.OpenCommPort() && QuerySystemStatus(line, reply) != status_result::Decoded)
        return true;

    state.comm.StatusMessage.clear();
    bool notReady = false;
    // Flag 0 is the exception to the table: a zero there, rather than a one, means the unit is not
    // ready.
    if (reply.Flags[0] == 0) {
        state.comm.StatusMessage = QStringLiteral("Initializing from power up reset, or unchecked errors exist.");
        notReady = true;
    }
    for (const FlagMessage& m : kFlagMessages) {
        if (reply.Flags[static_cast<size_t>(m.flag)] == 1) {
            AppendStatusMessage(state, QString::fromLatin1(m.text));
            notReady = notReady || m.notReady;
        }
    }
    return notReady;
}

bool OpenPortAndCheckUnit(LinePort& line)
{
    AppState& state = line.state();
    if (!line.OpenCommPort())
        return false;
    if (FamilyInUse(state) == kFamilyTravix)
        return true;
    StatusReply reply;
    const std::int16_t result = QuerySystemStatus(line, reply);
    // The kill line depends only on flags 0 and 2 and is sent before the query result is looked
    // at.
    if (reply.Flags[0] == 0 && reply.Flags[2] == 0)
        SendKill(line);
    return result == status_result::Decoded;
}

void SendKill(LinePort& line)
{
    // QueryPrefix supplies the unit address part; three copies of "<prefix>K " are sent on one
    // line.
    const QString part = QueryPrefix(line.state()) + QStringLiteral("K ");
    if (line.OpenCommPort())
        SendCommand(line, part + part + part);
}

std::int16_t ConfirmUnitIdle(LinePort& line)
{
    AppState& state = line.state();
    // A ready unit gives -1 at once, without showing the window.
    if (!CheckSystemStatus(line))
        return -1;
    UnitBusyRequest request;
    request.details = state.comm.StatusMessage;
    request.retrieveInProgress = state.project.RetrieveInProgress;
    return AnswerUnitBusy(line, line.Windows().ShowUnitBusy(request));
}

std::int16_t AnswerUnitBusy(LinePort& line, UnitBusyAnswer answer)
{
    AppState& state = line.state();
    if (answer == UnitBusyAnswer::GoAhead) {
        SendKill(line);
        state.comm.CommCheckResult = -1;
    } else {
        state.comm.CommCheckResult = 0;
    }
    return state.comm.CommCheckResult;
}

}  // namespace kel

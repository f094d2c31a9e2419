#include "ConnectionCheck.h"

#include "CommErrors.h"
#include "CommandLine.h"
#include "AppState.h"
#include "LinePort.h"
#include "StatusQuery.h"
#include "TransferJob.h"

namespace kel {

namespace {

// Makes the given port and unit the exchange's for the life of the object, then puts its own
// back. The user's settings are never touched: a change made meanwhile stands.
class TemporaryPortAndUnit {
public:
    TemporaryPortAndUnit(AppState& state, int port, const QString& unit)
        : link_(ExchangeLink(state)), port_(link_.CommPortNumber), unit_(link_.UnitAddress)
    {
        link_.CommPortNumber = port;
        link_.UnitAddress = unit;
    }
    ~TemporaryPortAndUnit()
    {
        link_.CommPortNumber = port_;
        link_.UnitAddress = unit_;
    }
    TemporaryPortAndUnit(const TemporaryPortAndUnit&) = delete;
    TemporaryPortAndUnit& operator=(const TemporaryPortAndUnit&) = delete;

private:
    LinkSettings& link_;
    int port_;
    QString unit_;
};

}  // namespace

void TestConnection(LinePort& line, int& port, QString& unit, const DriveStatusRead& readDriveStatus)
{
    AppState& state = line.state();
    const TemporaryPortAndUnit temporary(state, port, unit);

    line.CloseCommPort();
    if (line.OpenCommPort()) {
        if (state.project.ControllerFamily != kFamilyTravix) {
            StatusReply scratch;
            state.comm.CommCheckResult = QuerySystemStatus(line, scratch);
        } else {
            const QuietCommErrors quiet(state.comm, true);
            state.comm.CommCheckResult = readDriveStatus ? readDriveStatus() : comm::NoResponse;
        }
        state.comm.SendProgramFlags.GoAhead = true;
        line.Windows().RestoreNormalPointer();
        // A device gone during the query has been told by the link, in its one message.
        if (!line.TransferLost())
            line.Windows().ShowConnectionResult(state.comm.CommCheckResult, LinkInUse(state).UnitAddress);
    }
    line.ClearReceiveBuffer();
}

void SendCommandWithSettings(LinePort& line, int& port, QString& unit, const QString& command)
{
    AppState& state = line.state();
    const TemporaryPortAndUnit temporary(state, port, unit);

    line.CloseCommPort();
    if (line.OpenCommPort()) {
        line.ClearReceiveBuffer();
        SendCommand(line, LinkInUse(state).UnitAddress + command);
    }
    line.ClearReceiveBuffer();
}

}  // namespace kel

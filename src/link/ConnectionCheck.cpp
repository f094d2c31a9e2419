#include "ConnectionTest.h"

#include "CommandLine.h"
#include "AppState.h"
#include "SerialLink.h"
#include "StatusQuery.h"

namespace kel {

namespace {

// Makes the given port and unit current for the life of the object, then puts the remembered
// ones back (the given ones are handed back unchanged).
class TemporaryPortAndUnit {
public:
    TemporaryPortAndUnit(AppState& state, int port, const QString& unit)
        : link_(state.link), port_(link_.CommPortNumber), unit_(link_.UnitAddress)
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

void TestConnection(SerialLink& link, int& port, QString& unit, const DriveStatusRead& readDriveStatus)
{
    AppState& state = link.state();
    const TemporaryPortAndUnit temporary(state, port, unit);

    link.CloseCommPort();
    if (link.OpenCommPort()) {
        if (state.project.ControllerFamily != kFamilyTravix) {
            StatusReply scratch;
            state.comm.CommCheckResult = QuerySystemStatus(link, scratch);
        } else {
            const QuietCommErrors quiet(state.comm, true);
            state.comm.CommCheckResult = readDriveStatus ? readDriveStatus() : std::int16_t(-6);
        }
        state.comm.SendProgramFlags.GoAhead = true;
        link.Windows().RestoreNormalPointer();
        link.Windows().ShowConnectionResult(state.comm.CommCheckResult, state.link.UnitAddress);
    }
    link.ClearReceiveBuffer();
}

void SendCommandWithSettings(SerialLink& link, int& port, QString& unit, const QString& command)
{
    AppState& state = link.state();
    const TemporaryPortAndUnit temporary(state, port, unit);

    link.CloseCommPort();
    if (link.OpenCommPort()) {
        link.ClearReceiveBuffer();
        SendCommand(link, state.link.UnitAddress + command);
    }
    link.ClearReceiveBuffer();
}

}  // namespace kel

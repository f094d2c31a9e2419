#pragma once
// The Communications menu's commands that stand on the link's windows: the connection test with
// the current port and unit, and the check before the terminal opens.
#include "ConnectionCheck.h"
#include "LinkRequests.h"

#include <functional>

namespace kel {

class LinePort;
class SerialLink;
class WaitNotice;

// Communications > Test Connection: tests CommPortNumber and UnitAddress and shows the result.
// Holds the link while it tests, and is put off (action code 6) while another command holds it. `hourglass` shows the busy pointer around the test; `readDriveStatus`
// defaults to ReadDriveStatus.
void TestConnectionCommand(SerialLink& link, const DeferRequest& defer,
                           const std::function<void(bool on)>& hourglass = {},
                           const DriveStatusRead& readDriveStatus = {});

// Communications > Kel Terminal, before the window opens: opens the port and checks the unit,
// holding the link (false, nothing sent, while another exchange holds it);
// the wait window is closed in either case. When the unit does not answer, the unit-busy window
// asks under "Connection Failed" whether to open the terminal anyway (its go-ahead sends the
// kill line). True when the terminal is to open.
bool ConfirmTerminalConnection(LinePort& line, WaitNotice* wait = nullptr);

}  // namespace kel

#pragma once
// The event codes of the serial port's event handler and what each one shows.
#include <QString>

namespace kel {

namespace comm_event {
constexpr int Send = 1, Receive = 2, CtsChanged = 3, DsrChanged = 4, CdChanged = 5, Ring = 6, EndOfFile = 7;
constexpr int Break = 1001, CtsTimeout = 1002, DsrTimeout = 1003, Framing = 1004, Overrun = 1006, CdTimeout = 1007,
              RxOverflow = 1008, Parity = 1009, TxFull = 1010;
}  // namespace comm_event

// The error text a code shows in the line-error box; empty for the codes that show nothing.
QString CommEventText(int code);

}  // namespace kel

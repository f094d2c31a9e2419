/*
 * Maps the serial port's event codes to the error text shown in the line-error box.
 */
#include "CommEvents.h"

namespace kel {

QString CommEventText(int code)
{
    using namespace comm_event;
    switch (code) {
    case Send:
    case Receive:
    case CtsChanged:
    case DsrChanged:
    case CdChanged:
    case Ring:
    case EndOfFile:
    case Break:
    case Framing:
    // Ordinary traffic, line-state changes, and also break, framing and parity events show
    // nothing: an empty string.
    case Parity: return {};
    case CtsTimeout: return QStringLiteral("CTS Timeout");
    case DsrTimeout: return QStringLiteral("DSR Timeout");
    case Overrun: return QStringLiteral("Overrun Error");
    case CdTimeout: return QStringLiteral("Carrier Detect Timeout");
    case RxOverflow: return QStringLiteral("Receive Buffer Overflow");
    case TxFull: return QStringLiteral("Transmit Buffer Full");
    // Codes named nowhere, such as 1005 between the named values, get this text.
    default: return QStringLiteral("Unknown error or event");
    }
}

}  // namespace kel

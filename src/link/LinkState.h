#pragma once
// Plain state of the serial link shared by the windows and engines (part of AppState).
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kel {

struct LinkState {
    bool CommBusy = false;
    std::int16_t PendingAction = 0;
    bool ShowCommErrors = true;
    bool AcceptShortReply = false;
    std::int16_t TransferStatus = 0;

    // The reasons a command-language controller is not ready, built by the status checks; the
    // unit-busy window shows it as its details.
    QString StatusMessage;
    // Result of the last connection test, or the unit-busy window's answer (-1 go ahead, 0 stop).
    std::int16_t CommCheckResult = 0;
    // GoAhead: the connection result window offers a single OK. AllUnits: queries and kill lines
    // go out without a unit number.
    struct SendProgramFlagSet {
        bool GoAhead = false;
        bool ThisUnitOnly = false;
        bool AllUnits = false;
    } SendProgramFlags;
};

}  // namespace kel

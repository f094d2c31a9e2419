#pragma once
// Plain state of the serial link shared by the windows and engines (part of AppState).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace kel {

class TextOutFile;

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

    // The packet log "download.kel" while a drive Send All writes its parameter chain
    // (TransferStatus then holds kSendLogOpen); null otherwise.
    std::shared_ptr<TextOutFile> SendLog;
    // Direction and target of a whole-project transfer: Send All sets 1, Retrieve All 0; the
    // target dialog leaves 2 (the unit) or 3 (the Keypad); anything else means none was chosen.
    std::int16_t TransferTarget = 0;
};

}  // namespace kel

#pragma once
// Whether a command-language controller is ready for a transfer, and the kill line that stops it.
#include "LinkWindows.h"

#include <QString>

#include <cstdint>

namespace kel {

class LinePort;
struct AppState;

// Appends "Error: ", the message and CR LF to StatusMessage.
void AppendStatusMessage(AppState& state, const QString& message);

// Command-language controllers: true when the unit is not ready (or gives no readable status),
// the reasons in StatusMessage. Drive projects: false.
bool CheckSystemStatus(LinePort& line);

// Opens the port; for a command-language controller also queries "SS" and, when the unit is
// neither ready nor running a program (also when it did not answer), sends the kill line. True
// when the port is open and, for a controller, the query was decoded.
bool OpenPortAndCheckUnit(LinePort& line);

// The kill command three times in one line ("1K 1K 1K " and CR; "K K K " to all units).
void SendKill(LinePort& line);

// Before a transfer: -1 (go ahead) when the unit is ready; otherwise the unit-busy window asks,
// and its answer is returned: -1 after the kill line was sent, 0 on Cancel or its close box.
std::int16_t ConfirmUnitIdle(LinePort& line);

// What the unit-busy window's buttons do, for every caller that shows it: the go-ahead sends the
// kill line and leaves -1 in CommCheckResult; Cancel and the close box leave 0. Returns the value.
std::int16_t AnswerUnitBusy(LinePort& line, UnitBusyAnswer answer);

}  // namespace kel

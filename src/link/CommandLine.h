#pragma once
// One ASCII command line to a command-language controller: the text, then CR, one character at a
// time with the TxDelay pause after each.
#include <QString>

namespace kel {

class LinePort;
struct AppState;

// Sends `text` and CR on the open port (nothing, silently, when it is closed): waits for earlier
// output to drain (asking whether to send anyway when it does not), discards everything received,
// writes the line with the pauses (CharacterPacing, Wait.h: the CPU stays idle), waits for it to
// drain and, with local echo on, shows it in the open terminal.
// What the unit's line editor holds unfinished (keys the user typed, a line cut short) was erased
// by the exchange's start (SerialLink), so the two never merge into one line.
void SendCommand(LinePort& line, const QString& text);
// The stop line `text`: the port opened and the line sent. When the port's device is gone its
// motion owes the stop until that port opens again (OwedStops.h). False when it could not go out
// now.
bool SendStopLine(LinePort& line, const QString& text);

// "Communications failed.  Check the wiring, the comm port and verify the unit address."
void ShowCommFailedMessage(AppState& state);

// True when the line, after its leading unit number, begins with "EX".
bool IsEndOfUpload(const QString& line);

// The unit number in front of a query or kill line: none while the send-to-all-units flag is set.
QString QueryPrefix(const AppState& state);

}  // namespace kel

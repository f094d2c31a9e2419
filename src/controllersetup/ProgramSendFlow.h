#pragma once
// The send dialog's checks and the download of the shown program, without their windows.
// The editor's Send holds CommBusy from the press until the download window closes:
//   BeginSendDialog(state);                          // go-ahead and this-unit cleared
//   CheckUnitsForSend(line, allUnitsChosen);         // bnSend: leaves the go-ahead
//   if (state.comm.SendProgramFlags.GoAhead)
//       DownloadShownProgram(line, showStep);        // "PR:" line, or the abort message
#include <QString>

#include <functional>

namespace kel {

class LinePort;
struct AppState;

// "Unit 3 (Default)".
QString ThisUnitOptionText(const QString& unitAddress);
// "All Units" is offered only without RS-485 echo.
bool AllUnitsOffered(const AppState& state);

// The dialog's load: go-ahead and this-unit become false.
void BeginSendDialog(AppState& state);
// bnSend: the all-units flag only while the unit checks run, false on every way out; the
// go-ahead true when the unit is idle (or the user went on) and the port check passed.
void CheckUnitsForSend(LinePort& line, bool allUnits);
// bnCancel and the close box.
void CancelSendDialog(AppState& state);

// "Download aborted because unit not responding." and the comm-port one.
inline constexpr int kDownloadUnitNotResponding = 32766;
inline constexpr int kDownloadPortNotSending = 32767;
QString DownloadAbortedText(int error);

enum class DownloadOutcome { Sent, Aborted };
// The download window's load: its status texts through `showStep`, then the program at
// CurrentProgramIndex as one line. A port that is not open (or closes under the line) aborts with
// one message; the window then closes at once, else 250 ms later.
DownloadOutcome DownloadShownProgram(LinePort& line, const std::function<void(const QString&)>& showStep);

}  // namespace kel

#pragma once
// Firmware loading of the command-language controllers (the Calyra types): two warnings, the file
// dialog, the entry command and its reply, the speed switch of the host port, and the file sent
// byte by byte, each byte acknowledged by the unit with "@" within 20 s.
//
//   FlashScreens& screens = ...;              // the warning window, the file dialog, the bar
//   state.link.FlashBaudChoice = 1;
//   LoadControllerFlash(link, screens);       // reports its own failures
//   SetNotDownloadedMark(state, true);
//
// Whatever way a load ends, the port is back at the project's speed, the file closed and the
// progress window hidden.
#include "FlashProgress.h"

#include <QString>

#include <cstdint>

namespace kel {

class LinePort;
struct AppState;

class FlashScreens {
public:
    virtual ~FlashScreens() = default;
    // The warning window, modal: true for OK; Cancel and the close box give false. Its key chords
    // (FlashWarnKeyChord) work when `keyChords` is true.
    virtual bool showFlashWarning(bool keyChords) = 0;
    // The Open dialog for the firmware file; empty on Cancel. `startFolder` empty: the current one.
    virtual QString askFirmwareFile(const QString& title, const QString& filter, const QString& startFolder) = 0;
    virtual FlashProgress& flashProgress() = 0;
    // The main window's status bar text.
    virtual void setStatusText(const QString& text) = 0;
};

// The text of the warning window.
QString FlashWarningText();

// The first warning box and then the warning window; true only when both were confirmed.
bool ConfirmFlashDownload(AppState& state, FlashScreens& screens);

// A key pressed with Shift and Alt held in the warning window ('B', 'F' or 'S'): the boot sector
// question, or a forced speed. Returns the window's new caption, or an empty text to keep it.
// Nothing for the drive types.
QString FlashWarnKeyChord(AppState& state, QChar key);

// True when the one look took exactly "@" within 20 s.
bool WaitForFlashAck(LinePort& line);

// Sends the file to the unit; reports every failure itself.
void FlashDownloadFile(LinePort& line, const QString& path, FlashProgress& progress);

// The whole controller load of Communications > Load FLASH Memory.
void LoadControllerFlash(LinePort& line, FlashScreens& screens);

}  // namespace kel

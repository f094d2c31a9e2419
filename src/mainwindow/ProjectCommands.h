#pragma once
// The File menu: new, open, save, save as, print, the recent-file entries, and what the main
// window does around them with the open setup windows.
#include "CommandHost.h"
#include "AppState.h"
#include "ProjectOpen.h"

namespace kel {

// Closes the other windows and shows the project wizard, or defers it while the link is busy.
void ClickWizard(AppState& state, CommandHost& host);
// File > New and Setup > Project Wizard; false when the save prompt was cancelled or the program
// ended, and while an exchange holds the link: the command then waits for the link (the main
// window looks every 50 ms) and runs whole afterwards.
bool NewProjectCommand(AppState& state, CommandHost& host);
void OpenProjectCommand(AppState& state, CommandHost& host);
void OpenProjectDialog(AppState& state, CommandHost& host);
// Opens a named file the way File > Open does, without the file dialog and without closing
// windows (the recent-file entries and the command line use it).
OpenResult OpenNamedProject(AppState& state, CommandHost& host, const QString& path, bool takeDriveProjectName);
void SaveCommand(AppState& state, CommandHost& host, bool saveAs);
bool SaveCurrentProject(AppState& state, CommandHost& host);
bool SaveProjectAsDialog(AppState& state, CommandHost& host);
void PrintCommand(AppState& state, CommandHost& host);
void PrinterSetupCommand(AppState& state, CommandHost& host);
void OpenRecentFile(AppState& state, CommandHost& host, const QString& path);

// The start-up dialog until a choice succeeds; false when it was closed without a choice (the
// main window has then been closed).
bool RunStartupDialogLoop(AppState& state, CommandHost& host);

}  // namespace kel

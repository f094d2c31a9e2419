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
// ended, and while an exchange holds the link: the command then waits for the link and runs
// whole afterwards.
bool NewProjectCommand(AppState& state, CommandHost& host);
// File > Open (`path` empty: the file dialog chooses), a recent file and the project named on the
// command line: one command that differs only in how the name was chosen. It waits for a busy
// link, asks to save, closes the other windows and takes the drive project name from the file.
void OpenProjectCommand(AppState& state, CommandHost& host, const QString& path = {});
// The open after the save question.
void OpenProjectDialog(AppState& state, CommandHost& host, const QString& path = {});
// File > Save and Save As. A file dialog opened during an exchange leaves it its pace: the save
// follows when the dialog closes.
void SaveCommand(AppState& state, CommandHost& host, bool saveAs);
void PrintCommand(AppState& state, CommandHost& host);
void PrinterSetupCommand(AppState& state, CommandHost& host);
// A recent-file entry: File > Open with the entry's name.
void OpenRecentFile(AppState& state, CommandHost& host, const QString& path);

// The start-up dialog until a choice succeeds; false when it was closed without a choice (the
// main window has then been closed).
bool RunStartupDialogLoop(AppState& state, CommandHost& host);

}  // namespace kel

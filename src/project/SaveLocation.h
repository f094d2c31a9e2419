#pragma once
// Where a project is saved: a project whose file the user never chose (a new one, or one named
// after a unit's project) goes through the Save As dialog, never silently into the current folder.
#include "AppState.h"

namespace kel {

// True when the project's name is a file the user chose (opened or saved as): a path with a
// folder, other than "untitled.kel".
bool ProjectFileChosen(const AppState& state);

// What the Save As dialog proposes: the project's file name in the folder of the last project
// opened or saved, else in the home folder; a chosen file as it is.
QString ProposedSavePath(const AppState& state);

// The folder the Open dialog starts in: that of the open project when its file was chosen (opened,
// a project named on the command line included, or saved), else that of the last project opened
// or saved; empty (the dialog's own choice) when neither is an existing folder.
QString OpenDialogFolder(const AppState& state);

// The file's name without its folder, less its last four characters (".kel").
QString ProjectTitle(const QString& path);

// Renames the project to `path` and saves it there; on failure the project keeps its old name.
// The not-downloaded mark stays as it was.
bool SaveProjectUnder(AppState& state, const QString& path);

// Asks where to save through the Save As dialog and saves there; false when the user cancelled
// or the save failed.
bool SaveProjectWhereChosen(AppState& state);

}  // namespace kel

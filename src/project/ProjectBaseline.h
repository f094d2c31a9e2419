#pragma once
// Whether the project is still what its file and the unit hold. The writer's own text is the
// measure, so every change of anything that would be saved counts, whichever window made it.
#include "AppState.h"

#include <QByteArray>

namespace kel {

// The project as the writer would save it now, less the header (it names the file and the time).
QByteArray ProjectFileContent(AppState& state);
// The part of it a unit keeps: the setup and the programs or stored moves.
QByteArray ProjectUnitContent(AppState& state);

// The project now matches its file (it was just opened or saved).
void NoteProjectInFile(AppState& state);
// The unit now holds the project (a complete Send All or Retrieve All).
void NoteProjectOnUnit(AppState& state);
// A complete send of `sent`, the copy the transfer took when it began: the unit now holds that,
// and the not-downloaded mark shows whether the project was changed since.
void NoteProjectSentToUnit(AppState& state, AppState& sent);
// A new project: neither its file nor the unit is known to hold it.
void ForgetProjectBaselines(AppState& state);

// True when the project would be saved differently from the file as last opened or saved.
bool ProjectDiffersFromFile(AppState& state);
// Puts the not-downloaded mark on when the project is no longer what the last complete transfer
// left on the unit, and takes a mark put on so off again once the project is back to it (a Cancel
// that puts back the values the unit holds); a mark a command put on stays. Nothing while a
// transfer runs: it notes the unit itself when it ends.
void RefreshNotDownloadedMark(AppState& state);

}  // namespace kel

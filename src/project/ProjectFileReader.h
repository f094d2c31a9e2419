#pragma once
// Replaces the project in memory with the content of a project file or a captured upload.
#include "ControllerTypes.h"
#include "AppState.h"

namespace kel {

// Reads a project file with the grammar of the current ControllerFamily. Failures are told to the
// user; the project is then reset or partly read. True when the whole file was read.
bool OpenProjectFile(AppState& state, const QString& path);

}  // namespace kel

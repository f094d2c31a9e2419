#pragma once
// Replaces the project in memory with the content of a project file or a captured upload.
#include "ControllerTypes.h"
#include "AppState.h"

class QIODevice;

namespace kel {

// Reads a project file with the grammar of the current ControllerFamily. Failures are told to the
// user; the project is then reset or partly read. True when the whole file was read.
bool OpenProjectFile(AppState& state, const QString& path);
// Reads project lines from an open device into a reset project; the name and the recent-file
// list stay as they are.
bool ReadProjectFrom(AppState& state, QIODevice& device);

}  // namespace kel

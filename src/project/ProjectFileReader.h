#pragma once
// Replaces the project in memory with the content of a project file or a captured upload.
#include "ProjectState.h"

namespace kel {

// Reads a project file with the grammar of the current ControllerFamily. Failures are told to the
// user; the project is then reset or partly read. True when the whole file was read.
bool OpenProjectFile(AppState& state, const QString& path);

// The axis count a controller line names: 1 or 2 by type, 4 for any other name.
std::int16_t AxisCountForType(const QString& controllerType);
bool IsCommandLanguageType(const QString& controllerType);
bool IsTwoAxisTypeName(const QString& controllerType);

}  // namespace kel

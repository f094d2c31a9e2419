#pragma once
#include "ProjectState.h"

namespace kel {

// Names the project and sets the main window's caption. A path keeps its case: on Linux another
// case names another file. Names the program makes itself are passed in lower case by their callers.
void SetProjectFileName(AppState& state, const QString& fileName);

inline const QString kNotDownloadedMark = QStringLiteral("* (The open file has not been downloaded)");

// Appends the mark to the caption (once) or cuts the caption before its first "*".
void SetNotDownloadedMark(AppState& state, bool mark);
// A "*" anywhere in the caption: the project has not been sent to or retrieved from the unit.
bool HasNotDownloadedMark(const AppState& state);

}  // namespace kel

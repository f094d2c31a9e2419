#pragma once
#include "AppState.h"

namespace kel {

inline const QString kNotDownloadedMark = QStringLiteral("* (The open file has not been downloaded)");

// The main window's caption: the program title, the project's file name and, while the project has
// not been sent to or read from the unit, the not-downloaded mark.
QString MainCaption(const AppState& state);

// Names the project and shows the caption. A path keeps its case: on Linux another case names
// another file. The not-downloaded mark is cleared. Names the program makes itself are passed in lower case by their callers.
void SetProjectFileName(AppState& state, const QString& fileName);

// The mark is a flag of the project, so a "*" in a file name neither sets nor cuts it.
void SetNotDownloadedMark(AppState& state, bool mark);
bool HasNotDownloadedMark(const AppState& state);

}  // namespace kel

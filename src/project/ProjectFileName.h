#pragma once
#include "ProjectState.h"

namespace kel {

// Names the project and sets the main window's caption. A path keeps its case: on Linux another
// case names another file. Names the program makes itself are passed in lower case by their callers.
void SetProjectFileName(AppState& state, const QString& fileName);

}  // namespace kel

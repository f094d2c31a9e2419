#pragma once
#include "AppState.h"

namespace kel {

// Puts a file on top of the recent-file list. The Retrieve All work file is never listed.
// Names are compared exactly: on Linux two names that differ in case are two files.
void AddToRecentFileList(AppState& state, const QString& fileName);

}  // namespace kel

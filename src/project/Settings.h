#pragma once
// What the program remembers between runs: the link settings and the recent-file list.
#include "AppState.h"

namespace kel {

QString SettingsFilePath(const AppState& state);

void LoadCommSettings(AppState& state);
// The savers give false when a value could not be written.
bool SaveCommSettings(const AppState& state);
void LoadRecentFileList(AppState& state);
bool SaveRecentFileList(const AppState& state);

}  // namespace kel

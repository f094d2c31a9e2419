#pragma once
// What the program remembers between runs: the link settings and the recent-file list.
#include "AppState.h"

namespace kel {

QString SettingsFilePath(const AppState& state);

void LoadCommSettings(AppState& state);
void SaveCommSettings(const AppState& state);
void LoadRecentFileList(AppState& state);
void SaveRecentFileList(const AppState& state);

}  // namespace kel

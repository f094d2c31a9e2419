#pragma once
// The open setup windows and the project: before a save or a download every open setup window
// writes its fields back; after an open or a retrieve every one shows the project again.
#include "AppState.h"

namespace kel {

void PrepareForDownload(AppState& state);
void UpdateFormsAfterReceive(AppState& state);

}  // namespace kel

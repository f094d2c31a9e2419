#pragma once
// Setup > Axis, I/O and Misc for the command-language controllers: the open window to the front,
// or a new one in the main window's child area. For a project without a controller type each
// shows the type selection instead (which updates the menus); a type none of the nine takes the
// axis window's way through the selection, and the I/O and misc windows open after it only for
// one of the nine. Nothing here touches CommBusy: another command may hold the link.
#include "AppState.h"

#include <functional>

class QMdiArea;

namespace kel {

// The modal controller type selection, followed by the menus' update.
using SelectControllerType = std::function<void()>;

// Setup > I/O of a Travix project opens the drive I/O window; the others return false for a Travix
// project, whose windows are not these.
bool ShowAxisSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType);
bool ShowIoSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType);
bool ShowMiscSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType);

}  // namespace kel

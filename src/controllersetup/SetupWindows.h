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

class LinePort;
class ReceivedTextSink;

// Edit > Programs: the open program editor to the front, or a new one. False for a project that
// is not a command-language one.
bool ShowProgramEditor(AppState& state, QMdiArea& area, LinePort& line, const std::function<void()>& openHelp);
// Run > Program: the run dialog, centred, for a command-language project only.
bool ShowRunProgram(AppState& state, QMdiArea& area, LinePort& line);
// View > Status: the I/O status window at the top left, or the open one to the front.
bool ShowIoStatus(AppState& state, QMdiArea& area, LinePort& line,
                  const std::function<void(ReceivedTextSink*)>& attachPane, const std::function<bool()>& otherWaiting);
// The run dialogs close when the project is no longer a command-language one.
void ProjectTypeChanged(QMdiArea& area);

}  // namespace kel

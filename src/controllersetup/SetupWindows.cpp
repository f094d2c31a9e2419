/*
 * Opens the setup, program, run and status child windows inside the main window's area, each first
 * checking the project's controller type or family. Windows that register themselves are found
 * through state.windows.registry and brought forward. The run window is found by its class among
 * the area's sub-windows. The program editor gets its help action and two modal dialog launchers
 * here, parented to the area's top-level window. ProjectTypeChanged lets every open run window
 * decide on its own whether to close.
 */
#include "SetupWindows.h"

#include "AxisSetupWindow.h"
#include "ControllerTypes.h"
#include "DriveIoSetupWindow.h"
#include "IoConfigWindow.h"
#include "MiscSetupWindow.h"
#include "IoStatusWindow.h"
#include "ProgramEditorWindow.h"
#include "ProgramSendDialog.h"
#include "RunProgramWindow.h"
#include "WindowPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kel {

namespace {

// The open window of the kind to the front; false when none of these is open.
bool BringToFront(AppState& state, QMdiArea& area, WindowKind kind)
{
    // The registry holds the window as its interface; dynamic_cast recovers the widget, and a
    // missing entry means nothing to bring forward.
    auto* open = dynamic_cast<QWidget*>(state.windows.registry.find(kind));
    if (!open)
        return false;
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (sub->widget() == open) {
            area.setActiveSubWindow(sub);
            sub->raise();
            return true;
        }
    }
    // A registered window outside this area is raised as a top-level window instead.
    open->raise();
    open->activateWindow();
    return true;
}

void Show(QMdiArea& area, QWidget* window, ChildPlacement placement)
{
    ShowChildWindow(area, window, placement, ChildBorder::Fixed);
}

// The selection for a project without a type; for a type none of the nine too, after which the
// window opens only for one of the nine. False when no window is to open.
bool TypeReady(AppState& state, const SelectControllerType& selectType)
{
    const QString before = state.project.ControllerType;
    if (IsCommandLanguageType(before))
        return true;
    if (selectType)
        selectType();
    // With no type before, this is false whatever the user picks, so no window opens on this call.
    // With a type outside the command-language set, only a command-language choice lets the window
    // open.
    return !before.isEmpty() && IsCommandLanguageType(state.project.ControllerType);
}

}  // namespace

bool ShowAxisSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType)
{
    const QString& type = state.project.ControllerType;
    if (IsTravixType(type))
        return false;
    // An empty type shows only the selection. Any other non-Travix type opens the axis window,
    // which receives selectType itself.
    if (type.isEmpty()) {
        if (selectType)
            selectType();
        return true;
    }
    if (!BringToFront(state, area, WindowKind::Axis))
        Show(area, new AxisSetupWindow(state, selectType), ChildPlacement::TopLeft);
    return true;
}

bool ShowIoSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType)
{
    if (IsTravixType(state.project.ControllerType)) {
        // The Travix drive I/O window shares the IO kind in the registry.
        if (!BringToFront(state, area, WindowKind::IO))
            Show(area, new DriveIoSetupWindow(state), ChildPlacement::Centred);
        return true;
    }
    if (!TypeReady(state, selectType))
        return true;
    if (!BringToFront(state, area, WindowKind::IO))
        Show(area, new IoConfigWindow(state), ChildPlacement::TopLeft);
    return true;
}

bool ShowMiscSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType)
{
    if (IsTravixType(state.project.ControllerType))
        return false;
    if (!TypeReady(state, selectType))
        return true;
    if (!BringToFront(state, area, WindowKind::Misc))
        Show(area, new MiscSetupWindow(state), ChildPlacement::Centred);
    return true;
}

bool ShowProgramEditor(AppState& state, QMdiArea& area, LinePort& line, const std::function<void()>& openHelp)
{
    if (state.project.ControllerFamily != kFamilyCommand)
        return false;
    if (BringToFront(state, area, WindowKind::Program))
        return true;
    auto* editor = new ProgramEditorWindow(state, line);
    editor->openHelp = openHelp;
    QWidget* owner = area.window();
    // Each launcher builds its dialog on the stack and runs it modally, so the dialog is gone when
    // the call returns.
    editor->runSendDialog = [owner](LinePort& l) {
        SendProgramDialog dialog(l, owner);
        dialog.exec();
    };
    editor->runDownloadDialog = [owner](LinePort& l) {
        DownloadProgramDialog dialog(l, owner);
        dialog.exec();
    };
    Show(area, editor, ChildPlacement::Centred);
    return true;
}

bool ShowRunProgram(AppState& state, QMdiArea& area, LinePort& line)
{
    if (state.project.ControllerFamily != kFamilyCommand)
        return false;
    // The run window is looked up by class among the area's sub-windows rather than in the
    // registry.
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (qobject_cast<RunProgramWindow*>(sub->widget())) {
            area.setActiveSubWindow(sub);
            sub->raise();
            return true;
        }
    }
    Show(area, new RunProgramWindow(line), ChildPlacement::Centred);
    return true;
}

bool ShowIoStatus(AppState& state, QMdiArea& area, LinePort& line,
                  const std::function<void(ReceivedTextSink*)>& attachPane, const std::function<bool()>& otherWaiting)
{
    if (state.project.ControllerFamily != kFamilyCommand)
        return false;
    if (BringToFront(state, area, WindowKind::IOStatus))
        return true;
    Show(area, new IoStatusWindow(line, attachPane, otherWaiting), ChildPlacement::TopLeft);
    return true;
}

void ProjectTypeChanged(QMdiArea& area)
{
    // Each run window checks the family itself and closes if needed.
    for (QMdiSubWindow* sub : area.subWindowList())
        if (auto* run = qobject_cast<RunProgramWindow*>(sub->widget()))
            run->projectTypeChanged();
}

}  // namespace kel

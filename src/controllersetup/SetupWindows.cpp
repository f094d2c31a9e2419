#include "SetupWindows.h"

#include "AxisSetupWindow.h"
#include "ControllerTypes.h"
#include "DriveIoSetupWindow.h"
#include "IoConfigWindow.h"
#include "MiscSetupWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kel {

namespace {

enum class Placement { TopLeft, Centred };

// The open window of the kind to the front; false when none of these is open.
bool BringToFront(AppState& state, QMdiArea& area, WindowKind kind)
{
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
    open->raise();
    open->activateWindow();
    return true;
}

void Show(QMdiArea& area, QWidget* window, Placement placement)
{
    QMdiSubWindow* sub = area.addSubWindow(
        window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                    Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    if (placement == Placement::Centred) {
        const QSize size = area.viewport()->size();
        sub->move(qMax(0, (size.width() - sub->width()) / 2), qMax(0, (size.height() - sub->height()) / 2));
    } else {
        sub->move(0, 0);
    }
    sub->show();
    area.setActiveSubWindow(sub);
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
    return !before.isEmpty() && IsCommandLanguageType(state.project.ControllerType);
}

}  // namespace

bool ShowAxisSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType)
{
    const QString& type = state.project.ControllerType;
    if (IsTravixType(type))
        return false;
    if (type.isEmpty()) {
        if (selectType)
            selectType();
        return true;
    }
    if (!BringToFront(state, area, WindowKind::Axis))
        Show(area, new AxisSetupWindow(state, selectType), Placement::TopLeft);
    return true;
}

bool ShowIoSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType)
{
    if (IsTravixType(state.project.ControllerType)) {
        if (!BringToFront(state, area, WindowKind::IO))
            Show(area, new DriveIoSetupWindow(state), Placement::Centred);
        return true;
    }
    if (!TypeReady(state, selectType))
        return true;
    if (!BringToFront(state, area, WindowKind::IO))
        Show(area, new IoConfigWindow(state), Placement::TopLeft);
    return true;
}

bool ShowMiscSetup(AppState& state, QMdiArea& area, const SelectControllerType& selectType)
{
    if (IsTravixType(state.project.ControllerType))
        return false;
    if (!TypeReady(state, selectType))
        return true;
    if (!BringToFront(state, area, WindowKind::Misc))
        Show(area, new MiscSetupWindow(state), Placement::Centred);
    return true;
}

}  // namespace kel

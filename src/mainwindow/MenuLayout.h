#pragma once
// The main window's menus and toolbar as data: the menu builder makes them from it and the
// menu-state rules name its items.
#include <span>

namespace kel {

struct MenuItemSpec {
    const char* name;     // the control name, the action's objectName
    const char* caption;  // "-" is a separator
};

struct MenuSpec {
    const char* name;
    const char* caption;
    std::span<const MenuItemSpec> items;
};

struct ToolButtonSpec {
    const char* key;  // empty: a separator
    const char* tooltip;
    const char* icon;
};

std::span<const MenuSpec> MainMenuLayout();
std::span<const ToolButtonSpec> ToolbarLayout();

// The File menu's commands are reached by their index in the control array "mnuFileItem".
constexpr const char* kFileItemPrefix = "mnuFileItem";
// The separator before the recent-file entries "mnuFileArray1".."mnuFileArray5".
constexpr const char* kRecentSeparator = "mnuFileArray0";

}  // namespace kel

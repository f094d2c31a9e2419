/*
 * Holds the main window's menus and toolbar as constant tables and hands them out as spans over
 * these static arrays, so callers read the data in place for the whole run. Each MenuSpec reaches
 * its items through a span made from the item array, so a menu's length follows its array's count.
 * A menu item whose caption is "-" is a separator, and a toolbar entry with all three strings
 * empty is one. ComputeMenuState addresses these entries by item name or button key.
 */
#include "MenuLayout.h"

namespace kel {

namespace {

// The number after "mnuFileItem" is the command's index, not its position: there is no 4 or 5, so
// Exit is index 10 though it is the ninth entry. The table ends with the separator
// "mnuFileArray0"; the recent-file entries after it are not listed here.
constexpr MenuItemSpec kFile[] = {
    {"mnuFileItem0", "&New Project"},
    {"mnuFileItem1", "&Open Project"},
    {"mnuFileItem2", "&Save "},
    {"mnuFileItem3", "Save &As..."},
    {"mnuFileItem6", "-"},
    {"mnuFileItem7", "&Print..."},
    {"mnuFileItem8", "P&rinter Setup..."},
    {"mnuFileItem9", "-"},
    {"mnuFileItem10", "E&xit"},
    {"mnuFileArray0", "-"},
};

// For drive types, ComputeMenuState hides "mnuSeperator" through "mnuEditClear" and recaptions
// "mnuPrograms".
constexpr MenuItemSpec kEdit[] = {
    {"mnuPrograms", "&Stored Move"},
    {"mnuMotorFile", "&Motor File"},
    {"mnuSeperator", "-"},
    {"mnuCopy", "&Copy"},
    {"mnuCut", "Cu&t"},
    {"mnuPaste", "&Paste"},
    {"mnuSelectAll", "Select &All"},
    {"mnuEditClear", "Clear"},
};

constexpr MenuItemSpec kSetup[] = {
    {"mnuIO", "&I/O"},
    {"mnuAxis", "&Axis"},
    {"mnuGeneral", "&Misc"},
    {"mnuSeparator", "-"},
    {"mnuwizard", "Project &Wizard"},
    {"mnuControllerType", "&Controller Type"},
};

constexpr MenuItemSpec kCommunications[] = {
    {"mnuSendAll", "Se&nd All"},
    {"mnuRetrieveAll", "&Retrieve All"},
    {"mnuProjectUpdate", "Project &Update"},
    {"Mbar1", "-"},
    {"mnuChangeUnitNum", "&Change Unit Number"},
    {"mnuPasswrod", "Setup &Password"},
    {"Mbard20", "-"},
    {"mnuComSetup", "&Setup Comm Port"},
    {"mnuComTest", "&Test Connection"},
    {"MBar2", "-"},
    {"mnuFLASH", "Load &FLASH Memory"},
    {"Mbar7", "-"},
    {"mnuTerminal", "Kel &Terminal"},
};

constexpr MenuItemSpec kRun[] = {
    {"mnuProgram", "Stored &Move"},
    {"mnuProbeMotor", "Pro&be Motor"},
    {"mnuJog", "&Jog Motor"},
    {"mnuResetTravix", "&Reset Travix"},
};

constexpr MenuItemSpec kView[] = {
    {"mnuViewConfig", "&Configuration Text File"},
    {"MBar", "-"},
    {"mnuViewPosition", "Control Stat&us"},
    {"mnuStatus", "&Status"},
};

constexpr MenuItemSpec kHelp[] = {
    {"mnuHelpCommand", "Command &Help"},
    {"MBar4", "-"},
    {"mnuAbout", "&About"},
};

// The array's order is the menu bar's order from left to right; "mnuCom2" is the name that holds
// the Communications menu.
constexpr MenuSpec kMenus[] = {
    {"mnuFile", "&File", kFile},    {"mnuEdit", "&Edit", kEdit},
    {"mnuSetup", "&Setup", kSetup}, {"mnuCom2", "&Communications", kCommunications},
    {"mnuRun", "&Run", kRun},       {"mnuView", "&View", kView},
    {"mnuHelp", "&Help", kHelp},
};

// Four all-empty entries split the toolbar into groups. The first string is the key that MenuState
// uses, for example "edit program" or "reset", and the third names the icon.
constexpr ToolButtonSpec kToolButtons[] = {
    {"new", "New Project", "new"},
    {"open", "Open Project", "open"},
    {"save", "Save", "save"},
    {"print", "Print", "print"},
    {"", "", ""},
    {"wizard", "Project Wizard", "wizard"},
    {"axis setup", "Axis Setup", "axis"},
    {"io setup", "I/O Setup", "io"},
    {"misc", "Misc", "misc"},
    {"", "", ""},
    {"edit program", "Edit Program", "program"},
    {"view config", "View Configuration", "config"},
    {"", "", ""},
    {"send all", "Send All", "send"},
    {"receive all", "Receive All", "receive"},
    {"terminal", "Terminal", "terminal"},
    {"reset", "Reset Travix", "reset"},
    {"", "", ""},
    {"help", "Help", "help"},
};

}  // namespace

std::span<const MenuSpec> MainMenuLayout()
{
    // The span points into the static array, so it stays valid for the program's whole run.
    return kMenus;
}

std::span<const ToolButtonSpec> ToolbarLayout()
{
    return kToolButtons;
}

}  // namespace kel

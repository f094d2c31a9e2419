#pragma once
// What the menus, toolbar and status bar show for a controller type, apart from the window.
#include <QHash>
#include <QString>
#include <cstdint>

namespace kel {

struct ItemState {
    bool visible = true;
    bool enabled = true;
    QString caption;  // menu caption or toolbar tooltip; empty keeps the design text
};

struct MenuState {
    // Keyed by the control name: menu items by their name ("mnuPrograms"), toolbar buttons by
    // their key ("edit program"). Items not listed are never changed.
    QHash<QString, ItemState> items;
    bool statusPanels = false;  // panel style (drive types) or one simple text
    QString statusSimpleText;
    QString statusDriveType;  // panel 2 in panel style
    QString baudRate;
    std::int16_t handshaking = 0;
};

enum class MenuBranch { Travix, Calyra, Other };
MenuBranch MenuBranchFor(const QString& controllerType);

MenuState ComputeMenuState(const QString& controllerType);

}  // namespace kel

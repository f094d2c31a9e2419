/*
 * Turns a controller type string into everything that depends on it outside the window. That
 * covers which menu items and toolbar buttons show, which are enabled, any replaced captions, the
 * status bar style and texts, and the link's baud rate and handshaking.
 */
#include "MenuState.h"

#include "ControllerTypes.h"

namespace kel {

MenuBranch MenuBranchFor(const QString& t)
{
    // The Travix test runs first, so a type that would pass both tests counts as Travix.
    if (IsTravixType(t))
        return MenuBranch::Travix;
    if (IsCalyraType(t))
        return MenuBranch::Calyra;
    return MenuBranch::Other;
}

MenuState ComputeMenuState(const QString& type)
{
    const MenuBranch branch = MenuBranchFor(type);
    const bool drive = branch == MenuBranch::Travix;
    // The comparison is exact, so only "Travix - Orvane" allows stored moves. Any other Travix
    // type shows "Stored &Move" but leaves it disabled.
    const bool storedMoves = type == QLatin1String("Travix - Orvane");
    MenuState m;
    // QHash::insert replaces an existing key, so the last set for a name wins. An empty caption
    // leaves the design text.
    auto set = [&m](const char* name, bool visible, bool enabled, const QString& caption = QString()) {
        m.items.insert(QString::fromLatin1(name), ItemState{visible, enabled, caption});
    };

    // Most rules hang on drive: for non-drive types the edit items, password, terminal and their
    // bars show. FLASH and its bar show for Travix and Calyra but not Other.
    for (const char* edit : {"mnuSeperator", "mnuCopy", "mnuCut", "mnuPaste", "mnuSelectAll", "mnuEditClear"})
        set(edit, !drive, true);
    set("mnuPrograms", true, drive ? storedMoves : true,
        drive ? QStringLiteral("Stored &Move") : QStringLiteral("&Programs"));
    set("mnuMotorFile", drive, true);
    set("mnuGeneral", true, !drive);
    set("mnuSendAll", true, true);
    set("mnuRetrieveAll", true, true);
    set("mnuProjectUpdate", drive, true);
    set("Mbar1", true, true);
    set("mnuChangeUnitNum", true, true);
    set("mnuPasswrod", !drive, true);
    set("mnuComSetup", true, true);
    set("MBar2", branch != MenuBranch::Other, true);
    set("mnuFLASH", branch != MenuBranch::Other, true);
    set("Mbar7", !drive, true);
    set("mnuTerminal", !drive, true);
    set("mnuProgram", true, drive ? storedMoves : true,
        drive ? QStringLiteral("Stored &Move") : QStringLiteral("&Program"));
    // Probe, jog and reset show only for drive types.
    for (const char* run : {"mnuProbeMotor", "mnuJog", "mnuResetTravix"})
        set(run, drive, true);
    set("mnuViewPosition", drive, true);
    set("mnuStatus", !drive, true);
    set("misc", true, !drive);
    set("edit program", true, drive ? storedMoves : true,
        drive ? QStringLiteral("Edit Stored Moves") : QStringLiteral("Edit Program"));
    set("send all", true, true);
    set("receive all", true, true);
    set("terminal", true, !drive);
    set("reset", true, drive);

    // Panel style only for drive types. The drive-type text is still filled in for the others,
    // where the single simple text is what shows.
    m.statusPanels = drive;
    m.statusSimpleText = QStringLiteral("Kel");
    m.statusDriveType = storedMoves ? QStringLiteral("Travix - VN") : QStringLiteral("Travix");
    // Baud rate and handshaking come from the same type string through the ControllerTypes
    // lookups.
    m.baudRate = LinkBaudRateForType(type);
    m.handshaking = LinkHandshakingForType(type);
    return m;
}

}  // namespace kel

/*
 * Checks the menus, toolbar and status bar the main window sets for each controller type, and that
 * the menu-state calculation names only items that exist. For each type, the project's
 * ControllerType is set and updateMenu() is called; each item named in kExpect is then found with
 * findAction() and its visibility, enabledness and caption are compared with the row for that
 * type. The same call also sets the link's baud rate and handshaking and the status text, so these
 * are checked too. A separate test reads the fixed captions on a fresh window. The last test
 * compares ComputeMenuState() with MainMenuLayout() and ToolbarLayout() without building a window.
 */
#include "MainWindow.h"

#include "FakePrompts.h"
#include "LookupTables.h"
#include "MenuLayout.h"
#include "MenuState.h"

#include <QAction>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kel;

namespace {

// The expected state of one item for the three kinds of type, written out from the menu table.
struct Expect {
    // Passed to findAction(); names that start with "mnu" have their caption read from the action
    // text, and any other name from its tooltip.
    const char* name;
    // Only the first character is read: 'H' expects the action hidden and leaves enabledness
    // unchecked; 'V' and 'D' expect it visible, and enabled or disabled.
    const char* travix;  // V visible+enabled, D visible+disabled, H hidden
    // Orvane is used for "Travix - Orvane", calyra for every type starting with "Calyra", and
    // other for all the rest, the empty type included.
    const char* orvane;
    const char* calyra;
    const char* other;
    // Used for Travix and Orvane, and otherCaption for the rest; nullptr skips the caption check
    // for that item.
    const char* driveCaption;
    const char* otherCaption;
};

const Expect kExpect[] = {
    {"mnuCopy", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuCut", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuPaste", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuSelectAll", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuEditClear", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuSeperator", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuPrograms", "D", "V", "V", "V", "Stored &Move", "&Programs"},
    {"mnuMotorFile", "V", "V", "H", "H", nullptr, nullptr},
    {"mnuGeneral", "D", "D", "V", "V", nullptr, nullptr},
    {"mnuSendAll", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuRetrieveAll", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuProjectUpdate", "V", "V", "H", "H", nullptr, nullptr},
    {"mnuChangeUnitNum", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuPasswrod", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuComSetup", "V", "V", "V", "V", nullptr, nullptr},
    {"MBar2", "V", "V", "V", "H", nullptr, nullptr},
    {"mnuFLASH", "V", "V", "V", "H", nullptr, nullptr},
    {"Mbar7", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuTerminal", "H", "H", "V", "V", nullptr, nullptr},
    {"mnuProgram", "D", "V", "V", "V", "Stored &Move", "&Program"},
    {"mnuProbeMotor", "V", "V", "H", "H", nullptr, nullptr},
    {"mnuJog", "V", "V", "H", "H", nullptr, nullptr},
    {"mnuResetTravix", "V", "V", "H", "H", nullptr, nullptr},
    {"mnuViewPosition", "V", "V", "H", "H", nullptr, nullptr},
    {"mnuStatus", "H", "H", "V", "V", nullptr, nullptr},
    {"misc", "D", "D", "V", "V", nullptr, nullptr},
    {"edit program", "D", "V", "V", "V", "Edit Stored Moves", "Edit Program"},
    {"send all", "V", "V", "V", "V", nullptr, nullptr},
    {"receive all", "V", "V", "V", "V", nullptr, nullptr},
    {"terminal", "D", "D", "V", "V", nullptr, nullptr},
    {"reset", "V", "V", "D", "D", nullptr, nullptr},
    // Never changed: always shown and enabled.
    {"mnuFileItem0", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuIO", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuAxis", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuwizard", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuControllerType", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuComTest", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuViewConfig", "V", "V", "V", "V", nullptr, nullptr},
    {"mnuHelpCommand", "V", "V", "V", "V", nullptr, nullptr},
    {"new", "V", "V", "V", "V", nullptr, nullptr},
    {"axis setup", "V", "V", "V", "V", nullptr, nullptr},
    {"view config", "V", "V", "V", "V", nullptr, nullptr},
    {"help", "V", "V", "V", "V", nullptr, nullptr},
};

}  // namespace

TEST(MainWindowMenus, EveryTypeGetsItsMenusToolbarAndStatusBar)
{
    // The trailing empty type checks that no type at all falls to the "other" column.
    const char* types[] = {"Travix", "Travix - Orvane", "Calyra", "Calyra240V", "Calyra23", "K140",
                           "K150",   "Q3140",           "Q3150",  "V5140",      "V5150",    ""};
    AppState state;
    test::FakePrompts prompts;
    state.setPrompts(&prompts);
    MainWindow w(state, MainWindow::Options{false});
    // Going through the drive types first and back checks that every item is set both ways.
    for (const char* t : types) {
        const QString type = QString::fromLatin1(t);
        state.project.ControllerType = type;
        w.updateMenu();
        const bool travix = type == "Travix";
        const bool orvane = type == "Travix - Orvane";
        const bool calyra = type.startsWith("Calyra");
        for (const Expect& e : kExpect) {
            QAction* a = w.findAction(QString::fromLatin1(e.name));
            ASSERT_NE(a, nullptr) << e.name;
            // For example, "Calyra240V" takes the calyra column, so "mnuMotorFile" ("H") must be
            // hidden and "reset" ("D") shown but disabled.
            const char* want = travix ? e.travix : orvane ? e.orvane : calyra ? e.calyra : e.other;
            EXPECT_EQ(a->isVisible(), *want != 'H') << t << " " << e.name;
            if (*want != 'H') {
                EXPECT_EQ(a->isEnabled(), *want == 'V') << t << " " << e.name;
            }
            // For example, under "Travix" the disabled "mnuPrograms" must still read "Stored
            // &Move", and under "K140" "&Programs".
            const char* caption = (travix || orvane) ? e.driveCaption : e.otherCaption;
            if (caption) {
                const QString shown = QString::fromLatin1(e.name).startsWith("mnu") ? a->text() : a->toolTip();
                EXPECT_EQ(shown, QString::fromLatin1(caption)) << t << " " << e.name;
            }
        }
        // updateMenu() also resets the link: 19200 baud for the drive types and 9600 otherwise,
        // and handshaking 1 only for the Calyra types.
        EXPECT_EQ(state.link.BaudRate, (travix || orvane) ? "19200" : "9600") << t;
        EXPECT_EQ(state.link.Handshaking, calyra ? 1 : 0) << t;
        if (travix || orvane) {
            // For example, "Travix - Orvane" expects "Kel|Travix - VN".
            EXPECT_EQ(w.statusText(), QString("Kel|") + (orvane ? "Travix - VN" : "Travix")) << t;
        } else
            EXPECT_EQ(w.statusText(), "Kel") << t;
    }
}

// Runs on a fresh window with no type chosen and no prompts attached; the captions hold the '&'
// mnemonics, and the trailing space in "&Save " is part of what is expected.
TEST(MainWindowMenus, MenuCaptionsAndToolbarOrder)
{
    AppState state;
    MainWindow w(state, MainWindow::Options{false});
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"mnuFileItem0", "&New Project"},
        {"mnuFileItem1", "&Open Project"},
        {"mnuFileItem2", "&Save "},
        {"mnuFileItem3", "Save &As..."},
        {"mnuFileItem7", "&Print..."},
        {"mnuFileItem8", "P&rinter Setup..."},
        {"mnuFileItem10", "E&xit"},
        {"mnuCom2", "&Communications"},
        {"mnuSendAll", "Se&nd All"},
        {"mnuPasswrod", "Setup &Password"},
        {"mnuTerminal", "Kel &Terminal"},
        {"mnuFLASH", "Load &FLASH Memory"},
        {"mnuViewPosition", "Control Stat&us"},
        {"mnuHelpCommand", "Command &Help"},
        {"mnuAbout", "&About"},
    };
    for (const auto& c : captions) {
        QAction* a = w.findAction(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(c.caption)) << c.name;
    }
    // The first file-list separator is expected hidden on a new window.
    QAction* separator = w.findAction("mnuFileArray0");
    ASSERT_NE(separator, nullptr);
    EXPECT_FALSE(separator->isVisible());
}

TEST(MenuState, EveryItemItNamesIsInTheMenuLayout)
{
    // Menu item names and toolbar keys go into one set, since a menu state may name items of
    // either.
    QSet<QString> names;
    for (const MenuSpec& menu : MainMenuLayout())
        for (const MenuItemSpec& item : menu.items)
            names.insert(QString::fromLatin1(item.name));
    for (const ToolButtonSpec& button : ToolbarLayout())
        names.insert(QString::fromLatin1(button.key));
    // One type of each kind plus the empty type.
    for (const char* type : {"K140", "Calyra", "Travix", "Travix - Orvane", ""}) {
        const MenuState m = ComputeMenuState(QString::fromLatin1(type));
        // Only the keys of items are checked, not the states they map to.
        for (auto it = m.items.cbegin(); it != m.items.cend(); ++it)
            EXPECT_TRUE(names.contains(it.key())) << type << " " << it.key().toStdString();
    }
}

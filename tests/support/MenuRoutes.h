#pragma once
// A menu command chosen as a user chooses it from the keyboard, or from a menu opened by keys and
// clicked. The event loop runs between the keys, as it does while a user moves from key to key.
#include "WidgetTestSupport.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel::test {

enum class MenuRoute {
    AltLetter,        // Alt+F, then S
    AltThenLetter,    // Alt pressed and released alone, then F, then S
    AltLetterClick,   // Alt+F, then a click on the item
};

inline std::string Name(MenuRoute route)
{
    switch (route) {
    case MenuRoute::AltLetter: return "Alt+letter, letter";
    case MenuRoute::AltThenLetter: return "Alt, letter, letter";
    case MenuRoute::AltLetterClick: return "Alt+letter, click";
    }
    return {};
}

// Keys go where a keyboard's keys go: the focus widget, else the active window.
inline QWidget* KeyTarget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// The item `item` of the menu `menuKey` opens, chosen by `itemKey` or a click.
inline void ChooseFromMenu(MenuRoute route, Qt::Key menuKey, Qt::Key itemKey, QAction& item)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr);
    if (route == MenuRoute::AltThenLetter) {
        QTest::keyClick(target, Qt::Key_Alt);
        QApplication::processEvents();
        ASSERT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr) << "Alt left the menu bar alone";
        QTest::keyClick(QApplication::focusWidget(), menuKey);
    } else {
        QTest::keyClick(target, menuKey, Qt::AltModifier);
    }
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    if (route == MenuRoute::AltLetterClick) {
        const QRect at = menu->actionGeometry(&item);
        ASSERT_TRUE(at.isValid());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at.center());
    } else {
        QTest::keyClick(menu, itemKey);
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A dialog closed: a desktop's window manager gives the activation back to the window below it,
// which then gives the focus back to its own focus widget. The offscreen platform has no window
// manager and leaves no window active.
inline void ActivationBackAfterDialog(QWidget& window)
{
    QApplication::processEvents();
    if (QApplication::activeWindow())
        return;
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// What the user chose: File > Save, or Communications > Setup Comm Port left by Escape.
enum class MenuAct { Save, CommPortEscape };

struct MenuActRoute {
    MenuAct act;
    MenuRoute route;
};

// Save by every route, and Comm Port Setup opened by keys.
inline const std::vector<MenuActRoute>& EveryMenuActRoute()
{
    static const std::vector<MenuActRoute> routes{
        {MenuAct::Save, MenuRoute::AltLetter},
        {MenuAct::Save, MenuRoute::AltThenLetter},
        {MenuAct::Save, MenuRoute::AltLetterClick},
        {MenuAct::CommPortEscape, MenuRoute::AltThenLetter},
    };
    return routes;
}

inline std::string Name(const MenuActRoute& r)
{
    return std::string(r.act == MenuAct::Save ? "Save" : "Comm Port Setup, Escape") + " by " + Name(r.route);
}

// A project file overwritten with a marker, so that a save shows.
class SaveMarker {
public:
    explicit SaveMarker(const QString& path) : path_(path) {}
    void mark() const
    {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not rewritten");
    }
    bool saved() const
    {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) && f.readAll() != "not rewritten";
    }

private:
    QString path_;
};

// Runs `r` on the main window `window`, whose items are found by `item`; the save is checked
// against `marker`.
template <class ItemOf>
void RunMenuAct(const MenuActRoute& r, QWidget& window, const ItemOf& item, const SaveMarker& marker)
{
    marker.mark();
    if (r.act == MenuAct::Save) {
        ChooseFromMenu(r.route, Qt::Key_F, Qt::Key_S, item("mnuFileItem2"));
        EXPECT_TRUE(marker.saved());
        return;
    }
    bool shown = false;
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
    });
    ChooseFromMenu(r.route, Qt::Key_C, Qt::Key_S, item("mnuComSetup"));
    EXPECT_TRUE(shown);
    ActivationBackAfterDialog(window);
}

}  // namespace kel::test

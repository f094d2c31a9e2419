#pragma once
// A menu command chosen as a user chooses it from the keyboard, or from a menu opened by keys and
// clicked. The event loop runs between the keys, as it does while a user moves from key to key.
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel::test {

enum class MenuRoute {
    AltLetter,       // Alt+F, then S
    AltThenLetter,   // Alt pressed and released alone, then F, then S
    AltLetterClick,  // Alt+F, then a click on the item
    Mouse,           // a click on the menu's title, then one on the item
};

inline std::string Name(MenuRoute route)
{
    switch (route) {
    case MenuRoute::AltLetter: return "Alt+letter, letter";
    case MenuRoute::AltThenLetter: return "Alt, letter, letter";
    case MenuRoute::AltLetterClick: return "Alt+letter, click";
    case MenuRoute::Mouse: return "mouse";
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

// The tab page holding `field` brought to the front by a click on its tab.
inline void ShowPageOf(QWidget& field)
{
    for (QWidget* p = field.parentWidget(); p; p = p->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(p);
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->currentIndex() != i && tabs->widget(i)->isAncestorOf(&field)) {
                QTabBar* bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            }
        }
    }
    ASSERT_TRUE(field.isVisible());
}

// The field the user was in has the focus again, and keys typed now land in it (the typed
// character is taken back).
inline void ExpectFieldTakesKeys(const QPointer<QLineEdit>& field)
{
    ASSERT_TRUE(field);
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    const QString before = field->text();
    QTest::keyClick(KeyTarget(), Qt::Key_End);
    QTest::keyClick(KeyTarget(), Qt::Key_1);
    EXPECT_EQ(field->text(), before + "1");
    QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
}

// The menu holding `item`, and the bar holding that menu.
inline QMenu* MenuOf(const QAction& item)
{
    for (QObject* o : item.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu;
    return nullptr;
}

inline QMenuBar* BarOf(const QMenu& menu)
{
    for (QObject* o : menu.menuAction()->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(o))
            return bar;
    return nullptr;
}

// The item `item` of the menu `menuKey` opens, chosen by `itemKey` or a click.
inline void ChooseFromMenu(MenuRoute route, Qt::Key menuKey, Qt::Key itemKey, QAction& item)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr);
    if (route == MenuRoute::Mouse) {
        QMenu* menu = MenuOf(item);
        ASSERT_NE(menu, nullptr);
        QMenuBar* bar = BarOf(*menu);
        ASSERT_NE(bar, nullptr);
        const QRect title = bar->actionGeometry(menu->menuAction());
        ASSERT_TRUE(title.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
    } else if (route == MenuRoute::AltThenLetter) {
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
    if (route == MenuRoute::AltLetterClick || route == MenuRoute::Mouse) {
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

// What the user chose: File > Save, or Communications > Setup Comm Port closed by Escape, by its
// OK or by its Cancel.
enum class MenuAct { Save, CommPortEscape, CommPortOk, CommPortCancel };

struct MenuActRoute {
    MenuAct act;
    MenuRoute route;
};

// Save by every route; Comm Port Setup opened by keys (its menu by Alt+C or by Alt alone, then
// letters) and by the mouse, and closed every way.
inline const std::vector<MenuActRoute>& EveryMenuActRoute()
{
    static const std::vector<MenuActRoute> routes = [] {
        std::vector<MenuActRoute> all{
            {MenuAct::Save, MenuRoute::AltLetter},
            {MenuAct::Save, MenuRoute::AltThenLetter},
            {MenuAct::Save, MenuRoute::AltLetterClick},
            {MenuAct::Save, MenuRoute::Mouse},
        };
        for (const MenuAct act : {MenuAct::CommPortEscape, MenuAct::CommPortOk, MenuAct::CommPortCancel})
            for (const MenuRoute route : {MenuRoute::AltLetter, MenuRoute::AltThenLetter, MenuRoute::Mouse})
                all.push_back({act, route});
        return all;
    }();
    return routes;
}

inline std::string Name(MenuAct act)
{
    switch (act) {
    case MenuAct::Save: return "Save";
    case MenuAct::CommPortEscape: return "Comm Port Setup, Escape";
    case MenuAct::CommPortOk: return "Comm Port Setup, OK";
    case MenuAct::CommPortCancel: return "Comm Port Setup, Cancel";
    }
    return {};
}

inline std::string Name(const MenuActRoute& r)
{
    return Name(r.act) + " by " + Name(r.route);
}

// Alt with `key` is a letter of `window` itself (a button's or a label's), which the window keeps
// over the menu bar's: that route reaches the menu only by Alt alone, then the letter.
inline bool OwnsLetter(const QWidget& window, Qt::Key key)
{
    const QKeySequence letter(QKeyCombination(Qt::AltModifier, key));
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter)
            return true;
    for (const QLabel* l : window.findChildren<QLabel*>())
        if (l->isVisible() && l->buddy() && QKeySequence::mnemonic(l->text()) == letter)
            return true;
    return false;
}

// The route as the user can take it in `child`: Alt with a letter the child owns is the child's.
inline bool Reaches(const MenuActRoute& r, const QWidget* child)
{
    const Qt::Key menuKey = r.act == MenuAct::Save ? Qt::Key_F : Qt::Key_C;
    const bool altLetter = r.route == MenuRoute::AltLetter || r.route == MenuRoute::AltLetterClick;
    return !(altLetter && child && OwnsLetter(*child, menuKey));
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
    WhenModalShows([&shown, act = r.act](QWidget& dialog) {
        shown = true;
        if (act == MenuAct::CommPortEscape) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
            return;
        }
        const QString button = act == MenuAct::CommPortOk ? QStringLiteral("ComOK") : QStringLiteral("ComCancel");
        auto* press = dialog.findChild<QAbstractButton*>(button);
        ASSERT_NE(press, nullptr);
        QTest::mouseClick(press, Qt::LeftButton);
    });
    ChooseFromMenu(r.route, Qt::Key_C, Qt::Key_S, item("mnuComSetup"));
    // Opened beside a running exchange, the dialog is still up when the command returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 5000));
    ActivationBackAfterDialog(window);
}

}  // namespace kel::test

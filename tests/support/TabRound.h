#pragma once
// Passing through a window's fields with the Tab key, as a user leaves them untouched.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kel::test {

// The first control of `w` that the Tab key stops at, given the focus.
inline void FocusFirst(QWidget& w)
{
    if (!w.window()->isActiveWindow()) {
        w.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.window()));
    }
    for (QWidget* c : w.findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled()) {
            c->setFocus(Qt::TabFocusReason);
            return;
        }
}

// Every field the window shows now, left with the Tab key: the focus goes round the window once
// more than it has controls.
inline void TabRound(QWidget& w)
{
    if (!w.isAncestorOf(QApplication::focusWidget()))
        FocusFirst(w);
    const int controls = static_cast<int>(w.findChildren<QWidget*>().size());
    for (int i = 0; i < controls + 2; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << w.objectName().toStdString() << " after " << i;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}

}  // namespace kel::test

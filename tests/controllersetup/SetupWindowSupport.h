#pragma once
// Driving the setup windows in tests: a project of a type, its window shown, controls found by
// their names and used as the user uses them.
#include "ProjectFixture.h"
#include "ProjectModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kel::test {

// The record of the setup table that holds `mnemonic`.
inline int RecordOf(const char* mnemonic)
{
    for (int i = 0; i < rec::FP; ++i)
        if (SetupMnemonic(i) == QLatin1String(mnemonic))
            return i;
    ADD_FAILURE() << mnemonic;
    return 0;
}

template <typename T> T* Find(const QObject& parent, const QString& name)
{
    T* child = parent.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << qPrintable(name);
    return child;
}

// A choice in a drop-down list, as the user makes it.
inline void Choose(QComboBox* box, const QString& entry)
{
    const int i = box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(i, 0) << qPrintable(entry);
    box->setFocus();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// A click on an entry of the list's open drop-down, as the user picks it.
inline void PickFromPopup(QComboBox* box, int row)
{
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex index = view->model()->index(row, box->modelColumn());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Typing into a field: its text selected and replaced key by key, each key through the filter.
inline void TypeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// Typed text checked as leaving the field does.
inline void Enter(QLineEdit* field)
{
    QTest::keyClick(field, Qt::Key_Return);
}

template <typename Window> struct WindowFixture : ProjectFixture {
    std::unique_ptr<Window> window;

    explicit WindowFixture(const QString& type) : ProjectFixture(type) {}

    template <typename... Args> Window& open(Args&&... args)
    {
        window = std::make_unique<Window>(state, std::forward<Args>(args)...);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    template <typename T> T* find(const char* name) const { return Find<T>(*window, QString::fromLatin1(name)); }
    QComboBox* list(const char* name) const { return find<QComboBox>(name); }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    QAbstractButton* button(const char* name) const { return find<QAbstractButton>(name); }
};

}  // namespace kel::test

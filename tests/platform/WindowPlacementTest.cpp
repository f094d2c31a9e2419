// The size a window of its own takes (its form's size is its outer size, frame and title bar
// included, on a screen of 640 by 480 at the least) and where the focus is when a child window
// opens.
#include "WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kel;

namespace {

// The least width of a caption in a desktop's title bar: the text alone, in a bold title font.
int CaptionTextWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() < 11)
        font.setPointSizeF(11);
    return QFontMetrics(font).horizontalAdvance(caption);
}

}  // namespace

TEST(WindowPlacement, AWindowOfItsOwnTakesItsFormsSizeWithTheFrameADesktopDraws)
{
    struct Case {
        const char* what;
        QSize outer;
        QSize least;  // of its content
        QString caption;
        std::function<void(const QWidget&, const QMargins&)> check;
    } cases[] = {
        {"the form's size, frame and title bar included",
         {300, 200},
         {50, 40},
         QStringLiteral("Units"),
         [](const QWidget& w, const QMargins& frame) { EXPECT_EQ(w.size().grownBy(frame), QSize(300, 200)); }},
        {"content that needs more",
         {300, 200},
         {320, 250},
         QStringLiteral("Units"),
         [](const QWidget& w, const QMargins&) { EXPECT_EQ(w.size(), w.minimumSizeHint()); }},
        {"a caption wider than the form",
         {120, 86},
         {50, 10},
         QStringLiteral("Select Download Target"),
         [](const QWidget& w, const QMargins& frame) {
             EXPECT_GT(w.width(), CaptionTextWidth(w.windowTitle()));
             EXPECT_EQ(w.height() + frame.top() + frame.bottom(), 86);
         }},
        {"a form larger than the smallest screen",
         {700, 500},
         {50, 40},
         QStringLiteral("Units"),
         [](const QWidget& w, const QMargins& frame) { EXPECT_EQ(w.size().grownBy(frame), QSize(640, 480)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        w.setWindowTitle(c.caption);
        auto* layout = new QVBoxLayout(&w);
        auto* body = new QLabel;
        body->setMinimumSize(c.least);
        layout->addWidget(body);
        SetOuterSize(w, c.outer, OuterSizing::Fixed);
        // The test platform draws no title bar: the frame assumed leaves room for a desktop's.
        const QMargins frame = WindowFrameMargins(w);
        ASSERT_GE(frame.top(), 24);
        ASSERT_GE(frame.left(), 1);
        c.check(w, frame);
        // Shown, it keeps that size: a frame without a title bar is not taken for a desktop's.
        const QSize before = w.size();
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.size(), before);
        EXPECT_EQ(w.minimumSize(), w.maximumSize());  // fixed
    }
}

// A child window opens with the focus on what the user can act on: the control it chose, or else
// the first in its tab order that is more than a box showing a value or a bar of tabs without
// captions.
TEST(WindowPlacement, AChildWindowOpensWithTheFocusWhereTheUserActs)
{
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget&)> build;  // returns the control that must have the focus
    } cases[] = {
        {"past a box that only shows a value",
         [](QWidget& w) {
             auto* layout = new QVBoxLayout(&w);
             auto* shown = new QLineEdit;
             shown->setReadOnly(true);
             auto* typed = new QLineEdit;
             layout->addWidget(shown);
             layout->addWidget(typed);
             return typed;
         }},
        {"past a bar of tabs without captions",
         [](QWidget& w) {
             auto* layout = new QVBoxLayout(&w);
             auto* tabs = new QTabWidget;
             auto* page = new QWidget;
             auto* field = new QLineEdit(page);
             (new QVBoxLayout(page))->addWidget(field);
             tabs->addTab(page, QString());
             layout->addWidget(tabs);
             return field;
         }},
        {"the control the window chose",
         [](QWidget& w) {
             auto* layout = new QVBoxLayout(&w);
             auto* field = new QLineEdit;
             auto* button = new QPushButton(QStringLiteral("Poll"));
             layout->addWidget(field);
             layout->addWidget(button);
             button->setFocus();
             return button;
         }},
        {"a text to read, read only",
         [](QWidget& w) {
             auto* layout = new QVBoxLayout(&w);
             auto* text = new QPlainTextEdit;
             text->setReadOnly(true);
             layout->addWidget(text);
             return text;
         }},
    };
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(500, 400);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* child = new QWidget;
        QWidget* expected = c.build(*child);
        QMdiSubWindow* sub = ShowChildWindow(*area, child, ChildPlacement::TopLeft, ChildBorder::Fixed);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), expected);
        delete sub;
    }
}

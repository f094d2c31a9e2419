// The main window's work area with a child window: the child's own size kept as its outer size
// (grown only to what its content needs), the window fitted inside its frame, the scroll bars'
// thumbs as long against their grooves as the view against the content, and the focus scrolled
// into view.
#include "QtWorkArea.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kel;

namespace {

// A window with a button at its top and one at its bottom, its content at least `least` large.
QWidget* Window(QSize least, std::optional<QSize> own)
{
    // The window is created without a parent and returned as is, so the caller must hand it on,
    // here always through Show, which passes it to ShowChildWindow.
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    auto* top = new QPushButton(QStringLiteral("Top"));
    top->setObjectName(QStringLiteral("top"));
    auto* body = new QLabel;
    body->setMinimumSize(least);
    auto* bottom = new QPushButton(QStringLiteral("Bottom"));
    bottom->setObjectName(QStringLiteral("bottom"));
    layout->addWidget(top);
    // A stretch of 1 gives the label all the spare height, so the two buttons sit at the window's
    // top and bottom edges; with a height of 700 they end up far apart, which the Tab test relies
    // on.
    layout->addWidget(body, 1);
    layout->addWidget(bottom);
    // Without an own size the widget is never resized, so the "no size of its own" case expects
    // its sizeHint.
    if (own)
        w->resize(*own);
    return w;
}

// Each test gets a fresh main window whose central widget is the MDI area; the area is created in
// the field initializer, so it already exists when SetUp installs it.
struct WorkArea : ::testing::Test {
    QMainWindow main;
    QMdiArea* area = new QMdiArea;

    void SetUp() override
    {
        main.setCentralWidget(area);
        // As the main window's area does.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // This is set up before the main window is shown and before any child is placed in the
        // area.
        KeepWorkAreaInView(*area);
        // At 400 by 300 the viewport is smaller than the tall and wide children of the thumb
        // cases, so their scroll bars have a range.
        main.resize(400, 300);
        main.show();
        main.activateWindow();
        // If the window never becomes active, SetUp fails the test at once; the focus and Tab
        // checks need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    // Places the child at the top left with a fixed border, then processes events so sizes and
    // scroll ranges have settled before a check reads them.
    QMdiSubWindow* Show(QWidget* w)
    {
        QMdiSubWindow* sub = ShowChildWindow(*area, w, ChildPlacement::TopLeft, ChildBorder::Fixed);
        QApplication::processEvents();
        return sub;
    }
};

}  // namespace

TEST_F(WorkArea, AChildKeepsTheSizeItSetGrownOnlyToItsContentInAFrameThatFitsIt)
{
    struct Case {
        const char* what;
        QSize least;
        std::optional<QSize> own;
        // The window inside its frame, once shown; its own size is the frame's, title bar and all.
        std::function<QSize(const QWidget&, const QMargins& frame)> expected;
    } cases[] = {
        {"its own size, larger than its content",
         {100, 60},
         QSize(300, 200),
         [](const QWidget&, const QMargins& frame) { return QSize(300, 200).shrunkBy(frame); }},
        {"its own size, narrower than its content",
         {320, 60},
         QSize(300, 200),
         [](const QWidget& w, const QMargins& frame) {
             // The width grows to the content's minimum size hint, a label of 320 plus layout
             // margins, while the height stays at the own 200 minus the frame.
             return QSize(w.minimumSizeHint().width(), QSize(300, 200).shrunkBy(frame).height());
         }},
        {"no size of its own", {100, 60}, std::nullopt, [](const QWidget& w, const QMargins&) { return w.sizeHint(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = Window(c.least, c.own);
        QMdiSubWindow* sub = Show(w);
        // The sub-window's contents margins are the frame, title bar included.
        EXPECT_EQ(w->size(), c.expected(*w, sub->contentsMargins()));
        // No band between the frame and the window.
        EXPECT_EQ(sub->size(), w->size().grownBy(sub->contentsMargins()));
        sub->close();
        // Flushes deferred deletions so a closed child no longer counts toward the area's scroll
        // range in the next case.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WorkArea, EachThumbIsAsLongAgainstItsGrooveAsTheViewAgainstTheContentAndStartsAtTheTop)
{
    struct Case {
        const char* what;
        QSize own;
    } cases[] = {
        {"a little too tall", {200, 320}},
        {"three times as tall", {200, 900}},
        {"twice as wide and tall", {760, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMdiSubWindow* sub = Show(Window({50, 50}, c.own));
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            const bool vertical = bar->orientation() == Qt::Vertical;
            const int view = vertical ? area->viewport()->height() : area->viewport()->width();
            const int content = vertical ? sub->height() : sub->width();
            // Content that fits leaves the bar with no range, and the thumb checks are skipped for
            // that bar.
            if (content <= view) {
                EXPECT_EQ(bar->maximum(), bar->minimum());
                continue;
            }
            EXPECT_EQ(bar->value(), bar->minimum());
            // The page step is the visible length and the range is what is left over; for example,
            // content 900 tall in a 250 tall view gives a range of 650.
            EXPECT_EQ(bar->pageStep(), view);
            EXPECT_EQ(bar->maximum() - bar->minimum(), content - view);
            // The style option is filled by hand from the bar's state, because QScrollBar's
            // initStyleOption is protected.
            QStyleOptionSlider opt;
            opt.initFrom(bar);
            opt.orientation = bar->orientation();
            opt.minimum = bar->minimum();
            opt.maximum = bar->maximum();
            opt.sliderPosition = bar->value();
            opt.sliderValue = bar->value();
            opt.pageStep = bar->pageStep();
            opt.singleStep = bar->singleStep();
            const QRect groove =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar);
            const QRect thumb =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
            const int length = vertical ? groove.height() : groove.width();
            // The value sits at the minimum, so the thumb must start where the groove starts.
            EXPECT_EQ(vertical ? thumb.top() : thumb.left(), vertical ? groove.top() : groove.left());
            // Integer arithmetic, with a tolerance of 1 for rounding; a groove of 200 with view
            // 250 and content 900 expects 200*250/900 = 55.
            EXPECT_NEAR(vertical ? thumb.height() : thumb.width(), length * view / content, 1);
        }
        sub->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WorkArea, TabScrollsTheFocusedButtonIntoViewAndBack)
{
    // An own height of 700 puts the bottom button below the 300-high main window's viewport.
    QWidget* w = Window({50, 50}, QSize(300, 700));
    QMdiSubWindow* sub = Show(w);
    auto* top = w->findChild<QPushButton*>(QStringLiteral("top"));
    auto* bottom = w->findChild<QPushButton*>(QStringLiteral("bottom"));
    top->setFocus();
    const QRect view(QPoint(), area->viewport()->size());
    const auto shown = [&](QWidget* b) {
        // A button counts as shown only if its whole rectangle, mapped into viewport coordinates,
        // lies inside the view, so a partly visible button counts as hidden.
        return view.contains(QRect(b->mapTo(area->viewport(), QPoint()), b->size()));
    };
    ASSERT_TRUE(shown(top));
    ASSERT_FALSE(shown(bottom));
    // The key goes to the focused top button; the label takes no focus, so Tab lands on the bottom
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), bottom);
    EXPECT_TRUE(shown(bottom));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), top);
    EXPECT_TRUE(shown(top));
    sub->close();
}

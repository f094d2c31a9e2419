// Tab pages: hidden, enabled and selected by index, the notification with the previous page, and
// the guard that tells a page change from a user's edit.
#include "RealInputField.h"
#include "TabWidgetPages.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kel;

namespace {

struct Pages : ::testing::Test {
    QTabWidget tabs;
    RealInputField* field = nullptr;  // on page 0
    QLineEdit* other = nullptr;       // on page 1
    TabWidgetPages* pages = nullptr;
    std::vector<std::pair<int, int>> changes;

    void SetUp() override
    {
        for (const char* caption : {"&Motor", "&Encoder", "Mec&hanics", "&Jog"}) {
            auto* page = new QWidget;
            new QVBoxLayout(page);
            tabs.addTab(page, QString::fromLatin1(caption));
        }
        field = new RealInputField(tabs.widget(0));
        tabs.widget(0)->layout()->addWidget(field);
        other = new QLineEdit(tabs.widget(1));
        tabs.widget(1)->layout()->addWidget(other);
        pages = new TabWidgetPages(tabs);
        QObject::connect(pages, &TabWidgetPages::pageChanged,
                         [this](int page, int previous) { changes.emplace_back(page, previous); });
        tabs.show();
        tabs.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
    }

    void Click(int index)
    {
        QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
    }
};

using Change = std::pair<int, int>;

}  // namespace

TEST_F(Pages, EveryChangeCarriesThePreviousPageFromCodeAndFromTheUser)
{
    EXPECT_EQ(TabWidgetPages::of(tabs), pages);
    pages->selectPage(2);
    Click(1);
    QTest::keyClick(tabs.tabBar(), Qt::Key_Right);
    EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {1, 2}, {2, 1}}));
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(pages->previousPage(), 1);

    // A handler may go back to the page before, as a refused entry into a page does.
    QObject::connect(pages, &TabWidgetPages::pageChanged, pages, [this](int page, int previous) {
        if (page == 3)
            pages->selectPage(previous);
    });
    changes.clear();
    Click(3);
    EXPECT_EQ(changes, (std::vector<Change>{{3, 2}, {2, 3}}));
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_FALSE(pages->pageChanging());
}

TEST_F(Pages, HiddenAndDisabledPages)
{
    pages->selectPage(1);
    changes.clear();
    pages->setPageVisible(1, false);  // hiding the page shown selects another
    EXPECT_FALSE(pages->isPageVisible(1));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, 1);
    EXPECT_NE(tabs.currentIndex(), 1);

    pages->selectPage(0);
    pages->setPageEnabled(2, false);
    EXPECT_FALSE(pages->isPageEnabled(2));
    changes.clear();
    Click(2);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(tabs.currentIndex(), 0);

    pages->setPageVisible(1, true);
    pages->setPageEnabled(2, true);
    Click(pages->isPageVisible(1) ? 1 : 0);
    EXPECT_EQ(tabs.currentIndex(), 1);
}

// A field on the old page loses the focus while the page changes; its refusal handler can tell.
TEST_F(Pages, AHiddenPageTakesNoRoomUntilItIsShownAgain)
{
    // Page 3 needs far more room than the others, in both directions.
    auto* wide = new QWidget;
    wide->setMinimumSize(900, 700);
    tabs.widget(3)->layout()->addWidget(wide);
    const QSize withAll = tabs.minimumSizeHint();
    ASSERT_GE(withAll.width(), 900);
    ASSERT_GE(withAll.height(), 700);

    pages->setPageVisible(3, false);
    const QSize withoutIt = tabs.minimumSizeHint();
    EXPECT_LT(withoutIt.width(), 900);
    EXPECT_LT(withoutIt.height(), 700);
    pages->setPageVisible(3, false);  // hidden twice, shown once: shown
    pages->setPageVisible(3, true);
    EXPECT_EQ(tabs.minimumSizeHint(), withAll);
    pages->setPageVisible(3, true);
    EXPECT_EQ(tabs.widget(3)->sizePolicy(), QWidget().sizePolicy());
}

TEST_F(Pages, FieldHandlersSeeTheGuardDuringAPageChangeOnly)
{
    field->setRange(0, 100);
    std::vector<bool> guardSeen;
    field->setRefusalHandler(
        [&](NumberInputField&, const EntryRefusal&) { guardSeen.push_back(pages->pageChanging()); });

    pages->selectPage(0);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "500");
    Click(1);  // the user changes the page
    ASSERT_EQ(guardSeen, std::vector<bool>{true});
    EXPECT_EQ(tabs.currentIndex(), 1);

    pages->selectPage(0);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "500");
    field->clearFocus();  // the user leaves the field on the same page
    EXPECT_EQ(guardSeen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pages->pageChanging());
}

// Left and Right on the tabs, typed where the focus is, never land on a hidden page (Qt alone
// shows it, blank) and step over a disabled one; at either end the page stays.
TEST_F(Pages, ArrowKeysStepOverHiddenAndDisabledPages)
{
    struct Case {
        int from;
        Qt::Key key;
        std::vector<int> hidden;
        std::vector<int> disabled;
        int to;
    };
    const Case cases[] = {
        {0, Qt::Key_Right, {1}, {}, 2},       {0, Qt::Key_Right, {1, 2}, {}, 3}, {0, Qt::Key_Right, {1}, {2}, 3},
        {3, Qt::Key_Left, {2, 1}, {}, 0},     {3, Qt::Key_Left, {2}, {1}, 0},    {2, Qt::Key_Right, {3}, {}, 2},
        {1, Qt::Key_Left, {0}, {}, 1},        {0, Qt::Key_Right, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key << " to " << c.to);
        for (int i = 0; i < tabs.count(); ++i) {
            pages->setPageVisible(i, true);
            pages->setPageEnabled(i, true);
        }
        pages->selectPage(c.from);
        for (int i : c.hidden)
            pages->setPageVisible(i, false);
        for (int i : c.disabled)
            pages->setPageEnabled(i, false);
        ASSERT_EQ(tabs.currentIndex(), c.from);
        tabs.tabBar()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), tabs.tabBar());
        changes.clear();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(tabs.currentIndex(), c.to);
        EXPECT_TRUE(tabs.currentWidget()->isVisible());
        EXPECT_EQ(changes.size(), c.from == c.to ? 0u : 1u);
    }
}

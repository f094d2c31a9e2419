#include "TabWidgetPages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace kel {

class TabWidgetPages::Changing {
public:
    explicit Changing(int& count) : count_(count) { ++count_; }
    ~Changing() { --count_; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

private:
    int& count_;
};

TabWidgetPages::TabWidgetPages(QTabWidget& tabs) : QObject(&tabs), tabs_(tabs), current_(tabs.currentIndex())
{
    connect(&tabs, &QTabWidget::currentChanged, this, &TabWidgetPages::currentChanged);
    tabs.installEventFilter(this);
    tabs.tabBar()->installEventFilter(this);
}

TabWidgetPages* TabWidgetPages::of(QTabWidget& tabs)
{
    return tabs.findChild<TabWidgetPages*>(QString(), Qt::FindDirectChildrenOnly);
}

void TabWidgetPages::currentChanged(int index)
{
    Changing guard(changing_);
    previous_ = current_;
    current_ = index;
    emit pageChanged(index, previous_);
}

void TabWidgetPages::selectPage(int index)
{
    Changing guard(changing_);
    tabs_.setCurrentIndex(index);
}

void TabWidgetPages::setPageVisible(int index, bool visible)
{
    Changing guard(changing_);
    tabs_.setTabVisible(index, visible);
    // A hidden page takes no room: the pages' stack sizes itself by every page it holds.
    if (QWidget* page = tabs_.widget(index)) {
        constexpr char kShownPolicy[] = "kelShownPolicy";
        if (!visible && !page->property(kShownPolicy).isValid()) {
            page->setProperty(kShownPolicy, QVariant::fromValue(page->sizePolicy()));
            page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        } else if (visible && page->property(kShownPolicy).isValid()) {
            page->setSizePolicy(page->property(kShownPolicy).value<QSizePolicy>());
            page->setProperty(kShownPolicy, QVariant());
        }
    }
}

bool TabWidgetPages::isPageVisible(int index) const
{
    return tabs_.isTabVisible(index);
}

void TabWidgetPages::setPageEnabled(int index, bool enabled)
{
    Changing guard(changing_);
    tabs_.setTabEnabled(index, enabled);
}

bool TabWidgetPages::isPageEnabled(int index) const
{
    return tabs_.isTabEnabled(index);
}

// Left and Right on the tabs step over hidden pages as over disabled ones (Qt 6.4 lands on a
// hidden page and shows it blank). At either end the page stays, as Qt's own does.
bool TabWidgetPages::arrowKey(QKeyEvent& key)
{
    if (key.modifiers() != Qt::NoModifier || (key.key() != Qt::Key_Left && key.key() != Qt::Key_Right))
        return false;
    int step = key.key() == Qt::Key_Right ? 1 : -1;
    if (tabs_.tabBar()->layoutDirection() == Qt::RightToLeft)
        step = -step;
    for (int page = tabs_.currentIndex() + step; page >= 0 && page < tabs_.count(); page += step) {
        if (tabs_.isTabVisible(page) && tabs_.isTabEnabled(page)) {
            tabs_.setCurrentIndex(page);
            break;
        }
    }
    key.accept();
    return true;
}

bool TabWidgetPages::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Shortcut: break;
    default: return false;
    }
    // The user's turn on the tabs runs inside the guard; whether the event was taken stays on
    // the event, as Qt's propagation to the parents needs.
    Changing guard(changing_);
    if (event->type() == QEvent::KeyPress && watched == tabs_.tabBar() && arrowKey(*static_cast<QKeyEvent*>(event)))
        return true;
    watched->event(event);
    return true;
}

}  // namespace kel

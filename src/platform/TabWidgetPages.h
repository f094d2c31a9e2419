#pragma once
// The pages of a QTabWidget as the windows use them: hidden, shown, enabled and selected by index,
// with a notification that carries the previous page, for a page the program selects too.
//
// pageChanging() is true while a page change runs: from a click, key or wheel turn on the tabs
// (or selectPage, setPageVisible) until the notification has returned. A field on the old page
// loses the focus inside that time, so its handlers can tell a page change from a user's edit.
// A hidden page takes no room in the tab widget's size.
// Select pages through selectPage(): QTabWidget::setCurrentIndex notifies as well, but outside
// the guard.
#include <QObject>

class QKeyEvent;
class QTabWidget;

namespace kel {

class TabWidgetPages : public QObject {
    Q_OBJECT

public:
    // Lives as long as the tab widget (it is its child).
    explicit TabWidgetPages(QTabWidget& tabs);
    // The helper of a tab widget, if it has one.
    static TabWidgetPages* of(QTabWidget& tabs);

    QTabWidget& tabs() const { return tabs_; }
    int currentPage() const { return current_; }
    // The page shown before the last change (-1 before the first).
    int previousPage() const { return previous_; }
    bool pageChanging() const { return changing_ > 0; }

    void selectPage(int index);
    // Hiding the page shown selects another, with its notification.
    void setPageVisible(int index, bool visible);
    bool isPageVisible(int index) const;
    void setPageEnabled(int index, bool enabled);
    bool isPageEnabled(int index) const;

signals:
    void pageChanged(int page, int previous);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Changing;
    void currentChanged(int index);
    bool arrowKey(QKeyEvent& key);

    QTabWidget& tabs_;
    int current_;
    int previous_ = -1;
    int changing_ = 0;
};

}  // namespace kel

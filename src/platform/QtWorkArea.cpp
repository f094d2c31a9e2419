#include "QtWorkArea.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>

namespace kel {

namespace {

// A page of the bar is what the view shows along it.
class ViewScrollBar : public QScrollBar {
public:
    ViewScrollBar(Qt::Orientation orientation, QMdiArea& area) : QScrollBar(orientation), area_(area) {}

protected:
    void sliderChange(SliderChange change) override
    {
        QScrollBar::sliderChange(change);
        if (change != SliderStepsChange && change != SliderRangeChange)
            return;
        const QSize view = area_.viewport()->size();
        const int page = orientation() == Qt::Vertical ? view.height() : view.width();
        if (page > 0 && pageStep() != page)
            setPageStep(page);
    }

private:
    QMdiArea& area_;
};

// The smallest move of the view along one direction that shows [from, to) inside [0, size); a
// span longer than the view is shown from its start.
int Shift(int from, int to, int size)
{
    if (to - from > size)
        return from >= 0 && from < size ? 0 : from;
    if (from < 0)
        return from;
    if (to > size)
        return to - size;
    return 0;
}

}  // namespace

void KeepWorkAreaInView(QMdiArea& area)
{
    area.setHorizontalScrollBar(new ViewScrollBar(Qt::Horizontal, area));
    area.setVerticalScrollBar(new ViewScrollBar(Qt::Vertical, area));
    QPointer<QMdiArea> guard(&area);
    QObject::connect(qApp, &QApplication::focusChanged, &area, [guard](QWidget*, QWidget* now) {
        if (!guard || !now || !guard->viewport()->isAncestorOf(now))
            return;
        QWidget* view = guard->viewport();
        const QRect r(now->mapTo(view, QPoint()), now->size());
        const int dx = Shift(r.left(), r.right() + 1, view->width());
        const int dy = Shift(r.top(), r.bottom() + 1, view->height());
        if (dx)
            guard->horizontalScrollBar()->setValue(guard->horizontalScrollBar()->value() + dx);
        if (dy)
            guard->verticalScrollBar()->setValue(guard->verticalScrollBar()->value() + dy);
    });
}

}  // namespace kel

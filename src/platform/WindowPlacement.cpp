#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace kel {

namespace {

void CentreNow(QWidget& window)
{
    const QSize size = window.frameGeometry().size();
    QWidget* parent = window.parentWidget();
    if (QWidget* main = parent ? parent->window() : nullptr) {
        // A child window's parent lies inside the main window: the main window is what the user sees.
        const QRect over = main->frameGeometry();
        window.move(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
        return;
    }
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

// Centres its window again when it is shown, once: by then the layout has set the final size.
class CentreAtShow : public QObject {
public:
    explicit CentreAtShow(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            CentreNow(*window);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void CenterForm(QWidget& window)
{
    CentreNow(window);
    if (!window.isVisible() && !window.findChild<CentreAtShow*>(QString(), Qt::FindDirectChildrenOnly))
        new CentreAtShow(window);
}

QMdiSubWindow* ShowChildWindow(QMdiArea& area, QWidget* child, ChildPlacement placement, ChildBorder border)
{
    Qt::WindowFlags flags = Qt::SubWindow;
    if (border != ChildBorder::Sizable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (border == ChildBorder::Fixed)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    QMdiSubWindow* sub = area.addSubWindow(child, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    const QSize inner = area.viewport()->size();
    const QSize own = sub->size();
    QPoint at(0, 0);
    switch (placement) {
    case ChildPlacement::TopLeft: break;
    case ChildPlacement::Centred: at = {(inner.width() - own.width()) / 2, (inner.height() - own.height()) / 2}; break;
    case ChildPlacement::AboveMiddle: {
        const QSize main = area.window()->size();
        at = {(main.width() - own.width()) / 2, main.height() / 2 - own.height()};
        break;
    }
    }
    // The area scrolls right and down only: a window never starts above or left of it.
    sub->move(qMax(0, at.x()), qMax(0, at.y()));
    sub->show();
    area.setActiveSubWindow(sub);
    return sub;
}

}  // namespace kel

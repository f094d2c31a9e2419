#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kel {

namespace {

// The size with the frame: a window just created does not know its frame yet, its handle does.
QSize FrameSize(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins m = handle->frameMargins();
        return window.size() + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    return window.frameGeometry().size();
}

void CentreNow(QWidget& window)
{
    const QSize size = FrameSize(window);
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

// Centres its window again when it is shown, and when its own code resizes it while it is up (a
// dialog that fills its lists on activation): by then the size is final.
class CentreAtShow : public QObject {
public:
    static constexpr const char* kName = "kelCentreAtShow";

    explicit CentreAtShow(QWidget& window) : QObject(&window)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show || (event->type() == QEvent::Resize && window->isVisible()))
            CentreNow(*window);
        return false;
    }
};

// A window fixed at its outer size is fixed at its inner size instead, and no limit it set keeps it
// above that size.
void FitWithinFrame(QWidget& child, const QSize& given, const QSize& inner)
{
    QSize most = child.maximumSize();
    if (most.width() == given.width())
        most.setWidth(inner.width());
    if (most.height() == given.height())
        most.setHeight(inner.height());
    child.setMinimumSize(child.minimumSize().boundedTo(inner));
    child.setMaximumSize(most);
}

}  // namespace

void CenterForm(QWidget& window)
{
    CentreNow(window);
    if (!window.isVisible()
        && !window.findChild<QObject*>(QLatin1String(CentreAtShow::kName), Qt::FindDirectChildrenOnly))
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
    // A size the window set itself is its outer size, frame and title bar included, as its form
    // gives it: the window inside gets what the frame leaves, grown only as far as its content
    // needs. Its content's sizes are taken once it is a child of the frame, whose margins are a
    // child's, not a window's.
    const bool sized = child->testAttribute(Qt::WA_Resized);
    const QSize given = child->size();
    QMdiSubWindow* sub = area.addSubWindow(child, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    const QMargins frame = sub->contentsMargins();
    QSize size = (sized ? given.shrunkBy(frame) : child->sizeHint()).expandedTo(child->minimumSizeHint());
    if (sized)
        FitWithinFrame(*child, given, size);
    sub->resize(size.boundedTo(child->maximumSize()).grownBy(frame));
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

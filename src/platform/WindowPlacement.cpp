#include "WindowPlacement.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWidget>
#include <QWindow>

namespace kel {

namespace {

// The frame the platform reports, or nothing while it knows none.
QMargins PlatformFrame(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle())
        return handle->frameMargins();
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// A frame a desktop draws has a title bar; a platform that reports none (a virtual display
// without a window manager, or one that draws nothing) has not told the frame the window will have.
bool TitledFrame(const QMargins& frame)
{
    return frame.top() > frame.bottom();
}

// The size with the frame: a window just created does not know its frame yet, its handle does.
QSize FrameSize(const QWidget& window)
{
    return window.size().grownBy(PlatformFrame(window));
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

// The width a desktop's title bar needs for the whole caption: desktops draw it bold and larger
// than the program's text (11 points at the least), beside the window's icon, its close box and
// the minimise and maximise boxes it asks for.
int CaptionWidth(const QWidget& window)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() < 11)
        font.setPointSizeF(11);
    const QFontMetrics fm(font);
    const int box = fm.height() * 3 / 2;
    int boxes = 2;  // the icon and the close box
    for (Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        if (window.windowFlags() & hint)
            ++boxes;
    return fm.horizontalAdvance(window.windowTitle()) + boxes * box + 2 * fm.averageCharWidth();
}

void ApplyOuterSize(QWidget& window, QSize outer, OuterSizing sizing, const QMargins& frame)
{
    QSize inner = outer.boundedTo(kSmallestScreen).shrunkBy(frame).expandedTo(window.minimumSizeHint());
    inner.setWidth(qMax(inner.width(), CaptionWidth(window)));
    if (sizing == OuterSizing::Fixed)
        window.setFixedSize(inner);
    else
        window.resize(inner);
}

// Sizes its window again once the desktop tells the frame it drew, when that differs from the one
// assumed; then it is done.
class OuterSizeAtShow : public QObject {
public:
    static constexpr const char* kName = "kelOuterSizeAtShow";

    OuterSizeAtShow(QWidget& window, QSize outer, OuterSizing sizing, const QMargins& assumed)
        : QObject(&window), outer_(outer), sizing_(sizing), assumed_(assumed)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || done_)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isVisible())
            return false;
        const QMargins frame = PlatformFrame(*window);
        if (!TitledFrame(frame))
            return false;
        done_ = true;
        if (frame != assumed_)
            ApplyOuterSize(*window, outer_, sizing_, frame);
        deleteLater();
        return false;
    }

private:
    QSize outer_;
    OuterSizing sizing_;
    QMargins assumed_;
    bool done_ = false;
};

// A control the user can act on: not a box that only shows a value, nor the bar of tabs that have
// no caption. A text of many lines is read by scrolling it, so it counts, read only or not.
bool TakesTheUser(QWidget& window, QWidget& control)
{
    // A control that hands its focus on (a tab widget to its bar) is what it hands it to.
    QWidget& w = control.focusProxy() ? *control.focusProxy() : control;
    if (!w.isVisibleTo(&window) || !w.isEnabled() || !(w.focusPolicy() & Qt::TabFocus))
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(&w))
        return !line->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&w))
        return !spin->isReadOnly();
    if (auto* tabs = qobject_cast<QTabBar*>(&w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && !tabs->tabText(i).isEmpty())
                return true;
        return false;
    }
    return true;
}

// A window opens with the focus where the user can act: the control it chose, or else the first
// such control in its tab order.
void FocusWhereTheUserActs(QWidget& window)
{
    if (QWidget* chosen = window.focusWidget(); chosen && TakesTheUser(window, *chosen))
        return;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (window.isAncestorOf(w) && TakesTheUser(window, *w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

}  // namespace

QMargins WindowFrameMargins(const QWidget& window)
{
    const QMargins frame = PlatformFrame(window);
    return TitledFrame(frame) ? frame : kNominalWindowFrame;
}

void SetOuterSize(QWidget& window, QSize outer, OuterSizing sizing)
{
    const QMargins frame = WindowFrameMargins(window);
    ApplyOuterSize(window, outer, sizing, frame);
    delete window.findChild<QObject*>(QLatin1String(OuterSizeAtShow::kName), Qt::FindDirectChildrenOnly);
    new OuterSizeAtShow(window, outer, sizing, frame);
}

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
    FocusWhereTheUserActs(*child);
    return sub;
}

}  // namespace kel

#include "QtHeldButton.h"

#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace kel {

HeldButton::HeldButton(QAbstractButton& button, std::function<bool(Qt::MouseButton)> press, std::function<void()> end)
    : QObject(&button), button_(button), press_(std::move(press)), end_(std::move(end)),
      // Kept for the button's life: a watch must not end inside its own call.
      boxes_(std::make_unique<ModalBoxWatch>([this] { takenAway(); }))
{
    button_.installEventFilter(this);
}

HeldButton::~HeldButton()
{
    stopWatching();
}

bool HeldButton::isButtonOrInside(const QObject* object) const
{
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && (w == &button_ || button_.isAncestorOf(w));
}

void HeldButton::pressed(Qt::MouseButton mouseButton)
{
    // A second mouse button pressed while one holds starts nothing more.
    if (held_)
        return;
    const std::uint64_t boxes = ModalBoxesShown();
    const QPointer<HeldButton> self(this);
    const bool holds = press_ && press_(mouseButton);
    if (!self || !holds)
        return;
    held_ = true;
    // A box came up inside the press: it took the release on screen.
    if (ModalBoxesShown() != boxes) {
        takenAway();
        return;
    }
    watch();
}

void HeldButton::released()
{
    if (!held_)
        return;
    held_ = false;
    stopWatching();
    if (end_)
        end_();
}

void HeldButton::takenAway()
{
    if (!held_)
        return;
    held_ = false;
    stopWatching();
    if (button_.isDown())
        button_.setDown(false);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (end_)
                end_();
        },
        Qt::QueuedConnection);
}

void HeldButton::watch()
{
    window_ = button_.window();
    handle_ = window_ ? window_->windowHandle() : nullptr;
    if (window_)
        window_->installEventFilter(this);
    if (handle_)
        handle_->installEventFilter(this);
    qApp->installEventFilter(this);
    connections_.push_back(connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (!handle_ || now != handle_)
            takenAway();
    }));
    connections_.push_back(
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
            if (now != Qt::ApplicationActive)
                takenAway();
        }));
}

void HeldButton::stopWatching()
{
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    if (qApp)
        qApp->removeEventFilter(this);
    if (window_)
        window_->removeEventFilter(this);
    if (handle_)
        handle_->removeEventFilter(this);
    window_ = nullptr;
    handle_ = nullptr;
}

bool HeldButton::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &button_) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A disabled button's filter still sees the press: it is no press of the button.
            if (button_.isEnabled())
                pressed(static_cast<QMouseEvent*>(event)->button());
            return false;
        case QEvent::MouseButtonRelease: released(); return false;
        case QEvent::Hide: takenAway(); return false;
        case QEvent::EnabledChange:
            if (!button_.isEnabled())
                takenAway();
            return false;
        default: break;
        }
    }
    if (!held_)
        return false;
    switch (type) {
    case QEvent::Expose:
        // Unmapped, or moved to another desktop: the window shows nothing any more.
        if (watched == handle_ && !handle_->isExposed())
            takenAway();
        break;
    case QEvent::Hide:
        if (watched == handle_ || watched == window_)
            takenAway();
        break;
    case QEvent::WindowBlocked:
        if (watched == handle_ || watched == window_)
            takenAway();
        break;
    case QEvent::WindowStateChange:
        if (watched == window_ && window_->isMinimized())
            takenAway();
        break;
    case QEvent::Show:
        // A modal window or a popup takes the pointer, and with it the release.
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && w->isWindow() && (w->isModal() || w->windowType() == Qt::Popup))
            takenAway();
        break;
    case QEvent::MouseButtonRelease:
        // The release went elsewhere: the press that held here is over.
        if (!isButtonOrInside(watched) && watched != handle_ && watched != window_)
            takenAway();
        break;
    default: break;
    }
    return false;
}

}  // namespace kel

#include "QtPassiveWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kel {

namespace {

class GiveActivationBack : public QObject {
public:
    explicit GiveActivationBack(QWidget& window) : QObject(&window), window_(window)
    {
        // The window to give the activation back to is the one active last before this one was
        // activated, not the one active at its show: a dialog the user opened meanwhile keeps it.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
            if (QWidget* active = QApplication::activeWindow(); active && active != &window_)
                before_ = active;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::Show) {
            // The show event comes before the platform's activation of the window.
            if (QWidget* active = QApplication::activeWindow(); active != &window_)
                before_ = active;
        } else if (event->type() == QEvent::WindowActivate) {
            // An activation that arrives after the window was hidden again is stale: giving it
            // back would take the keyboard from a window opened since.
            if (window_.isVisible() && before_ && before_->isVisible())
                before_->activateWindow();
        }
        return false;
    }

private:
    QWidget& window_;
    QPointer<QWidget> before_;
};

}  // namespace

void ShowWithoutTakingFocus(QWidget& window)
{
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window.installEventFilter(new GiveActivationBack(window));
}

}  // namespace kel

#include "QtPassiveWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kel {

namespace {

class GiveActivationBack : public QObject {
public:
    explicit GiveActivationBack(QWidget& window) : QObject(&window), window_(window) {}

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
            if (before_ && before_->isVisible())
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

#pragma once
// A button that runs a motor only while it is held (a jog arrow). A mouse press may start the
// motor; the end of that press stops it, however the press ends:
//
// - its release on the button;
// - anything that takes the press away before a release can reach the button: the button's window
//   or the whole program hidden, minimised, unmapped or moved to another desktop, another window
//   or program activated, a box or a popup coming up (it takes the pointer and so the release), the
//   release reaching another window, the button hidden or disabled.
//
// A press taken away ends at the event loop's next turn, not inside the hide or the box that took
// it (the window may be on its way out there), and the button comes up at once. A release that
// still reaches the button afterwards ends nothing more: each press that holds ends exactly once.
// A box that comes up inside the press itself (the field being left asked a question) has taken
// the release too: a press that started the motor all the same ends at once.
//
//   new HeldButton(*arrow, [this](Qt::MouseButton b) { return startJog(b); }, [this] { stopJog(); });
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QWindow;

namespace kel {

class ModalBoxWatch;

class HeldButton : public QObject {
    Q_OBJECT

public:
    // `press` runs on a mouse press of the enabled button and says whether the press now holds
    // (its end is owed); `end` runs once for every press that held. The object is the button's
    // child and goes with it.
    HeldButton(QAbstractButton& button, std::function<bool(Qt::MouseButton)> press, std::function<void()> end);
    ~HeldButton() override;

    bool held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed(Qt::MouseButton mouseButton);
    void released();
    // The press ended without its release reaching the button.
    void takenAway();
    void watch();
    void stopWatching();
    bool isButtonOrInside(const QObject* object) const;

    QAbstractButton& button_;
    std::function<bool(Qt::MouseButton)> press_;
    std::function<void()> end_;
    bool held_ = false;
    std::unique_ptr<ModalBoxWatch> boxes_;
    // What the press is watched through while it holds.
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace kel

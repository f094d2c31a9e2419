#pragma once
// The base of the child windows of the main window's MDI area.
//
// - Open flag: the window counts as open from its first show (or markOpen) until it closes or is
//   destroyed; setOpenFlag mirrors that into the program's flag (AxisWindowOpen and the like). A
//   window that is created and never shown leaves the flag alone.
// - Position: the window opens where ShowChildWindow (WindowPlacement.h) places it, every time;
//   where it stood when it last closed is not kept.
// - Close box: acts as the window's Cancel: it calls cancelWindow(), which the
//   window overrides; the window closes only when that ends in closeWindow(). OK, Cancel and the
//   window's other ways out close it with closeWindow().
// - A close asked while the window's own exchange waits (marked with an OwnExchange of the
//   window, Wait.h) runs the window's Cancel or OK at once, so a stop is asked for at once (and
//   kept by the link's pending stops while the link is busy), but the window closes only when that
//   exchange has ended and its caller is back in its event loop: code that waits never returns
//   into a destroyed window. Another window's exchange holds nothing: the window closes at once.
// - From the moment its close goes ahead the window lets go: it takes no more clicks or keys,
//   and withdrawRequests() drops what it still waits to do (deferred codes, a Run or Send waiting
//   for the link); requests that run later check takesRequests(). Then stopOnClose() sends the
//   stop of a motor the window may leave running, while the port is still there.
// - Focus: a window shown with nothing in it focused gives the focus to its first field or button
//   that takes it, skipping those still disabled, so its keys act on it from the start. The
//   program's restore shows it again without that: the window the user was in keeps the keys.
// - Mnemonics: while the focus is inside the window, Alt+letter goes to the
//   window's own "&" captions first (buttons, check boxes, option buttons, tabs, labels and
//   frames), and to the main window's menu bar only when the window has no such letter. A button
//   is pressed, a tab selected, a label or frame moves the focus to its field; when two captions
//   share the letter, each press moves the focus to the next of them instead.
// - Ctrl+F4 closes the window as its close box does, wherever the focus is inside it; Escape
//   presses its Close or Cancel button.
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace kel {

class MdiChildWindow : public QWidget {
    Q_OBJECT

public:
    explicit MdiChildWindow(const QString& key, QWidget* parent = nullptr);
    ~MdiChildWindow() override;

    const QString& windowKey() const { return key_; }
    bool isOpen() const { return open_; }
    // A close was asked during the window's own exchange and waits for it to end.
    bool closePending() const { return closePending_; }
    // Its close was asked and goes ahead (now or when its exchange ends).
    bool closing() const { return closePending_ || closeGoing_; }
    // Open, and no close asked: a request the window left waiting may still run.
    bool takesRequests() const { return open_ && !closePending_ && !closeGoing_; }
    void setOpenFlag(std::function<void(bool open)> flag) { flag_ = std::move(flag); }

    // Closes the window (its MDI frame when it has one) without running Cancel.
    void closeWindow();
    // The MDI frame around the window, or the window itself outside an MDI area.
    QWidget* frame();

    // Alt+letter inside the window: true when one of its captions has the letter (and was acted
    // on). The router that every child window shares calls this.
    bool activateMnemonic(QChar letter);
    // Ctrl+F4 closes the window as its close box does; Escape presses its Close or Cancel button
    // and does nothing in a window without one. True when the key was taken.
    bool closeByKey(const QKeyEvent& key);

protected:
    // The close box. The default is to close; a window with a Cancel button does what that does.
    virtual void cancelWindow();
    // The close goes ahead (at once or when the window's exchange ends): the window withdraws what
    // it still waits to do. A stop of a motor is never withdrawn.
    virtual void withdrawRequests() {}
    // The close goes ahead: the stop of a motor the window may have left running.
    virtual void stopOnClose() {}
    // withdrawRequests() and stopOnClose() once, for the close and the destructor alike.
    void withdrawRequestsOnce()
    {
        if (withdrawn_)
            return;
        withdrawn_ = true;
        withdrawRequests();
        stopOnClose();
    }
    void markOpen();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setOpen(bool open);
    void takeFocusIfNone();

    QString key_;
    bool open_ = false;
    bool shownOnce_ = false;
    bool closing_ = false;     // closeWindow is closing the window
    bool inCloseBox_ = false;  // cancelWindow runs for the close box
    bool closeAccepted_ = false;
    bool closePending_ = false;
    bool closeGoing_ = false;  // the close was accepted; the window goes with the next turn
    bool withdrawn_ = false;
    std::function<void(bool)> flag_;
};

}  // namespace kel

#include "MdiChildWindow.h"

#include "QtButtonPresses.h"
#include "TabWidgetPages.h"
#include "Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <vector>

namespace kel {

namespace {

// The letter after a single "&" ("&&" is a plain ampersand).
QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// The letter of Alt+letter (Shift aside), or nothing for any other key.
QChar MnemonicKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::AltModifier)
        return {};
    const int k = key.key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return QChar(k);
    if (!key.text().isEmpty() && key.text()[0].isLetterOrNumber())
        return key.text()[0].toUpper();
    return {};
}

// Ctrl+F4 and Escape: the keys that close a child window.
bool IsCloseKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_F4 && mods == Qt::ControlModifier)
        || (key.key() == Qt::Key_Escape && mods == Qt::NoModifier);
}

// The window's Close or Cancel button, as Escape presses it.
QAbstractButton* EscapeButtonOf(QWidget& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        QString caption = button->text();
        caption.remove(u'&');
        if ((caption == QLatin1String("Close") || caption == QLatin1String("Cancel")) && button->isVisible())
            return button;
    }
    return nullptr;
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

MdiChildWindow* ChildWindowOf(QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    while (w) {
        if (auto* child = qobject_cast<MdiChildWindow*>(w))
            return child;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return qobject_cast<MdiChildWindow*>(sub->widget());
        if (w->isWindow())
            return nullptr;
        w = w->parentWidget();
    }
    return nullptr;
}

// The main window's menu bar takes an Alt let go with no other key seen since it went down as a
// lone Alt tap, and takes the keyboard for its menus. The letter's own key press reaches the menu
// bar only after the letter's action, and an action that waits for a unit lets the user let go
// of Alt meanwhile: a letter the child window looks at is told as a shortcut before its action runs.
void TellLetterTaken(const QKeyEvent& key)
{
    QObject nobody;
    QShortcutEvent taken(QKeySequence(key.keyCombination()), 0);
    QCoreApplication::sendEvent(&nobody, &taken);
}

// Shared by every child window: sees Alt+letter before the shortcuts of the main window do.
class MnemonicRouter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsInput(event->type())) {
            // A window whose close was asked takes nothing more from the user.
            if (MdiChildWindow* child = ChildWindowOf(watched); child && child->closing())
                return true;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QChar letter = MnemonicKey(*key);
            MdiChildWindow* child = letter.isNull() && !IsCloseKey(*key) ? nullptr : ChildWindowOf(watched);
            if (!child)
                return false;
            if (!letter.isNull())
                TellLetterTaken(*key);
            if (letter.isNull() ? !child->closeByKey(*key) : !child->activateMnemonic(letter))
                return false;
            // Taken here: the key press that follows must not reach the focused field as typing.
            key->accept();
            swallow_ = key->key();
            return true;
        }
        if (event->type() == QEvent::KeyPress && swallow_ != 0) {
            const bool same = static_cast<QKeyEvent*>(event)->key() == swallow_;
            swallow_ = 0;
            return same;
        }
        return false;
    }

private:
    int swallow_ = 0;
};

void InstallMnemonicRouter()
{
    static QPointer<MnemonicRouter> router;
    if (router || !qApp)
        return;
    router = new MnemonicRouter(qApp);
    qApp->installEventFilter(router);
}

bool CanTakeFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// One caption with the letter, and what it acts on.
struct Caption {
    QWidget* target = nullptr;          // takes the focus
    QAbstractButton* button = nullptr;  // pressed when the letter is its alone
    QTabWidget* tabs = nullptr;         // a tab: selected
    int tab = -1;
};

}  // namespace

MdiChildWindow::MdiChildWindow(const QString& key, QWidget* parent) : QWidget(parent), key_(key)
{
    InstallMnemonicRouter();
}

MdiChildWindow::~MdiChildWindow()
{
    setOpen(false);
}

void MdiChildWindow::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    if (flag_)
        flag_(open);
}

void MdiChildWindow::markOpen()
{
    setOpen(true);
}

QWidget* MdiChildWindow::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void MdiChildWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restore of the program shows every window again; it is not an opening. A window behind
    // the active one that took the focus then would come forward and take the user's keys.
    if (event->spontaneous())
        return;
    closeGoing_ = false;
    takeFocusIfNone();
    if (shownOnce_)
        return;
    shownOnce_ = true;
    markOpen();
}

void MdiChildWindow::takeFocusIfNone()
{
    if (QWidget* focus = focusWidget(); focus && isAncestorOf(focus))
        return;
    // Qt would try the first widget that takes focus and give up when it is still disabled.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void MdiChildWindow::cancelWindow()
{
    closeWindow();
}

void MdiChildWindow::closeWindow()
{
    if (inCloseBox_) {
        // Cancel of the close box ends here: the close under way goes ahead.
        closeAccepted_ = true;
        return;
    }
    closing_ = true;
    QPointer<MdiChildWindow> self(this);
    frame()->close();
    if (self)
        closing_ = false;
}

void MdiChildWindow::closeEvent(QCloseEvent* event)
{
    // Its Cancel ran when the close was first asked; the close already waits for the waits.
    if (closePending_) {
        event->ignore();
        return;
    }
    if (!closing_) {
        inCloseBox_ = true;
        closeAccepted_ = false;
        QPointer<MdiChildWindow> self(this);
        cancelWindow();
        if (!self)
            return;
        inCloseBox_ = false;
        if (!closeAccepted_) {
            event->ignore();
            return;
        }
    }
    QPointer<MdiChildWindow> self(this);
    withdrawRequestsOnce();
    if (!self)
        return;
    if (HoldUntilWaitsEnd(this, closePending_, [this] { closeWindow(); })) {
        event->ignore();
        return;
    }
    closeGoing_ = true;
    // Closed, it is deleted with the next turn of the event loop: a timer of its own must not start
    // an exchange that the deletion would then cut short from inside its wait.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    setOpen(false);
    event->accept();
}

bool MdiChildWindow::closeByKey(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_F4) {
        // As the close box: the window's Cancel decides.
        frame()->close();
        return true;
    }
    QAbstractButton* button = EscapeButtonOf(*this);
    if (!button)
        return false;
    // As a click that leaves the field being typed alone: the window is being left, and a
    // disabled Close or Cancel (a test running) keeps it open, as it does for a click.
    if (button->isEnabled())
        button->click();
    return true;
}

bool MdiChildWindow::activateMnemonic(QChar letter)
{
    // The focus chain gives the tab order, in which shared letters take turns.
    std::vector<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w))
            chain.push_back(w);
    const auto fieldAfter = [&](QWidget* w) -> QWidget* {
        bool after = false;
        for (QWidget* c : chain) {
            if (after && CanTakeFocus(c))
                return c;
            after = after || c == w;
        }
        return nullptr;
    };

    std::vector<Caption> captions;
    for (QWidget* w : chain) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (MnemonicOf(button->text()) == letter)
                captions.push_back({button, button});
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (MnemonicOf(label->text()) != letter)
                continue;
            QWidget* buddy = label->buddy();
            QWidget* target = CanTakeFocus(buddy) ? buddy : fieldAfter(label);
            if (target)
                captions.push_back({target});
        } else if (auto* frameBox = qobject_cast<QGroupBox*>(w)) {
            if (MnemonicOf(frameBox->title()) != letter)
                continue;
            if (QWidget* target = fieldAfter(frameBox); target && frameBox->isAncestorOf(target))
                captions.push_back({target});
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i) && MnemonicOf(tabs->tabText(i)) == letter)
                    captions.push_back({tabs->tabBar(), nullptr, tabs, i});
        }
    }
    if (captions.empty())
        return false;

    const auto selectTab = [](const Caption& c) {
        if (TabWidgetPages* pages = TabWidgetPages::of(*c.tabs))
            pages->selectPage(c.tab);
        else
            c.tabs->setCurrentIndex(c.tab);
    };

    if (captions.size() == 1) {
        const Caption& c = captions.front();
        if (c.tabs) {
            selectTab(c);
        } else if (c.button) {
            // Leaving the field may keep the user there, close the window or disable the button.
            PressFromKeyboard(*c.button);
        } else {
            c.target->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }

    QWidget* focus = QApplication::focusWidget();
    size_t next = 0;
    for (size_t i = 0; i < captions.size(); ++i) {
        const Caption& c = captions[i];
        const bool holds = c.tabs ? focus == c.target && c.tabs->currentIndex() == c.tab : focus == c.target;
        if (holds) {
            next = (i + 1) % captions.size();
            break;
        }
    }
    const Caption& c = captions[next];
    if (c.tabs)
        selectTab(c);
    c.target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

}  // namespace kel

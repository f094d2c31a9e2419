#include "QtButtonPresses.h"

#include "FieldLeave.h"
#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace kel {

namespace {

QHash<const QObject*, std::function<bool()>>& MotorStarts()
{
    static QHash<const QObject*, std::function<bool()>> starts;
    return starts;
}

// A button that starts a motor when pressed now.
bool StartsNow(const QAbstractButton& button)
{
    const auto it = MotorStarts().constFind(&button);
    return it != MotorStarts().constEnd() && (!*it || (*it)());
}

// The button a dialog's Enter clicks, found as QDialog finds it.
QPushButton* DefaultButtonOf(const QDialog& dialog)
{
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b->isDefault() && b->isVisible())
            return b;
    return nullptr;
}

// The window part a click's focus search stops in: a child window of the work area, or a window.
const QWidget* FocusScope(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w))
            return w;
    return nullptr;
}

// A click on a button that takes no focus from a click still moves the focus to the nearest
// ancestor that takes one (a child window's frame does), and the field being edited is left. A
// stop button therefore names the widget that has the focus in its own window part as its focus
// proxy: Qt's search then finds the focus already there and moves nothing. Tab skips a widget
// with a focus proxy, so a Tab about to move the focus takes the proxies off first; the focus
// change that follows puts them back.
class StopButtons : public QObject {
public:
    static StopButtons& instance()
    {
        static QPointer<StopButtons> buttons;
        if (!buttons) {
            buttons = new StopButtons(qApp);
            connect(qApp, &QApplication::focusChanged, buttons.data(),
                    [](QWidget*, QWidget* now) { buttons->follow(now); });
        }
        return *buttons;
    }

    void add(QAbstractButton& button)
    {
        if (!buttons_.contains(&button))
            buttons_.push_back(&button);
        follow(button, QApplication::focusWidget());
    }
    void remove(QAbstractButton& button) { buttons_.removeAll(&button); }
    bool holds(const QAbstractButton& button) const
    {
        return std::any_of(buttons_.begin(), buttons_.end(),
                           [&button](const QPointer<QAbstractButton>& b) { return b == &button; });
    }

    // Tab or Backtab pressed in `from`: the stop buttons of its window part become tab stops.
    void beforeTab(QWidget& from)
    {
        const QWidget* scope = FocusScope(&from);
        bool freed = false;
        for (const QPointer<QAbstractButton>& b : buttons_) {
            if (b && b->focusProxy() && FocusScope(b) == scope) {
                b->setFocusProxy(nullptr);
                freed = true;
            }
        }
        // A Tab the widget keeps for itself moves no focus: the proxies come back anyway.
        if (freed)
            QTimer::singleShot(0, this, [this] { follow(QApplication::focusWidget()); });
    }

private:
    using QObject::QObject;

    void follow(QWidget* now)
    {
        buttons_.removeAll(nullptr);
        const QList<QPointer<QAbstractButton>> buttons = buttons_;  // a proxy change may move the focus
        for (const QPointer<QAbstractButton>& b : buttons)
            if (b)
                follow(*b, now);
    }

    static void follow(QAbstractButton& button, QWidget* now)
    {
        // The child window's frame holds the focus only on its way to a field, as a Tab wraps
        // round: a proxy then would take the stop out of that Tab's search.
        const QWidget* scope = FocusScope(&button);
        QWidget* proxy = now && now != &button && now != scope && FocusScope(now) == scope ? now : nullptr;
        if (button.focusProxy() != proxy)
            button.setFocusProxy(proxy);
    }

    QList<QPointer<QAbstractButton>> buttons_;
};

// The text a line edit had when the user entered it, kept on the field itself.
constexpr char kEnteredText[] = "kelEnteredText";

// The menu bar or one of its menus: the user is choosing a command there, not typing.
bool IsMenu(const QWidget& widget)
{
    return qobject_cast<const QMenuBar*>(&widget) || qobject_cast<const QMenu*>(&widget);
}

// Fields whose focus went away without leaving them (another window or program took the
// activation, a popup or the menu bar opened): still being typed into, their rule not yet run.
QList<QPointer<QWidget>>& HeldFields()
{
    static QList<QPointer<QWidget>> held;
    return held;
}

void FollowFieldFocus(QWidget& widget, const QFocusEvent& focus)
{
    QList<QPointer<QWidget>>& held = HeldFields();
    held.removeAll(nullptr);
    held.removeAll(&widget);
    if (!LeavesField(focus.reason())) {
        // The menu bar hands the focus back as it closes: it is no field waiting for its rule.
        if (focus.type() == QEvent::FocusOut && !IsMenu(widget))
            held.push_back(&widget);
        return;
    }
    if (focus.type() == QEvent::FocusIn)
        if (auto* line = qobject_cast<QLineEdit*>(&widget))
            line->setProperty(kEnteredText, line->text());
}

class PressRules : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isModal())
                CountModalBox();
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWidgetType())
                FollowFieldFocus(*w, *static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::FocusAboutToChange:
            // The focus leaves a field for a mouse press: the press reaches its widget afterwards.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                if (auto* w = qobject_cast<QWidget*>(watched))
                    mark(w->window());
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return pressArrives(watched, *static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease: releaseArrives(watched); return false;
        case QEvent::Wheel:
            if (auto* w = qobject_cast<QWidget*>(watched))
                takeMark(w->window());
            return false;
        case QEvent::Shortcut: return shortcutArrives(watched, *static_cast<QShortcutEvent*>(event));
        case QEvent::KeyPress:
            tabArrives(watched, *static_cast<QKeyEvent*>(event));
            return enterArrives(watched, *static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    // The boxes counted when a mouse press moved the focus out of a window's field.
    struct Mark {
        QPointer<QWidget> window;
        std::uint64_t boxes = 0;
    };

    void mark(QWidget* window)
    {
        constexpr std::size_t kKept = 16;  // presses nest only through boxes; more are stale
        if (marks_.size() >= kKept)
            marks_.erase(marks_.begin());
        marks_.push_back({window, ModalBoxesShown()});
    }

    // The latest mark of the window, dropped with every later one: a press inside a box that a
    // leave rule showed belongs to the box's window and leaves the outer press its own mark.
    std::optional<std::uint64_t> takeMark(const QWidget* window)
    {
        for (std::size_t i = marks_.size(); i-- > 0;) {
            if (marks_[i].window != window)
                continue;
            const std::uint64_t boxes = marks_[i].boxes;
            marks_.erase(marks_.begin() + static_cast<std::ptrdiff_t>(i), marks_.end());
            return boxes;
        }
        return std::nullopt;
    }

    bool pressArrives(QObject* watched, const QMouseEvent& press)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        const std::optional<std::uint64_t> before = takeMark(w->window());
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button || press.button() != Qt::LeftButton || !StartsNow(*button))
            return false;
        const std::uint64_t boxes = before.value_or(ModalBoxesShown());
        if (boxes != ModalBoxesShown())
            return true;  // a box came up while the focus moved: this press starts nothing
        held_ = button;
        heldBoxes_ = boxes;
        return false;
    }

    void releaseArrives(QObject* watched)
    {
        if (auto* w = qobject_cast<QWidget*>(watched))
            takeMark(w->window());
        if (!held_ || watched != held_)
            return;
        const QPointer<QAbstractButton> button = held_;
        held_ = nullptr;
        if (ModalBoxesShown() == heldBoxes_ || !button->isDown())
            return;
        // As if the pointer had left the button first: it comes up with its released signal, and
        // the release then passes without a click.
        const QPointF away(-1, -1);
        QMouseEvent move(QEvent::MouseMove, away, button->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        if (button && button->isDown())
            button->setDown(false);
    }

    bool shortcutArrives(QObject* watched, const QShortcutEvent& shortcut)
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // An ambiguous letter only moves the focus, which Qt does as a click would.
        if (!button || shortcut.isAmbiguous())
            return false;
        PressFromKeyboard(*button);
        return true;
    }

    static void tabArrives(QObject* watched, const QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab)
            return;
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return;
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->hasFocus())
            StopButtons::instance().beforeTab(*w);
    }

    bool enterArrives(QObject* watched, const QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        if (key.modifiers() != Qt::NoModifier
            && !((key.modifiers() & Qt::KeypadModifier) && key.key() == Qt::Key_Enter))
            return false;
        // The focused button itself, whether or not it is a default one and whatever its window; a
        // tool button (a large picture button) is pressed so too, an option or a check box is not.
        auto* focused = qobject_cast<QAbstractButton*>(watched);
        if (focused && !qobject_cast<QPushButton*>(focused) && !qobject_cast<QToolButton*>(focused))
            focused = nullptr;
        if (focused && focused->hasFocus()) {
            if (!focused->isEnabled())
                return false;
            // Held down, Enter would start and stop a toggle over and over.
            if (!key.isAutoRepeat())
                focused->click();
            return true;
        }
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || qobject_cast<QAbstractButton*>(dialog->focusWidget()))
            return false;
        QPushButton* button = DefaultButtonOf(*dialog);
        if (!button || !button->isEnabled())
            return false;
        PressFromKeyboard(*button);
        return true;
    }

    std::vector<Mark> marks_;
    QPointer<QAbstractButton> held_;
    std::uint64_t heldBoxes_ = 0;
};

}  // namespace

void InstallButtonPressRules()
{
    static QPointer<PressRules> rules;
    if (rules || !qApp)
        return;
    rules = new PressRules(qApp);
    qApp->installEventFilter(rules);
}

bool TakeFocusForPress(QAbstractButton& button)
{
    if (!button.isVisible() || !button.isEnabled())
        return false;
    if (button.focusPolicy() == Qt::NoFocus || StopButtons::instance().holds(button))
        return true;
    const QPointer<QAbstractButton> b(&button);
    if (button.window()->focusWidget() != &button)
        button.setFocus(Qt::ShortcutFocusReason);
    // The window's own focus, not the application's: a box shown by the leave rule may still
    // hold the activation when it has just closed.
    return b && b->isVisible() && b->isEnabled() && b->window()->focusWidget() == b;
}

bool PressFromKeyboard(QAbstractButton& button)
{
    // The field the user was in; a button is none.
    QPointer<QWidget> field = button.window()->focusWidget();
    if (field == &button || qobject_cast<QAbstractButton*>(field.data()))
        field = nullptr;
    const QPointer<QAbstractButton> b(&button);
    if (!TakeFocusForPress(button) || !b)
        return false;
    // A button disabled while it holds the focus passes it on down the tab chain, maybe through
    // other buttons disabled with it; that is no place the action chose, so the focus still goes
    // back to the field.
    QPointer<QWidget> passedTo;
    const QMetaObject::Connection follow =
        QObject::connect(qApp, &QApplication::focusChanged, b, [b, &passedTo](QWidget* old, QWidget* now) {
            const bool passing = old && (old == b || old == passedTo) && !old->isEnabled();
            if (passing)
                passedTo = now;
        });
    b->click();
    QObject::disconnect(follow);
    if (!b || !field || !field->isVisible() || !field->isEnabled() || field->window() != b->window())
        return true;
    QWidget* now = b->window()->focusWidget();
    const bool onButton = b->isVisible() && now == b;
    const bool passedOn = passedTo && now == passedTo;
    if (onButton || passedOn)
        field->setFocus(Qt::OtherFocusReason);
    return true;
}

namespace {

QString FieldText(const QWidget& field)
{
    const auto* line = qobject_cast<const QLineEdit*>(&field);
    return line ? line->text() : QString();
}

// A value refused by its rule: a box came up, and the field shows again what it held when the
// user entered it, in place of what was typed ("No" to a correction, a refusal's message).
bool Refused(const QWidget* field, const QString& typed, std::uint64_t boxesBefore)
{
    if (!field || ModalBoxesShown() == boxesBefore)
        return false;
    const QVariant entered = field->property(kEnteredText);
    return entered.isValid() && typed != entered.toString() && FieldText(*field) == entered.toString();
}

// The field as the focus leaves it for a command. False when the value was refused or the rule
// kept the user in the field.
bool TakeField(QWidget& widget)
{
    const QPointer<QWidget> field(&widget);
    const QString typed = FieldText(widget);
    const std::uint64_t boxes = ModalBoxesShown();
    if (widget.hasFocus()) {
        widget.clearFocus();
        if (!field)
            return true;
        // The rule put the focus back: the value was refused, or the user chose to stay.
        if (field->hasFocus() || field->window()->focusWidget() == field)
            return false;
        const bool refused = Refused(field, typed, boxes);
        if (field->isVisible() && field->isEnabled() && !QApplication::focusWidget())
            field->setFocus(Qt::OtherFocusReason);
        return !refused;
    }
    // Another window or program has the activation: the rule runs as a click elsewhere would
    // make it run, and the field stays its window's focus for when the user comes back.
    HeldFields().removeAll(field);
    widget.clearFocus();
    QFocusEvent leave(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&widget, &leave);
    if (!field)
        return true;
    const bool stayed = field->window()->focusWidget() == field;
    if (stayed || Refused(field, typed, boxes))
        return false;
    if (field->isVisible() && field->isEnabled()) {
        field->setFocus(Qt::OtherFocusReason);
        // No focus event comes while the window is inactive: the taken value is the new start.
        field->setProperty(kEnteredText, FieldText(*field));
    }
    return true;
}

}  // namespace

bool TakeFocusedField()
{
    // The field being typed into, then every field left waiting in another window: whichever
    // program or window is active, each window's typed value counts.
    std::vector<QPointer<QWidget>> fields;
    QWidget* focused = QApplication::focusWidget();
    if (focused && !IsMenu(*focused))
        fields.emplace_back(focused);
    HeldFields().removeAll(nullptr);
    for (const QPointer<QWidget>& held : HeldFields())
        if (held != focused && held->isVisible())
            fields.emplace_back(held);
    for (const QPointer<QWidget>& field : fields)
        if (field && !TakeField(*field))
            return false;
    return true;
}

void StopsMotor(QAbstractButton& button, bool stops)
{
    StopButtons& all = StopButtons::instance();
    if (!stops) {
        all.remove(button);
        if (button.focusProxy())
            button.setFocusProxy(nullptr);
        button.setFocusPolicy(Qt::StrongFocus);
        return;
    }
    // Reached by Tab, so a keyboard user can stop the motor; never focused by a click.
    button.setFocusPolicy(Qt::TabFocus);
    all.add(button);
}

void StartsMotor(QAbstractButton& button, std::function<bool()> starting)
{
    const QObject* key = &button;
    MotorStarts().insert(key, std::move(starting));
    QObject::connect(&button, &QObject::destroyed, [key] { MotorStarts().remove(key); });
}

}  // namespace kel

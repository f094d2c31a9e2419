#include "ChoiceWidgets.h"
#include "FieldLeave.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <utility>

namespace kel {

namespace {

int g_running = 0;

}  // namespace

void RuleRunning::run(const std::function<void()>& rule)
{
    if (!rule || now())
        return;
    const RuleRunning mark;
    rule();
}

RuleRunning::RuleRunning()
{
    ++g_running;
}

RuleRunning::~RuleRunning()
{
    --g_running;
}

bool RuleRunning::now()
{
    return g_running > 0;
}

// Tells a pick that changes the entry from one that does not. The entry shown when the user
// starts to act on the list (a press, a key, the wheel, its drop-down opening) is the one
// chosen: code may have moved the index meanwhile with the signals blocked.
class ListPicks : public QObject {
public:
    static ListPicks* On(QComboBox& box)
    {
        // Found by name: the class has no meta-object of its own to be found by.
        if (QObject* existing = box.findChild<QObject*>(kName(), Qt::FindDirectChildrenOnly))
            return static_cast<ListPicks*>(existing);
        return new ListPicks(box);
    }

    std::function<void()> handler;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::Show: before_ = Chosen(box_); break;
        default: break;
        }
        return false;
    }

private:
    static QString kName() { return QStringLiteral("kelListPicks"); }

    // An editable list whose text code has set to something else shows no entry chosen.
    static int Chosen(const QComboBox& box)
    {
        const int index = box.currentIndex();
        if (index >= 0 && box.isEditable() && box.currentText() != box.itemText(index))
            return -1;
        return index;
    }

    explicit ListPicks(QComboBox& box) : QObject(&box), box_(box), before_(Chosen(box))
    {
        setObjectName(kName());
        box.installEventFilter(this);
        if (QWidget* popup = box.view()->parentWidget())
            popup->installEventFilter(this);
        connect(&box, &QComboBox::activated, this, [this](int index) {
            if (index == before_)
                return;
            before_ = index;
            if (handler)
                handler();
        });
    }

    QComboBox& box_;
    int before_;
};

EditableList::EditableList(QComboBox& box) : QObject(&box), box_(box)
{
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.setCompleter(nullptr);
    QLineEdit* line = box.lineEdit();
    // The list's own reading of the text on leaving or Enter would choose an entry whose text was
    // typed; what was typed is judged by the list's rules instead.
    disconnect(line, &QLineEdit::editingFinished, &box, nullptr);
    disconnect(line, &QLineEdit::returnPressed, &box, nullptr);
    connect(line, &QLineEdit::textEdited, this, [this] { typed(); });
    picks_ = ListPicks::On(box);
    picks_->handler = [this] { RuleRunning::run(onChosen); };
    box.installEventFilter(this);
}

EditableList* EditableList::Make(QComboBox& box)
{
    if (auto* existing = box.findChild<EditableList*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new EditableList(box);
}

void EditableList::typed()
{
    if (box_.currentIndex() < 0)
        return;
    // Clearing the index clears the text too: put the typed text back where the caret was. The
    // edit field's own change signal follows with the typed text.
    QLineEdit* line = box_.lineEdit();
    const QString text = line->text();
    const int caret = line->cursorPosition();
    const QSignalBlocker blockBox(&box_);
    const QSignalBlocker blockLine(line);
    box_.setCurrentIndex(-1);
    line->setText(text);
    line->setCursorPosition(caret);
}

bool EditableList::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (box_.view()->isVisible())
                break;  // the drop-down's own pick
            if (!onEnter)
                return false;
            RuleRunning::run(onEnter);
            return true;
        }
        if (acceptsKey && !key->text().isEmpty() && !acceptsKey(*key))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back from the drop-down, a message box or another window is no new entry.
        if (LeavesField(reason)) {
            enteredText_ = box_.currentText();
            enteredIndex_ = box_.currentIndex();
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the drop-down may take the focus more than once, not all of it with the popup's reason.
        if (LeavesField(reason) && box_.isVisible()
            && !box_.view()->isVisible()) {
            const bool passed = box_.currentText() == enteredText_ && box_.currentIndex() == enteredIndex_;
            RuleRunning::run(passed && onPassThrough ? onPassThrough : onLeave);
        }
        break;
    }
    default: break;
    }
    return false;
}

void OnListChosen(QComboBox& box, std::function<void()> handler)
{
    ListPicks::On(box)->handler = std::move(handler);
}

void OnOptionChosen(QAbstractButton& option, std::function<void()> handler)
{
    // A click (mouse, Space, arrow keys, mnemonic) turns the option on before it reports the
    // click; code that checks the option makes no click, and what it turned on is forgotten once
    // its events have run.
    auto turnedOn = std::make_shared<bool>(false);
    QObject::connect(&option, &QAbstractButton::toggled, &option, [&option, turnedOn](bool on) {
        *turnedOn = on;
        if (on)
            QTimer::singleShot(0, &option, [turnedOn] { *turnedOn = false; });
    });
    QObject::connect(&option, &QAbstractButton::clicked, &option,
                     [&option, turnedOn, handler = std::move(handler)](bool on) {
                         const bool chosen = *turnedOn;
                         *turnedOn = false;
                         if (!on) {
                             // Where the group would let a click unchoose the option, it stays chosen.
                             const QSignalBlocker block(&option);
                             option.setChecked(true);
                             return;
                         }
                         if (chosen && handler)
                             handler();
                     });
}

namespace {

// The options an arrow key moves among: the option's button group, or else the option buttons
// of its frame that are in no group.
QList<QRadioButton*> SetOf(const QRadioButton& option)
{
    QList<QRadioButton*> set;
    if (const QButtonGroup* group = option.group()) {
        for (QAbstractButton* b : group->buttons())
            if (auto* r = qobject_cast<QRadioButton*>(b))
                set << r;
    } else if (const QWidget* frame = option.parentWidget()) {
        for (QRadioButton* r : frame->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (!r->group())
                set << r;
    }
    return set;
}

QRect OnScreen(const QWidget& w)
{
    return {w.mapToGlobal(QPoint(0, 0)), w.size()};
}

// How far `d` lies the way an arrow key points.
int Ahead(const QPoint& d, int key)
{
    switch (key) {
    case Qt::Key_Down: return d.y();
    case Qt::Key_Up: return -d.y();
    case Qt::Key_Right: return d.x();
    default: return -d.x();
    }
}

// The option an arrow key moves to from `from`: of those whose centre lies that way, the nearest
// in the same column (Up, Down) or row (Left, Right), else the nearest of all; none at the end.
QRadioButton* OptionToward(const QRadioButton& from, int key)
{
    const QRect here = OnScreen(from);
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    QRadioButton* best = nullptr;
    qint64 bestScore = 0;
    for (QRadioButton* r : SetOf(from)) {
        // Not Tab's rule: Qt leaves only the option last focused in a set a Tab stop.
        if (r == &from || r->window() != from.window() || !r->isVisible() || !r->isEnabled()
            || r->focusPolicy() == Qt::NoFocus)
            continue;
        const QRect there = OnScreen(*r);
        const QPoint d = there.center() - here.center();
        const int ahead = Ahead(d, key);
        if (ahead <= 0)
            continue;
        const bool inLine = vertical ? there.left() <= here.right() && here.left() <= there.right()
                                     : there.top() <= here.bottom() && here.top() <= there.bottom();
        const qint64 score = inLine ? (qint64(ahead) << 16) + std::abs(vertical ? d.x() : d.y())
                                    : (qint64(1) << 40) + qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (!best || score < bestScore) {
            best = r;
            bestScore = score;
        }
    }
    return best;
}

// Qt chooses on an arrow key only in an exclusive set whose option left was chosen: a set that
// can show none chosen (exclusivity off, as several windows need) only moved the focus, or left
// the set as Tab does, and the user kept the old option without a word.
class OptionKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (!option || !option->hasFocus())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Left && k != Qt::Key_Right)
            return false;
        const QPointer<QRadioButton> to = OptionToward(*option, k);
        if (!to) {
            // Handled here, ignored: the key goes on to the frame and the window.
            key->ignore();
            return true;
        }
        // The focus first, as it moves on the desktop's own option sets: a handler that puts the
        // focus elsewhere keeps its word.
        to->setFocus(k == Qt::Key_Up || k == Qt::Key_Left ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        if (to && to->isVisible() && to->isEnabled() && !to->isChecked())
            to->click();
        return true;
    }
};

}  // namespace

void InstallOptionKeys()
{
    static QPointer<OptionKeys> keys;
    if (keys || !qApp)
        return;
    keys = new OptionKeys(qApp);
    qApp->installEventFilter(keys);
}

}  // namespace kel

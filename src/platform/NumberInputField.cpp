/*
 * Carries the value and text of the shared entry field. The constructor installs a key filter and
 * a textChanged hook; the value lives in value_, together with the text it came as. Values from
 * code arrive through hold() or holdStored(), and typed values through take() once commit()
 * accepts them; both paths end in show(). show() writes the text with settingText_ raised, so the
 * key filter lets it pass and the change does not count as typed. On a failed check, refuse()
 * emits invalidEntry, runs the handler and then puts the field back. Changes to the limits,
 * places, precision or pattern show the value again through setLimits and retake.
 */
#include "NumberInputField.h"
#include "FieldLeave.h"

#include "KeyFilterValidator.h"
#include "NumberEntry.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "Prompts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace kel {

NumberInputField::NumberInputField(bool integer, int decimals, double minimum, double maximum, QWidget* parent)
    : QLineEdit(parent), min_(minimum), max_(maximum), decimals_(integer ? 0 : decimals), isInteger_(integer)
{
    // The filter judges each edit against before_, the text as it stood before that edit.
    setValidator(new KeyFilterValidator([this](const QString& after) { return passesKeys(after); }, this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // before_ follows every change, so the next key check compares against the current text.
        // Any change that does not come from show() marks the text as typed and unchecked.
        before_ = text;
        if (!settingText_)
            unchecked_ = true;
        emit change();
    });
    // The field starts at the same value as NumberEntry: the value nearest zero within the limits.
    // It is held as a value from code with no text, so valueText() gives its general form.
    hold(normalized(min_ > 0 ? min_ : (max_ < 0 ? max_ : 0.0)), std::nullopt);
}

bool NumberInputField::passesKeys(const QString& after) const
{
    // Text written by show() skips the key rules, so a held value such as a stored item is never
    // cut by the typing filter.
    if (settingText_)
        return true;
    return PassesNumberKeys(before_, after, NumberKeysFor(min_, decimals_, typingLimit_));
}

NumberRules NumberInputField::rules() const
{
    return {.integer = isInteger_,
            .minimum = min_,
            .maximum = max_,
            .decimals = decimals_,
            .single = single_,
            .pattern = pattern_};
}

double NumberInputField::normalized(double value) const
{
    return NormalizedNumber(rules(), value);
}

QString NumberInputField::shown(double value) const
{
    return ShownNumber(rules(), value);
}

QString NumberInputField::widestValueText() const
{
    // The limits are the longest values. A limit past what a unit's 32-bit number holds stands
    // for no limit at all (3.3E+38 and the like): such a field needs room for that number.
    constexpr double kMostAUnitHolds = 2147483647.0;
    const QFontMetrics fm = fontMetrics();
    // Both limits are clamped to ±2147483647, and the wider one in pixels wins: for limits -5..100
    // that is "100", unless the minus sign makes "-5" wider in this font.
    const QString low = shown(qMax(min_, -kMostAUnitHolds));
    const QString high = shown(qMin(max_, kMostAUnitHolds));
    return fm.horizontalAdvance(low) > fm.horizontalAdvance(high) ? low : high;
}

QSize NumberInputField::minimumSizeHint() const
{
    const QSize least = QLineEdit::minimumSizeHint();
    ensurePolished();
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // The room QLineEdit draws its text in: its text margins, 2 pixels a side and the cursor.
    const QMargins margins = textMargins();
    // The 2 * 2 + 1 covers the 2-pixel margin on each side and 1 pixel for the cursor.
    const int text = fontMetrics().horizontalAdvance(widestValueText()) + margins.left() + margins.right() + 2 * 2 + 1;
    const QSize need = style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(text, least.height()), this);
    // The width never drops below QLineEdit's own minimum, and the height stays QLineEdit's.
    return {qMax(least.width(), need.width()), least.height()};
}

QSize NumberInputField::sizeHint() const
{
    return QLineEdit::sizeHint().expandedTo(minimumSizeHint());
}

std::optional<double> NumberInputField::acceptable(double value) const
{
    return AcceptableNumber(rules(), value);
}

void NumberInputField::show()
{
    // With settingText_ raised, the textChanged hook does not mark the text as typed. Clearing
    // unchecked_ afterwards also drops any earlier typing, because the text now matches the value.
    settingText_ = true;
    QLineEdit::setText(storedText_ ? *heldText_ : shown(value_));
    settingText_ = false;
    unchecked_ = false;
}

void NumberInputField::take(double value)
{
    value_ = value;
    // An accepted typed value is no longer from code, so valueText() gives the general form of the
    // rounded value.
    fromCode_ = false;
    heldText_.reset();
    storedText_ = false;
    show();
}

void NumberInputField::hold(double value, std::optional<QString> text)
{
    value_ = value == 0 ? 0.0 : value;
    fromCode_ = true;
    // Grouping commas are the display's, never a stored item's.
    if (text && text->contains(u','))
        text.reset();
    heldText_ = text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    storedText_ = false;
    show();
}

bool NumberInputField::holdStored(const QString& text)
{
    if (IsPlainStoredItem(text))
        return acceptText(text);
    const double leading = Val(text);
    // A leading number that is zero or not finite is held as 0, which also turns -0 into 0.
    value_ = std::isfinite(leading) && leading != 0 ? leading : 0.0;
    fromCode_ = true;
    heldText_ = text.trimmed();
    storedText_ = true;
    show();
    return true;
}

bool NumberInputField::acceptText(const QString& text)
{
    if (text.isEmpty()) {
        // An empty text holds 0 with an empty text. It is refused only when 0 lies outside the
        // limits, and it is held even then.
        hold(0, QString());
        if (!RangeFault(0, min_, max_))
            return true;
        emit invalidSetText(text);
        return false;
    }
    const auto n = ReadEntryNumber(text);
    if (!n) {
        emit invalidSetText(text);
        return false;
    }
    // The text is held before the range check, so a value out of range still shows and comes back
    // from valueText().
    hold(*n, text);
    if (RangeFault(*n, min_, max_)) {
        emit invalidSetText(text);
        return false;
    }
    return true;
}

bool NumberInputField::setNumber(double value)
{
    if (!std::isfinite(value)) {
        emit invalidSetText(QString());
        return false;
    }
    hold(value, std::nullopt);
    if (RangeFault(value, min_, max_)) {
        emit invalidSetText(FormatPlain(value));
        return false;
    }
    return true;
}

QString NumberInputField::valueText() const
{
    // The held text counts only while the value is from code; after take() the field gives back
    // its general form.
    if (fromCode_ && heldText_)
        return *heldText_;
    return NumberValueText(rules(), value_);
}

void NumberInputField::setLimits(double minimum, double maximum)
{
    min_ = minimum;
    max_ = maximum;
    if (!storedText_ && (value_ < min_ || value_ > max_)) {
        // hold() clears unchecked_ through show(), so the flag is saved and put back. A field the
        // user typed into thus still counts as typed for edited() and commitTyped().
        const bool typed = unchecked_;
        const double limit = value_ < min_ ? min_ : max_;
        const double v = normalized(limit);
        hold(RangeFault(v, min_, max_) ? limit : v, std::nullopt);
        unchecked_ = typed;
    }
    // The width hint depends on the limits, so the layout is asked to measure the field again.
    updateGeometry();
}

void NumberInputField::setDecimalPlaces(int decimals)
{
    decimals_ = isInteger_ ? 0 : decimals;
    retake();
}

void NumberInputField::setSingle(bool single)
{
    single_ = single;
    retake();
}

void NumberInputField::retake()
{
    updateGeometry();
    // Unchecked typed text is left untouched until it is committed.
    if (unchecked_)
        return;
    // A value from code is only shown again, re-rounded for display but not changed. An accepted
    // typed value is rounded again by the new rules and is kept as it was when it no longer
    // passes.
    if (fromCode_)
        show();
    else if (const auto v = acceptable(value_))
        take(*v);
}

void NumberInputField::setDisplayPattern(const QString& pattern)
{
    pattern_ = pattern;
    retake();
}

double NumberInputField::textNumber() const
{
    // Commas are skipped, so a grouped display such as "25,000" reads as 25000.
    return ValGrouped(text());
}

bool NumberInputField::commit()
{
    // While a refusal is being answered, commit fails without checking again; this keeps the
    // handler's box from setting off a second refusal.
    if (refusing_)
        return false;
    EntryRefusal refusal;
    refusal.text = text();
    refusal.previous = value_;
    if (!unchecked_) {
        // When nothing was typed, a stored non-number item passes, and a value from code is
        // checked against the limits only.
        if (storedText_)
            return true;
        // A stored value outside the limits meets the same check as a typed one.
        const auto fault = RangeFault(value_, min_, max_, &refusal.limit);
        if (!fault)
            return true;
        refusal.fault = *fault;
        refusal.value = value_;
        refuse(refusal);
        return false;
    }
    const auto n = ReadEntryNumber(refusal.text);
    // Empty text is judged before the number is read, so blank input reports Empty rather than
    // NotANumber.
    if (refusal.text.trimmed().isEmpty()) {
        refusal.fault = EntryFault::Empty;
    } else if (!n) {
        refusal.fault = EntryFault::NotANumber;
    } else {
        refusal.value = *n;
        if (const auto fault = RangeFault(*n, min_, max_, &refusal.limit)) {
            refusal.fault = *fault;
        } else {
            // Rounding to the places shown can still pass a limit (9.96 with one decimal and a
            // maximum of 9.95).
            const double v = normalized(*n);
            if (const auto roundedFault = RangeFault(v, min_, max_, &refusal.limit)) {
                refusal.fault = *roundedFault;
            } else {
                take(v);
                return true;
            }
        }
    }
    refuse(refusal);
    return false;
}

bool NumberInputField::commitTyped()
{
    // Without typed text this passes, unless a refusal is under way.
    return unchecked_ ? commit() : !refusing_;
}

void NumberInputField::refuse(const EntryRefusal& refusal)
{
    // The signal's receivers or the handler may delete the field, so self is checked after each of
    // them.
    QPointer<NumberInputField> self(this);
    refusing_ = true;
    emit invalidEntry(refusal);
    if (self && handler_) {
        const RefusalHandler handler = handler_;  // the handler may replace itself
        handler(*this, refusal);
    }
    if (!self)
        return;
    refusing_ = false;
    // When the handler left the typed text in place, the field goes back to its held value: a
    // value from code is shown again, and an accepted value is taken again. A handler that calls
    // setNumber has already cleared unchecked_, so this step is skipped.
    if (unchecked_) {
        if (fromCode_)
            show();
        else
            take(value_);
    }
    // A stored value outside the limits has no accepted value to go back to: without a handler
    // the field offers the nearest limit.
    if (!handler_ && !unchecked_ && RangeFault(value_, min_, max_)) {
        const double limit = value_ < min_ ? min_ : max_;
        const double v = normalized(limit);
        // As in setLimits, the raw limit is held when the rounded limit falls outside the limits.
        hold(RangeFault(v, min_, max_) ? limit : v, std::nullopt);
    }
}

void NumberInputField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu, or another top-level window taking the focus, is not leaving the field; the
    // text is checked when the user does leave it, or when the window reads it. A value from code
    // the user only passed meets its check when the window reads it.
    if (!LeavesField(event->reason()))
        return;
    // commitTyped rather than commit lets an out-of-range value from code pass when the user only
    // moves through the field.
    commitTyped();
}

void NumberInputField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QPointer<NumberInputField> self(this);
        // A refused Enter is consumed here and never reaches QLineEdit's own handling of the key.
        if (!commit()) {
            event->accept();
            return;
        }
        // The field may have been deleted while the refusal was answered, so nothing more is done.
        if (!self)
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberInputField::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyUp(event->key(), event->modifiers());
}

void NumberInputField::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit dblClick();
}

int NumberInputField::selStart() const
{
    // With nothing selected, the start is the cursor position.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void NumberInputField::setSelStart(int start)
{
    setCursorPosition(start);
}

int NumberInputField::selLength() const
{
    return static_cast<int>(selectedText().size());
}

void NumberInputField::setSelLength(int length)
{
    // The selection runs from the current start, which is the cursor when nothing is selected.
    setSelection(selStart(), length);
}

NumberInputField::RefusalHandler CorrectionPrompt(Prompts& prompts, const QString& title, const QString& subject)
{
    // Only a pointer is kept, so the Prompts object must outlive the handler.
    Prompts* p = &prompts;
    return [p, title, subject](NumberInputField& field, const EntryRefusal& refusal) {
        // Faults other than a range fault go straight back to the value from before the edit.
        if (refusal.fault != EntryFault::BelowMinimum && refusal.fault != EntryFault::AboveMaximum) {
            field.setNumber(refusal.previous);
            return;
        }
        const PromptAnswer answer =
            p->ask(title, CorrectionQuestion(subject, refusal.fault), PromptIcon::Question, PromptButtons::YesNo);
        // setNumber holds the answer as a value from code and clears unchecked_, so refuse() does
        // not restore the field a second time.
        field.setNumber(answer == PromptAnswer::Yes ? refusal.limit : refusal.previous);
    };
}

NumberInputField::RefusalHandler RefusalMessage(Prompts& prompts, const QString& message, double value)
{
    Prompts* p = &prompts;
    return [p, message, value](NumberInputField& field, const EntryRefusal&) {
        if (!message.isEmpty())
            p->tell(QString(), message);
        // The field takes the given value as a value from code, then gets the focus back so the
        // user can correct it.
        field.setNumber(value);
        field.setFocus();
    };
}

}  // namespace kel

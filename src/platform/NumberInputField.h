#pragma once
// What the integer and real entry fields share (IntInputField, RealInputField): a line edit that
// holds a value within its minimum and maximum and never stores one outside.
//
// Keys are filtered as they are typed or pasted (EntryRules). Typed text stays unchecked until
// the field loses the focus, Enter is pressed, or the window calls commit() (OK, or before a save:
// anything that reads the field's value). The check refuses empty text, text that is not a number
// and a value outside minimum..maximum: invalidEntry is emitted and the refusal handler answers;
// without a handler, or when the handler leaves the text as it was, the field takes back its last
// accepted value. While the handler runs (its message box has the focus) the field
// does not check again.
//
// An accepted value is shown through the field's display pattern, or in general form: ".1" typed
// becomes "0.1". A value set from code is held as it is and given back as it came (valueText()),
// however many decimals it has: the field shows it rounded as a typed value would be, and only the
// user's own edit replaces it (a typed value that rounds to the shown text too). A value from code
// outside the limits is held and shown as well (invalidSetText tells of it) and meets the check
// when the field is committed (OK), not when the user only passes through it; an empty text from
// code is an item the file does not hold: the field shows 0 and gives the empty text back; other
// text from code that is no number is refused (invalidSetText) and changes nothing, unless it
// comes as a stored item (holdStored): then it is shown and given back as it is written until the
// user types, and passes the check, which judges numbers only. Every change of the text, from
// code too, emits change().
//
//   auto* field = new RealInputField(parent);
//   field->setRange(0, 10000000);
//   field->setRefusalHandler(RefusalMessage(prompts, "Max velocity must be a positive number.", 0));
//   ...
//   if (!field->commit()) return;          // OK: refused, the handler has answered
//   item = field->valueText();
//
// Through a QLineEdit pointer, QLineEdit::setText bypasses the check; the text then counts as
// typed and unchecked.
#include "EntryRules.h"
#include "NumberEntry.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace kel {

class Prompts;

class NumberInputField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY change)
    Q_PROPERTY(int selStart READ selStart WRITE setSelStart)
    Q_PROPERTY(int selLength READ selLength WRITE setSelLength)
    Q_PROPERTY(QString selText READ selectedText)

public:
    using RefusalHandler = std::function<void(NumberInputField& field, const EntryRefusal& refusal)>;

    // Text from code: held when it reads as a number ("," separators allowed); false and
    // invalidSetText when it is no number or outside the limits (held all the same).
    bool acceptText(const QString& text);
    void setText(const QString& text) { acceptText(text); }
    // A stored item from code: as acceptText, but a text that is no plain number ("12abc", a
    // quoted text) is held as it is written, its number the leading one (true then).
    bool holdStored(const QString& text);

    // The value held, and a value from code (false and invalidSetText when outside the limits).
    double number() const { return value_; }
    bool setNumber(double value);
    // The text a value from code came as, or the value in general form.
    QString valueText() const;
    // Whether the field holds the user's own value: typed (checked or not) since the last value
    // from code.
    bool edited() const { return unchecked_ || !fromCode_; }

    double minimumNumber() const { return min_; }
    double maximumNumber() const { return max_; }
    // A value outside new limits is moved to the nearest limit.
    void setLimits(double minimum, double maximum);

    // Checks typed text now. True when the field holds an accepted value (also when nothing was
    // typed); false after a refusal, which the handler has answered.
    bool commit();
    // As commit, for typed text only: a value from code, also one outside the limits, passes as
    // it is held (leaving the field, or a window taking its fields before it acts).
    bool commitTyped();
    bool isUnchecked() const { return unchecked_; }
    // The number the text reads as it stands, checked or not (0 when it holds none): for windows
    // that follow the typing.
    double textNumber() const;

    void setRefusalHandler(RefusalHandler handler) { handler_ = std::move(handler); }
    bool refusing() const { return refusing_; }

    // The text of the limit that takes the most room as the field shows it (a limit past a 32-bit
    // number counts as that number): the field is never laid out narrower than that text needs.
    QString widestValueText() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    void setDisplayPattern(const QString& pattern);
    QString displayPattern() const { return pattern_; }
    // Typing stops at this many characters (0: no limit).
    void setTypingLimit(int characters) { typingLimit_ = characters; }
    int typingLimit() const { return typingLimit_; }

    // The original selection properties: start (the cursor when nothing is selected) and length;
    // the selected text is QLineEdit's selectedText.
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);

signals:
    void change();
    void invalidEntry(const kel::EntryRefusal& refusal);
    void invalidSetText(const QString& text);
    void dblClick();
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    // Whole-number fields round halves to even; real fields round to their decimal places halves
    // away from zero, as they show them.
    NumberInputField(bool integer, int decimals, double minimum, double maximum, QWidget* parent);

    int decimalPlaces() const { return decimals_; }
    void setDecimalPlaces(int decimals);
    bool single() const { return single_; }
    void setSingle(bool single);

    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    NumberRules rules() const;
    double normalized(double value) const;
    QString shown(double value) const;
    std::optional<double> acceptable(double value) const;
    void take(double value);
    // A value from code, held as given; `text` is what valueText() gives back (none: its general form).
    void hold(double value, std::optional<QString> text);
    void show();
    // Shows the value again after a change of how it is kept or shown.
    void retake();
    void refuse(const EntryRefusal& refusal);
    bool passesKeys(const QString& after) const;

    double value_ = 0;
    double min_;
    double max_;
    int decimals_;
    bool single_ = false;
    bool isInteger_;
    QString pattern_;
    int typingLimit_ = 0;
    QString before_;
    bool unchecked_ = false;
    bool fromCode_ = true;
    std::optional<QString> heldText_;
    bool storedText_ = false;  // heldText_ is a stored item that is no plain number
    bool settingText_ = false;
    bool refusing_ = false;
    RefusalHandler handler_;
};

// A handler that offers to correct a value out of range: CorrectionQuestion(subject) under
// `title` with a question icon, Yes and No. Yes takes the limit passed, No the value from before
// the edit. Empty text and text that is not a number take back the value from before the edit
// without a question.
NumberInputField::RefusalHandler CorrectionPrompt(Prompts& prompts, const QString& title, const QString& subject);

// A handler that tells `message` (OK button, the program's title; no box when it is empty), then
// gives the field `value` and the focus.
NumberInputField::RefusalHandler RefusalMessage(Prompts& prompts, const QString& message, double value);

}  // namespace kel

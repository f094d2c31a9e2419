#pragma once
// The value of a number entry field without the field: its limits, decimal places, precision and
// display pattern, the value it holds and the text it shows. The integer and real entry fields
// keep their value by these rules, and a window's logic that mirrors its fields uses the same, so
// it shows and writes what the window would without any widget.
//
// A value from code (a stored item, a computed value) is held as it is, however many decimals it
// has, and given back as it came: only the user's own edit of the field replaces it, and only a
// typed value is rounded to the field's places. A stored value outside the limits is held and
// shown too, never replaced by whatever the field held before; it meets the field's check when
// the field is read (inRange()). An empty text is an item the file does not hold: the field shows
// 0 and gives the empty text back, so that it stays absent until the user types. A stored item
// that is no plain number ("12abc", "0x10", a quoted text) is shown and given back as it is
// written until the user types: its number is its leading one, which no check judges.
//
//   NumberEntry current({.minimum = 0, .maximum = 10, .decimals = 1});
//   current.acceptText("2.25");    // holds 2.25, shows "2.3"
//   item = current.valueText();    // "2.25"
//   current.acceptText("12");      // holds 12, shows "12"; inRange() is false
#include <QString>

#include <optional>

namespace kel {

struct NumberRules {
    bool integer = false;  // whole numbers, taken to the nearest, halves to even
    double minimum = 0;
    double maximum = 0;
    int decimals = -1;    // real: decimal places, -1 free
    bool single = false;  // real: kept at single precision
    QString pattern{};    // display pattern (NumberPattern.h); none: general form
};

// A typed value as the field takes it: whole, rounded to its places, at single precision.
double NormalizedNumber(const NumberRules& rules, double value);
// The text the field shows for a value it holds: rounded as a typed value would be.
QString ShownNumber(const NumberRules& rules, double value);
// The value in general form (the single-precision form for a single field holding a
// single-precision value).
QString NumberValueText(const NumberRules& rules, double value);
// The value the field takes for a number, or nothing when it refuses it (not finite, outside the
// limits before or after rounding).
std::optional<double> AcceptableNumber(const NumberRules& rules, double value);

class NumberEntry {
public:
    explicit NumberEntry(NumberRules rules = {});

    const NumberRules& rules() const { return rules_; }
    // New limits or places; a value outside the new limits moves to the nearest one.
    void setRules(NumberRules rules);
    void setLimits(double minimum, double maximum);

    double number() const { return value_; }
    // A value or a text from code, held as given, also outside the limits (false then, as for a
    // value that is not finite or a text that is no number, which change nothing). An empty text
    // holds 0 and gives back the empty text.
    bool setNumber(double value);
    bool acceptText(const QString& text);
    // A stored item, held as it is written, also when it is no plain number; no value held
    // before stays.
    void loadStored(const QString& item);
    // Whether the value held is within the limits.
    bool inRange() const;

    QString text() const { return storedText_ ? *heldText_ : ShownNumber(rules_, value_); }
    // The text the value came as, or its general form.
    QString valueText() const;

private:
    NumberRules rules_;
    double value_ = 0;
    std::optional<QString> heldText_;
    bool storedText_ = false;
};

}  // namespace kel

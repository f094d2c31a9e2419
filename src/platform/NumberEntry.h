#pragma once
// The value of a number entry field without the field: its limits, decimal places, precision and
// display pattern, the value it holds and the text it shows. The integer and real entry fields
// keep their value by these rules, and a window's logic that mirrors its fields uses the same, so
// it shows and writes what the window would without any widget.
//
//   NumberEntry current({.minimum = 0, .maximum = 10, .decimals = 1});
//   current.acceptText("12");      // false: refused, still 0
//   current.setNumber(2.25);       // true: holds 2.3 (the places shown, halves away from zero)
//   item = current.valueText();    // "2.3"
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

// The value as the field keeps it: whole, rounded to its places, at single precision.
double NormalizedNumber(const NumberRules& rules, double value);
// The text the field shows for a value it holds.
QString ShownNumber(const NumberRules& rules, double value);
// The value in general form (the single-precision form for a single field).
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
    // A value or a text from code: taken when the field would take it; false leaves the value.
    bool setNumber(double value);
    bool acceptText(const QString& text);

    QString text() const { return ShownNumber(rules_, value_); }
    QString valueText() const { return NumberValueText(rules_, value_); }

private:
    NumberRules rules_;
    double value_ = 0;
};

}  // namespace kel

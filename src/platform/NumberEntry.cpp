/*
 * Keeps a number field's value by its rules without any widget. The free functions round a value
 * and turn it into shown or stored text. NumberEntry holds the value, the text it came as, and
 * whether that text is a stored item that is no plain number. acceptText and loadStored go through
 * setNumber, which clears the held text, and then set that text again; text() and valueText() read
 * what they left.
 */
#include "NumberEntry.h"

#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"

#include <cmath>

namespace kel {

double NormalizedNumber(const NumberRules& rules, double value)
{
    // The early return means decimal places and single precision never apply to a whole-number
    // field.
    if (rules.integer)
        return RoundHalfEven(value);
    // The value goes through its rounded text and back, so the number held is the one the shown
    // text reads as.
    if (rules.decimals >= 0)
        value = Val(FormatDecimals(value, rules.decimals));
    if (rules.single)
        value = SingleValue(value);
    return value;
}

QString ShownNumber(const NumberRules& rules, double value)
{
    value = NormalizedNumber(rules, value);
    if (!rules.pattern.isEmpty())
        return FormatPattern(value, rules.pattern);
    return rules.single ? FormatSingle(value) : FormatPlain(value);
}

QString NumberValueText(const NumberRules& rules, double value)
{
    // A value from code may hold more digits than a single-precision number: all of them stay.
    return rules.single && SingleValue(value) == value ? FormatSingle(value) : FormatPlain(value);
}

std::optional<double> AcceptableNumber(const NumberRules& rules, double value)
{
    // The first check refuses a value outside the limits even when rounding would bring it inside.
    // The second catches rounding that crosses a limit: 9.96 with one decimal and a maximum of
    // 9.95 passes the first check, rounds to 10.0 and fails the second.
    if (!std::isfinite(value) || RangeFault(value, rules.minimum, rules.maximum))
        return std::nullopt;
    const double v = NormalizedNumber(rules, value);
    if (RangeFault(v, rules.minimum, rules.maximum))
        return std::nullopt;
    return v;
}

NumberEntry::NumberEntry(NumberRules rules) : rules_(std::move(rules))
{
    // Starts at the value nearest zero that the limits allow: 0 when they include it, 5 for limits
    // 5..10, and -5 for -10..-5.
    const double start = rules_.minimum > 0 ? rules_.minimum : (rules_.maximum < 0 ? rules_.maximum : 0.0);
    value_ = NormalizedNumber(rules_, start);
}

void NumberEntry::setRules(NumberRules rules)
{
    rules_ = std::move(rules);
    // A stored non-number text is left as it is; any other value outside the new limits moves to
    // the limit it passed.
    if (!storedText_ && (value_ < rules_.minimum || value_ > rules_.maximum)) {
        const double limit = value_ < rules_.minimum ? rules_.minimum : rules_.maximum;
        const double v = NormalizedNumber(rules_, limit);
        // When the rounded limit falls outside the limits (9.95 with one decimal rounds to 10.0),
        // the raw limit is held instead.
        value_ = RangeFault(v, rules_.minimum, rules_.maximum) ? limit : v;
        heldText_.reset();
    }
}

void NumberEntry::setLimits(double minimum, double maximum)
{
    NumberRules r = rules_;
    r.minimum = minimum;
    r.maximum = maximum;
    setRules(std::move(r));
}

bool NumberEntry::setNumber(double value)
{
    if (!std::isfinite(value))
        return false;
    // Turns -0 into 0, so the field never shows "-0".
    value_ = value == 0 ? 0.0 : value;
    heldText_.reset();
    storedText_ = false;
    return inRange();
}

bool NumberEntry::acceptText(const QString& text)
{
    if (text.isEmpty()) {
        // setNumber clears the held text, so the empty text is set after it: valueText() then
        // gives "" while the value is 0.
        setNumber(0);
        heldText_ = QString();
        return inRange();
    }
    const auto n = ReadEntryNumber(text);
    if (!n)
        return false;
    setNumber(*n);
    // Grouping commas are the display's, never a stored item's.
    if (!text.contains(u','))
        heldText_ = text.trimmed();
    return inRange();
}

void NumberEntry::loadStored(const QString& item)
{
    if (IsPlainStoredItem(item)) {
        acceptText(item);
        return;
    }
    // The number of a non-plain item is its leading one; when that is not finite, 0 is held.
    const double leading = Val(item);
    setNumber(std::isfinite(leading) ? leading : 0.0);
    heldText_ = item.trimmed();
    storedText_ = true;
}

bool NumberEntry::inRange() const
{
    return !RangeFault(value_, rules_.minimum, rules_.maximum);
}

QString NumberEntry::valueText() const
{
    return heldText_ ? *heldText_ : NumberValueText(rules_, value_);
}

}  // namespace kel

#include "NumberEntry.h"

#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"

#include <cmath>

namespace kel {

double NormalizedNumber(const NumberRules& rules, double value)
{
    if (rules.integer)
        return RoundHalfEven(value);
    if (rules.decimals >= 0)
        value = Val(FormatDecimals(value, rules.decimals));
    if (rules.single)
        value = SingleValue(value);
    return value;
}

QString ShownNumber(const NumberRules& rules, double value)
{
    if (!rules.pattern.isEmpty())
        return FormatPattern(value, rules.pattern);
    return rules.single ? FormatSingle(value) : FormatPlain(value);
}

QString NumberValueText(const NumberRules& rules, double value)
{
    return rules.single ? FormatSingle(value) : FormatPlain(value);
}

std::optional<double> AcceptableNumber(const NumberRules& rules, double value)
{
    if (!std::isfinite(value) || RangeFault(value, rules.minimum, rules.maximum))
        return std::nullopt;
    const double v = NormalizedNumber(rules, value);
    if (RangeFault(v, rules.minimum, rules.maximum))
        return std::nullopt;
    return v;
}

NumberEntry::NumberEntry(NumberRules rules) : rules_(std::move(rules))
{
    const double start = rules_.minimum > 0 ? rules_.minimum : (rules_.maximum < 0 ? rules_.maximum : 0.0);
    value_ = NormalizedNumber(rules_, start);
}

void NumberEntry::setRules(NumberRules rules)
{
    rules_ = std::move(rules);
    if (value_ < rules_.minimum || value_ > rules_.maximum) {
        const double limit = value_ < rules_.minimum ? rules_.minimum : rules_.maximum;
        const double v = NormalizedNumber(rules_, limit);
        value_ = RangeFault(v, rules_.minimum, rules_.maximum) ? limit : v;
    } else if (const auto v = AcceptableNumber(rules_, value_)) {
        value_ = *v;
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
    const auto v = AcceptableNumber(rules_, value);
    if (!v)
        return false;
    value_ = *v;
    return true;
}

bool NumberEntry::acceptText(const QString& text)
{
    const auto n = ReadEntryNumber(text);
    return n && setNumber(*n);
}

}  // namespace kel

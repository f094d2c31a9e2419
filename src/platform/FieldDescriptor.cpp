/*
 * Builds the text accessors and number rules that a FieldDescriptor carries. Each Bind overload
 * wraps a model variable or a NumberEntry in get/set lambdas that capture it by reference, so it
 * must outlive the descriptor. NumberRulesOf takes rules from a descriptor, and EntryField takes
 * them from an entry.
 */
#include "FieldDescriptor.h"

#include "NumberText.h"

namespace kel {

FieldAccess Bind(QString& value)
{
    return {[&value] { return value; }, [&value](const QString& text) { value = text; }};
}

FieldAccess Bind(double& value)
{
    return {[&value] { return FormatPlain(value); }, [&value](const QString& text) { value = Val(text); }};
}

FieldAccess Bind(int& value)
{
    return {[&value] { return QString::number(value); },
            [&value](const QString& text) { value = RoundToInt32(Val(text)); }};
}

FieldAccess Bind(bool& value)
{
    return {[&value] { return value ? QStringLiteral("1") : QStringLiteral("0"); },
            [&value](const QString& text) { value = RoundHalfEvenToInt(Val(text)) != 0; }};
}

FieldAccess Bind(NumberEntry& entry)
{
    // The field gives back a stored item it holds as it is written, number or not.
    return {[&entry] { return entry.valueText(); }, [&entry](const QString& text) { entry.loadStored(text); }};
}

NumberRules NumberRulesOf(const FieldDescriptor& d)
{
    // A rules function, when set, wins over the stored limits, so rules that change are read fresh
    // at each call.
    if (d.rules)
        return d.rules();
    return {.integer = d.kind == FieldKind::Integer,
            .minimum = d.minimum,
            .maximum = d.maximum,
            .decimals = d.kind == FieldKind::Integer ? 0 : d.decimals,
            .single = d.singlePrecision,
            .pattern = d.pattern};
}

FieldDescriptor EntryField(FieldDescriptor d, NumberEntry& entry)
{
    const NumberRules& r = entry.rules();
    d.kind = r.integer ? FieldKind::Integer : FieldKind::Real;
    d.minimum = r.minimum;
    d.maximum = r.maximum;
    d.decimals = r.decimals;
    d.singlePrecision = r.single;
    d.pattern = r.pattern;
    d.access = Bind(entry);
    d.rules = [&entry] { return entry.rules(); };
    return d;
}

}  // namespace kel

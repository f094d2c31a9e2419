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

}  // namespace kel

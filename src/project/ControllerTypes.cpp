/*
 * Classifies controller type names by exact, case-sensitive comparison and derives the axis count
 * and serial-link settings from them.
 */
#include "ControllerTypes.h"

namespace kel {

bool IsTravixType(const QString& t)
{
    return t == QLatin1String("Travix") || t == QLatin1String("Travix - Orvane");
}

bool IsCalyraType(const QString& t)
{
    return t == QLatin1String("Calyra") || t == QLatin1String("Calyra23") || t == QLatin1String("Calyra240V");
}

bool IsTwoAxisTypeName(const QString& t)
{
    return t == QLatin1String("V5150") || t == QLatin1String("Q3150") || t == QLatin1String("K150");
}

std::int16_t AxisCountForType(const QString& t)
{
    if (IsCalyraType(t) || t == QLatin1String("K140") || t == QLatin1String("Q3140") || t == QLatin1String("V5140"))
        return 1;
    if (IsTwoAxisTypeName(t))
        return 2;
    // Any other name, including an empty one or a Travix type, counts as four axes.
    return 4;
}

bool IsCommandLanguageType(const QString& t)
{
    // True for the nine names that AxisCountForType gives one or two axes.
    return AxisCountForType(t) != 4;
}

QString LinkBaudRateForType(const QString& t)
{
    return IsTravixType(t) ? QStringLiteral("19200") : QStringLiteral("9600");
}

std::int16_t LinkHandshakingForType(const QString& t)
{
    return IsCalyraType(t) ? 1 : 0;
}

}  // namespace kel

/*
 * Fills and selects the unit drop-downs of the wizard and maps between stored unit codes and list
 * positions. Distance lists hold names from the shared table: all seventeen for rotary, six for
 * linear. Distance selection therefore goes by name. Acceleration lists drop the rps² entry when
 * linear, so their positions are mapped back to the three-entry codes.
 */
#include "WizardUnits.h"

#include "LookupTables.h"

namespace kel {

namespace {

constexpr int kDistanceUnitCount = 17;
constexpr int kLinearDistanceCodes[] = {16, 6, 5, 4, 3, 2};

const QString& distanceName(int code)
{
    return GetTables().DistanceUnitNames[static_cast<std::size_t>(code)];
}

}  // namespace

void ChoiceList::selectChecked(int position)
{
    // An empty list ends at -1; any other out-of-range position, negative included, ends at 0.
    selected = count() > 0 ? 0 : -1;
    if (position >= 0 && position < count())
        selected = position;
}

void FillDistanceUnits(ChoiceList& combo, int linear)
{
    combo.clear();
    if (linear == 1) {
        for (int code : kLinearDistanceCodes)
            combo.items << distanceName(code);
    } else {
        for (int code = 0; code < kDistanceUnitCount; ++code)
            combo.items << distanceName(code);
    }
}

void SelectDistanceUnit(ChoiceList& combo, int code)
{
    combo.selectChecked(0);
    if (code < 0 || code >= kDistanceUnitCount)
        return;
    const int at = static_cast<int>(combo.items.indexOf(distanceName(code)));
    // A code whose name the linear list lacks leaves the first entry selected.
    if (at >= 0)
        combo.selected = at;
}

int GetDistanceUnitIndex(const QString& text)
{
    for (int code = 0; code < kDistanceUnitCount; ++code)
        if (distanceName(code) == text)
            return code;
    // Text that matches no name maps to code 0.
    return 0;
}

void FillVelocityUnits(ChoiceList& combo, int linear, const QString& distance)
{
    combo.clear();
    combo.items << distance + QStringLiteral("/sec") << distance + QStringLiteral("/min");
    if (linear != 1)
        combo.items << QStringLiteral("rps") << QStringLiteral("rpm");
}

void SelectListIndexChecked(ChoiceList& combo, int position)
{
    combo.selectChecked(position);
}

void FillAccelerationUnits(ChoiceList& combo, int linear, const QString& distance)
{
    combo.clear();
    combo.items << distance + QStringLiteral("/sec\u00b2");
    if (linear != 1)
        combo.items << QStringLiteral("rps\u00b2");
    combo.items << QStringLiteral("seconds");
}

void SelectAccelerationUnit(ChoiceList& combo, int code)
{
    // The linear list holds distance/sec² and seconds: code 0 selects the first entry and every
    // other code selects seconds.
    if (combo.count() == 2) {
        combo.selected = code == 0 ? 0 : 1;
        return;
    }
    combo.selected = code >= 0 && code < combo.count() ? code : 1;
    if (combo.selected >= combo.count())
        combo.selected = combo.count() - 1;
}

int GetAccelerationUnitCode(const ChoiceList& combo)
{
    // Position 1 of the two-entry list is seconds and is reported as code 2, as in the three-entry
    // list, where position equals code.
    if (combo.count() == 2)
        return combo.selected == 0 ? 0 : 2;
    return combo.selected;
}

}  // namespace kel

#include "MiscSetup.h"

#include "ControllerTypes.h"
#include "NumberText.h"
#include "ProjectModel.h"

#include <algorithm>

namespace kel {

namespace {

const QStringList kShortItems = {"Blank",   "Pos1",        "Pos1 + units",  "Vel1", "Inputs",
                                 "Outputs", "Axis Status", "System Status", "Text"};
const QStringList kLongItems = {
    "Blank", "Pos1",   "Pos2",    "Pos1 + units", "Pos2 + units",  "Vel1",          "Vel2",          "Cur1",
    "Cur2",  "Inputs", "Outputs", "Optos",        "Axis Status 1", "Axis Status 2", "System Status", "Text"};

DisplayPosition Showing(int index, const QString& text)
{
    DisplayPosition p;
    p.index = index;
    p.text = text;
    return p;
}

}  // namespace

const QStringList& DisplayItems(const QString& controllerType)
{
    return IsCalyraType(controllerType) ? kShortItems : kLongItems;
}

int DisplayTextIndex(const QString& controllerType)
{
    return static_cast<int>(DisplayItems(controllerType).size()) - 1;
}

DisplayPosition ParseDisplayItem(const QString& item, const QString& controllerType)
{
    const int textIndex = DisplayTextIndex(controllerType);
    for (int code = 0; code < textIndex; ++code)
        if (item == QString::number(code))
            return Showing(code, {});
    if (item.size() >= 3)
        return Showing(textIndex, item.mid(1, item.size() - 2));
    // A short code the list does not have: no entry, the item kept as stored.
    if (!item.isEmpty() && !item.startsWith(u'"'))
        return Showing(-1, item);
    return Showing(0, {});
}

QString BuildDisplayFormat(const std::array<DisplayPosition, 4>& positions, const QString& controllerType)
{
    const int textIndex = DisplayTextIndex(controllerType);
    // A value the file does not hold stays absent until the user chooses.
    if (std::all_of(positions.begin(), positions.end(),
                    [](const DisplayPosition& p) { return !p.stored && p.showsStored(); }))
        return {};
    QStringList items;
    for (const DisplayPosition& p : positions) {
        if (p.stored && p.showsStored())
            items << *p.stored;
        else
            items << (p.index == textIndex ? u'"' + p.text + u'"' : (p.index < 0 ? p.text : QString::number(p.index)));
    }
    return items.join(u',');
}

bool MiscView::textEnabled(int position, const QString& controllerType) const
{
    return display[static_cast<size_t>(position)].index == DisplayTextIndex(controllerType);
}

void MiscLoad(const AppState& state, MiscView& view)
{
    const Project& p = state.project;
    for (int n = 0; n < 4; ++n) {
        // An empty item shows "Blank" and stays empty; no DF held shows "Blank" and stays none.
        const std::optional<QString> item = HeldSetupItem(p.SetupParameterTable[rec::DF].Value, n);
        DisplayPosition& position = view.display[static_cast<size_t>(n)];
        position = ParseDisplayItem(item.value_or(QString()), p.ControllerType);
        position.stored = item;
        position.storedIndex = position.index;
        position.storedText = position.text;
    }
    // Never the values of the project shown before, also where an item is outside its range.
    view.unitNumber.loadStored(state.link.UnitAddress);
    view.unitShown = state.link.UnitAddress;
    view.unitEdited = false;
    view.powerUp.loadStored(p.SetupParameterTable[rec::PU].Value);
    view.scanTime.loadStored(p.SetupParameterTable[rec::DY].Value);
    // As stored, also when it is no string of seven 0s and 1s: only the user's tick rewrites it.
    view.scanStop = p.SetupParameterTable[rec::SN].Value;
}

void DisplayCombo_Click(MiscView& view, int position, const QString& controllerType)
{
    if (position < 0 || position > 3)
        return;
    if (!view.textEnabled(position, controllerType))
        view.display[static_cast<size_t>(position)].text.clear();
}

void UnitNumText_Change(MiscView& view)
{
    view.unitEdited = true;
}

bool MiscLinkChanged(const AppState& state, MiscView& view)
{
    // A new port alone says nothing about the unit: the number being typed is still the user's.
    if (view.unitEdited && state.link.UnitAddress == view.unitShown)
        return false;
    // The user's own later choice of the unit: a number typed here and not yet written gives way.
    view.unitNumber.loadStored(state.link.UnitAddress);
    view.unitShown = state.link.UnitAddress;
    view.unitEdited = false;
    return true;
}

void MiscOK(AppState& state, MiscView& view)
{
    Project& p = state.project;
    p.ProjectModified = true;
    p.SetupParameterTable[rec::DF].Value = BuildDisplayFormat(view.display, p.ControllerType);
    // The unit number is a link setting: an exchange under way keeps the one it began with. Once
    // written, the typed number is the unit set, and a later change elsewhere shows in the field.
    if (view.unitEdited) {
        view.unitEdited = false;
        const QString unit = view.unitNumber.valueText();
        ChangeLinkSettingWhenFree(
            state.comm, [&link = state.link, unit] { return link.UnitAddress != unit; },
            [&link = state.link, unit] { link.UnitAddress = unit; });
    }
    p.SetupParameterTable[rec::PU].Value = view.powerUp.valueText();
    p.SetupParameterTable[rec::DY].Value = view.scanTime.valueText();
    p.SetupParameterTable[rec::SN].Value = view.scanStop;
}

}  // namespace kel

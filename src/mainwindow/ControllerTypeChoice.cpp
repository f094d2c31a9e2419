/*
 * Holds the fixed table of controller options, looks options up by button index or by type name,
 * and turns the user's pick into project changes. ControllerTypeSelection keeps the pick in
 * AppState's window state rather than in itself. The constructor seeds that stored index from the
 * project's type, select updates it, and confirm reads it back through selectedIndex. Confirm then
 * writes the type, axis count and family into the project and loads that family's defaults.
 */
#include "ControllerTypeChoice.h"

#include "DriveParamTable.h"
#include "ControllerDefaults.h"
#include "MainCommands.h"
#include "ProjectModel.h"
#include "Prompts.h"

#include <array>

namespace kel {

namespace {

using G = ControllerGroup;

// The index values skip from 9 to 14, so every lookup matches the index field and never uses a
// position in the array; ControllerOptionByIndex(14) finds the last entry.
constexpr std::array<ControllerOption, 11> kOptions = {{
    {0, "V5140", G::Steppers, "V5140", 1, kFamilyCommand},
    {1, "V5150", G::Steppers, "V5150", 2, kFamilyCommand},
    {2, "K140 Indexer", G::Indexers, "K140", 1, kFamilyCommand},
    {3, "K150 Indexer", G::Indexers, "K150", 2, kFamilyCommand},
    {4, "Q3140", G::Servos, "Q3140", 1, kFamilyCommand},
    {5, "Q3150", G::Servos, "Q3150", 2, kFamilyCommand},
    {6, "Calyra", G::Steppers, "Calyra", 1, kFamilyCommand},
    {7, "Calyra 240V", G::Steppers, "Calyra240V", 1, kFamilyCommand},
    {8, "Calyra23", G::Steppers, "Calyra23", 1, kFamilyCommand},
    {9, "Travix Orvane", G::Steppers, "Travix - Orvane", 1, kFamilyTravix},
    {14, "Travix", G::Steppers, "Travix", 1, kFamilyTravix},
}};

}  // namespace

std::span<const ControllerOption> ControllerOptions()
{
    return kOptions;
}

// The returned pointer points into the static table, so it stays valid for the program's life.
const ControllerOption* ControllerOptionByIndex(int index)
{
    for (const ControllerOption& o : kOptions) {
        if (o.index == index)
            return &o;
    }
    return nullptr;
}

// Compares case-sensitively against typeName, not caption: "Travix - Orvane" gives 9, while the
// caption text "Travix Orvane" gives -1.
int ControllerOptionIndexForType(const QString& typeName)
{
    for (const ControllerOption& o : kOptions) {
        if (typeName == QLatin1String(o.typeName))
            return o.index;
    }
    return -1;
}

QString ControllerGroupTitle(ControllerGroup group)
{
    switch (group) {
    case G::Indexers: return QStringLiteral("Indexers:");
    case G::Steppers: return QStringLiteral("Steppers:");
    case G::Servos: return QStringLiteral("Servos:");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

ControllerTypeSelection::ControllerTypeSelection(AppState& state, MainCommands& commands)
    : state_(state), commands_(commands)
{
    chosenName_ = state_.project.ControllerType;
    chosenAxes_ = state_.project.AxisCount;
    const int index = ControllerOptionIndexForType(chosenName_);
    // When the type names no option, the stored index is left as it was, so the dialog reopens on
    // the previous pick.
    if (index >= 0)
        state_.windows.ControllerSelectionIndex = static_cast<std::int16_t>(index);
}

int ControllerTypeSelection::selectedIndex() const
{
    const int index = state_.windows.ControllerSelectionIndex;
    // The stored value may name no option; for example a stored 11 falls back to 0 ("V5140").
    return ControllerOptionByIndex(index) ? index : 0;
}

void ControllerTypeSelection::select(int index)
{
    // Indices without an option (10 to 13, negatives) are ignored and keep the current pick.
    if (ControllerOptionByIndex(index))
        state_.windows.ControllerSelectionIndex = static_cast<std::int16_t>(index);
}

bool ControllerTypeSelection::confirm()
{
    Project& p = state_.project;
    // The dereference relies on selectedIndex always giving an index that has an option, since
    // option 0 exists.
    const ControllerOption& option = *ControllerOptionByIndex(selectedIndex());
    chosenName_ = QLatin1String(option.typeName);
    chosenAxes_ = option.axisCount;

    // The start-up upload sets up the link for the type before the comm setup that follows.
    if (state_.windows.StartupUploadMode) {
        // This runs before the prompt below, so it happens even when the user then declines.
        SetControllerType(state_, chosenName_);
        commands_.updateMenu();
    }

    // A first choice on a project with an empty type, or choosing the same type again, skips the
    // question; the defaults still reload below.
    if (chosenName_ != p.ControllerType && !p.ControllerType.isEmpty()) {
        const PromptAnswer answer = state_.prompts().ask(kChangeControllerTitle, kChangeControllerText,
                                                         PromptIcon::Warning, PromptButtons::OkCancel);
        if (answer != PromptAnswer::Ok)
            return false;
    }

    SetControllerType(state_, chosenName_);
    p.AxisCount = chosenAxes_;
    p.ControllerFamily = option.family;
    p.FirmwareRevision.clear();
    loadDefaults(option);
    // Cleared only on success; a declined confirm leaves whatever the caller set before exec.
    state_.windows.DialogCancelled = false;
    return true;
}

void ControllerTypeSelection::loadDefaults(const ControllerOption& option)
{
    Project& p = state_.project;
    // The Travix family resets the drive parameters and leaves SetupParameterTable untouched.
    if (option.family == kFamilyTravix) {
        // The table is rebuilt from the fresh defaults (Open fills it first, then reads the file).
        SetTravixDefaults(state_.drive);
        FillDriveParamTable(state_.drive);
        return;
    }
    // These are local copies, so anything written through these two arguments does not reach
    // chosenName_ or chosenAxes_.
    QString name = chosenName_;
    std::int16_t axes = chosenAxes_;
    ApplyControllerDefaults(chosenName_, p.SetupParameterTable, name, axes);
}

}  // namespace kel

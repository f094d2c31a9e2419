#pragma once
// The controller types the user can choose from, and what confirming one does to the project.
#include "AppState.h"

#include <QString>
#include <cstdint>
#include <span>

namespace kel {

class MainCommands;

enum class ControllerGroup { Indexers, Steppers, Servos };

struct ControllerOption {
    int index;  // of the option button; 10 to 13 are not used
    const char* caption;
    ControllerGroup group;
    const char* typeName;
    std::int16_t axisCount;
    std::int16_t family;
};

// All options in index order.
std::span<const ControllerOption> ControllerOptions();
// Null for an index no option has.
const ControllerOption* ControllerOptionByIndex(int index);
// The option that stands for a type name; -1 when none does (the empty type included).
int ControllerOptionIndexForType(const QString& typeName);
// "Indexers:", "Steppers:", "Servos:".
QString ControllerGroupTitle(ControllerGroup group);

inline const QString kChangeControllerTitle = QStringLiteral("Change Controller Type");
inline const QString kChangeControllerText =
    QStringLiteral("You have selected a different controller. Clicking OK will change the control type. "
                   "This will reset all of the setup information currently entered to default values. "
                   "Do you wish to continue?");

// One showing of the type selection. The selected option is kept in the program state, so the
// next showing starts from it when the project's type names no option.
class ControllerTypeSelection {
public:
    // Takes the project's type and axis count and selects the option of that type.
    ControllerTypeSelection(AppState& state, MainCommands& commands);

    int selectedIndex() const;
    void select(int index);

    // OK. True when the chosen type with its defaults is now the project's (DialogCancelled
    // cleared); false when the user kept the current type at the confirmation, which leaves the
    // project as it was. Either way the dialog closes.
    bool confirm();

private:
    void loadDefaults(const ControllerOption& option);

    AppState& state_;
    MainCommands& commands_;
    QString chosenName_;
    std::int16_t chosenAxes_ = 0;
};

}  // namespace kel

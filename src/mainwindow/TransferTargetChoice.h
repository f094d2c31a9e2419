#pragma once
// The choice of unit or Keypad for a whole-project transfer (TransferTarget of the link state).
#include "AppState.h"

#include <QString>
#include <cstdint>

namespace kel {

namespace transfer {
constexpr std::int16_t kRetrieve = 0;  // set by Retrieve All before the dialog
constexpr std::int16_t kSend = 1;      // set by Send All
constexpr std::int16_t kUnit = 2;      // chosen: the unit
constexpr std::int16_t kKeypad = 3;    // chosen: the Keypad
}  // namespace transfer

struct TransferTargetTexts {
    QString caption;
    QString unitButton;
    QString keypadButton;
};

// The wording for the direction the caller set: upload for 0, download otherwise.
TransferTargetTexts TransferTargetTextsFor(std::int16_t transferTarget);

// A button of the dialog: the target is chosen and the step completed.
void ChooseTransferTarget(AppState& state, std::int16_t target);

}  // namespace kel

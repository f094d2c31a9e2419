/*
 * Gives the target dialog its wording for the transfer's direction and records the chosen button
 * in the link state.
 */
#include "TransferTargetChoice.h"

namespace kel {

TransferTargetTexts TransferTargetTextsFor(std::int16_t transferTarget)
{
    // Only 0 reads as upload; 1 or any other value gets download wording.
    if (transferTarget == transfer::kRetrieve)
        return {QStringLiteral("Select Upload Source"), QStringLiteral("From Drive"), QStringLiteral("From Keypad")};
    return {QStringLiteral("Select Download Target"), QStringLiteral("To Drive"), QStringLiteral("To Keypad")};
}

void ChooseTransferTarget(AppState& state, std::int16_t target)
{
    state.comm.TransferTarget = target;
    state.windows.DialogCancelled = false;
}

}  // namespace kel

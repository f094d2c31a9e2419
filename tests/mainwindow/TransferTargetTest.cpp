/*
 * Checks the transfer target dialog: kRetrieve gets upload wording while any other value, even -1,
 * gets download wording, and choosing the unit or the keypad makes it the transfer target and
 * clears the cancelled flag.
 */
#include "TransferTargetChoice.h"

#include <gtest/gtest.h>

using namespace kel;

TEST(TransferTarget, WordsTheDirectionTheCallerSet)
{
    const TransferTargetTexts upload = TransferTargetTextsFor(transfer::kRetrieve);
    EXPECT_EQ(upload.caption, "Select Upload Source");
    EXPECT_EQ(upload.unitButton, "From Drive");
    EXPECT_EQ(upload.keypadButton, "From Keypad");
    for (std::int16_t target : {transfer::kSend, transfer::kUnit, std::int16_t(-1)}) {
        const TransferTargetTexts download = TransferTargetTextsFor(target);
        EXPECT_EQ(download.caption, "Select Download Target") << target;
        EXPECT_EQ(download.unitButton, "To Drive");
        EXPECT_EQ(download.keypadButton, "To Keypad");
    }
}

TEST(TransferTarget, AChoiceCompletesTheStep)
{
    for (std::int16_t target : {transfer::kUnit, transfer::kKeypad}) {
        AppState state;
        // Starting from a retrieve with the dialog cancelled, so both fields must change for the
        // checks to pass.
        state.comm.TransferTarget = transfer::kRetrieve;
        state.windows.DialogCancelled = true;
        ChooseTransferTarget(state, target);
        EXPECT_EQ(state.comm.TransferTarget, target);
        EXPECT_FALSE(state.windows.DialogCancelled);
    }
}

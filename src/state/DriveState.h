#pragma once
// Plain state of a drive project shared by the windows and engines (part of AppState).
#include "StepParam.h"

#include <QString>
#include <cstdint>

namespace kel {

struct DriveState {
    std::uint16_t DriveStatus = 0;

    // The drive parameter table and the words of its multi-word objects; empty at start.
    StepParamArray StepParamTable{};
    StepParamWordList StepParamWords;
    // Record at which the download of the parameter chain starts: 2 the drive, 15 the Keypad.
    std::int16_t DriveParamListStart = 2;

    // Request and result of the Keypad project dialog; while it is not 0 no drive packet is
    // written.
    std::int16_t KeypadSelectFlag = 0;
    // The drive's disable object as the last Send All read it (0: the transfer disabled it).
    std::int16_t DriveWasDisabled = 0;
};

}  // namespace kel

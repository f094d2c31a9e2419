#pragma once
// Plain state of a drive project shared by the windows and engines (part of AppState).
#include "DriveSetup.h"
#include "StepParamRec.h"
#include "StoredMoves.h"

#include <QString>
#include <cstdint>

namespace kel {

struct DriveState {
    // The last status word read from the drive (object 116), as a signed 16-bit number.
    std::int16_t DriveStatus = 0;

    // The drive setup values, the project's stored moves and the drive-side move values.
    DriveSetup setup;
    StoredMoveSet moves;
    DriveMoveValues driveMoves;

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
    // The last step of a project update succeeded; a failed word read clears it.
    bool UpdateStepOk = false;
};

}  // namespace kel

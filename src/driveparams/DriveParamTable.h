#pragma once
// The drive parameter table seen from the drive setup values: rebuilt from them before every save,
// printout and transfer, read back into them after a project file was read into the table.
#include "DriveState.h"

namespace kel {

// The drive setup values of a new or reset drive project, with the special-function and scratch
// records.
void SetTravixDefaults(DriveState& drive);
void FillDriveParamTable(DriveState& drive);
void ReadDriveParamTable(DriveState& drive);

}  // namespace kel

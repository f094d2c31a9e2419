#include "DriveParamTable.h"

namespace kel {

void SetTravixDefaults(DriveState& drive)
{
    StepParamRec& special = drive.StepParamTable[kSpecialFunctionRecord];
    special.Name.clear();
    special.ObjectId = 120;
    special.Size = 2;
    special.WordCount = 1;
    special.Next = 0;
    StepParamRec& scratch = drive.StepParamTable[kScratchRecord];
    scratch.Name.clear();
    scratch.ObjectId = kIdleScratchObject;
    scratch.Size = 0;
    scratch.WordCount = 1;
    scratch.Next = 0;
}

void FillDriveParamTable(DriveState& /*drive*/) {}

void ReadDriveParamTable(DriveState& /*drive*/) {}

}  // namespace kel

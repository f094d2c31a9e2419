#include "DriveObjectReads.h"

#include "DriveProtocol.h"
#include "AppState.h"
#include "SerialLink.h"

namespace kel {

CommResult ReadDriveObject(SerialLink& link, std::int16_t objectId, std::int16_t size, std::int16_t wordCount)
{
    StepParamArray& table = link.state().drive.StepParamTable;
    // A failed read leaves the value the record held.
    SetScratchRecord(table, objectId, size, wordCount, table[kScratchRecord].Value);
    std::int16_t index = kScratchRecord;
    return ReadDriveParam(link, index);
}

CommResult ReadDriveStatus(SerialLink& link)
{
    const CommResult result = ReadDriveObject(link, kStatusWordObject, 2, 1);
    DriveState& drive = link.state().drive;
    const auto word = static_cast<std::int64_t>(drive.StepParamTable[kScratchRecord].Value);
    drive.DriveStatus = static_cast<std::uint16_t>(word);
    return result;
}

CommResult ReadDriveStatusQuiet(SerialLink& link)
{
    const QuietCommErrors quiet(link.state().comm);
    return ReadDriveStatus(link);
}

}  // namespace kel

/*
 * Reads one drive object by loading the scratch record with its id, size and word count and
 * running the ordinary parameter read on that record. The status read then keeps the low 16 bits
 * of that record's Value as DriveStatus. The SerialLink overloads wrap the link in a
 * SerialPacketPort for each call.
 */
#include "DriveObjectReads.h"

#include "AppState.h"
#include "DriveProtocol.h"
#include "SerialPacketPort.h"

namespace kel {

CommResult ReadDriveObject(PacketPort& port, std::int16_t objectId, std::int16_t size, std::int16_t wordCount)
{
    StepParamArray& table = port.state().drive.StepParamTable;
    // A failed read leaves the value the record held.
    SetScratchRecord(table, objectId, size, wordCount, table[kScratchRecord].Value);
    // ReadDriveParam takes the index by non-const reference, so it is given a local copy of the
    // scratch record's number.
    std::int16_t index = kScratchRecord;
    return ReadDriveParam(port, index);
}

CommResult ReadDriveStatus(PacketPort& port)
{
    const CommResult result = ReadDriveObject(port, kStatusWordObject, 2, 1);
    DriveState& drive = port.state().drive;
    const auto word = static_cast<std::int64_t>(drive.StepParamTable[kScratchRecord].Value);
    drive.DriveStatus = static_cast<std::int16_t>(static_cast<std::uint16_t>(word & 0xFFFF));
    return result;
}

CommResult ReadDriveStatusQuiet(PacketPort& port)
{
    const QuietCommErrors quiet(port.state().comm);
    return ReadDriveStatus(port);
}

CommResult ReadDriveObject(SerialLink& link, std::int16_t objectId, std::int16_t size, std::int16_t wordCount)
{
    SerialPacketPort port(link);
    return ReadDriveObject(port, objectId, size, wordCount);
}

CommResult ReadDriveStatus(SerialLink& link)
{
    SerialPacketPort port(link);
    return ReadDriveStatus(port);
}

CommResult ReadDriveStatusQuiet(SerialLink& link)
{
    SerialPacketPort port(link);
    return ReadDriveStatusQuiet(port);
}

}  // namespace kel

#pragma once
// The drive's state and identity, one object at a time through the scratch record: position and
// velocity counters, firmware and board revisions, fault history, hours and power cycles, and the
// words of any object. The status word and the plain object read are the link's
// (DriveObjectReads.h); they are the same for every caller.
//
// Callers hold CommBusy (or run from the deferred-request timer). For example the drive
// information window:
//   SerialPacketPort port(link);
//   const QString firmware = ReadFirmwareRevision(port);   // "" after a failure, told to the user
//   if (!firmware.isEmpty()) state.project.FirmwareRevision = firmware;
#include "CommErrors.h"
#include "DriveObjectReads.h"

#include <QString>

#include <cstdint>

namespace kel {

class PacketPort;

// The position counter (113, signed) or the velocity counter (104, unsigned) as a decimal text.
// 0 with the text set, or the read's code with the text as it was; nothing is shown.
CommResult ReadDrivePosition(PacketPort& port, QString& text);
CommResult ReadDriveVelocity(PacketPort& port, QString& text);

// The texts of the identity and history objects; a failed read is told to the user ("Communication
// Failed due to ...") and gives an empty text.
QString ReadFirmwareRevision(PacketPort& port);  // "v02.07"
QString ReadBoardRevisions(PacketPort& port);  // I/O board "&" amplifier board: "B1&A3"
// The same; `linkTells`: the link's own failure message is shown too, as ShowCommErrors says,
// before the read's own.
QString ReadBoardRevisions(PacketPort& port, bool linkTells);
QString ReadFaultHistory(PacketPort& port);      // eight lines, or "No fault has been recorded"
QString ReadOperatingHours(PacketPort& port);    // "10.00"
QString ReadPowerCycleCount(PacketPort& port);   // "17"

// Reads an object of `lengthBytes` as 16-bit words: one word lands in the scratch record's
// Value, several in the word list from word 0, unsigned. A failed read is told to the user
// ("Failed to Read from Drive due to ...") and clears UpdateStepOk.
void ReadDriveObjectWords(PacketPort& port, std::int16_t objectId, std::int16_t lengthBytes);

}  // namespace kel

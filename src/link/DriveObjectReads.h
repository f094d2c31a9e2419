#pragma once
// Single drive objects read through the scratch record: any one object and the status word. The
// link's own checks (the connection test, the unit-number change) read the status here; the drive
// layer builds its other object reads on these.
#include "CommErrors.h"
#include "DriveObjects.h"

#include <cstdint>

namespace kel {

class PacketPort;
class SerialLink;

// Drive object of the status word.
constexpr std::int16_t kStatusWordObject = drive_object::StatusWord;

// Reads one object through the scratch record (its Next left at 0). A one-word or one-value
// object lands in the scratch record's Value; for more words the caller links the word list first.
CommResult ReadDriveObject(PacketPort& port, std::int16_t objectId, std::int16_t size, std::int16_t wordCount);

// Reads the status word into DriveStatus, as a signed 16-bit number (a word of 8000h or more is
// negative); the scratch record keeps the word unsigned. DriveStatus is set after a failed read
// too: it then holds what the scratch record held before.
CommResult ReadDriveStatus(PacketPort& port);

// ReadDriveStatus with the link's error boxes off during the read, and on afterwards.
CommResult ReadDriveStatusQuiet(PacketPort& port);

// The same over the program's serial link.
CommResult ReadDriveObject(SerialLink& link, std::int16_t objectId, std::int16_t size, std::int16_t wordCount);
CommResult ReadDriveStatus(SerialLink& link);
CommResult ReadDriveStatusQuiet(SerialLink& link);

}  // namespace kel

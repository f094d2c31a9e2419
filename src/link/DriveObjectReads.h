#pragma once
// Single drive objects read through the scratch record: the status word and any one object.
#include "CommErrors.h"

#include <cstdint>

namespace kel {

class SerialLink;

// Drive object of the status word.
constexpr std::int16_t kStatusWordObject = 116;

// Reads one object through the scratch record (its Next left at 0). A one-word or one-value
// object lands in the scratch record's Value; for more words the caller links the word list first.
CommResult ReadDriveObject(SerialLink& link, std::int16_t objectId, std::int16_t size, std::int16_t wordCount);

// Reads the status word into DriveStatus. DriveStatus is set after a failed read too: it then
// holds what the scratch record held before.
CommResult ReadDriveStatus(SerialLink& link);

// ReadDriveStatus with the link's error boxes off during the read, and on afterwards.
CommResult ReadDriveStatusQuiet(SerialLink& link);

}  // namespace kel

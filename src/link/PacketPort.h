#pragma once
// What the drive packet exchanges need of the serial link. SerialLink is the one the program
// uses (SerialPacketPort); the fuzz target puts a scripted line behind it.
#include "PortCore.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kel {

class PacketPort : public PortCore {
public:
    // Everything received, emptied (what the port holds is taken first; no events run).
    virtual QByteArray TakeReceivedBytes() = 0;
};

}  // namespace kel

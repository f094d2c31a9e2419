#pragma once
// What the drive packet exchanges need of the serial link. SerialLink is the one the program
// uses (SerialPacketPort); the fuzz target puts a scripted line behind it.
#include "PortCore.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kel {

// The answers a unit still owes for packets sent without waiting for them (a jog's velocity
// command): bytes not yet received, and until when they may come. A clear of the receive buffer
// counts the bytes it drops against them.
struct OwedAnswers {
    int bytes = 0;
    Deadline until{};
};

class PacketPort : public PortCore {
public:
    // Everything received, emptied (what the port holds is taken first; no events run).
    virtual QByteArray TakeReceivedBytes() = 0;
    // The answers owed on this line; null where nothing can be owed.
    virtual OwedAnswers* Owed() { return nullptr; }
    // A reply of the unit that checks has arrived: the line has a drive at its end.
    virtual void UnitAnswered() {}
};

}  // namespace kel

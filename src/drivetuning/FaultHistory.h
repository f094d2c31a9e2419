#pragma once
// The fault history window's read without its widgets: hours of operation, power cycles and the
// last eight fault events, under CommBusy; code 8 while the link is busy. A failed read (its own
// box has said why) leaves "Communication Failed" and closes the window.
#include "LinkRequests.h"

#include <QString>

namespace kel {

class PacketPort;

class FaultHistory {
public:
    FaultHistory(PacketPort& port, DeferRequest defer);

    enum class Result { Deferred, Shown, Failed };
    Result update();

    QString timeText, powerCycles, faults;

private:
    PacketPort& port_;
    DeferRequest defer_;
};

}  // namespace kel

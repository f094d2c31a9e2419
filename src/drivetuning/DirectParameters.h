#pragma once
// The direct parameter window's rules without its widgets: any drive object written or read by its
// number, its words typed and shown in decimal, separated by ",".
//
// Refused, with a box that says why: an index or length that is no whole number, a length below 1
// and a packet longer than the link takes (more than 48 words). Busy link: 11 (send), 12 (retrieve);
// the buttons stay disabled while the request waits, and come back when another request takes its
// place. Close always works. Once a Retrieve has read the drive, Send writes to that unit and port,
// whatever the user set since.
//
// A velocity command (object 31) with a word that is not 0 runs the motor as a jog does: it is
// kept as a motion, so its stop goes to the unit it went to before a unit or port changes, and
// the window's close (also at the program's end) sends that stop.
#include "LinkRequests.h"
#include "MotionRecord.h"
#include "WindowUnit.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kel {

class PacketPort;

// Words of the longest object the link sends: 100 bytes a packet, less unit, code and checksum.
constexpr int kDirectMaxWords = 48;

class DirectParameters {
public:
    DirectParameters(PacketPort& port, DeferRequest defer);

    enum Box { Index = 0, Length = 1, Values = 2 };
    QString text[3];
    bool sendEnabled = false;
    bool retrieveEnabled = false;
    bool buttonsEnabled = true;  // Send, Retrieve and Help while no request waits
    int waitingCode = 0;         // 11 or 12 while a request waits for the link

    void changed();
    // Enter or leaving box `box`.
    void normalise(int box);
    void send();
    void retrieve();
    // The waiting request was replaced by another window's: the buttons come back.
    void checkWaiting();
    void help();
    // The window closes: a velocity it started is stopped.
    void stopOnClose();
    // The stop that close would send now; none while it started no velocity.
    std::optional<MotionRecord> closeStop() const;

private:
    bool readRequest(std::int16_t& id, int& n);

    PacketPort& port_;
    DeferRequest defer_;
    WindowUnit unit_;
    bool startedMotion_ = false;
};

}  // namespace kel

#pragma once
// What every exchange needs of the serial port, whether it speaks command lines (LinePort) or
// binary packets (PacketPort).
#include "Clock.h"
#include "Wait.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kel {

struct AppState;

class PortCore {
public:
    virtual ~PortCore() = default;

    virtual AppState& state() = 0;
    virtual const Clock& clock() const = 0;

    // Opens the port on first use, else discards what was received; false once the reason has
    // been shown.
    virtual bool OpenCommPort() = 0;
    virtual bool IsOpen() const = 0;
    // Bytes written but not yet handed to the device.
    virtual qint64 BytesToWrite() const = 0;
    // False when the port is closed or the write failed; PortErrorText() then says why.
    virtual bool WriteBytes(const QByteArray& bytes) = 0;
    virtual QString PortErrorText() const = 0;

    // Empties everything received.
    virtual void ClearReceiveBuffer() = 0;
    // Received and not yet pulled. Runs no events, so it may serve as a wait's condition.
    virtual int GetInBufferCount() const = 0;

    // Wake signals for the waits: data received, output handed to the device.
    virtual std::vector<WakeSignal> ReceivedSignals() const = 0;
    virtual std::vector<WakeSignal> WrittenSignals() const = 0;

    // --- a transfer, and a device that goes away under it ---
    // A transfer marks its run (PortTransfer; marks may nest). Once the port's device has gone
    // away during a marked run, TransferLost() holds until the outer mark ends: the link has told
    // the user, the port is not opened again, and the transfer stops without a further question,
    // wait or message. A port that cannot lose its device keeps these defaults.
    virtual void BeginTransfer() {}
    virtual void EndTransfer() {}
    virtual bool TransferLost() { return false; }
};

// The mark of one transfer's run, for its whole scope.
class PortTransfer {
public:
    explicit PortTransfer(PortCore& port) : port_(port) { port_.BeginTransfer(); }
    ~PortTransfer() { port_.EndTransfer(); }
    PortTransfer(const PortTransfer&) = delete;
    PortTransfer& operator=(const PortTransfer&) = delete;

private:
    PortCore& port_;
};

}  // namespace kel

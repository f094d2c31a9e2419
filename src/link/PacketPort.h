#pragma once
// What the drive packet exchanges need of the serial link. SerialLink is the one the program
// uses (SerialPacketPort); the fuzz target puts a scripted line behind it.
#include "Clock.h"
#include "Wait.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kel {

struct AppState;

class PacketPort {
public:
    virtual ~PacketPort() = default;

    virtual AppState& state() = 0;
    virtual const Clock& clock() const = 0;

    // Opens the port on first use, else discards stale received data; false once the reason
    // has been shown.
    virtual bool OpenCommPort() = 0;
    virtual bool IsOpen() const = 0;
    // Bytes written but not yet handed to the device.
    virtual qint64 BytesToWrite() const = 0;
    // False when the write failed; PortErrorText() says why.
    virtual bool WriteBytes(const QByteArray& bytes) = 0;
    virtual QString PortErrorText() const = 0;

    virtual void ClearReceiveBuffer() = 0;
    // Bytes received and not yet taken. Runs no events, so it may serve as a wait's condition.
    virtual int GetInBufferCount() const = 0;
    // Everything received, emptied (what the port holds is taken first; no events run).
    virtual QByteArray TakeReceivedBytes() = 0;

    // Wake signals for the waits: data received, output handed to the device.
    virtual std::vector<WakeSignal> ReceivedSignals() const = 0;
    virtual std::vector<WakeSignal> WrittenSignals() const = 0;
};

}  // namespace kel

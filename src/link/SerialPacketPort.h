/*
 * Adapts a SerialLink to the PacketPort interface: each override forwards to the SerialLink member
 * of the same name, so all port state stays in the link and the adapter holds only a reference.
 * That reference is taken at construction, so the link must outlive the adapter.
 */
#pragma once
// The program's serial link seen as a packet port.
#include "PacketPort.h"
#include "SerialLink.h"

namespace kel {

class SerialPacketPort final : public PacketPort {
public:
    explicit SerialPacketPort(SerialLink& link) : link_(link) {}

    AppState& state() override { return link_.state(); }
    const Clock& clock() const override { return link_.clock(); }
    bool OpenCommPort() override { return link_.OpenCommPort(); }
    bool IsOpen() const override { return link_.IsOpen(); }
    qint64 BytesToWrite() const override { return link_.BytesToWrite(); }
    bool WriteBytes(const QByteArray& bytes) override { return link_.WriteBytes(bytes); }
    QString PortErrorText() const override { return link_.PortErrorText(); }
    void ClearReceiveBuffer() override { link_.ClearReceiveBuffer(); }
    int GetInBufferCount() const override { return link_.GetInBufferCount(); }
    QByteArray TakeReceivedBytes() override { return link_.TakeReceivedBytes(); }
    // The link has one received signal and one written signal. Each is wrapped in a one-element
    // list, the form PacketPort's interface returns.
    std::vector<WakeSignal> ReceivedSignals() const override { return {link_.ReceivedSignal()}; }
    std::vector<WakeSignal> WrittenSignals() const override { return {link_.WrittenSignal()}; }
    void BeginTransfer() override { link_.BeginTransfer(); }
    void EndTransfer() override { link_.EndTransfer(); }
    bool TransferLost() override { return link_.TransferLost(); }
    OwedAnswers* Owed() override { return &link_.Owed(); }
    void UnitAnswered() override { link_.UnitAnswered(); }

private:
    SerialLink& link_;
};

}  // namespace kel

#pragma once
// The one serial port of the program and its receive buffers.
//
// Everything runs on the GUI thread. The port is opened on the first exchange (OpenCommPort) on
// the device that CommPortNumber names in the settings file and stays open until
// something closes it. What arrives is appended, while the event loop runs, to RxText (projects of
// the command-language family, ControllerFamily < 0) or to RxBytes (16384 bytes, the drives).
// Callers pull it with GetBuffer / GetInBufferCount, or, for text, through ReceiveText with
// PollReceiveBuffer, TakeReceivedText and TakeReceivedLine. The ASCII side sees the link as a
// LinePort, the packet layer through SerialPacketPort.
//
// Events run only inside the waits (Wait.h): the buffer reads take what the port already holds
// without running events, so no window event can slip in between the steps of an exchange.
//
// How the packet layer uses it:
//   link.OpenCommPort();                        // false: the reason has been shown
//   WaitUntil(link.clock(), MakeDeadline(link.clock(), 2),
//             [&] { return link.BytesToWrite() == 0; }, {link.WrittenSignal()});
//   link.ClearReceiveBuffer();
//   link.WriteBytes(packet);                    // false: PortErrorText() says why
//   WaitUntil(link.clock(), MakeDeadline(link.clock(), 5),
//             [&] { return link.GetInBufferCount() >= 6; }, {link.ReceivedSignal()});
//   QByteArray reply = link.TakeReceivedBytes();
// Conditions given to WaitUntil must not change the buffers: use GetInBufferCount and
// BytesToWrite there, and GetBuffer / PollReceiveBuffer (which take from them) outside it.
//
// When the device vanishes (an adapter unplugged, a pty closed) the port is closed at the first
// error and the user is told; the next OpenCommPort opens it again, except inside the transfer
// that lost it (PortCore::TransferLost). Every exchange that holds the link (CommBusy) counts as
// such a transfer, and until it lets the link go nothing more of it reaches the user: its
// messages are dropped and its questions get the answer that goes no further, so the device-gone
// message is the one box.
#include "CommEvents.h"
#include "LinePort.h"
#include "LinkWindows.h"
#include "PacketPort.h"
#include "ReceivedLine.h"

#include "Clock.h"
#include "Prompts.h"
#include "Wait.h"

#include <QByteArray>
#include <QMap>
#include <QSerialPort>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

class QTimer;

namespace kel {

struct AppState;
struct LinkSettings;
struct MotionRecord;

// Bytes RxBytes holds; what arrives while it is full is dropped.
inline constexpr int kRxBytesSize = 16384;
// RxText is cut to its newest part when it passes this length (nobody pulling, a unit flooding).
inline constexpr qsizetype kRxTextLimit = 262144;

class SerialLink final : public LinePort {
public:
    explicit SerialLink(AppState& state, const Clock& clock = TheSystemClock());
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    AppState& state() override { return state_; }
    const Clock& clock() const override { return clock_; }

    // --- the port ---
    // Opens the port on first use; on an open port only discards what was received. False when
    // the port cannot be opened or set up (the reason has been shown in an exclamation box).
    // A stop a motion owes on that port goes out first, as an exchange of its own.
    bool OpenCommPort() override;
    // Lets the output drain (deadline: 2 s + 1 ms per waiting byte, rounded) and closes. Silent.
    void CloseCommPort() override;
    // Closes at once, dropping unsent output (shut-down, Cancel in the line-error box).
    void CloseWithoutDrain();
    bool IsOpen() const override;
    // The number and device the open port was opened with (0 and "" while closed).
    int OpenPortNumber() const { return openPortNumber_; }
    QString OpenDevicePath() const { return openDevice_; }

    // Bytes written but not yet handed to the device.
    qint64 BytesToWrite() const override;
    // Hands the bytes to the port (sent while events run). False when the port is closed or a
    // write has failed since the last call; PortErrorText() then holds the text to show.
    bool WriteBytes(const QByteArray& bytes) override;
    // The text unchanged (Latin-1), no terminator, no pause; nothing when the port is closed.
    void WriteRawToPort(const QString& text);
    // The port's last error, worded for the user ("" when none).
    QString PortErrorText() const override { return errorText_; }
    bool SetLineSpeed(qint32 baud) override;

    // Wake signals for WaitUntil: data received / output handed to the device.
    WakeSignal ReceivedSignal() const;
    WakeSignal WrittenSignal() const;
    std::vector<WakeSignal> ReceivedSignals() const override { return {ReceivedSignal()}; }
    std::vector<WakeSignal> WrittenSignals() const override { return {WrittenSignal()}; }

    void BeginTransfer() override;
    void EndTransfer() override;
    // From the first error of the vanished device on, before the port is closed and the user told,
    // until the transfer or the exchange holding the link has ended. While an exchange holds the
    // link, asking also looks at the device itself: a hang-up the port has not reported yet (it
    // comes as a wait for the unit runs out) is taken as the loss there and then, so the exchange
    // ends with the link's message, not with a time-out of its own.
    bool TransferLost() const override;

    // --- the receive buffers ---
    // Every read first takes what the port holds already (no events run).
    // Hands over and empties RxText.
    QString GetBufferText();
    // Hands over and empties RxBytes; sets RxByteCount.
    QByteArray GetBufferBytes();
    // Characters in RxText (command-language family) or bytes in RxBytes (drives). Takes nothing
    // from the port.
    int GetInBufferCount() const override;
    // When something is waiting, cuts ReceiveText (longer than 16384: the first 8195 characters
    // go) and appends RxText to it. Returns how much was waiting.
    int PollReceiveBuffer() override;
    // GetBufferBytes.
    QByteArray TakeReceivedBytes();
    // Empties ReceiveText and the buffer of the current family.
    void ClearReceiveBuffer() override;
    // Answers the drive owes for packets sent without waiting for them; forgotten when the port
    // opens or closes.
    OwedAnswers& Owed() { return owed_; }

    QString& ReceiveText() override { return receiveText_; }
    // Bytes handed over by the last GetBufferBytes.
    std::int32_t RxByteCount = 0;
    // Bytes dropped because RxBytes was full (since the link was made).
    qint64 DroppedRxBytes() const { return droppedRxBytes_; }

    // --- who else sees received text ---
    // The terminal window while it is open (mbTerm); nullptr when closed.
    void SetTerminal(ReceivedTextSink* sink) { terminal_ = sink; }
    ReceivedTextSink* Terminal() const override { return terminal_; }
    // The I/O status window's terminal pane while it is open (mbStatus).
    void SetStatusTerminal(ReceivedTextSink* sink) { statusTerminal_ = sink; }

    // The link's windows; a default that shows nothing until the main window sets its own.
    void SetWindows(LinkWindows* windows) { windows_ = windows; }
    LinkWindows& Windows() override { return windows_ ? *windows_ : noWindows_; }

    // --- stops owed by motions whose unit they could not reach (RunningMotions, LinkState.h) ---
    // The motions of a port whose device goes owe their stops at once. An owed stop goes out from
    // its record alone, at its unit, in its protocol, with its own settings, as an exchange of its
    // own: its answer is awaited and dropped, and nothing of it reaches another exchange. While
    // one is owed its port is tried about once a second when the link is free (quietly, and only
    // when its device is there), and first whenever another exchange opens that port.
    // The stop of `motion` now, the link free and quiet: its record goes once the stop went out,
    // else it is owed (LinkState::SendMotionStop).
    void SendMotionStop(const MotionRecord& motion);
    // Every owed stop tried once now, the link free (the program's end).
    void SendOwedStops();

    // The port event handler for the codes of the line-error table: data received reads the port;
    // an error code beeps and asks "Press Cancel to Quit, Ok to ignore."; Cancel closes the port.
    void OnCommEvent(int code);

private:
    bool TextMode() const;
    // Opens the port `settings` name with their line settings; the reason for a failure is shown
    // when `tell`.
    bool OpenPort(const LinkSettings& settings, bool tell);
    // The device port `number` names, as its path and node (a device plugged in again is a new
    // node); empty when it is not there.
    QString DeviceNode(int number) const;
    // Whether the device of port `number` is there to be opened.
    bool DevicePresent(int number) const;
    // The owed stops of port `number`, oldest first, each written with its own settings; false
    // when one could not go out (the rest wait with it).
    bool SendOwedStopsOn(int number);
    // Opens the motion's port quietly and writes its stop; its answer is awaited and dropped.
    // True when the stop reached the line.
    bool WriteStopOf(const MotionRecord& motion);
    // Drops whatever was received, in both families' buffers.
    void DropReceived();
    void LookForOwedStops();
    void TryOwedStops();
    // Takes what the device has delivered and the event loop has not yet handed over.
    void PullPort();
    void ReadPort();
    void OnPortError(QSerialPort::SerialPortError error);
    void DeviceLost();
    // The open port's device has hung up (pulled adapter, closed line), whether or not the port
    // has said so.
    bool DeviceHungUp() const;
    void Tell(const QString& text);
    bool InExchange() const;
    // The exchange that lost the device has ended: the mark goes, its prompts come back.
    void LookForExchangeEnd();
    // Once the link is free, the user's port (returnTo_) opens again in place of the one an
    // exchange took the line to.
    void LookForReturn();
    void ReturnToUsersPort();

    AppState& state_;
    const Clock& clock_;
    QSerialPort port_;
    int openPortNumber_ = 0;
    QString openDevice_;
    QString errorText_;
    bool writeFailed_ = false;
    bool losing_ = false;
    bool inErrorBox_ = false;
    int transfers_ = 0;
    bool lostInTransfer_ = false;
    // While an exchange that lost the device runs: the prompts it would have used, and the quiet
    // ones it uses instead.
    Prompts* mutedPrompts_ = nullptr;
    std::unique_ptr<Prompts> quietPrompts_;
    QTimer* exchangeEnd_ = nullptr;
    int returnTo_ = 0;
    QTimer* returnTimer_ = nullptr;
    QTimer* owedTimer_ = nullptr;
    std::chrono::steady_clock::time_point nextOwedTry_{};
    bool sendingOwed_ = false;
    // Ports whose device (DeviceNode) was there but would not open for an owed stop.
    QMap<int, QString> unopenable_;
    // While a stop's answer is awaited, what arrives is its answer alone.
    bool collectingAnswer_ = false;
    QByteArray stopAnswer_;

    QString rxText_;
    std::array<std::uint8_t, kRxBytesSize> rxBytes_{};
    int rxCount_ = 0;
    qint64 droppedRxBytes_ = 0;
    QString receiveText_;
    OwedAnswers owed_;

    ReceivedTextSink* terminal_ = nullptr;
    ReceivedTextSink* statusTerminal_ = nullptr;
    LinkWindows* windows_ = nullptr;
    LinkWindows noWindows_;
};

}  // namespace kel

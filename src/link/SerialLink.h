#pragma once
// The serial ports of the program and the receive buffers of its exchanges.
//
// Everything runs on the GUI thread. The link is the one owner of the serial devices: every
// exchange names its port and unit at its start (LinkInUse: the transfer's, the holder's or the
// user's settings), and OpenCommPort opens that port for it, on the device the settings file
// names for its number. Which port happens to be open is nobody's setting: reads and writes go to
// the port of the exchange in use, and what arrives on another port is nobody's answer. The
// user's port stays open beside the exchange's; any other port closes when an exchange opens
// another one. What arrives is appended, while the event loop runs, to RxText (projects of the
// command-language family, ControllerFamily < 0) or to RxBytes (16384 bytes, the drives).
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
// When a device vanishes (an adapter unplugged, a pty closed) its port is closed at the first
// error and the user is told; the next OpenCommPort opens it again, except inside the transfer
// that lost it (PortCore::TransferLost). Every exchange that holds the link (CommBusy) counts as
// such a transfer, and until it lets the link go nothing more of it reaches the user: its
// messages are dropped and its questions get the answer that goes no further, so the device-gone
// message is the one box.
//
// While a motion may run on a port (RunningMotions), the link watches that port whether or not
// it is open: an open device that hangs up, or a device node that went or changed while the port
// was closed, makes the motion owe its stop. An owed stop is tried about once a second, on a
// device of its own beside the user's port, until it goes out.
#include "CommEvents.h"
#include "LinePort.h"
#include "LinkWindows.h"
#include "PacketPort.h"
#include "PortHandle.h"
#include "ReceivedLine.h"

#include "Clock.h"
#include "Prompts.h"
#include "Wait.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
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

    // --- the ports ---
    // Opens the port the exchange in use names (LinkInUse) on first use; on an open port only
    // discards what was received. False when the port cannot be opened or set up (the reason has
    // been shown in an exclamation box). A stop a motion owes on that port goes out first, as an
    // exchange of its own; a controller's line that may hold an unanswered drive stop is cleared
    // first. Another port than the user's and this one closes.
    bool OpenCommPort() override;
    // The same, but the reason for a failure is left in PortErrorText() for the caller to tell.
    bool OpenCommPortQuietly();
    // Lets the output of the exchange's port drain (deadline: 2 s + 1 ms per waiting byte,
    // rounded) and closes it. Silent.
    void CloseCommPort() override;
    // Closes the exchange's port at once, dropping unsent output (Cancel in the line-error box).
    void CloseWithoutDrain();
    // Every port the link has open (the port probe, the program's end).
    void CloseAllPorts(bool drain);
    // Whether the port the exchange in use names is open.
    bool IsOpen() const override;
    bool IsPortOpen(int number) const;
    // The number and device of the port the last exchange opened, while it is open (0 and "").
    int OpenPortNumber() const;
    QString OpenDevicePath() const;
    // The file descriptor of port `number` while the link has it open, else -1: what must reach
    // the port when no event loop runs again goes through it (a locked tty opens only once).
    int NativeHandleOf(int number) const;

    // Bytes written but not yet handed to the device.
    qint64 BytesToWrite() const override;
    // Hands the bytes to the port (sent while events run). False when the port is closed or a
    // write has failed since the last call; PortErrorText() then holds the text to show.
    bool WriteBytes(const QByteArray& bytes) override;
    // WriteBytes of a drive's packet: until something answers on that port, the next command
    // line there clears a controller's line editor first.
    bool WritePacket(const QByteArray& bytes);
    // The text unchanged (Latin-1), no terminator, no pause; nothing when the port is closed.
    void WriteRawToPort(const QString& text);
    // The user's typing (the terminal, the I/O status pane) goes to the port of the exchange in
    // use, opened quietly when it is closed. False when it cannot be opened: the keys go nowhere.
    bool OpenForTyping() override;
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
    // The motions of a port whose device goes owe their stops at once, whether or not the port is
    // open then. An owed stop goes out from its record alone, at its unit, in its protocol, with
    // its own settings, as an exchange of its own: its answer is awaited and dropped, and nothing
    // of it reaches another exchange. While one is owed its port is tried about once a second
    // when the link is free (quietly, beside the user's port, whatever the last try found), and
    // first whenever another exchange opens that port.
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
    // The open handle of port `number`; null when it is not open.
    PortHandle* Find(int number) const;
    // The open handle of the exchange in use (LinkInUse's port); null when it is closed.
    PortHandle* Current() const;
    PortHandle& HandleOf(int number);
    bool AnyLosing() const;
    // Opens (or finds open) the port `settings` name with their line settings; the reason for a
    // failure is left in errorText_ and shown when `tell`.
    PortHandle* OpenPort(const LinkSettings& settings, bool tell);
    bool OpenForExchange(bool tell);
    void Close(PortHandle& handle, bool drain);
    // The device path the settings file names for port `number` (SerialDevicePath).
    QString DevicePath(int number) const;
    // The device port `number` names, as its path and node (a device plugged in again is a new
    // node); empty when it is not there.
    QString DeviceNode(int number) const;
    // Whether the device of port `number` is there to be opened.
    bool DevicePresent(int number) const;
    // The owed stops of port `number`, oldest first, each written with its own settings; false
    // when one could not go out (the rest wait with it).
    bool SendOwedStopsOn(int number);
    // Opens the motion's port quietly, beside any other, and writes its stop; its answer is
    // awaited and dropped. True when the stop reached the line.
    bool WriteStopOf(const MotionRecord& motion);
    // A controller's line editor may hold the bytes of a drive stop nobody answered on port
    // `number`: it takes them back before the next command line goes there.
    void ClearControllerLine(const LinkSettings& settings, int bytes);
    // Packet bytes went out on port `number` that nothing has answered yet.
    void UnansweredPacketBytes(int number, qsizetype bytes);
    // Drops whatever was received, in both families' buffers.
    void DropReceived();
    void LookAfterMotions();
    // The look stops while a wait runs and comes back when the waits have ended.
    void PauseLookDuringWaits();
    // The ports where a motion may run (or port `only` of them when not 0): an open one by a
    // hang-up poll, a closed one by its device node.
    void WatchMotionPorts(int only);
    void TryOwedStops();
    // Takes what the device has delivered and the event loop has not yet handed over.
    void PullPort(PortHandle* handle);
    void ReadPort(PortHandle& handle);
    void OnPortError(PortHandle& handle, QSerialPort::SerialPortError error);
    void DeviceLost(PortHandle& handle);
    // The device has hung up (pulled adapter, closed line), whether or not the port has said so.
    bool DeviceHungUp(const PortHandle& handle) const;
    void Tell(const QString& text);
    bool InExchange() const;
    // The exchange that lost the device has ended: the mark goes, its prompts come back.
    void LookForExchangeEnd();

    AppState& state_;
    const Clock& clock_;
    // Every port opened so far, by number; a closed one waits for its next open.
    std::map<int, std::unique_ptr<PortHandle>> ports_;
    LinkSignals signals_;
    // The port the last exchange opened.
    int exchangePort_ = 0;
    // The device node of each port when the link last had it open: a port where a motion may run
    // is watched against it while it is closed.
    QMap<int, QString> knownNodes_;
    // Ports whose last bytes were drive packets nobody answered (a stop to a unit that is not
    // there, or no longer a drive), and how many they were.
    QMap<int, int> lineClear_;
    // DevicePath's memory of the settings file's ports, and which version of the file it read.
    mutable QMap<int, QString> devicePaths_;
    mutable QString devicePathsOf_;
    QString errorText_;
    bool inErrorBox_ = false;
    int transfers_ = 0;
    bool lostInTransfer_ = false;
    // While an exchange that lost the device runs: the prompts it would have used, and the quiet
    // ones it uses instead.
    Prompts* mutedPrompts_ = nullptr;
    std::unique_ptr<Prompts> quietPrompts_;
    QTimer* exchangeEnd_ = nullptr;
    QTimer* motionsTimer_ = nullptr;
    // The look at the motions waits for the waits to end.
    bool lookAfterWaits_ = false;
    std::chrono::steady_clock::time_point nextOwedTry_{};
    bool sendingOwed_ = false;
    // While a stop's answer is awaited, what arrives on its port is its answer alone.
    int collectingOn_ = 0;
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

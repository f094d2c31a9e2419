#pragma once
// The serial ports of the program and the receive buffers of its exchanges.
//
// Everything runs on the GUI thread. The link is the one owner of the serial devices (PortTable
// keeps them, one handle per port number). Every exchange names its port and unit at its start
// (LinkInUse: the transfer's, the holder's or the user's settings) and begins through one start
// (SerialLinkStart.cpp, where every byte leaves): the port is opened, or its line settings are put
// right when it is open already (speed, data bits, parity, stop bits, handshake: a port left open
// by a controller's exchange talks to a drive at the drive's speed); what the port owes goes
// first (the stops its motions owe, the line clear a controller needs after unanswered drive
// packets); then the exchange's own bytes. OpenCommPort, OpenCommPortQuietly and OpenForTyping
// are that start; there is no other way to write.
//
// Each port keeps what arrives on it: text (projects of the command-language family,
// ControllerFamily < 0) or bytes (16384 at most, the drives). An exchange reads its own port's;
// the terminal and the I/O status pane are shown what arrives on the user's port, whatever port
// another exchange (an owed stop) waits on meanwhile. Callers pull it with GetBuffer /
// GetInBufferCount, or, for text, through ReceiveText with PollReceiveBuffer, TakeReceivedText and
// TakeReceivedLine. The ASCII side sees the link as a LinePort, the packet layer through
// SerialPacketPort.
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
// error and the user is told, once; the next start opens it again, except inside the exchange
// that lost it (PortCore::TransferLost). Every exchange that holds the link (CommBusy) counts as
// such a transfer, and until it lets the link go nothing more of it reaches the user: its
// messages are dropped and its questions get the answer that goes no further.
//
// While a motion may run on a port (RunningMotions), the link watches that port whether or not
// it is open (MotionWatch.cpp): an open device that hangs up, or a device node that went or
// changed while the port was closed, makes the motion owe its stop. A stop whose port is known
// lost is owed at once, quietly. An owed stop is tried about once a second until it goes out,
// whatever boxes are up. A port that no exchange, no user setting and no dialog's test needs is
// closed, and its lock let go.
#include "CommEvents.h"
#include "LinePort.h"
#include "LinkWindows.h"
#include "PacketPort.h"
#include "PortTable.h"
#include "ReceivedLine.h"

#include "LinkChange.h"
#include "MotionRecord.h"

#include "Clock.h"
#include "Prompts.h"
#include "Wait.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace kel {

struct AppState;

class SerialLink final : public LinePort {
public:
    explicit SerialLink(AppState& state, const Clock& clock = TheSystemClock());
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    AppState& state() override { return state_; }
    const Clock& clock() const override { return clock_; }

    // --- the start of an exchange ---
    // The start of the exchange in use (LinkInUse): its port opened, or its line settings put on
    // the open port; the stops its port owes sent and a controller's line cleared first; what was
    // received there before is discarded. Another port nobody needs closes. False when the port
    // cannot be opened or set up (the reason has been shown in an exclamation box; a stop to a
    // port known lost is owed instead, without a box).
    bool OpenCommPort() override;
    // The same, but the reason for a failure is left in PortErrorText() for the caller to tell.
    bool OpenCommPortQuietly();
    // The same start for the user's typing (the terminal, the I/O status pane), the link held by
    // the caller: what was received stays, and the unit's line keeps the user's own keys. False
    // when the port cannot be had: the keys go nowhere.
    bool OpenForTyping() override;
    // The keys, on that port; a refusal is shown as a failed write.
    bool SendTypedKeys(const QByteArray& keys) override;
    // Keys the user typed on the user's port that its unit's line holds unfinished.
    qsizetype TypedKeysHeld() const override;
    // Erases what the line of the exchange's port holds, if it is open.
    void EraseTypedKeys() override;
    void UnitRestarted() override;
    // The exchange in use talks at `baud` from now on, to its end (a firmware load's transfer
    // phase); its later starts keep it. False with PortErrorText() when the device refuses it.
    bool SetLineSpeed(qint32 baud) override;

    // --- the ports ---
    // Lets the line of the exchange's port send what it holds (Drain) and closes it. Silent.
    void CloseCommPort() override;
    // Closes the exchange's port at once, dropping unsent output (Cancel in the line-error box).
    void CloseWithoutDrain();
    // Every port the link has open, each line first sending what it holds (the port probe, the
    // program's end).
    void CloseAllPorts();
    // Closes every port that neither the user's settings nor the exchange holding the link
    // names (a dialog's tested port once it closed, the old port after a change).
    void LetGoOfUnneededPorts();
    // Whether the port the exchange in use names is open.
    bool IsOpen() const override;
    bool IsPortOpen(int number) const;
    // The number and device of the port the last exchange opened, while it is open (0 and "").
    int OpenPortNumber() const;
    QString OpenDevicePath() const;

    // Bytes written on the exchange's port that the line has not sent: the program's buffer and
    // the system's output queue.
    qint64 BytesToWrite() const override;
    // Hands the bytes to the exchange's port, once its start opened it (sent while events run).
    // False when the port is closed or a write has failed since the last call; PortErrorText()
    // then holds the text to show.
    bool WriteBytes(const QByteArray& bytes) override;
    // A reply of the exchange's unit that checks has arrived on its port: until then a
    // controller's line editor may hold the drive packets written there, and the next command
    // line erases them first.
    void UnitAnswered();
    // WriteBytes of the text unchanged (Latin-1), no terminator, no pause.
    void WriteRawToPort(const QString& text) { WriteBytes(text.toLatin1()); }
    // The port's last error, worded for the user ("" when none).
    QString PortErrorText() const override { return errorText_; }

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
    bool TransferLost() override;

    // --- the receive buffers (of the exchange's port) ---
    // Every read first takes what the port holds already (no events run).
    // Hands over and empties the received text.
    QString GetBufferText();
    // Hands over and empties the received bytes; sets RxByteCount.
    QByteArray GetBufferBytes();
    // Characters (command-language family) or bytes (drives) received. Takes nothing from the port.
    int GetInBufferCount() const override;
    // When something is waiting, cuts ReceiveText (longer than 16384: the first 8195 characters
    // go) and appends the received text to it. Returns how much was waiting.
    int PollReceiveBuffer() override;
    // GetBufferBytes.
    QByteArray TakeReceivedBytes();
    // Empties ReceiveText and what the exchange's port received.
    void ClearReceiveBuffer() override;
    // Answers the drive on the exchange's port owes for packets sent without waiting for them.
    OwedAnswers& Owed();

    QString& ReceiveText() override { return receiveText_; }
    // Bytes handed over by the last GetBufferBytes.
    std::int32_t RxByteCount = 0;
    // Bytes dropped because a port's buffer was full (since the link was made).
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
    // An owed stop goes out from its record alone, at its unit, in its protocol, with its own
    // settings, as an exchange of its own: its answer is awaited and dropped, and nothing of it
    // reaches another exchange. While one is owed its port is tried about once a second
    // (quietly, beside the user's port, whatever the last try found), and first whenever another
    // exchange starts on that port.
    // The stop of `motion` now, the link free and quiet: its record goes once the stop went out,
    // else it is owed (LinkState::SendMotionStop).
    void SendMotionStop(const MotionRecord& motion);
    // Every owed stop tried once now (the program's end).
    void SendOwedStops();
    // The end when no event loop runs again (the display connection broken): the stops the
    // program's close would send (StopsAtTheEnd) go out by the same rules, with the waits served
    // without events; then every port sends what its line holds, or drops what will not go, and
    // closes, its lock given back. Returns the motions whose stop could not reach their unit.
    std::vector<MotionRecord> WriteStopsAtExit();

    // The port event handler for the codes of the line-error table: data received reads the port;
    // an error code beeps and asks "Press Cancel to Quit, Ok to ignore."; Cancel closes the port.
    void OnCommEvent(int code);

private:
    // What a start is for.
    enum class StartFor {
        Exchange,  // a transfer, a window's or a dialog's exchange: what was received before goes
        Typing,    // the user's keys: what was received stays the terminal's, and so do their keys
        Stop,      // the link's own stop of a motion: nothing owed goes before it
    };
    // The one start (SerialLinkStart.cpp). `lines`: command lines follow, so what the
    // controller's line editor holds is erased first. `tell`: a port that will not open is told.
    PortHandle* Start(const LinkSettings& settings, StartFor purpose, bool lines, bool tell);
    // The settings of the exchange in use: LinkInUse's, at the speed it set itself (SetLineSpeed).
    LinkSettings ExchangeSettings() const;

    // --- the rules of a port's line (SerialLinkLine.cpp) ---
    // The port opened, and `settings`' line settings put on it (PutLine).
    PortHandle* OpenAt(const LinkSettings& settings);
    // The one place line settings go on a port: once the line has sent what was written before
    // (Drain), what would not go dropped. False with errorText_, or quietly when the device went
    // meanwhile (its own box tells that).
    bool PutLine(PortHandle& handle, const LineSettings& line, const QString& lineText);
    // The one place a byte leaves for a device; the line learns what it holds (PortLine).
    bool Send(PortHandle& handle, const QByteArray& bytes, PortLine::From from);
    // Waits until the line has sent what was written: the program's buffer and the system's
    // queue empty, then the last bytes' line time. Gives up at 2 s + 1 ms per waiting byte,
    // rounded (a handshake holding the line); false then, or when the device went.
    bool Drain(PortHandle& handle);
    // Backspaces for what the controller's line editor holds (all of it, or the program's part
    // behind the user's own keys), paced as a command line, and the wait for their echo by their
    // length at the line's speed; the echo is nobody's answer. False when the device went.
    bool EraseLineEditor(PortHandle& handle, const LinkSettings& settings, bool keepUsersKeys);
    // The line sends what it holds, or drops it, and the port closes.
    void Close(PortHandle& handle, bool drain);
    // The owed stops of port `number`, oldest first, each written with its own settings; false
    // when one could not go out (the rest wait with it).
    bool SendOwedStopsOn(int number);
    // Starts the motion's port quietly, beside any other, and writes its stop at the motion's own
    // settings; its answer is awaited and dropped, and the port gets back what it ran at. True
    // when the stop reached the line.
    bool WriteStopOf(const MotionRecord& motion);
    // Closes every open port but `keep`, the user's and one whose device is going.
    void LetGoOfPortsBut(int keep);

    bool TextMode() const;
    // The handle of the exchange in use (LinkInUse's port), open or not; null when never used.
    PortHandle* InUse() const;
    // The same, only while it is open.
    PortHandle* Current() const;
    bool AnyLosing() const;
    // The device of port `number` is going or not there: a stop for it is owed without a try.
    bool KnownLost(int number);
    // Drops whatever the handle's port received.
    static void DropReceived(PortHandle& handle);

    // --- the watch of the motions' ports (MotionWatch.cpp) ---
    void LookAfterMotions();
    // The look stops while a wait runs (nothing owed) and comes back when the waits have ended.
    void PauseLookDuringWaits();
    // The ports where a motion may run (or port `only` of them when not 0): an open one by a
    // hang-up poll, a closed one by its device node.
    void WatchMotionPorts(int only);
    void TryOwedStops();
    // Whether an owed stop may go out now: the link is free, or held by an exchange that sends
    // nothing now: one that lost its device, or one that waits on the user's answer to its box.
    bool OwedStopsMayGo() const;

    // Takes what the device has delivered and the event loop has not yet handed over.
    void PullPort(PortHandle* handle);
    void ReadPort(PortHandle& handle);
    void OnPortError(PortHandle& handle, QSerialPort::SerialPortError error);
    void DeviceLost(PortHandle& handle);
    // The device has hung up (pulled adapter, closed line), whether or not the port has said so.
    static bool DeviceHungUp(const PortHandle& handle);
    void Tell(const QString& text);
    // Serves the open ports (reads, writes) for up to `d` without an event loop; true when
    // nothing happened (the end's waits, WriteStopsAtExit).
    bool ServePortsWithoutEvents(Clock::Duration d);
    bool InExchange() const;
    // The exchange that lost the device has ended: the mark goes, its prompts come back.
    void LookForExchangeEnd();

    AppState& state_;
    const Clock& clock_;
    LinkSignals signals_;
    PortTable ports_;
    // After a change of the user's port the old one is nobody's.
    LinkChangeSubscription linkChange_;
    // The port the last exchange started on.
    int exchangePort_ = 0;
    // The speed the exchange in use set itself, until it ends.
    std::optional<qint32> exchangeSpeed_;
    QString errorText_;
    bool inErrorBox_ = false;
    int transfers_ = 0;
    bool lostInTransfer_ = false;

    // The watch: one timer, running only while a motion's port is closed or a stop is owed.
    QTimer* motionsTimer_ = nullptr;
    // The look waits for the waits to end.
    bool lookAfterWaits_ = false;
    std::chrono::steady_clock::time_point nextOwedTry_{};
    bool sendingOwed_ = false;
    // The stop written and waiting for its answer: it went out, and the end does not write it again.
    std::optional<MotionRecord> stopAwaited_;
    // The last start was for the user's keys: a write that fails now fails a key.
    bool typing_ = false;
    // No event loop runs again: nothing is shown, the waits serve the ports themselves.
    bool ending_ = false;

    qint64 droppedRxBytes_ = 0;
    QString receiveText_;

    ReceivedTextSink* terminal_ = nullptr;
    ReceivedTextSink* statusTerminal_ = nullptr;
    LinkWindows* windows_ = nullptr;
    LinkWindows noWindows_;
};

}  // namespace kel

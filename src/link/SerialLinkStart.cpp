// Where every exchange starts and every byte leaves for a device.
//
// An exchange (a transfer, a window's read or command, a dialog's test or echo, the user's
// typing, a stop) begins in Start: its port opened, or, when open, set to the exchange's own line
// settings; the stops that port owes sent, each as an exchange of its own; a controller's line
// cleared of drive packets nobody answered, before any command line; then the exchange's bytes,
// through Send, the one write of the link. (When the display connection breaks and no event
// loop runs again, the stops still owed go out straight from their records: ExitStops.)
#include "SerialLink.h"

#include "CommandLine.h"
#include "OwedStops.h"
#include "PortGate.h"

#include "AppState.h"
#include "PortOpenFailure.h"
#include "TransferJob.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace kel {

namespace {

// How long the answer to a stop may take.
constexpr int kStopAnswerSeconds = 2;
// The most backspaces a controller's line is cleared with: more than any line it keeps.
constexpr int kLineClearLimit = 256;
// How long a controller's echo of the line clear may take to come back.
constexpr std::chrono::milliseconds kLineClearEcho{30};

// The start of what a write sends, readable in the port-use log.
QString WrittenText(const QByteArray& bytes)
{
    constexpr qsizetype kShown = 40;
    QString text;
    for (const char c : bytes.left(kShown)) {
        const auto u = static_cast<unsigned char>(c);
        text += u >= 32 && u < 127 ? QString(QChar(u)) : QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    if (bytes.size() > kShown)
        text += QStringLiteral("...");
    return u'"' + text + u'"';
}

}  // namespace

PortHandle* SerialLink::Start(const LinkSettings& settings, StartFor purpose, bool lines, bool tell)
{
    errorText_.clear();
    const int number = settings.CommPortNumber;
    LinkState& comm = state_.comm;
    if (purpose != StartFor::Stop) {
        // The exchange that lost its device ends: a device plugged in again must not take the
        // rest of it.
        if (lostInTransfer_)
            return nullptr;
        // A stop is never held up by a box: one for a port whose device is going or gone is owed
        // at once, without a try; one whose port will not open is owed too. The watch sends it
        // when the port is back.
        if (comm.StopGoingOut && comm.StopGoingOut->port() == number) {
            tell = false;
            if (KnownLost(number)) {
                comm.StopMissed = true;
                return nullptr;
            }
        }
        // A device that changed since the watch last looked owes its motions' stops first.
        if (!sendingOwed_)
            WatchMotionPorts(number);
        if (lostInTransfer_)
            return nullptr;
    }
    // A port an earlier exchange or test left open is nobody's now; the user's stays.
    LetGoOfPortsBut(number);
    if (purpose != StartFor::Stop && !sendingOwed_ && comm.Motions.owesOn(number) && ports_.DevicePresent(number)) {
        // Each owed stop goes as an exchange of its own, with its own settings; this exchange's
        // settings go on the port after them, and nothing of a stop (its answer) reaches it.
        SendOwedStopsOn(number);
        if (lostInTransfer_)
            return nullptr;
    }
    if (lines) {
        PortHandle* slot = ports_.Slot(number);
        if (slot && slot->unansweredPacketBytes > 0 && ports_.DevicePresent(number)) {
            ClearControllerLine(settings, *slot);
            if (purpose != StartFor::Stop && lostInTransfer_)
                return nullptr;
        }
    }
    PortHandle* handle = OpenAt(settings);
    if (!handle) {
        if (purpose != StartFor::Stop && comm.StopGoingOut && comm.StopGoingOut->port() == number)
            comm.StopMissed = true;
        if (tell)
            Tell(errorText_);
        return nullptr;
    }
    if (purpose == StartFor::Exchange) {
        // A write error belongs to the exchange that met it; the next exchange starts clean.
        handle->writeFailed = false;
        exchangePort_ = number;
        ClearReceiveBuffer();
    }
    return handle;
}

PortHandle* SerialLink::OpenAt(const LinkSettings& settings)
{
    const int number = settings.CommPortNumber;
    const LineSettings line = LineSettingsOf(settings);
    // New settings never reach bytes still on their way out at the old ones.
    if (PortHandle* open = ports_.Find(number); open && open->inForce != line)
        Drain(*open);
    return ports_.Open(number, line, LineSettingsText(settings), errorText_);
}

bool SerialLink::OpenCommPort()
{
    CheckPortUse(state_.comm, "open");
    return Start(ExchangeSettings(), StartFor::Exchange, TextMode(), true) != nullptr;
}

bool SerialLink::OpenCommPortQuietly()
{
    CheckPortUse(state_.comm, "open");
    return Start(ExchangeSettings(), StartFor::Exchange, TextMode(), false) != nullptr;
}

bool SerialLink::OpenForTyping()
{
    CheckPortUse(state_.comm, "open");
    if (AnyLosing())
        return false;
    return Start(ExchangeSettings(), StartFor::Typing, TextMode(), false) != nullptr;
}

bool SerialLink::SetLineSpeed(qint32 baud)
{
    CheckPortUse(state_.comm, "speed change");
    PortHandle* handle = Current();
    if (!handle)
        return false;
    // The speed is the exchange's until it ends, so its later starts keep it; the user's
    // settings stay as they are.
    exchangeSpeed_ = baud;
    const LinkSettings speed = ExchangeSettings();
    Drain(*handle);
    if (baud <= 0 || !handle->apply(LineSettingsOf(speed))) {
        errorText_ = PortSettingsFailureText(handle->number, handle->device, LineSettingsText(speed),
                                             handle->port.errorString());
        return false;
    }
    return true;
}

LinkSettings SerialLink::ExchangeSettings() const
{
    LinkSettings settings = LinkInUse(state_);
    if (exchangeSpeed_)
        settings.BaudRate = QString::number(*exchangeSpeed_);
    return settings;
}

bool SerialLink::Send(PortHandle& handle, const QByteArray& bytes)
{
    if (std::exchange(handle.writeFailed, false))
        return false;
    if (handle.port.write(bytes) != bytes.size()) {
        errorText_ = PortWriteFailureText(handle.number, handle.device, handle.port.errorString());
        return false;
    }
    return true;
}

bool SerialLink::WriteBytes(const QByteArray& bytes)
{
    PortHandle* handle = Current();
    if (!handle)
        return false;
    CheckPortUse(state_.comm, "write", WrittenText(bytes));
    // Bytes go only at the exchange's own settings, whatever another exchange left on the port.
    const LinkSettings settings = ExchangeSettings();
    if (handle->inForce != LineSettingsOf(settings) && !OpenAt(settings))
        return false;
    return Send(*handle, bytes);
}

bool SerialLink::WritePacket(const QByteArray& bytes)
{
    if (!WriteBytes(bytes))
        return false;
    UnansweredPacketBytes(*Current(), bytes.size());
    return true;
}

void SerialLink::UnansweredPacketBytes(PortHandle& handle, qsizetype bytes)
{
    // A controller on a line that spoke the drive's packets may hold their bytes as the start of
    // a line, until something answers there.
    handle.unansweredPacketBytes =
        static_cast<int>(std::min<qsizetype>(handle.unansweredPacketBytes + bytes, kLineClearLimit));
}

void SerialLink::ClearControllerLine(const LinkSettings& settings, PortHandle& slot)
{
    PortHandle* handle = OpenAt(settings);
    if (!handle)
        return;
    const auto gone = [handle] { return handle->losing || !handle->open(); };
    // The line editor takes back one character per backspace, at the controller's own speed.
    if (gone() || !Send(*handle, QByteArray(std::exchange(slot.unansweredPacketBytes, 0), '\b')))
        return;
    Drain(*handle);
    // A line editor that echoes as it goes has echoed by now: that echo is nobody's answer.
    WaitUntil(clock_, DeadlineAfter(clock_, kLineClearEcho), [&] { return gone(); }, {ReceivedSignal()});
    PullPort(handle);
    DropReceived(*handle);
}

bool SerialLink::WriteStopOf(const MotionRecord& motion)
{
    if (AnyLosing())
        return false;
    const int number = motion.port();
    // What the port ran at for the exchanges before: the stop's settings are for the stop alone.
    const PortHandle* wasOpen = ports_.Find(number);
    const std::optional<LineSettings> before = wasOpen ? wasOpen->inForce : std::nullopt;
    const bool line = motion.protocol == StopProtocol::CommandLine;
    PortHandle* handle = Start(motion.link, StartFor::Stop, line, false);
    if (!handle)
        return false;
    // A node that opens on a line already hung up takes nothing; it is no new loss to tell.
    if (DeviceHungUp(*handle)) {
        Close(*handle, false);
        return false;
    }
    const auto gone = [handle] { return handle->losing || !handle->open(); };
    // A line the user left unfinished in the I/O status pane must not merge with the stop.
    if (line && number == state_.link.CommPortNumber)
        EraseTypedLine(*this);
    // What came in before the stop is nobody's answer.
    PullPort(handle);
    DropReceived(*handle);
    handle->stopAnswer.clear();
    handle->collectingStop = true;
    const QByteArray bytes = StopBytesOf(motion);
    bool written = true;
    if (line) {
        CharacterPacing pacing(clock_);
        for (qsizetype i = 0; written && i < bytes.size(); ++i) {
            written = !gone() && Send(*handle, bytes.sliced(i, 1));
            pacing.After(motion.link.TxDelay);
        }
    } else {
        written = !gone() && Send(*handle, bytes);
    }
    bool answered = false;
    if (written && !gone()) {
        answered = WaitUntil(
            clock_, MakeDeadline(clock_, kStopAnswerSeconds),
            [&] { return gone() || (handle->port.bytesToWrite() == 0 && StopAnswered(motion, handle->stopAnswer)); },
            {ReceivedSignal()});
    }
    if (!gone() && DeviceHungUp(*handle))
        DeviceLost(*handle);
    PullPort(handle);
    handle->collectingStop = false;
    handle->stopAnswer.clear();
    DropReceived(*handle);
    if (!gone() && before && handle->inForce != *before) {
        Drain(*handle);
        handle->apply(*before);
    }
    const bool sent = written && !gone();
    if (sent && !line) {
        if (answered)
            handle->unansweredPacketBytes = 0;
        else
            UnansweredPacketBytes(*handle, bytes.size());
    }
    return sent;
}

bool SerialLink::SendOwedStopsOn(int number)
{
    if (sendingOwed_ || AnyLosing())
        return false;
    sendingOwed_ = true;
    // The exchange that holds the link gets its own settings back after the stops.
    const std::optional<LinkSettings> held = state_.comm.HeldSettings;
    bool sent = true;
    for (const MotionRecord& motion : state_.comm.Motions.owedOn(number)) {
        state_.comm.HeldSettings = motion.link;
        if (!WriteStopOf(motion)) {
            sent = false;
            break;
        }
        state_.comm.Motions.stopped(motion.kind, motion.link);
    }
    state_.comm.HeldSettings = held;
    sendingOwed_ = false;
    return sent;
}

}  // namespace kel

// The rules of a port's line, and how a stop is written. What a line holds is PortLine's
// (PortLine.h); every port's is in its handle.
//
// - A byte leaves in one place, Send, and the line learns it there: what is on its way out, and
//   what a controller's line editor now holds.
// - Line settings go on a port in one place, PutLine, and only once the line has sent what was
//   written at the settings before (Drain: the program's buffer and the system's queue empty,
//   then the last bytes' line time). What an ended exchange could not send (a handshake held it
//   past its time) is dropped there, so it never leaves at another exchange's settings.
// - A port closes the same way: its line drained, or what will not go dropped, then closed; only
//   then does the device get back the settings it had before the program opened it.
// - A command line or a command-language stop first erases what the controller's line editor
//   holds (EraseLineEditor), and waits for the erase by its length at the line's speed, so its
//   echo is nobody's answer.
// - A stop (WriteStopOf) is an exchange of its own at its motion's own settings, passed to every
//   rule it uses: the stops its port owes before it, the erase, its bytes, its answer awaited and
//   dropped, the port given back what it ran at. A drive stop counts as answered only by a reply
//   of its own unit that checks.
// - When no event loop runs again (the display connection broken), WriteStopsAtExit sends the
//   stops the close would send through these same rules; their waits then serve the ports
//   themselves (EventlessWaits).
//
// The line's own times (the last bytes' line time, the echo of an erase) are the wire's, in real
// time whatever clock the exchanges wait on.
#include "SerialLink.h"

#include "EndStops.h"
#include "OwedStops.h"

#include "AppState.h"
#include "DriveReplies.h"
#include "PortOpenFailure.h"
#include "TransferJob.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <thread>

namespace kel {

namespace {

using Steady = std::chrono::steady_clock;

// How long the answer to a stop may take.
constexpr int kStopAnswerSeconds = 2;
// How often a drain looks at the system's output queue, which tells nobody when it shrinks.
constexpr int kQueueLookMs = 2;
// The quiet that ends the echo of an erase, at the least.
constexpr std::chrono::milliseconds kEchoQuiet{5};
// The slice in which the end serves its ports between looks at a wait's condition.
constexpr std::chrono::milliseconds kEndSlice{2};

// The wire's time passes: the program's waits go on meanwhile (events, or the end's service).
void WaitForTheWire(Steady::time_point until, const std::function<bool()>& done, const std::vector<WakeSignal>& wake)
{
    WaitUntil(TheSystemClock(), Deadline{until}, done, wake);
}

}  // namespace

bool SerialLink::Send(PortHandle& handle, const QByteArray& bytes, PortLine::From from)
{
    if (std::exchange(handle.writeFailed, false)) {
        handle.failedTyping = false;
        if (errorText_.isEmpty())
            errorText_ = PortWriteFailureText(handle.number, handle.device, handle.port.errorString());
        return false;
    }
    if (handle.port.write(bytes) != bytes.size()) {
        errorText_ = PortWriteFailureText(handle.number, handle.device, handle.port.errorString());
        return false;
    }
    const qsizetype keysTaken = handle.line.wrote(bytes, from, Steady::now(), handle.inForce ? handle.inForce->baud : 0);
    if (handle.number == state_.link.CommPortNumber)
        TellTypedKeysErased(keysTaken);
    // The stop an exchange sends has gone out once its line is ended, or its packet written: the
    // end does not write it again.
    LinkState& comm = state_.comm;
    if (from == PortLine::From::Program && comm.StopGoingOut && comm.StopGoingOut->port() == handle.number) {
        const bool whole = comm.StopGoingOut->protocol == StopProtocol::CommandLine ? bytes.contains('\r')
                                                                                     : bytes.size() >= kAckLength;
        if (whole)
            comm.StopWritten = true;
    }
    return true;
}

bool SerialLink::Drain(PortHandle& handle)
{
    const auto gone = [&handle] { return !handle.usable(); };
    if (gone())
        return false;
    if (const qint64 queued = handle.queued(); queued > 0) {
        std::vector<WakeSignal> wake{WrittenSignal(), ReceivedSignal()};
        // The program's own buffer says when it shrinks; the system's queue does not.
        QTimer look;
        if (queued > handle.port.bytesToWrite()) {
            look.setTimerType(Qt::PreciseTimer);
            look.start(kQueueLookMs);
            wake.emplace_back(&look, &QTimer::timeout);
        }
        WaitUntil(clock_, MakeDeadline(clock_, 2 + queued / 1000.0), [&] { return gone() || handle.queued() == 0; },
                  wake);
        if (gone() || handle.queued() > 0)
            return false;
    }
    // Out of the system's queue; what a serial adapter holds still leaves at the line's pace.
    const Steady::time_point out = handle.line.LastByteOut(Steady::now());
    if (out > Steady::now())
        WaitForTheWire(out, gone, {});
    if (gone())
        return false;
    // A simulated unit the machine runs late is told, so it reads the bytes at these settings.
    TellPeersLineSent(handle.port.handle());
    return true;
}

bool SerialLink::PutLine(PortHandle& handle, const LineSettings& line, const QString& lineText)
{
    if (handle.inForce == line)
        return true;
    if (handle.inForce && !Drain(handle)) {
        if (!handle.usable())
            return false;
        // What an ended exchange could not send never leaves at another exchange's settings.
        handle.discardOutput();
    }
    if (!handle.apply(line)) {
        errorText_ = PortSettingsFailureText(handle.number, handle.device, lineText,
                                             line.baud > 0 ? handle.port.errorString() : QString());
        return false;
    }
    return true;
}

PortHandle* SerialLink::OpenAt(const LinkSettings& settings)
{
    PortHandle* handle = ports_.Open(settings.CommPortNumber, errorText_);
    if (!handle || !PutLine(*handle, LineSettingsOf(settings), LineSettingsText(settings)))
        return nullptr;
    return handle;
}

void SerialLink::Close(PortHandle& handle, bool drain)
{
    if (!handle.open())
        return;
    // Bytes that will not go are dropped: the close would wait for them, and the device would
    // send them at the settings it gets back.
    if (!drain || !Drain(handle))
        handle.discardOutput();
    // The device may have gone during the drain, and its port closed with it.
    if (!handle.open())
        return;
    ports_.Close(handle);
    // A motion's port closed now is watched by its device node.
    const std::vector<MotionRecord>& motions = state_.comm.Motions.all();
    if (!ending_
        && std::any_of(motions.begin(), motions.end(), [&](const MotionRecord& m) { return m.port() == handle.number; }))
        LookAfterMotions();
}

bool SerialLink::EraseLineEditor(PortHandle& handle, const LinkSettings& settings, bool keepUsersKeys)
{
    const qsizetype n = keepUsersKeys ? handle.line.programTail() : handle.line.held();
    if (n == 0)
        return true;
    const auto gone = [&handle] { return !handle.usable(); };
    const Steady::time_point began = Steady::now();
    CharacterPacing pacing(clock_);
    for (qsizetype i = 0; i < n; ++i) {
        // A port that fails here fails what follows as well, which tells the user.
        if (gone() || !Send(handle, QByteArray(1, '\b'), PortLine::From::Program))
            return !gone();
        pacing.After(settings.TxDelay);
    }
    pacing.Finish();
    if (!Drain(handle) && gone())
        return false;
    // A line editor that echoes sends the erase back as fast as it went: the wait lasts the
    // erase's length at the line's speed, and on while the echo still comes, within twice that.
    const qint32 baud = handle.inForce ? handle.inForce->baud : 0;
    const Clock::Duration length = LineTime(n, baud);
    const Clock::Duration quiet = std::max<Clock::Duration>(LineTime(3, baud), kEchoQuiet);
    const Steady::time_point earliest = began + length + quiet;
    const Steady::time_point latest = began + 2 * length + 4 * quiet;
    qint64 seen = handle.arrived;
    Steady::time_point lastHeard = began;
    for (;;) {
        const Steady::time_point end = std::min(latest, std::max(earliest, lastHeard + quiet));
        if (Steady::now() >= end || gone())
            break;
        WaitForTheWire(end, [&] { return gone() || handle.arrived != seen; }, {ReceivedSignal()});
        PullPort(&handle);
        if (handle.arrived != seen) {
            seen = handle.arrived;
            lastHeard = Steady::now();
        }
    }
    PullPort(&handle);
    DropReceived(handle);
    return !gone();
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
    const auto gone = [handle] { return !handle->usable(); };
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
            written = !gone() && Send(*handle, bytes.sliced(i, 1), PortLine::From::Program);
            pacing.After(motion.link.TxDelay);
        }
    } else {
        written = !gone() && Send(*handle, bytes, PortLine::From::Program);
    }
    bool answered = false;
    if (written && !gone()) {
        stopAwaited_ = motion;
        answered = WaitUntil(
            clock_, MakeDeadline(clock_, kStopAnswerSeconds),
            [&] { return gone() || (handle->queued() == 0 && StopAnswered(motion, handle->stopAnswer)); },
            {ReceivedSignal()});
        stopAwaited_.reset();
    }
    // A stop is out when the line has sent it; one a handshake holds never leaves later at
    // another exchange's settings.
    if (written && !gone() && !Drain(*handle)) {
        written = false;
        if (!gone())
            handle->discardOutput();
    }
    if (!gone() && DeviceHungUp(*handle))
        DeviceLost(*handle);
    PullPort(handle);
    handle->collectingStop = false;
    const bool driveAnswered = answered && !line && !gone();
    handle->stopAnswer.clear();
    DropReceived(*handle);
    if (driveAnswered)
        handle->line.forget();
    // The stop leaves at its own settings before the port runs at what it ran at again.
    if (!gone() && before && handle->inForce != *before)
        PutLine(*handle, *before, QString());
    return written && !gone();
}

bool SerialLink::SendOwedStopsOn(int number)
{
    if (sendingOwed_ || AnyLosing())
        return false;
    sendingOwed_ = true;
    bool sent = true;
    for (const MotionRecord& motion : state_.comm.Motions.owedOn(number)) {
        if (!WriteStopOf(motion)) {
            sent = false;
            break;
        }
        state_.comm.Motions.stopped(motion.kind, motion.link);
    }
    sendingOwed_ = false;
    return sent;
}

bool SerialLink::ServePortsWithoutEvents(Clock::Duration d)
{
    std::vector<PortHandle*> open;
    std::vector<pollfd> fds;
    for (PortHandle* handle : ports_.All()) {
        if (!handle->usable())
            continue;
        const short events = POLLIN | (handle->port.bytesToWrite() > 0 ? POLLOUT : 0);
        open.push_back(handle);
        fds.push_back({static_cast<int>(handle->port.handle()), events, 0});
    }
    const auto slice = std::min<Clock::Duration>(d, kEndSlice);
    if (fds.empty()) {
        std::this_thread::sleep_for(slice);
        return true;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(slice).count();
    if (::poll(fds.data(), fds.size(), static_cast<int>(ms)) <= 0)
        return true;
    bool quiet = true;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        PortHandle& handle = *open[i];
        const short got = fds[i].revents;
        if ((got & POLLOUT) != 0) {
            handle.port.flush();
            quiet = false;
        }
        if ((got & POLLIN) != 0) {
            handle.port.waitForReadyRead(0);
            quiet = false;
        }
        if ((got & (POLLHUP | POLLERR | POLLNVAL)) != 0 && handle.usable()) {
            DeviceLost(handle);
            quiet = false;
        }
    }
    return quiet;
}

std::vector<MotionRecord> SerialLink::WriteStopsAtExit()
{
    ending_ = true;
    const EventlessWaits served([this](Clock::Duration d) { return ServePortsWithoutEvents(d); });
    // Bytes the program handed over and the toolkit never wrote go first: the line editor counts them.
    for (PortHandle* handle : ports_.All())
        if (handle->usable())
            handle->port.flush();
    // A stop written and waiting for its answer went out: it is neither written again nor named.
    if (stopAwaited_)
        state_.comm.Motions.stopped(stopAwaited_->kind, stopAwaited_->link);
    for (const MotionRecord& motion : StopsAtTheEnd(state_.comm, stopAwaited_)) {
        if (!KnownLost(motion.port()) && WriteStopOf(motion))
            state_.comm.Motions.stopped(motion.kind, motion.link);
        else
            state_.comm.Motions.owe(motion.kind, motion.link);
    }
    // The I/O status pane's close erases the line its user left unfinished; so does this end.
    if (PortHandle* user = ports_.Find(state_.link.CommPortNumber);
        user && !user->losing && TypedKeysWatched() && user->line.typed() > 0)
        EraseLineEditor(*user, state_.link, false);
    // Each line sends what it holds, or drops what will not go, and each lock is given back.
    for (PortHandle* handle : ports_.All())
        Close(*handle, true);
    std::vector<MotionRecord> missed;
    for (const MotionRecord& motion : state_.comm.Motions.all())
        if (motion.owed)
            missed.push_back(motion);
    return missed;
}

}  // namespace kel

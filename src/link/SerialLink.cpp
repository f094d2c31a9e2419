#include "SerialLink.h"

#include "CommandLine.h"
#include "OwedStops.h"
#include "PortGate.h"

#include "NumberText.h"
#include "PortOpenFailure.h"
#include "ProfileFile.h"
#include "AppState.h"
#include "Settings.h"
#include "TransferJob.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace kel {

namespace {

// The prompts of an exchange whose device has gone: nothing is shown, and a question gets the
// answer that goes no further.
class GonePrompts : public Prompts {
public:
    using Prompts::ask;
    PromptAnswer ask(const QString&, const QString&, PromptIcon, PromptButtons buttons) override
    {
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
        case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
        }
        return PromptAnswer::Cancel;
    }
};

constexpr int kExchangeEndLookMs = 10;
// How long the answer to an owed stop may take.
constexpr int kStopAnswerSeconds = 2;
// How often the link looks whether an owed stop may be tried; each port is tried about once a
// second of the clock.
constexpr int kOwedLookMs = 200;
constexpr int kClosedLookMs = 1000;
constexpr std::chrono::seconds kOwedTryEvery{1};
// The most backspaces a controller's line is cleared with: more than any line it keeps.
constexpr qsizetype kLineClearLimit = 256;

}  // namespace

SerialLink::SerialLink(AppState& state, const Clock& clock) : state_(state), clock_(clock)
{
    state_.comm.SendMotionStop = [this](const MotionRecord& motion) { SendMotionStop(motion); };
    state_.comm.Motions.setWake([this] { LookAfterMotions(); });
    // A wait is never woken for the motions' look: nothing is tried inside it, and an open port
    // tells its own loss.
    WhenWaitsBegin(&signals_, [this] { PauseLookDuringWaits(); });
    if (!state_.comm.Motions.all().empty())
        LookAfterMotions();
}

SerialLink::~SerialLink()
{
    state_.comm.SendMotionStop = {};
    state_.comm.Motions.setWake({});
    if (mutedPrompts_)
        state_.setPrompts(mutedPrompts_);
    for (auto& [number, handle] : ports_)
        handle->port.close();
}

bool SerialLink::TextMode() const
{
    return FamilyInUse(state_) < 0;
}

void SerialLink::Tell(const QString& text)
{
    // The link's own message reaches the user even while the exchange it ended is kept quiet. A
    // lost device's message holds the exchange it ends until it is read: what waits for the link
    // (a deferred request, a close) comes after it, not over it.
    Prompts& prompts = mutedPrompts_ ? *mutedPrompts_ : state_.prompts();
    prompts.ask(QString(), text, PromptIcon::Warning, PromptButtons::Ok);
}

bool SerialLink::InExchange() const
{
    return transfers_ > 0 || state_.comm.CommBusy;
}

void SerialLink::LookForExchangeEnd()
{
    if (InExchange())
        return;
    lostInTransfer_ = false;
    if (exchangeEnd_)
        exchangeEnd_->stop();
    if (mutedPrompts_) {
        state_.setPrompts(mutedPrompts_);
        mutedPrompts_ = nullptr;
    }
}

// --- the ports ---

namespace {

// Set while the link closes a port itself (a vanished device, Cancel in the line-error box), or
// while a close already counted ends.
bool closingItself = false;

// Counts a use of the port by no holder or by another than the holder.
void CheckGate(const AppState& state, const char* use, const QString& detail = QString())
{
    if (!closingItself)
        CheckPortUse(state.comm, use, detail);
}

// The start of what a write sends, readable in the log.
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

class ClosingItself {
public:
    ClosingItself() { closingItself = true; }
    ~ClosingItself() { closingItself = false; }
    ClosingItself(const ClosingItself&) = delete;
    ClosingItself& operator=(const ClosingItself&) = delete;
};

std::int64_t BaudOf(const LinkSettings& settings)
{
    return RoundHalfEvenToInt(Val(settings.BaudRate));
}

}  // namespace

PortHandle* SerialLink::Find(int number) const
{
    const auto it = ports_.find(number);
    return it != ports_.end() && it->second->open() ? it->second.get() : nullptr;
}

PortHandle* SerialLink::Current() const
{
    return Find(LinkInUse(state_).CommPortNumber);
}

PortHandle& SerialLink::HandleOf(int number)
{
    std::unique_ptr<PortHandle>& slot = ports_[number];
    if (!slot) {
        slot = std::make_unique<PortHandle>(number);
        PortHandle* handle = slot.get();
        // Connected before anyone's wake signal, so a woken wait finds the data already in the buffer.
        QObject::connect(&handle->port, &QSerialPort::readyRead, &signals_, [this, handle] {
            ReadPort(*handle);
            emit signals_.received();
        });
        QObject::connect(&handle->port, &QSerialPort::bytesWritten, &signals_, [this] { emit signals_.written(); });
        QObject::connect(&handle->port, &QSerialPort::errorOccurred, &signals_,
                         [this, handle](QSerialPort::SerialPortError error) { OnPortError(*handle, error); });
    }
    return *slot;
}

bool SerialLink::AnyLosing() const
{
    return std::any_of(ports_.begin(), ports_.end(), [](const auto& p) { return p.second->losing; });
}

bool SerialLink::OpenCommPort()
{
    return OpenForExchange(true);
}

bool SerialLink::OpenCommPortQuietly()
{
    return OpenForExchange(false);
}

bool SerialLink::OpenForExchange(bool tell)
{
    CheckGate(state_, "open");
    // The transfer ends: a device plugged in again must not take the rest of it.
    if (lostInTransfer_)
        return false;
    const int number = LinkInUse(state_).CommPortNumber;
    // A device that changed since the watch last looked owes its motions' stops before anything
    // else goes there.
    if (!sendingOwed_)
        WatchMotionPorts(number);
    if (lostInTransfer_)
        return false;
    if (!sendingOwed_ && state_.comm.Motions.owesOn(number) && DevicePresent(number)) {
        // A stop a motion owes on this port goes first, as an exchange of its own: then the line
        // is closed, so that this exchange opens it with its own settings and nothing of the
        // stop, neither its bytes nor its answer, becomes part of it.
        SendOwedStopsOn(number);
        if (PortHandle* handle = Find(number); handle && !handle->losing)
            Close(*handle, true);
        if (lostInTransfer_)
            return false;
    }
    if (TextMode() && lineClear_.contains(number) && DevicePresent(number)) {
        // Only a command line needs its line whole; a drive never gets the editor's keys.
        ClearControllerLine(LinkInUse(state_), lineClear_.take(number));
        if (lostInTransfer_)
            return false;
    }
    // A port an earlier exchange or test left open is nobody's now; the user's stays.
    for (auto& [other, h] : ports_) {
        if (other != number && other != state_.link.CommPortNumber && h->open() && !h->losing)
            Close(*h, true);
    }
    // A transfer opens the port it began with, at its speed.
    PortHandle* handle = OpenPort(LinkInUse(state_), tell);
    if (!handle)
        return false;
    // A write error belongs to the exchange that met it; the next exchange starts clean.
    handle->writeFailed = false;
    if (exchangePort_ != number)
        owed_ = {};
    exchangePort_ = number;
    ClearReceiveBuffer();
    return true;
}

PortHandle* SerialLink::OpenPort(const LinkSettings& settings, bool tell)
{
    const int number = settings.CommPortNumber;
    if (PortHandle* open = Find(number))
        return open;
    const QString settingsPath = SettingsFilePath(state_);
    const QString device = DevicePath(number);
    errorText_.clear();
    if (device.isEmpty()) {
        errorText_ = PortOpenFailureText(number, device, {}, QSerialPort::DeviceNotFoundError, {}, settingsPath);
        if (tell)
            Tell(errorText_);
        return nullptr;
    }
    PortHandle& handle = HandleOf(number);
    handle.writeFailed = false;
    handle.losing = false;
    handle.port.setPortName(device);
    if (!handle.port.open(QIODevice::ReadWrite)) {
        errorText_ = PortOpenFailureText(number, device, ProbeDevice(device), handle.port.error(),
                                         handle.port.errorString(), settingsPath);
        if (tell)
            Tell(errorText_);
        return nullptr;
    }
    handle.device = device;
    handle.node = DeviceNodeOf(device);
    knownNodes_.insert(number, handle.node);
    if (number == exchangePort_)
        owed_ = {};

    // The line settings come after the open; a port that refuses them stays open.
    const QString lineSettings = settings.BaudRate + QStringLiteral(",n,8,1");
    const std::int64_t baud = BaudOf(settings);
    const QSerialPort::FlowControl flow =
        settings.Handshaking == 1 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl;
    QSerialPort& port = handle.port;
    const bool set = baud > 0 && baud <= INT_MAX && port.setBaudRate(static_cast<qint32>(baud))
        && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity)
        && port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(flow);
    if (!set) {
        errorText_ = PortSettingsFailureText(number, device, lineSettings, baud > 0 ? port.errorString() : QString());
        if (tell)
            Tell(errorText_);
        return nullptr;
    }
    return &handle;
}

bool SerialLink::OpenForTyping()
{
    if (IsOpen())
        return true;
    if (lostInTransfer_ || AnyLosing())
        return false;
    const int number = LinkInUse(state_).CommPortNumber;
    if (state_.comm.Motions.owesOn(number) || lineClear_.contains(number))
        return OpenCommPortQuietly();
    return OpenPort(LinkInUse(state_), false) != nullptr;
}

void SerialLink::Close(PortHandle& handle, bool drain)
{
    if (!handle.open())
        return;
    CheckGate(state_, "close");
    if (drain) {
        const Deadline deadline = MakeDeadline(clock_, 2 + handle.port.bytesToWrite() / 1000.0);
        WaitUntil(
            clock_, deadline, [&handle] { return !handle.open() || handle.port.bytesToWrite() == 0; },
            {WrittenSignal()});
    }
    handle.port.close();
    if (handle.number == exchangePort_)
        owed_ = {};
    // A motion's port closed now is watched by its device node.
    const std::vector<MotionRecord>& motions = state_.comm.Motions.all();
    if (std::any_of(motions.begin(), motions.end(), [&](const MotionRecord& m) { return m.port() == handle.number; }))
        LookAfterMotions();
}

void SerialLink::CloseAllPorts(bool drain)
{
    for (auto& [number, handle] : ports_)
        Close(*handle, drain);
}

bool SerialLink::IsOpen() const
{
    return Current() != nullptr;
}

bool SerialLink::IsPortOpen(int number) const
{
    return Find(number) != nullptr;
}

int SerialLink::OpenPortNumber() const
{
    return Find(exchangePort_) ? exchangePort_ : 0;
}

QString SerialLink::OpenDevicePath() const
{
    const PortHandle* handle = Find(exchangePort_);
    return handle ? handle->device : QString();
}

int SerialLink::NativeHandleOf(int number) const
{
    const PortHandle* handle = Find(number);
    return handle ? handle->port.handle() : -1;
}

// --- owed stops and the watch of the ports where a motion may run ---

QString SerialLink::DevicePath(int number) const
{
    // The ports' section is read again only when the settings file changed: the watch asks often.
    const QString settings = SettingsFilePath(state_);
    struct stat file {};
    const QString version = ::stat(QFile::encodeName(settings).constData(), &file) != 0
        ? settings
        : QStringLiteral("%1@%2.%3.%4.%5")
              .arg(settings)
              .arg(file.st_ino)
              .arg(file.st_size)
              .arg(file.st_mtim.tv_sec)
              .arg(file.st_mtim.tv_nsec);
    if (version != devicePathsOf_) {
        devicePaths_.clear();
        devicePathsOf_ = version;
    }
    const auto known = devicePaths_.constFind(number);
    if (known != devicePaths_.constEnd())
        return *known;
    const QString path = SerialDevicePath(settings, number);
    devicePaths_.insert(number, path);
    return path;
}

QString SerialLink::DeviceNode(int number) const
{
    return DeviceNodeOf(DevicePath(number));
}

bool SerialLink::DevicePresent(int number) const
{
    return Find(number) || !DeviceNode(number).isEmpty();
}

void SerialLink::DropReceived()
{
    rxText_.clear();
    rxCount_ = 0;
    owed_ = {};
}

bool SerialLink::WriteStopOf(const MotionRecord& motion)
{
    if (AnyLosing())
        return false;
    PortHandle* handle = OpenPort(motion.link, false);
    if (!handle)
        return false;
    // A node that opens on a line already hung up takes nothing; it is no new loss to tell.
    if (DeviceHungUp(*handle)) {
        const ClosingItself itself;
        handle->port.close();
        return false;
    }
    QSerialPort& port = handle->port;
    const auto gone = [handle] { return handle->losing || !handle->open(); };
    const bool line = motion.protocol == StopProtocol::CommandLine;
    // What was written before goes first, and what came in before the stop is nobody's answer.
    WaitUntil(
        clock_, MakeDeadline(clock_, 2 + port.bytesToWrite() / 1000.0),
        [&] { return gone() || port.bytesToWrite() == 0; }, {WrittenSignal()});
    // The user's port keeps its speed: the stop goes at its unit's, for the stop alone.
    const qint32 speedBefore = port.baudRate();
    const std::int64_t speed = BaudOf(motion.link);
    if (!gone() && speed > 0 && speed <= INT_MAX && speed != speedBefore)
        port.setBaudRate(static_cast<qint32>(speed));
    // A line the user left unfinished in the I/O status pane must not merge with the stop.
    if (line && handle->number == state_.link.CommPortNumber)
        EraseTypedLine(*this);
    PullPort(handle);
    DropReceived();
    stopAnswer_.clear();
    collectingOn_ = handle->number;
    const QByteArray bytes = StopBytesOf(motion);
    const auto write = [&](const QByteArray& chunk) {
        if (gone())
            return false;
        CheckGate(state_, "write", WrittenText(chunk));
        return !std::exchange(handle->writeFailed, false) && port.write(chunk) == chunk.size();
    };
    bool written = true;
    if (line) {
        CharacterPacing pacing(clock_);
        for (qsizetype i = 0; written && i < bytes.size() && !gone(); ++i) {
            written = write(bytes.sliced(i, 1));
            pacing.After(motion.link.TxDelay);
        }
    } else {
        written = write(bytes);
    }
    bool answered = false;
    if (written && !gone()) {
        answered = WaitUntil(
            clock_, MakeDeadline(clock_, kStopAnswerSeconds),
            [&] { return gone() || (port.bytesToWrite() == 0 && StopAnswered(motion, stopAnswer_)); },
            {ReceivedSignal()});
    }
    if (!gone() && DeviceHungUp(*handle))
        DeviceLost(*handle);
    PullPort(handle);
    collectingOn_ = 0;
    stopAnswer_.clear();
    DropReceived();
    if (!gone() && speed != speedBefore)
        port.setBaudRate(speedBefore);
    const bool sent = written && !gone();
    if (sent && !line) {
        if (answered)
            lineClear_.remove(handle->number);
        else
            UnansweredPacketBytes(handle->number, bytes.size());
    }
    return sent;
}

void SerialLink::ClearControllerLine(const LinkSettings& settings, int bytes)
{
    PortHandle* handle = OpenPort(settings, false);
    if (!handle)
        return;
    QSerialPort& port = handle->port;
    const auto gone = [handle] { return handle->losing || !handle->open(); };
    CheckGate(state_, "write", QStringLiteral("line clear"));
    // The line editor takes back one character per backspace.
    if (!gone() && !std::exchange(handle->writeFailed, false))
        port.write(QByteArray(bytes, '\b'));
    WaitUntil(
        clock_, MakeDeadline(clock_, 2), [&] { return gone() || port.bytesToWrite() == 0; }, {WrittenSignal()});
    // Closed, so that the exchange opens it afresh and the editor's echo is nobody's answer.
    if (!gone())
        Close(*handle, true);
}

bool SerialLink::SendOwedStopsOn(int number)
{
    if (sendingOwed_ || AnyLosing() || lostInTransfer_)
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

void SerialLink::SendMotionStop(const MotionRecord& motion)
{
    const LinkHold hold(state_.comm, &motion.link);
    if (!hold.held())
        return;
    if (!lostInTransfer_ && WriteStopOf(motion))
        state_.comm.Motions.stopped(motion.kind, motion.link);
    else
        state_.comm.Motions.owe(motion.kind, motion.link);
}

void SerialLink::SendOwedStops()
{
    if (InExchange() || AnyLosing())
        return;
    for (const int number : state_.comm.Motions.owedPorts()) {
        // A port whose device is not there is left alone; one that is there is tried whatever
        // the last try found (busy, refused), without touching any other port.
        const bool wasOpen = IsPortOpen(number);
        if (!wasOpen && DeviceNode(number).isEmpty())
            continue;
        {
            const std::vector<MotionRecord> owed = state_.comm.Motions.owedOn(number);
            const LinkHold hold(state_.comm, &owed.front().link);
            if (hold.held())
                SendOwedStopsOn(number);
            // A port opened for the stops alone is closed again, unless it is the user's.
            if (PortHandle* handle = Find(number); handle && !wasOpen && !handle->losing
                && number != state_.link.CommPortNumber && number != exchangePort_)
                Close(*handle, true);
        }
    }
}

void SerialLink::LookAfterMotions()
{
    if (lookAfterWaits_)
        return;
    if (!motionsTimer_) {
        motionsTimer_ = new QTimer(&signals_);
        QObject::connect(motionsTimer_, &QTimer::timeout, &signals_, [this] { TryOwedStops(); });
    }
    // An owed stop is tried at the first look that finds the link free; a port closed under a
    // motion is looked at about once a second; an open one tells its own loss, so no look is due.
    int interval = 0;
    if (state_.comm.Motions.anyOwed()) {
        interval = kOwedLookMs;
    } else {
        for (const MotionRecord& m : state_.comm.Motions.all())
            if (!Find(m.port()))
                interval = kClosedLookMs;
    }
    if (interval == 0) {
        motionsTimer_->stop();
    } else if (!motionsTimer_->isActive() || motionsTimer_->interval() != interval) {
        motionsTimer_->start(interval);
    }
}

void SerialLink::PauseLookDuringWaits()
{
    if (!motionsTimer_ || !motionsTimer_->isActive() || lookAfterWaits_)
        return;
    motionsTimer_->stop();
    lookAfterWaits_ = true;
    WhenWaitsEnd(&signals_, [this] {
        lookAfterWaits_ = false;
        LookAfterMotions();
    });
}

void SerialLink::WatchMotionPorts(int only)
{
    std::vector<int> watched;
    for (const MotionRecord& m : state_.comm.Motions.all())
        if (!m.owed && (only == 0 || m.port() == only)
            && std::find(watched.begin(), watched.end(), m.port()) == watched.end())
            watched.push_back(m.port());
    for (const int number : watched) {
        if (PortHandle* handle = Find(number)) {
            if (!handle->losing && DeviceHungUp(*handle))
                DeviceLost(*handle);
            continue;
        }
        // Closed (the port probe, a Cancel, the user on another port): the device the motion went
        // to is the node the link last had open there; another node, or none, is not that unit.
        const QString node = DeviceNode(number);
        const auto known = knownNodes_.constFind(number);
        if (known == knownNodes_.constEnd()) {
            knownNodes_.insert(number, node);
        } else if (node != *known) {
            state_.comm.Motions.portLost(number);
            if (state_.comm.StopGoingOut && state_.comm.StopGoingOut->port() == number)
                state_.comm.StopMissed = true;
        }
    }
}

void SerialLink::TryOwedStops()
{
    if (state_.comm.Motions.all().empty()) {
        motionsTimer_->stop();
        return;
    }
    if (Waiting()) {
        PauseLookDuringWaits();
        return;
    }
    WatchMotionPorts(0);
    // An owed stop is tried about once a second of the clock.
    if (clock_.Now() < nextOwedTry_) {
        LookAfterMotions();
        return;
    }
    // Never inside another's exchange: the stop is an exchange of its own, tried at the first look
    // that finds the link free.
    const bool owed = state_.comm.Motions.anyOwed();
    if (owed && (InExchange() || AnyLosing()))
        return;
    nextOwedTry_ = clock_.Now() + kOwedTryEvery;
    if (owed)
        SendOwedStops();
    LookAfterMotions();
}

bool SerialLink::SetLineSpeed(qint32 baud)
{
    CheckGate(state_, "speed change");
    PortHandle* handle = Current();
    if (!handle)
        return false;
    if (baud <= 0 || !handle->port.setBaudRate(baud)) {
        errorText_ = PortSettingsFailureText(handle->number, handle->device,
                                             QString::number(baud) + QStringLiteral(",n,8,1"),
                                             handle->port.errorString());
        return false;
    }
    return true;
}

void SerialLink::CloseCommPort()
{
    if (PortHandle* handle = Current())
        Close(*handle, true);
}

void SerialLink::CloseWithoutDrain()
{
    if (PortHandle* handle = Current())
        Close(*handle, false);
}

qint64 SerialLink::BytesToWrite() const
{
    const PortHandle* handle = Current();
    return handle ? handle->port.bytesToWrite() : 0;
}

bool SerialLink::WriteBytes(const QByteArray& bytes)
{
    PortHandle* handle = Current();
    if (!handle)
        return false;
    CheckGate(state_, "write", WrittenText(bytes));
    if (handle->writeFailed) {
        handle->writeFailed = false;
        return false;
    }
    if (handle->port.write(bytes) != bytes.size()) {
        errorText_ = PortWriteFailureText(handle->number, handle->device, handle->port.errorString());
        return false;
    }
    return true;
}

bool SerialLink::WritePacket(const QByteArray& bytes)
{
    if (!WriteBytes(bytes))
        return false;
    UnansweredPacketBytes(Current()->number, bytes.size());
    return true;
}

void SerialLink::UnansweredPacketBytes(int number, qsizetype bytes)
{
    // A controller on a line that spoke the drive's packets may hold their bytes as the start of
    // a line, until something answers there.
    const qsizetype held = lineClear_.value(number) + bytes;
    lineClear_.insert(number, static_cast<int>(std::min<qsizetype>(held, kLineClearLimit)));
}

void SerialLink::WriteRawToPort(const QString& text)
{
    if (IsOpen())
        WriteBytes(text.toLatin1());
}

WakeSignal SerialLink::ReceivedSignal() const
{
    return WakeSignal(&signals_, &LinkSignals::received);
}

WakeSignal SerialLink::WrittenSignal() const
{
    return WakeSignal(&signals_, &LinkSignals::written);
}

void SerialLink::OnPortError(PortHandle& handle, QSerialPort::SerialPortError error)
{
    if (!handle.open() || handle.device.isEmpty())
        return;  // errors of an open attempt are reported by OpenPort
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // A vanished device reports read errors in a tight loop until the port is closed.
        DeviceLost(handle);
        break;
    case QSerialPort::WriteError:
        handle.writeFailed = true;
        errorText_ = PortWriteFailureText(handle.number, handle.device, handle.port.errorString());
        break;
    default: break;
    }
}

void SerialLink::BeginTransfer()
{
    // A device already going (its message on the way) ends the transfer before it starts; so
    // does one lost by the exchange the transfer is part of.
    if (transfers_++ == 0) {
        const auto it = ports_.find(LinkInUse(state_).CommPortNumber);
        lostInTransfer_ = lostInTransfer_ || (it != ports_.end() && it->second->losing);
    }
}

void SerialLink::EndTransfer()
{
    if (transfers_ > 0 && --transfers_ == 0)
        LookForExchangeEnd();
}

bool SerialLink::TransferLost() const
{
    // Asked through a const port, from wait conditions too; taking the loss changes only the link.
    if (!lostInTransfer_ && InExchange()) {
        PortHandle* handle = Current();
        if (handle && !handle->losing && DeviceHungUp(*handle))
            const_cast<SerialLink*>(this)->DeviceLost(*handle);
    }
    return lostInTransfer_;
}

bool SerialLink::DeviceHungUp(const PortHandle& handle) const
{
    if (!handle.open())
        return false;
    pollfd device{static_cast<int>(handle.port.handle()), POLLIN, 0};
    return poll(&device, 1, 0) > 0 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialLink::DeviceLost(PortHandle& handle)
{
    if (handle.losing)
        return;
    handle.losing = true;
    // Whatever the windows and boxes do now, every motion that may run there owes its stop, and a
    // stop going out there did not reach its unit.
    state_.comm.Motions.portLost(handle.number);
    if (state_.comm.StopGoingOut && state_.comm.StopGoingOut->port() == handle.number)
        state_.comm.StopMissed = true;
    // The exchange that runs on this port has lost it; one on another port goes on.
    if (InExchange() && (handle.number == LinkInUse(state_).CommPortNumber || handle.number == collectingOn_)) {
        lostInTransfer_ = true;
        if (!mutedPrompts_) {
            if (!quietPrompts_)
                quietPrompts_ = std::make_unique<GonePrompts>();
            mutedPrompts_ = &state_.prompts();
            state_.setPrompts(quietPrompts_.get());
        }
        // The exchange frees the link when it has ended; nothing tells the link, so it looks.
        if (!exchangeEnd_) {
            exchangeEnd_ = new QTimer(&signals_);
            exchangeEnd_->setInterval(kExchangeEndLookMs);
            QObject::connect(exchangeEnd_, &QTimer::timeout, &signals_, [this] { LookForExchangeEnd(); });
        }
        exchangeEnd_->start();
    }
    const QString text = PortLostText(handle.number, handle.device);
    errorText_ = text;
    // Closed from the event loop, not from inside the port's own notification.
    PortHandle* lost = &handle;
    QTimer::singleShot(0, &signals_, [this, lost, text] {
        if (!lost->losing)
            return;
        const bool wasOpen = lost->open();
        {
            const ClosingItself itself;
            Close(*lost, false);
        }
        lost->losing = false;
        if (wasOpen)
            Tell(text);
    });
}

// --- the port's events ---

void SerialLink::OnCommEvent(int code)
{
    if (code == comm_event::Receive) {
        if (PortHandle* handle = Current())
            ReadPort(*handle);
        return;
    }
    const QString text = CommEventText(code);
    if (text.isEmpty() || inErrorBox_)
        return;
    inErrorBox_ = true;
    Windows().Beep();
    const PromptAnswer answer = state_.prompts().ask(QStringLiteral("Press Cancel to Quit, Ok to ignore."), text,
                                                     PromptIcon::None, PromptButtons::OkCancel);
    inErrorBox_ = false;
    if (answer == PromptAnswer::Cancel) {
        const ClosingItself itself;
        CloseWithoutDrain();
    }
}

void SerialLink::ReadPort(PortHandle& handle)
{
    const QByteArray data = handle.port.readAll();
    if (data.isEmpty())
        return;
    if (collectingOn_ != 0) {
        if (handle.number == collectingOn_)
            stopAnswer_ += data;
        return;
    }
    // What a port that no exchange in use names sends is nobody's answer.
    if (handle.number != LinkInUse(state_).CommPortNumber)
        return;
    // A unit answered: no controller's line holds the packets sent before.
    lineClear_.remove(handle.number);
    if (TextMode()) {
        const QString text = QString::fromLatin1(data);
        rxText_ += text;
        if (rxText_.size() > kRxTextLimit)
            rxText_.remove(0, rxText_.size() - kRxTextLimit);
        if (terminal_)
            terminal_->ShowData(text);
        if (statusTerminal_)
            statusTerminal_->ShowData(text);
        return;
    }
    // Never past the end of RxBytes: what does not fit is dropped, the oldest bytes (the start of
    // a reply) are kept.
    const qsizetype room = kRxBytesSize - rxCount_;
    const qsizetype take = std::min(room, data.size());
    if (take > 0) {
        std::memcpy(rxBytes_.data() + rxCount_, data.constData(), static_cast<size_t>(take));
        rxCount_ += static_cast<int>(take);
    }
    droppedRxBytes_ += data.size() - take;
}

// --- the receive buffers ---

void SerialLink::PullPort(PortHandle* handle)
{
    // A zero wait reads what the device holds (readyRead comes synchronously, into ReadPort) and
    // runs no other event; "nothing there" is a time-out error of the port, which is ignored.
    if (handle && handle->open() && !handle->losing)
        handle->port.waitForReadyRead(0);
}

QString SerialLink::GetBufferText()
{
    PullPort(Current());
    QString text;
    text.swap(rxText_);
    return text;
}

QByteArray SerialLink::GetBufferBytes()
{
    PullPort(Current());
    QByteArray bytes;
    if (rxCount_ > 0)
        bytes = QByteArray(reinterpret_cast<const char*>(rxBytes_.data()), rxCount_);
    RxByteCount = rxCount_;
    rxCount_ = 0;
    return bytes;
}

int SerialLink::GetInBufferCount() const
{
    if (TextMode())
        return static_cast<int>(std::min<qsizetype>(rxText_.size(), INT_MAX));
    return rxCount_;
}

int SerialLink::PollReceiveBuffer()
{
    PullPort(Current());
    const int n = GetInBufferCount();
    if (n > 0)
        AppendToReceiveText(receiveText_, TextMode() ? GetBufferText() : QString::fromLatin1(GetBufferBytes()));
    return n;
}

QByteArray SerialLink::TakeReceivedBytes()
{
    return GetBufferBytes();
}

void SerialLink::ClearReceiveBuffer()
{
    receiveText_.clear();
    if (TextMode()) {
        GetBufferText();
        rxCount_ = 0;  // the other family's buffer holds nothing anyone will pull
    } else {
        const auto dropped = static_cast<int>(GetBufferBytes().size());
        owed_.bytes = std::max(0, owed_.bytes - dropped);
        rxText_.clear();
    }
}

}  // namespace kel

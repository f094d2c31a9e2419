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
constexpr std::chrono::seconds kOwedTryEvery{1};

}  // namespace

SerialLink::SerialLink(AppState& state, const Clock& clock) : state_(state), clock_(clock)
{
    // Connected before anyone's wake signal, so a woken wait finds the data already in the buffer.
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { OnCommEvent(comm_event::Receive); });
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) { OnPortError(error); });
    state_.comm.SendMotionStop = [this](const MotionRecord& motion) { SendMotionStop(motion); };
    state_.comm.Motions.setOwedWake([this] { LookForOwedStops(); });
    if (state_.comm.Motions.anyOwed())
        LookForOwedStops();
}

SerialLink::~SerialLink()
{
    state_.comm.SendMotionStop = {};
    state_.comm.Motions.setOwedWake({});
    if (mutedPrompts_)
        state_.setPrompts(mutedPrompts_);
    port_.close();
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

void SerialLink::LookForReturn()
{
    if (!returnTimer_) {
        returnTimer_ = new QTimer(&port_);
        returnTimer_->setInterval(kExchangeEndLookMs);
        QObject::connect(returnTimer_, &QTimer::timeout, &port_, [this] { ReturnToUsersPort(); });
    }
    returnTimer_->start();
}

void SerialLink::ReturnToUsersPort()
{
    if (InExchange())
        return;
    returnTimer_->stop();
    // Only the port the user still has chosen, and only when another one is open now.
    if (returnTo_ == state_.link.CommPortNumber && port_.isOpen() && openPortNumber_ != returnTo_) {
        const LinkHold hold(state_.comm);
        OpenCommPort();
    }
    returnTo_ = 0;
}

// --- the port ---

namespace {

// Set while the link closes the port itself (a vanished device, Cancel in the line-error box), or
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

}  // namespace

bool SerialLink::OpenCommPort()
{
    CheckGate(state_, "open");
    // The transfer ends: a device plugged in again must not take the rest of it.
    if (lostInTransfer_)
        return false;
    const int number = LinkInUse(state_).CommPortNumber;
    if (!sendingOwed_ && state_.comm.Motions.owesOn(number) && DevicePresent(number)) {
        // A stop a motion owes on this port goes first, as an exchange of its own: then the line
        // is closed, so that this exchange opens it with its own settings and nothing of the
        // stop, neither its bytes nor its answer, becomes part of it.
        SendOwedStopsOn(number);
        if (port_.isOpen() && openPortNumber_ == number && !losing_)
            CloseCommPort();
        if (lostInTransfer_)
            return false;
    }
    // A transfer opens the port it began with, at its speed.
    return OpenPort(LinkInUse(state_), true);
}

bool SerialLink::OpenPort(const LinkSettings& settings, bool tell)
{
    // One port is open at a time: an exchange with the unit a window read, or a stop of a motion,
    // on a port the user has left since takes the line there; the user's port opens again when
    // the link is free, or at once for an exchange of the user's settings that comes first.
    if (port_.isOpen() && openPortNumber_ != settings.CommPortNumber
        && (state_.comm.HeldSettings || settings.CommPortNumber == returnTo_)) {
        if (!returnTo_ && openPortNumber_ == state_.link.CommPortNumber) {
            returnTo_ = openPortNumber_;
            LookForReturn();
        }
        CloseCommPort();
    }
    if (port_.isOpen()) {
        // A write error belongs to the exchange that met it; the next exchange starts clean.
        writeFailed_ = false;
        ClearReceiveBuffer();
        return true;
    }
    const int number = settings.CommPortNumber;
    const QString settingsPath = SettingsFilePath(state_);
    const QString device = SerialDevicePath(settingsPath, number);
    errorText_.clear();
    writeFailed_ = false;
    losing_ = false;
    owed_ = {};
    if (device.isEmpty()) {
        errorText_ = PortOpenFailureText(number, device, {}, QSerialPort::DeviceNotFoundError, {}, settingsPath);
        if (tell)
            Tell(errorText_);
        return false;
    }
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) {
        errorText_ =
            PortOpenFailureText(number, device, ProbeDevice(device), port_.error(), port_.errorString(), settingsPath);
        if (tell)
            Tell(errorText_);
        return false;
    }
    openPortNumber_ = number;
    openDevice_ = device;

    // The line settings come after the open; a port that refuses them stays open.
    const QString lineSettings = settings.BaudRate + QStringLiteral(",n,8,1");
    const std::int64_t baud = RoundHalfEvenToInt(Val(settings.BaudRate));
    const QSerialPort::FlowControl flow =
        settings.Handshaking == 1 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl;
    const bool set = baud > 0 && baud <= INT_MAX && port_.setBaudRate(static_cast<qint32>(baud))
        && port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity)
        && port_.setStopBits(QSerialPort::OneStop) && port_.setFlowControl(flow);
    if (!set) {
        errorText_ = PortSettingsFailureText(number, device, lineSettings, baud > 0 ? port_.errorString() : QString());
        if (tell)
            Tell(errorText_);
        return false;
    }
    return true;
}

// --- owed stops ---

QString SerialLink::DeviceNode(int number) const
{
    const QString device = SerialDevicePath(SettingsFilePath(state_), number);
    struct stat node {};
    if (device.isEmpty() || ::stat(QFile::encodeName(device).constData(), &node) != 0)
        return QString();
    return QStringLiteral("%1@%2.%3.%4")
        .arg(device)
        .arg(node.st_ino)
        .arg(node.st_ctim.tv_sec)
        .arg(node.st_ctim.tv_nsec);
}

bool SerialLink::DevicePresent(int number) const
{
    return (port_.isOpen() && openPortNumber_ == number) || !DeviceNode(number).isEmpty();
}

void SerialLink::DropReceived()
{
    rxText_.clear();
    rxCount_ = 0;
    owed_ = {};
}

bool SerialLink::WriteStopOf(const MotionRecord& motion)
{
    if (losing_ || !OpenPort(motion.link, false))
        return false;
    // A node that opens on a line already hung up takes nothing; it is no new loss to tell.
    if (DeviceHungUp()) {
        CloseWithoutDrain();
        return false;
    }
    const bool line = motion.protocol == StopProtocol::CommandLine;
    // What was written before goes first, and what came in before the stop is nobody's answer.
    WaitUntil(
        clock_, MakeDeadline(clock_, 2 + BytesToWrite() / 1000.0), [this] { return BytesToWrite() == 0 || losing_; },
        {WrittenSignal()});
    // A line the user left unfinished in the I/O status pane must not merge with the stop.
    if (line)
        EraseTypedLine(*this);
    PullPort();
    DropReceived();
    stopAnswer_.clear();
    collectingAnswer_ = true;
    const QByteArray bytes = StopBytesOf(motion);
    bool written = true;
    if (line) {
        CharacterPacing pacing(clock_);
        for (qsizetype i = 0; written && i < bytes.size() && !losing_; ++i) {
            written = WriteBytes(bytes.sliced(i, 1));
            pacing.After(motion.link.TxDelay);
        }
    } else {
        written = WriteBytes(bytes);
    }
    bool answered = false;
    if (written && !losing_) {
        answered = WaitUntil(
            clock_, MakeDeadline(clock_, kStopAnswerSeconds),
            [&] { return losing_ || (BytesToWrite() == 0 && StopAnswered(motion, stopAnswer_)); }, {ReceivedSignal()});
    }
    if (!losing_ && DeviceHungUp())
        DeviceLost();
    PullPort();
    collectingAnswer_ = false;
    stopAnswer_.clear();
    DropReceived();
    const bool sent = written && !losing_ && port_.isOpen();
    // No drive took the packet, and the project now speaks command lines: a controller may hold
    // its bytes as the start of a line. Its line editor takes them back, so the next line is whole.
    if (sent && !line && !answered && TextMode()) {
        for (qsizetype i = 0; i < bytes.size() && !losing_; ++i)
            WriteBytes(QByteArray(1, '\b'));
        WaitUntil(
            clock_, MakeDeadline(clock_, 2), [this] { return BytesToWrite() == 0 || losing_; }, {WrittenSignal()});
    }
    return sent;
}

bool SerialLink::SendOwedStopsOn(int number)
{
    if (sendingOwed_ || losing_ || lostInTransfer_)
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
    if (InExchange() || losing_)
        return;
    for (const int number : state_.comm.Motions.owedPorts()) {
        // A port whose device is not there is left alone, and so is the user's port.
        const QString node = DeviceNode(number);
        const auto openOn = [this, number] { return port_.isOpen() && openPortNumber_ == number; };
        if (!openOn() && node.isEmpty())
            continue;
        // A device that would not open: the line is not taken from another port for it again
        // until a device comes anew.
        const int other = port_.isOpen() && !openOn() ? openPortNumber_ : 0;
        if (other && unopenable_.value(number) == node)
            continue;
        bool sent = false;
        {
            const std::vector<MotionRecord> owed = state_.comm.Motions.owedOn(number);
            const LinkHold hold(state_.comm, &owed.front().link);
            sent = hold.held() && SendOwedStopsOn(number);
        }
        if (sent || openOn())
            unopenable_.remove(number);
        else
            unopenable_.insert(number, node);
        // The user's port the try took the line from opens again at once.
        if (other && other == state_.link.CommPortNumber && !port_.isOpen()) {
            const LinkHold hold(state_.comm);
            if (hold.held())
                OpenPort(state_.link, false);
            returnTo_ = 0;
        }
    }
}

void SerialLink::LookForOwedStops()
{
    if (!owedTimer_) {
        owedTimer_ = new QTimer(&port_);
        owedTimer_->setInterval(kOwedLookMs);
        QObject::connect(owedTimer_, &QTimer::timeout, &port_, [this] { TryOwedStops(); });
    }
    if (!owedTimer_->isActive())
        owedTimer_->start();
}

void SerialLink::TryOwedStops()
{
    if (!state_.comm.Motions.anyOwed()) {
        owedTimer_->stop();
        return;
    }
    // Never inside another's exchange or wait: the stop is an exchange of its own.
    if (InExchange() || Waiting() || losing_ || clock_.Now() < nextOwedTry_)
        return;
    nextOwedTry_ = clock_.Now() + kOwedTryEvery;
    SendOwedStops();
}

bool SerialLink::SetLineSpeed(qint32 baud)
{
    CheckGate(state_, "speed change");
    if (!port_.isOpen())
        return false;
    if (baud <= 0 || !port_.setBaudRate(baud)) {
        errorText_ = PortSettingsFailureText(openPortNumber_, openDevice_,
                                             QString::number(baud) + QStringLiteral(",n,8,1"), port_.errorString());
        return false;
    }
    return true;
}

void SerialLink::CloseCommPort()
{
    if (!port_.isOpen())
        return;
    CheckGate(state_, "close");
    const Deadline deadline = MakeDeadline(clock_, 2 + BytesToWrite() / 1000.0);
    WaitUntil(clock_, deadline, [this] { return BytesToWrite() == 0; }, {WrittenSignal()});
    const ClosingItself counted;  // once, above
    CloseWithoutDrain();
}

void SerialLink::CloseWithoutDrain()
{
    if (port_.isOpen())
        CheckGate(state_, "close");
    port_.close();
    owed_ = {};
    openPortNumber_ = 0;
    openDevice_.clear();
}

bool SerialLink::IsOpen() const
{
    return port_.isOpen();
}

qint64 SerialLink::BytesToWrite() const
{
    return port_.isOpen() ? port_.bytesToWrite() : 0;
}

bool SerialLink::WriteBytes(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return false;
    CheckGate(state_, "write", WrittenText(bytes));
    if (writeFailed_) {
        writeFailed_ = false;
        return false;
    }
    if (port_.write(bytes) != bytes.size()) {
        errorText_ = PortWriteFailureText(openPortNumber_, openDevice_, port_.errorString());
        return false;
    }
    return true;
}

void SerialLink::WriteRawToPort(const QString& text)
{
    if (port_.isOpen())
        WriteBytes(text.toLatin1());
}

WakeSignal SerialLink::ReceivedSignal() const
{
    return WakeSignal(&port_, &QSerialPort::readyRead);
}

WakeSignal SerialLink::WrittenSignal() const
{
    return WakeSignal(&port_, &QSerialPort::bytesWritten);
}

void SerialLink::OnPortError(QSerialPort::SerialPortError error)
{
    if (!port_.isOpen() || openPortNumber_ == 0)
        return;  // errors of an open attempt are reported by OpenCommPort
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // A vanished device reports read errors in a tight loop until the port is closed.
        DeviceLost();
        break;
    case QSerialPort::WriteError:
        writeFailed_ = true;
        errorText_ = PortWriteFailureText(openPortNumber_, openDevice_, port_.errorString());
        break;
    default: break;
    }
}

void SerialLink::BeginTransfer()
{
    // A device already going (its message on the way) ends the transfer before it starts; so
    // does one lost by the exchange the transfer is part of.
    if (transfers_++ == 0)
        lostInTransfer_ = lostInTransfer_ || losing_;
}

void SerialLink::EndTransfer()
{
    if (transfers_ > 0 && --transfers_ == 0)
        LookForExchangeEnd();
}

bool SerialLink::TransferLost() const
{
    // Asked through a const port, from wait conditions too; taking the loss changes only the link.
    if (!lostInTransfer_ && !losing_ && InExchange() && DeviceHungUp())
        const_cast<SerialLink*>(this)->DeviceLost();
    return lostInTransfer_;
}

bool SerialLink::DeviceHungUp() const
{
    if (!port_.isOpen() || openPortNumber_ == 0)
        return false;
    pollfd device{static_cast<int>(port_.handle()), POLLIN, 0};
    return poll(&device, 1, 0) > 0 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialLink::DeviceLost()
{
    if (losing_)
        return;
    losing_ = true;
    // Whatever the windows and boxes do now, every motion that may run there owes its stop, and a
    // stop going out there did not reach its unit.
    state_.comm.Motions.portLost(openPortNumber_);
    if (state_.comm.StopGoingOut && state_.comm.StopGoingOut->port() == openPortNumber_)
        state_.comm.StopMissed = true;
    if (InExchange()) {
        lostInTransfer_ = true;
        if (!mutedPrompts_) {
            if (!quietPrompts_)
                quietPrompts_ = std::make_unique<GonePrompts>();
            mutedPrompts_ = &state_.prompts();
            state_.setPrompts(quietPrompts_.get());
        }
        // The exchange frees the link when it has ended; nothing tells the link, so it looks.
        if (!exchangeEnd_) {
            exchangeEnd_ = new QTimer(&port_);
            exchangeEnd_->setInterval(kExchangeEndLookMs);
            QObject::connect(exchangeEnd_, &QTimer::timeout, &port_, [this] { LookForExchangeEnd(); });
        }
        exchangeEnd_->start();
    }
    errorText_ = PortLostText(openPortNumber_, openDevice_);
    // Closed from the event loop, not from inside the port's own notification.
    QTimer::singleShot(0, &port_, [this, text = errorText_] {
        if (!losing_)
            return;
        const bool wasOpen = port_.isOpen();
        {
            const ClosingItself itself;
            CloseWithoutDrain();
        }
        losing_ = false;
        if (wasOpen)
            Tell(text);
    });
}

// --- the port's events ---

void SerialLink::OnCommEvent(int code)
{
    if (code == comm_event::Receive) {
        ReadPort();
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

void SerialLink::ReadPort()
{
    const QByteArray data = port_.readAll();
    if (data.isEmpty())
        return;
    if (collectingAnswer_) {
        stopAnswer_ += data;
        return;
    }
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

void SerialLink::PullPort()
{
    // A zero wait reads what the device holds (readyRead comes synchronously, into ReadPort) and
    // runs no other event; "nothing there" is a time-out error of the port, which is ignored.
    if (port_.isOpen() && !losing_)
        port_.waitForReadyRead(0);
}

QString SerialLink::GetBufferText()
{
    PullPort();
    QString text;
    text.swap(rxText_);
    return text;
}

QByteArray SerialLink::GetBufferBytes()
{
    PullPort();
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
    PullPort();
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

#include "SerialLink.h"

#include "PortGate.h"

#include "AppState.h"
#include "PortOpenFailure.h"
#include "TransferJob.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <poll.h>

namespace kel {


SerialLink::SerialLink(AppState& state, const Clock& clock)
    : state_(state), clock_(clock),
      ports_(state, signals_,
             {[this](PortHandle& handle) { ReadPort(handle); },
              [this](PortHandle& handle, QSerialPort::SerialPortError error) { OnPortError(handle, error); }}),
      linkChange_(state.comm.LinkChanged, [this] { LetGoOfUnneededPorts(); })
{
    state_.comm.SendMotionStop = [this](const MotionRecord& motion) { SendMotionStop(motion); };
    state_.comm.Motions.setWake([this] { LookAfterMotions(); });
    // The exchange that lost its device has ended when the link is still free once events run:
    // a command whose next step takes the link at once is the same exchange.
    state_.comm.HoldReleased = [this] {
        // A speed an exchange set itself ends with it.
        if (!InExchange())
            exchangeSpeed_.reset();
        if (lostInTransfer_)
            QTimer::singleShot(0, &signals_, [this] { LookForExchangeEnd(); });
    };
    state_.comm.HooksOwner = this;
    // A wait is never woken for the motions' look while nothing is owed: nothing is tried inside
    // it, and an open port tells its own loss.
    WhenWaitsBegin(&signals_, [this] { PauseLookDuringWaits(); });
    if (!state_.comm.Motions.all().empty())
        LookAfterMotions();
}

SerialLink::~SerialLink()
{
    if (state_.comm.HooksOwner == this) {
        state_.comm.SendMotionStop = {};
        state_.comm.Motions.setWake({});
        state_.comm.HoldReleased = {};
        state_.comm.HooksOwner = nullptr;
    }
    if (lostInTransfer_)
        state_.muteExchange(false);
}

bool SerialLink::TextMode() const
{
    return FamilyInUse(state_) < 0;
}

void SerialLink::Tell(const QString& text)
{
    // No box can come up once the display has gone.
    if (ending_)
        return;
    // The link's own message reaches the user even while the exchange it ended is kept quiet. A
    // lost device's message holds the exchange it ends until it is read: what waits for the link
    // (a deferred request, a close) comes after it, not over it.
    state_.userPrompts().ask(QString(), text, PromptIcon::Warning, PromptButtons::Ok);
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
    state_.muteExchange(false);
}

// --- the ports ---

PortHandle* SerialLink::InUse() const
{
    return ports_.Slot(LinkInUse(state_).CommPortNumber);
}

PortHandle* SerialLink::Current() const
{
    return ports_.Find(LinkInUse(state_).CommPortNumber);
}

bool SerialLink::AnyLosing() const
{
    const std::vector<PortHandle*> all = ports_.All();
    return std::any_of(all.begin(), all.end(), [](const PortHandle* h) { return h->losing; });
}

bool SerialLink::KnownLost(int number)
{
    const PortHandle* handle = ports_.Slot(number);
    return (handle && handle->losing) || !ports_.DevicePresent(number);
}

void SerialLink::CloseCommPort()
{
    CheckPortUse(state_.comm, "close");
    if (PortHandle* handle = Current())
        Close(*handle, true);
}

void SerialLink::CloseWithoutDrain()
{
    CheckPortUse(state_.comm, "close");
    if (PortHandle* handle = Current())
        Close(*handle, false);
}

void SerialLink::CloseAllPorts()
{
    CheckPortUse(state_.comm, "close");
    for (PortHandle* handle : ports_.All())
        Close(*handle, true);
}

void SerialLink::LetGoOfPortsBut(int keep)
{
    // An exchange that holds the link keeps its port, whatever runs beside it (an owed stop).
    const int held = InExchange() ? LinkInUse(state_).CommPortNumber : 0;
    for (PortHandle* handle : ports_.All()) {
        if (handle->number != keep && handle->number != state_.link.CommPortNumber && handle->number != held
            && handle->usable())
            Close(*handle, true);
    }
}

void SerialLink::LetGoOfUnneededPorts()
{
    // The exchange that holds the link keeps its port; a free link keeps only the user's.
    LetGoOfPortsBut(InExchange() ? LinkInUse(state_).CommPortNumber : state_.link.CommPortNumber);
}

bool SerialLink::IsOpen() const
{
    return Current() != nullptr;
}

bool SerialLink::IsPortOpen(int number) const
{
    return ports_.Find(number) != nullptr;
}

int SerialLink::OpenPortNumber() const
{
    return ports_.Find(exchangePort_) ? exchangePort_ : 0;
}

QString SerialLink::OpenDevicePath() const
{
    const PortHandle* handle = ports_.Find(exchangePort_);
    return handle ? handle->device : QString();
}

qint64 SerialLink::BytesToWrite() const
{
    const PortHandle* handle = Current();
    return handle ? handle->queued() : 0;
}

WakeSignal SerialLink::ReceivedSignal() const
{
    return WakeSignal(&signals_, &LinkSignals::received);
}

WakeSignal SerialLink::WrittenSignal() const
{
    return WakeSignal(&signals_, &LinkSignals::written);
}

// --- a device that goes ---

void SerialLink::OnPortError(PortHandle& handle, QSerialPort::SerialPortError error)
{
    if (!handle.open() || handle.device.isEmpty())
        return;  // errors of an open attempt are reported by the start
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // A vanished device reports read errors in a tight loop until the port is closed; its
        // line is hung up. A read notification that found nothing (a wait read the port in the
        // meantime, which a busy machine makes likely) reports one too: that is no loss.
        if (!DeviceHungUp(handle)) {
            handle.port.clearError();
            // Qt stops reading notifications after such a read; a look at the port starts them.
            handle.port.peek(1);
            break;
        }
        DeviceLost(handle);
        break;
    case QSerialPort::WriteError:
        handle.writeFailed = true;
        handle.failedTyping = typing_;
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
        const PortHandle* handle = InUse();
        lostInTransfer_ = lostInTransfer_ || (handle && handle->losing);
    }
}

void SerialLink::EndTransfer()
{
    if (transfers_ > 0 && --transfers_ == 0) {
        if (!InExchange())
            exchangeSpeed_.reset();
        if (lostInTransfer_)
            QTimer::singleShot(0, &signals_, [this] { LookForExchangeEnd(); });
    }
}

bool SerialLink::TransferLost()
{
    if (!lostInTransfer_ && InExchange()) {
        PortHandle* handle = Current();
        if (handle && !handle->losing && DeviceHungUp(*handle))
            DeviceLost(*handle);
    }
    return lostInTransfer_;
}

bool SerialLink::DeviceHungUp(const PortHandle& handle)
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
    ++handle.losses;
    // Whatever the windows and boxes do now, every motion that may run there owes its stop, and a
    // stop going out there did not reach its unit.
    state_.comm.Motions.portLost(handle.number);
    if (state_.comm.StopGoingOut && state_.comm.StopGoingOut->port() == handle.number)
        state_.comm.StopMissed = true;
    // The exchange that runs on this port has lost it; one on another port goes on.
    if (InExchange() && (handle.number == LinkInUse(state_).CommPortNumber || handle.collectingStop)) {
        lostInTransfer_ = true;
        state_.muteExchange(true);
    }
    const QString text = PortLostText(handle.number, handle.device);
    errorText_ = text;
    // Only a port someone uses is told of: the user's, the exchange's, or one where a motion may
    // run. A port a test left open that nobody uses closes quietly.
    const std::vector<MotionRecord>& motions = state_.comm.Motions.all();
    const bool used = handle.number == state_.link.CommPortNumber || lostInTransfer_
        || std::any_of(motions.begin(), motions.end(),
                       [&](const MotionRecord& m) { return m.port() == handle.number; });
    // Closed from the event loop, not from inside the port's own notification.
    PortHandle* lost = &handle;
    QTimer::singleShot(0, &signals_, [this, lost, text, used] {
        if (!lost->losing)
            return;
        const bool wasOpen = lost->open();
        Close(*lost, false);
        lost->losing = false;
        if (wasOpen && used)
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
        if (PortHandle* handle = Current())
            Close(*handle, false);
    }
}

void SerialLink::ReadPort(PortHandle& handle)
{
    const QByteArray data = handle.port.readAll();
    if (data.isEmpty())
        return;
    handle.arrived += data.size();
    if (handle.collectingStop) {
        handle.stopAnswer += data;
        return;
    }
    if (TextMode()) {
        const QString text = QString::fromLatin1(data);
        handle.rxText += text;
        if (handle.rxText.size() > kRxTextLimit)
            handle.rxText.remove(0, handle.rxText.size() - kRxTextLimit);
        // The user's port is the terminal's, whatever port another exchange waits on meanwhile.
        if (handle.number == LinkInUse(state_).CommPortNumber || handle.number == state_.link.CommPortNumber) {
            if (terminal_)
                terminal_->ShowData(text);
            if (statusTerminal_)
                statusTerminal_->ShowData(text);
        }
        return;
    }
    // Never past kRxBytesSize: what does not fit is dropped, the oldest bytes (the start of a
    // reply) are kept.
    const qsizetype room = kRxBytesSize - handle.rxBytes.size();
    const qsizetype take = std::min(room, data.size());
    if (take > 0)
        handle.rxBytes.append(data.constData(), take);
    droppedRxBytes_ += data.size() - take;
}

// --- the receive buffers ---

void SerialLink::DropReceived(PortHandle& handle)
{
    handle.rxText.clear();
    handle.rxBytes.clear();
    handle.owed = {};
}

void SerialLink::PullPort(PortHandle* handle)
{
    // A zero wait reads what the device holds (readyRead comes synchronously, into ReadPort) and
    // runs no other event; "nothing there" is a time-out error of the port, which is ignored.
    if (handle && handle->usable())
        handle->port.waitForReadyRead(0);
}

QString SerialLink::GetBufferText()
{
    PortHandle* handle = InUse();
    if (!handle)
        return QString();
    PullPort(handle);
    QString text;
    text.swap(handle->rxText);
    return text;
}

QByteArray SerialLink::GetBufferBytes()
{
    PortHandle* handle = InUse();
    QByteArray bytes;
    if (handle) {
        PullPort(handle);
        bytes.swap(handle->rxBytes);
    }
    RxByteCount = static_cast<std::int32_t>(bytes.size());
    return bytes;
}

int SerialLink::GetInBufferCount() const
{
    const PortHandle* handle = InUse();
    if (!handle)
        return 0;
    if (TextMode())
        return static_cast<int>(std::min<qsizetype>(handle->rxText.size(), INT_MAX));
    return static_cast<int>(handle->rxBytes.size());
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
    PortHandle* handle = InUse();
    if (!handle)
        return;
    if (TextMode()) {
        GetBufferText();
        handle->rxBytes.clear();  // the other family's buffer holds nothing anyone will pull
    } else {
        const auto dropped = static_cast<int>(GetBufferBytes().size());
        handle->owed.bytes = std::max(0, handle->owed.bytes - dropped);
        handle->rxText.clear();
    }
}

OwedAnswers& SerialLink::Owed()
{
    return ports_.HandleOf(LinkInUse(state_).CommPortNumber).owed;
}

}  // namespace kel

// Where every exchange starts.
//
// An exchange (a transfer, a window's read or command, a dialog's test or echo, the user's
// typing, a stop) begins in Start: the stops its port owes sent, each as an exchange of its own;
// the port opened, or, when open, given the exchange's own line settings once its line has sent
// what it held (PutLine); before command lines, what the controller's line editor holds erased;
// then the exchange's bytes, through Send, the one write of the link. The rules of the line
// itself are in SerialLinkLine.cpp.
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
    const PortHandle* before = ports_.Slot(number);
    const int losses = before ? before->losses : 0;
    PortHandle* handle = OpenAt(settings);
    if (handle && lines && !EraseLineEditor(*handle, settings, purpose == StartFor::Typing))
        handle = nullptr;
    if (!handle) {
        if (purpose != StartFor::Stop && comm.StopGoingOut && comm.StopGoingOut->port() == number)
            comm.StopMissed = true;
        // A device lost meanwhile (during the drain before new settings) is told by its own box.
        const PortHandle* slot = ports_.Slot(number);
        const bool lost = slot && (slot->losing || slot->losses != losses);
        if (tell && !lost && !errorText_.isEmpty())
            Tell(errorText_);
        return nullptr;
    }
    typing_ = purpose == StartFor::Typing;
    // A write error belongs to the exchange that met it; the next exchange starts clean, and so
    // do the user's keys after an exchange's error. A key that failed is told at the next key.
    if (purpose == StartFor::Exchange || (purpose == StartFor::Typing && !handle->failedTyping))
        handle->writeFailed = false;
    if (purpose == StartFor::Exchange) {
        exchangePort_ = number;
        ClearReceiveBuffer();
    }
    return handle;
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

bool SerialLink::SendTypedKeys(const QByteArray& keys)
{
    if (!OpenForTyping())
        return false;
    PortHandle* handle = Current();
    CheckPortUse(state_.comm, "write", WrittenText(keys));
    if (!handle || !Send(*handle, keys, PortLine::From::User)) {
        // Told as a command line's failed write is; the keys count nowhere.
        if (handle && !handle->losing && !errorText_.isEmpty())
            Tell(errorText_);
        return false;
    }
    return true;
}

qsizetype SerialLink::TypedKeysHeld() const
{
    const PortHandle* handle = ports_.Slot(state_.link.CommPortNumber);
    return handle ? handle->line.typed() : 0;
}

void SerialLink::EraseTypedKeys()
{
    CheckPortUse(state_.comm, "write");
    PortHandle* handle = Current();
    if (handle && !handle->losing && handle->line.typed() > 0)
        EraseLineEditor(*handle, ExchangeSettings(), false);
}

void SerialLink::UnitRestarted()
{
    if (PortHandle* handle = InUse())
        handle->line.forget();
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
    return PutLine(*handle, LineSettingsOf(speed), LineSettingsText(speed));
}

LinkSettings SerialLink::ExchangeSettings() const
{
    LinkSettings settings = LinkInUse(state_);
    if (exchangeSpeed_)
        settings.BaudRate = QString::number(*exchangeSpeed_);
    return settings;
}

bool SerialLink::WriteBytes(const QByteArray& bytes)
{
    PortHandle* handle = Current();
    if (!handle)
        return false;
    CheckPortUse(state_.comm, "write", WrittenText(bytes));
    // Bytes go only at the exchange's own settings, whatever another exchange left on the port.
    const LinkSettings settings = ExchangeSettings();
    if (!PutLine(*handle, LineSettingsOf(settings), LineSettingsText(settings)))
        return false;
    return Send(*handle, bytes, PortLine::From::Program);
}

void SerialLink::UnitAnswered()
{
    // A drive answered: no controller's line editor holds the packets sent there.
    if (PortHandle* handle = Current())
        handle->line.forget();
}

}  // namespace kel

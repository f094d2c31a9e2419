#include "StatusQuery.h"

#include "CommandLine.h"
#include "AppState.h"
#include "SerialLink.h"

namespace kel {

namespace {

// A unit that floods the line cannot make the collected text grow without bound; its newest part
// is what a reply would be in.
constexpr qsizetype kCollectLimit = 65536;

// Collects received text for at most 2 s after the send, until it holds a "*" and ends with CR;
// a complete reply is returned from its "*" on.
QString CollectStatusReply(SerialLink& link)
{
    const Clock& clock = link.clock();
    const Deadline deadline = DeadlineAfter(clock, std::chrono::seconds(2));
    QString collected;
    for (;;) {
        if (link.PollReceiveBuffer() > 0) {
            collected += link.TakeReceivedText();
            if (collected.size() > kCollectLimit)
                collected.remove(0, collected.size() - kCollectLimit);
            const qsizetype star = collected.indexOf(QLatin1Char('*'));
            if (star >= 0 && collected.endsWith(QChar(13)))
                return collected.mid(star);
        }
        if (clock.Now() >= deadline.at)
            return collected;
        WaitUntil(clock, deadline, [&] { return link.GetInBufferCount() > 0; }, {link.ReceivedSignal()});
    }
}

}  // namespace

std::int16_t QueryAndDecodeStatus(SerialLink& link, const QString& command, StatusReply& reply)
{
    AppState& state = link.state();
    link.Windows().SetWaitMessage(QStringLiteral("Checking for unit..."));
    link.ClearReceiveBuffer();
    SendCommand(link, QueryPrefix(state) + command);

    const QString collected = CollectStatusReply(link);

    std::int16_t result;
    if (command.contains(QStringLiteral("PA"))) {
        reply.Text = collected;
        if (!collected.isEmpty()) {
            state.comm.StatusMessage = QStringLiteral("Incorrect Response to SS: ") + collected;
            result = status_result::PositionReply;
        } else {
            state.comm.StatusMessage = QStringLiteral("No Response.");
            result = status_result::NoPositionReply;
        }
    } else if (DecodeStatusReply(collected, reply)) {
        result = status_result::Decoded;
    } else {
        state.comm.StatusMessage = QStringLiteral("Could not decode string.");
        result = status_result::NotDecoded;
    }
    link.ClearReceiveBuffer();
    return result;
}

std::int16_t QueryStatusWord(SerialLink& link, const QString& command, StatusReply& reply)
{
    return QueryAndDecodeStatus(link, command, reply);
}

std::int16_t QuerySystemStatus(SerialLink& link, StatusReply& reply)
{
    return QueryAndDecodeStatus(link, QStringLiteral("SS"), reply);
}

std::int16_t QueryAxisStatus(SerialLink& link, StatusReply& reply, std::int16_t axis)
{
    return QueryAndDecodeStatus(link, QStringLiteral("SA") + QString::number(axis), reply);
}

std::int16_t QueryDriveStatus(SerialLink& link, StatusReply& reply, std::int16_t axis)
{
    return QueryAndDecodeStatus(link, QStringLiteral("SD") + QString::number(axis), reply);
}

std::int16_t QueryInputStatus(SerialLink& link, StatusReply& reply)
{
    return QueryAndDecodeStatus(link, QStringLiteral("IS"), reply);
}

std::int16_t QueryOutputStatus(SerialLink& link, StatusReply& reply)
{
    return QueryAndDecodeStatus(link, QStringLiteral("OS"), reply);
}

std::int16_t QueryPositionReply(SerialLink& link, StatusReply& reply, std::int16_t axis)
{
    return QueryAndDecodeStatus(link, QStringLiteral("PA") + QString::number(axis), reply);
}

}  // namespace kel

/*
 * Sends a status command to a command-language controller and reads its reply within 2 s.
 * QueryAndDecodeStatus clears the receive buffer and sends the command with the query prefix in
 * front. It then collects text until a "*" and a closing CR have arrived, and either decodes it
 * with DecodeStatusReply or, for a command containing "PA", keeps the raw text. The named Query
 * functions only choose the command text, appending the axis number where they take one. Results
 * come back as status_result codes, and StatusMessage is set whenever the result is not Decoded.
 */
#include "StatusQuery.h"

#include "CommandLine.h"
#include "AppState.h"
#include "CommErrors.h"
#include "LinePort.h"

namespace kel {

namespace {

// A unit that floods the line cannot make the collected text grow without bound; its newest part
// is what a reply would be in.
constexpr qsizetype kCollectLimit = 65536;

// Collects received text for at most 2 s after the send, until it holds a "*" and ends with CR;
// a complete reply is returned from its "*" on.
QString CollectStatusReply(LinePort& line)
{
    const Clock& clock = line.clock();
    // One deadline covers every pass of the loop, so repeated partial arrivals cannot stretch the
    // wait past 2 s.
    const Deadline deadline = DeadlineAfter(clock, std::chrono::seconds(2));
    QString collected;
    for (;;) {
        if (line.PollReceiveBuffer() > 0) {
            collected += line.TakeReceivedText();
            // Trimming from the front keeps the newest 65536 characters, where a closing reply
            // would be.
            if (collected.size() > kCollectLimit)
                collected.remove(0, collected.size() - kCollectLimit);
            const qsizetype star = collected.indexOf(QLatin1Char('*'));
            // An echo before the reply is cut off here. For example, "SS\r*0A3F\r" returns
            // "*0A3F\r".
            if (star >= 0 && collected.endsWith(QChar(13)))
                return collected.mid(star);
        }
        // On timeout, whatever has arrived is returned, even without a "*" or CR. An empty string
        // means nothing came at all.
        if (clock.Now() >= deadline.at)
            return collected;
        WaitUntil(
            clock, deadline, [&] { return line.GetInBufferCount() > 0; }, line.ReceivedSignals());
    }
}

}  // namespace

std::int16_t QueryAndDecodeStatus(LinePort& line, const QString& command, StatusReply& reply)
{
    AppState& state = line.state();
    line.Windows().SetWaitMessage(QStringLiteral("Checking for unit..."));
    // Stale input is dropped first, so an earlier reply is not taken for this one.
    line.ClearReceiveBuffer();
    SendCommand(line, QueryPrefix(state) + command);

    const QString collected = CollectStatusReply(line);

    std::int16_t result;
    // Any command text containing "PA" takes this branch, and its reply is never decoded.
    if (command.contains(QStringLiteral("PA"))) {
        reply.Text = collected;
        if (!collected.isEmpty()) {
            state.comm.StatusMessage = QStringLiteral("Incorrect Response to SS: ") + collected;
            result = status_result::PositionReply;
        } else {
            state.comm.StatusMessage = CommErrorText(comm::NoResponse);
            result = status_result::NoPositionReply;
        }
    } else if (DecodeStatusReply(collected, reply)) {
        result = status_result::Decoded;
    } else {
        state.comm.StatusMessage = QStringLiteral("Could not decode string.");
        result = status_result::NotDecoded;
    }
    line.ClearReceiveBuffer();
    return result;
}

std::int16_t QueryStatusWord(LinePort& line, const QString& command, StatusReply& reply)
{
    return QueryAndDecodeStatus(line, command, reply);
}

std::int16_t QuerySystemStatus(LinePort& line, StatusReply& reply)
{
    return QueryAndDecodeStatus(line, QStringLiteral("SS"), reply);
}

std::int16_t QueryAxisStatus(LinePort& line, StatusReply& reply, std::int16_t axis)
{
    return QueryAndDecodeStatus(line, QStringLiteral("SA") + QString::number(axis), reply);
}

std::int16_t QueryDriveStatus(LinePort& line, StatusReply& reply, std::int16_t axis)
{
    return QueryAndDecodeStatus(line, QStringLiteral("SD") + QString::number(axis), reply);
}

std::int16_t QueryInputStatus(LinePort& line, StatusReply& reply)
{
    return QueryAndDecodeStatus(line, QStringLiteral("IS"), reply);
}

std::int16_t QueryOutputStatus(LinePort& line, StatusReply& reply)
{
    return QueryAndDecodeStatus(line, QStringLiteral("OS"), reply);
}

std::int16_t QueryPositionReply(LinePort& line, StatusReply& reply, std::int16_t axis)
{
    return QueryAndDecodeStatus(line, QStringLiteral("PA") + QString::number(axis), reply);
}

}  // namespace kel

/*
 * Sends drive packets, waits for their acknowledgements and read replies, and stores decoded read
 * values into the step-parameter table and word list. Every send passes through SendWith and
 * WriteToPort, which wait for the output buffer to drain, drop answers still owed for earlier
 * unawaited writes, clear stale received bytes and then write; when the port is gone,
 * StopCouldNotGo is called instead. The parameter write and read build a request from one record
 * and hand the next index back through their reference parameter. The receive functions collect
 * until the expected count or a settled short reply, then check the bytes.
 */
#include "DriveProtocol.h"

#include "DriveObjects.h"
#include "DrivePacket.h"
#include "NumberText.h"
#include "OwedStops.h"
#include "AppState.h"
#include "Prompts.h"
#include "TransferJob.h"
#include "SendLog.h"
#include "SerialPacketPort.h"

#include <chrono>
#include <vector>

namespace kel {

namespace {

// All received bytes, the buffer left empty; decisions go by the `counted` bytes that were
// waiting when the wait ended (anything later is dropped with the rest).
QByteArray TakeCounted(PacketPort& port, int counted)
{
    QByteArray bytes = port.TakeReceivedBytes();
    if (bytes.size() > counted)
        bytes.truncate(counted);
    return bytes;
}

// The request for a record: its wire items, and where the index goes after it.
struct Request {
    std::vector<std::int32_t> Values;
    std::vector<std::int16_t> Sizes;
    std::int16_t NextIndex = 0;
};

Request ItemsOf(const StepParamArray& table, const StepParamWordList& words, std::int16_t index)
{
    // Each item's value is rounded to a 32-bit integer for the packet and keeps its own byte size.
    const ChainObject object = WalkObject(table, words, index);
    Request request;
    for (const WireItem& item : object.Items) {
        request.Values.push_back(RoundToInt32(item.Value));
        request.Sizes.push_back(item.Size);
    }
    // This is where WalkObject left off; WriteDriveParamFrom hands it back so the caller can
    // continue along a chain.
    request.NextIndex = object.NextIndex;
    return request;
}

// The reply to a read request, stored into `table` and `words`.
CommResult ReceiveDriveParamReplyInto(PacketPort& port, StepParamArray& table, StepParamWordList& words,
                                      std::int16_t& index, std::int16_t size, QByteArrayView sent);

}  // namespace

bool IsScratchOnlyObject(int objectId)
{
    namespace o = drive_object;
    // These objects go out only from the scratch record: WriteDriveParamFrom skips them at any
    // other record and never writes them to the send log.
    return (objectId >= o::Para1 && objectId <= o::Para4) || objectId == o::Para7 || objectId == o::Para8
        || (objectId >= o::ParaBlockFirst && objectId <= o::ParaBlockLast);
}

namespace {

// The answers still owed for packets sent without waiting come (or their time runs out) and are
// dropped before a request goes out: its reply wait would take the first of them as its reply.
void DropOwedAnswers(PacketPort& port)
{
    OwedAnswers* owed = port.Owed();
    if (!owed || owed->bytes <= 0)
        return;
    // The wait ends once every owed byte is in, the owed deadline passes or the device goes;
    // whatever came is discarded and the count is reset in each case.
    WaitUntil(
        port.clock(), owed->until, [&] { return port.TransferLost() || port.GetInBufferCount() >= owed->bytes; },
        port.ReceivedSignals());
    port.ClearReceiveBuffer();
    *owed = {};
}

// `awaited`: the caller waits for the answer to these bytes; else the unit owes it.
void WriteToPort(PacketPort& port, const QByteArray& bytes, bool awaited)
{
    if (!port.IsOpen() || port.TransferLost())
        return;
    AppState& state = port.state();
    const Clock& clock = port.clock();
    for (;;) {
        // The drain deadline grows with the backlog: 2 s plus 1 ms per queued byte, so 500 waiting
        // bytes allow 2.5 s.
        const Deadline deadline = MakeDeadline(clock, 2.0 + static_cast<double>(port.BytesToWrite()) / 1000.0);
        if (WaitUntil(
                clock, deadline, [&] { return port.BytesToWrite() <= 0 || port.TransferLost(); },
                port.WrittenSignals()))
            break;
        // On a time-out the user chooses: Yes writes over the old data, and No waits again with a
        // deadline recomputed from what is still queued.
        const PromptAnswer answer = state.prompts().ask(
            QString(),
            QStringLiteral("Kinvora has attempted to send new data with the old data in the output "
                           "buffer.\r\nSelect Yes to send anyway or No to wait for buffer to clear."),
            PromptIcon::Question, PromptButtons::YesNo);
        if (answer == PromptAnswer::Yes)
            break;
    }
    if (port.TransferLost())
        return;
    // Only an awaited write drops owed answers, so several unawaited writes in a row add up their
    // acknowledgements.
    if (awaited)
        DropOwedAnswers(port);
    // A reply is never mixed with older bytes.
    port.ClearReceiveBuffer();
    if (!port.WriteBytes(bytes)) {
        const QString error = port.PortErrorText();
        if (!error.isEmpty())
            state.prompts().tell(QString(), error, PromptIcon::Warning);
        return;
    }
    // Each unawaited write adds one acknowledgement length to the owed count and sets the owed
    // deadline to one reply time-out from now. Two such writes therefore owe 2 × kAckLength bytes
    // by the later deadline.
    if (OwedAnswers* owed = !awaited ? port.Owed() : nullptr) {
        // A drive acknowledges every write, asked for or not.
        owed->bytes += kAckLength;
        owed->until = DeadlineAfter(
            clock, std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(kReplyTimeoutSeconds)));
    }
}

void SendWith(PacketPort& port, const QByteArray& packet, bool awaited)
{
    // A stop that finds its port's device gone is owed by its motion until that port is back.
    if (port.TransferLost()) {
        StopCouldNotGo(port);
        return;
    }
    if (!port.OpenCommPort()) {
        // A stop that cannot go now is owed, without a word: no box holds it up.
        if (!port.state().comm.StopGoingOut)
            port.state().prompts().tell(QString(), QStringLiteral("Unable to open the comm port."));
        StopCouldNotGo(port);
        return;
    }
    WriteToPort(port, packet, awaited);
    // Written into a device that had gone: nothing reached the drive.
    if (!port.IsOpen() || port.TransferLost())
        StopCouldNotGo(port);
}

}  // namespace

void SendPacket(PacketPort& port, const QByteArray& packet)
{
    SendWith(port, packet, true);
}

// The drive's acknowledgement stays owed and is dropped before the next awaited write.
void SendPacketNoReply(PacketPort& port, const QByteArray& packet)
{
    SendWith(port, packet, false);
}

void WritePacketToPort(PacketPort& port, const QByteArray& bytes)
{
    // Skips SendWith's opening of the port, so StopCouldNotGo is never called from here.
    WriteToPort(port, bytes, true);
}

CommResult ReceiveAck(PacketPort& port, QByteArrayView sent)
{
    AppState& state = port.state();
    const Clock& clock = port.clock();
    const auto wake = port.ReceivedSignals();
    const int sentLength = static_cast<int>(sent.size());
    const Deadline deadline = MakeDeadline(clock, kAckTimeoutSeconds);
    for (bool first = true;; first = false) {
        if (!first && clock.Now() >= deadline.at)
            break;
        if (!WaitUntil(
                clock, deadline, [&] { return port.GetInBufferCount() >= kAckLength || port.TransferLost(); }, wake)
            || port.TransferLost())
            break;
        const int n = port.GetInBufferCount();
        // Without AcceptShortReply, the first kAckLength bytes decide. With it, collection goes on
        // toward the sent length while bytes keep arriving.
        if (!state.comm.AcceptShortReply || n >= sentLength)
            break;
        // More may follow (the request's echo on a shared line); stop once the count stands still
        // for the pause.
        WaitUntil(
            clock, MakeDeadline(clock, kShortReplyPauseSeconds), [&] { return port.GetInBufferCount() >= sentLength; },
            wake);
        // A pause that adds no byte settles the reply; any growth starts another round under the
        // same overall deadline.
        if (port.GetInBufferCount() == n)
            break;
    }
    if (port.TransferLost())
        return comm::NoResponse;
    // CheckAck judges everything now in the buffer against the sent packet and the unit number of
    // the link in use; a non-negative result counts as an answer from the unit.
    const QByteArray received = TakeCounted(port, port.GetInBufferCount());
    const CommResult result = CheckAck(received, sent, UnitNumber(LinkInUse(state).UnitAddress));
    if (result >= 0)
        port.UnitAnswered();
    return result;
}

CommResult ReceiveDriveParamReply(PacketPort& port, std::int16_t& index, std::int16_t size, QByteArrayView sent)
{
    DriveState& drive = port.state().drive;
    return ReceiveDriveParamReplyInto(port, drive.StepParamTable, drive.StepParamWords, index, size, sent);
}

namespace {

CommResult ReceiveDriveParamReplyInto(PacketPort& port, StepParamArray& table, StepParamWordList& words,
                                      std::int16_t& index, std::int16_t size, QByteArrayView sent)
{
    AppState& state = port.state();
    const Clock& clock = port.clock();
    const auto wake = port.ReceivedSignals();
    const StepParamRec* rec = RecordAt(table, index);
    if (!rec)
        return comm::InvalidResponse;
    const int objectId = rec->ObjectId;
    // The wait aims for exactly this many bytes, sized from the record chain and the requested
    // size.
    const std::int64_t expected = ExpectedReplyLength(table, words, index, size);
    // A Keypad may answer with four bytes only.
    auto shortReplyPossible = [&](int n) { return state.comm.AcceptShortReply && n == 4; };

    const Deadline deadline = MakeDeadline(clock, kReplyTimeoutSeconds);
    for (bool first = true;; first = false) {
        if (!first && clock.Now() >= deadline.at)
            break;
        const bool arrived = WaitUntil(
            clock, deadline,
            [&] {
                const int n = port.GetInBufferCount();
                // Matches only the exact expected count, or exactly four bytes when short replies
                // are allowed; a count beyond the expected one waits out the deadline.
                return n == expected || shortReplyPossible(n) || port.TransferLost();
            },
            wake);
        if (!arrived || port.TransferLost())
            break;
        const int n = port.GetInBufferCount();
        if (n == expected)
            break;
        // Here the four-byte short reply has come. If the pause adds no byte it stands as the
        // reply; otherwise the loop waits for the full length.
        WaitUntil(
            clock, MakeDeadline(clock, kShortReplyPauseSeconds), [&] { return port.GetInBufferCount() != n; }, wake);
        if (port.GetInBufferCount() == n)
            break;
    }
    if (port.TransferLost())
        return comm::NoResponse;
    const QByteArray received = TakeCounted(port, port.GetInBufferCount());

    // The verdict sets the result and whether the bytes are shown or decoded; boxes appear only
    // while ShowCommErrors is on.
    const ReadReplyVerdict verdict = CheckReadReply(received, sent, expected, objectId);
    if (verdict.Result == comm::NoResponse && state.comm.ShowCommErrors)
        state.prompts().tell(QString(), QStringLiteral("No Response"));
    if (verdict.ShowBytes && state.comm.ShowCommErrors) {
        state.prompts().tell(QString(),
                             verdict.Result == comm::BadChecksum
                                 ? QStringLiteral("Checksum is incorrect( ") + HexRun(received) + QStringLiteral(" )")
                                 : HexRun(received));
    }
    if (verdict.Decode)
        DecodeReadReply(table, words, index, size, received);
    if (verdict.Result == comm::Ok)
        port.UnitAnswered();
    return verdict.Result;
}

}  // namespace

AckReplyArray ReceiveAckWithLength(PacketPort& port, std::int16_t& valueBytes)
{
    // Four bytes are added to the value bytes, and the caller's variable is updated to that total:
    // 2 becomes 6.
    valueBytes = static_cast<std::int16_t>(valueBytes + 4);
    const int wanted = valueBytes;
    const Clock& clock = port.clock();
    // Waits for exactly that count or the acknowledgement time-out; whatever has arrived is taken
    // in either case.
    WaitUntil(
        clock, MakeDeadline(clock, kAckTimeoutSeconds), [&] { return port.GetInBufferCount() == wanted; },
        port.ReceivedSignals());
    const QByteArray received = port.TakeReceivedBytes();
    AckReplyArray reply;
    reply.Received = static_cast<int>(received.size());
    // Only the first kAckLength bytes are copied, while Received reports the full count.
    for (int i = 0; i < kAckLength && i < received.size(); ++i)
        reply.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(received[i]);
    return reply;
}

CommResult WriteDriveParam(PacketPort& port, std::int16_t& index)
{
    const DriveState& drive = port.state().drive;
    return WriteDriveParamFrom(port, drive.StepParamTable, drive.StepParamWords, index);
}

CommResult WriteDriveParamFrom(PacketPort& port, const StepParamArray& table, const StepParamWordList& words,
                               std::int16_t& index)
{
    AppState& state = port.state();
    const std::int16_t record = index;
    const StepParamRec* rec = RecordAt(table, record);
    if (!rec) {
        // Nothing to build a request from; end whatever chain led here.
        index = 0;
        return comm::InvalidResponse;
    }
    const int objectId = rec->ObjectId;
    const int itemCount = rec->WordCount < 0 ? 0 : rec->WordCount;
    Request request = ItemsOf(table, words, record);
    // The index moves on before anything is sent, so the chain continues even when this record is
    // skipped.
    index = request.NextIndex;

    QByteArray packet;
    // With KeypadSelectFlag set nothing is sent, and the acknowledgement check below runs with an
    // empty packet.
    if (state.drive.KeypadSelectFlag == 0) {
        // A scratch-only object met at another record returns Ok without waiting for an
        // acknowledgement.
        if (IsScratchOnlyObject(objectId) && record != kScratchRecord)
            return comm::Ok;
        packet = BuildDrivePacket(request.Values, request.Sizes, objectId, UnitByte(LinkInUse(state).UnitAddress),
                                  itemCount);
        SendPacket(port, packet);
        if (!IsScratchOnlyObject(objectId))
            LogSentPacket(state, packet);
    }
    // The unit-number change reads the acknowledge of the unit number itself.
    if (objectId == drive_object::UnitNumber)
        return comm::Ok;
    return ReceiveAck(port, packet);
}

CommResult ReadDriveParam(PacketPort& port, std::int16_t& index)
{
    DriveState& drive = port.state().drive;
    return ReadDriveParamInto(port, drive.StepParamTable, drive.StepParamWords, index);
}

CommResult ReadDriveParamInto(PacketPort& port, StepParamArray& table, StepParamWordList& words, std::int16_t& index)
{
    AppState& state = port.state();
    const StepParamRec* rec = RecordAt(table, index);
    if (!rec)
        return comm::InvalidResponse;
    const std::int16_t size = rec->Size;
    // With one item of size 0, the request holds the unit byte, the code bytes of the object id
    // with the read flag, and the checksum.
    const std::int32_t noValue[] = {0};
    const std::int16_t noSize[] = {0};
    const QByteArray packet =
        BuildDrivePacket(noValue, noSize, rec->ObjectId | kReadFlag, UnitByte(LinkInUse(state).UnitAddress), 1);
    SendPacket(port, packet);
    return ReceiveDriveParamReplyInto(port, table, words, index, size, packet);
}

CommResult ReadDriveParamWithRetry(PacketPort& port, std::int16_t& index, const ListingLineWriter& writeLine)
{
    AppState& state = port.state();
    const QuietCommErrors quiet(state.comm);
    const std::int16_t record = index;
    CommResult result = ReadDriveParam(port, index);
    // A failure leads to the retry question only when errorsWereShown holds; otherwise the first
    // result stands.
    if (quiet.errorsWereShown()) {
        while (result != comm::Ok) {
            if (port.TransferLost())
                return comm::Aborted;
            // The failed result goes in and comes back as the user's choice: Ignore reports Ok,
            // Abort reports Aborted, and any other choice retries.
            std::int16_t action = result;
            AskCommErrorAction(state, action);
            if (action == comm_action::Ignore)
                return comm::Ok;
            if (action == comm_action::Abort)
                return comm::Aborted;
            // Each retry starts again from the original record, because the failed read may have
            // moved the index.
            index = record;
            result = ReadDriveParam(port, index);
        }
    }
    // The listing line is written after a successful read, including one that succeeded on retry,
    // but never after an ignored failure.
    if (result == comm::Ok && writeLine)
        writeLine(record);
    return result;
}

void SendPacket(SerialLink& link, const QByteArray& packet)
{
    SerialPacketPort port(link);
    SendPacket(port, packet);
}

CommResult ReceiveAck(SerialLink& link, QByteArrayView sent)
{
    SerialPacketPort port(link);
    return ReceiveAck(port, sent);
}

AckReplyArray ReceiveAckWithLength(SerialLink& link, std::int16_t& valueBytes)
{
    SerialPacketPort port(link);
    return ReceiveAckWithLength(port, valueBytes);
}

CommResult WriteDriveParam(SerialLink& link, std::int16_t& index)
{
    SerialPacketPort port(link);
    return WriteDriveParam(port, index);
}

CommResult ReadDriveParam(SerialLink& link, std::int16_t& index)
{
    SerialPacketPort port(link);
    return ReadDriveParam(port, index);
}

CommResult ReadDriveParamWithRetry(SerialLink& link, std::int16_t& index, const ListingLineWriter& writeLine)
{
    SerialPacketPort port(link);
    return ReadDriveParamWithRetry(port, index, writeLine);
}

}  // namespace kel

/*
 * Judges what a drive sends back from the received bytes alone. CheckAck sorts a write's
 * acknowledge. ExpectedReplyLength and CheckReadReply size and sort a read reply, and
 * DecodeReadReply stores the values of a reply that passed. Bytes past the end read as 0
 * throughout.
 */
#include "DriveReplies.h"

#include "DrivePacket.h"

#include <algorithm>

namespace kel {

namespace {

int ByteAt(QByteArrayView bytes, qsizetype i)
{
    return i >= 0 && i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
}

// Little-endian, unsigned, from `size` bytes at `pos`; bytes past the end count as 0, and only
// the low eight bytes of an over-wide value are taken.
std::uint64_t Unsigned(QByteArrayView bytes, qsizetype pos, int size)
{
    std::uint64_t value = 0;
    // Highest byte first, so the first byte ends lowest: bytes 34 12 with size 2 give 0x1234. A
    // size of 0 or less gives 0.
    for (int i = std::min(size, 8) - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint64_t>(ByteAt(bytes, pos + i));
    return value;
}

}  // namespace

CommResult CheckAck(QByteArrayView received, QByteArrayView sent, int unitNumber)
{
    const qsizetype n = received.size();
    if (n == 0)
        return comm::NoResponse;
    // When the answer is longer than an acknowledge, a copy of the request of the same length
    // means no unit answered, and anything else is a wrong length.
    if (n > kAckLength)
        return n == sent.size() && IsEchoOfSentPacket(sent, received) ? comm::UnitNotFound : comm::InvalidLength;
    // Under 4 bytes is a wrong length, and 4 or 5 bytes is a short response.
    if (n < 4)
        return comm::InvalidLength;
    if (n < kAckLength)
        return comm::ShortResponse;
    if (sent.size() == kAckLength && IsEchoOfSentPacket(sent, received))
        return comm::UnitNotFound;
    if (ByteAt(received, 1) != 0)
        return comm::InvalidResponse;
    // Compared as numbers, so that a unit address "07" matches unit byte 7.
    if (ByteAt(received, 0) != (unitNumber & 0xFF))
        return comm::InvalidUnit;
    // The checksum is the plain sum of bytes 0 to 3, low byte first: bytes 7 0 0 0 need 7 and 0 in
    // bytes 4 and 5.
    if (ByteAt(received, 0) + ByteAt(received, 1) + ByteAt(received, 2) + ByteAt(received, 3)
        != ByteAt(received, 4) + 256 * ByteAt(received, 5))
        return comm::BadChecksum;
    const int status = ByteAt(received, 2) + 256 * ByteAt(received, 3);
    // A status word this large would read as one of the host's negative codes.
    if (status > 0x7FFF)
        return comm::InvalidResponse;
    return static_cast<CommResult>(status);
}

QByteArray ReplyObjectCode(int objectId)
{
    QByteArray code = ObjectCodeBytes(objectId);
    // An object without code bytes is answered by its low byte alone.
    if (code.isEmpty())
        code.append(static_cast<char>(objectId & 0xFF));
    return code;
}

std::int64_t ExpectedReplyLength(const StepParamArray& table, const StepParamWordList& words, int index,
                                 std::int16_t size)
{
    const StepParamRec* rec = RecordAt(table, index);
    if (!rec)
        return 0;
    // Example: a one-byte code and Size 4 give 1 + 1 + 4 + 2 = 8. A record of several words takes
    // ObjectValueBytes's count instead.
    const std::int64_t valueBytes =
        rec->WordCount <= 1 ? std::max<std::int16_t>(size, 0) : ObjectValueBytes(table, words, index);
    return 1 + ReplyObjectCode(rec->ObjectId).size() + valueBytes + 2;
}

ReadReplyVerdict CheckReadReply(QByteArrayView received, QByteArrayView sent, std::int64_t expected, int objectId)
{
    const qsizetype n = received.size();
    if (n == 0)
        return {comm::NoResponse, false, false};
    // A packet of request length that is not the expected length is either the echo or a Keypad's
    // answer, which is taken without checks.
    if (n != expected && n == sent.size()) {
        if (IsEchoOfSentPacket(sent, received))
            return {comm::UnitNotFound, false, false};
        // What a Keypad sends: unit, object, value, no checksum.
        return {comm::Ok, true, false};
    }
    // With expected 8, 6 or 7 bytes is short and not decoded, while 5 or 9 bytes is a wrong
    // length.
    if (n < expected - 2 || n > expected)
        return {comm::InvalidLength, false, true};
    if (n < expected)
        return {comm::ShortResponse, false, true};
    if (n == sent.size() && IsEchoOfSentPacket(sent, received))
        return {comm::UnitNotFound, false, false};
    const QByteArray code = ReplyObjectCode(objectId);
    if (n < 1 + code.size() || received.sliced(1, code.size()) != code)
        return {comm::InvalidResponse, false, true};
    // The read flag is bit 7 of the code, so for objects 128 to 255 a reply cannot be told from
    // the request that came back.
    if (objectId >= kReadFlag && objectId <= 255)
        return {comm::UnitNotFound, false, true};
    if (PacketChecksum(received.first(n - 2)) != ByteAt(received, n - 2) + 256 * ByteAt(received, n - 1))
        return {comm::BadChecksum, false, true};
    return {comm::Ok, true, false};
}

void DecodeReadReply(StepParamArray& table, StepParamWordList& words, std::int16_t& index, std::int16_t size,
                     QByteArrayView received)
{
    StepParamRec* rec = RecordAt(table, index);
    if (!rec)
        return;
    qsizetype pos = 1 + ReplyObjectCode(rec->ObjectId).size();
    if (rec->WordCount == 1) {
        const std::uint64_t raw = Unsigned(received, pos, size);
        // Four bytes are read signed, so FF FF FF FF gives -1. Other sizes stay unsigned, so FF FF
        // gives 65535.
        rec->Value = size == 4 ? static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)))
                               : static_cast<double>(raw);
        return;
    }
    if (rec->WordCount < 1)
        return;
    const int count = rec->WordCount;
    // The words start at the record's Next, and each takes its own Size of bytes in turn.
    index = rec->Next;
    for (int k = 0; k < count; ++k) {
        if (index < 0 || static_cast<std::size_t>(index) >= words.size()) {
            // A link off the word list ends the walk at index 0, which stops a caller's loop over
            // the chain.
            index = 0;
            return;
        }
        StepParamRec& word = words[static_cast<std::size_t>(index)];
        const int wordSize = std::max<std::int16_t>(word.Size, 0);
        word.Value = static_cast<double>(Unsigned(received, pos, wordSize));
        pos += wordSize;
        index = word.Next;
    }
}

int CheckReplyUnitAddress(const AckReplyArray& reply, int unit)
{
    return reply.Bytes[0] == unit ? 0 : reply.Bytes[0];
}

std::int32_t GetReplyWordValue(const AckReplyArray& reply)
{
    // Byte 2 is the high byte here, unlike the status word CheckAck reads.
    return reply.Bytes[2] * 256 + reply.Bytes[3];
}

std::int32_t CheckReplyChecksum(const AckReplyArray& reply)
{
    const std::int32_t sum = reply.Bytes[0] + reply.Bytes[1] + reply.Bytes[2] + reply.Bytes[3];
    return sum == reply.Bytes[4] + 256 * reply.Bytes[5] ? 0 : sum;
}

}  // namespace kel

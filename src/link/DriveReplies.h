#pragma once
// Checks and decoding of what a drive sends back: the 6-byte acknowledge of a write and the
// reply to a read. Pure functions over the received bytes; the receivers wait and then ask these.
#include "CommErrors.h"
#include "StepParam.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace kel {

constexpr int kAckLength = 6;

// The acknowledge of a write: its status word (0 accepted, 4 or 8 refused by the drive, other
// values passed on), or a negative host code. `unitNumber` is the unit the request went to; the
// acknowledge must carry the same number.
CommResult CheckAck(QByteArrayView received, QByteArrayView sent, int unitNumber);

// What a read reply is: its result and whether the value is to be taken from it.
struct ReadReplyVerdict {
    CommResult Result = comm::NoResponse;
    bool Decode = false;     // take the value (a full reply that passed, or a short reply)
    bool ShowBytes = false;  // a failed reply the user is shown when errors are shown
};

// The byte count a read reply of the object at `index` must have: unit, code bytes, value bytes,
// checksum. `size` is the record's Size, used for a record of one value.
std::int64_t ExpectedReplyLength(const StepParamArray& table, const StepParamWordList& words, int index,
                                 std::int16_t size);
// Code bytes the reply starts with after its unit byte (at least one: object 0 is answered as 0).
QByteArray ReplyObjectCode(int objectId);

ReadReplyVerdict CheckReadReply(QByteArrayView received, QByteArrayView sent, std::int64_t expected, int objectId);

// Stores the value(s) of a reply that passed: one value in the record (4 bytes signed, fewer
// unsigned), words unsigned into the word records along the chain, the index then left at the
// last word's Next. Bytes a short reply lacks count as 0; a broken word link ends the decoding
// with the index at 0.
void DecodeReadReply(StepParamArray& table, StepParamWordList& words, std::int16_t& index, std::int16_t size,
                     QByteArrayView received);

// The acknowledge as the unit-number change reads it: the count of bytes received and the first
// six of them (0 where fewer arrived).
struct AckReplyArray {
    int Received = 0;
    std::array<std::uint8_t, kAckLength> Bytes{};
};

// 0 when the acknowledge's unit byte is `unit`, else that byte.
int CheckReplyUnitAddress(const AckReplyArray& reply, int unit);
// Bytes 2 and 3 of the acknowledge, the first taken as the high byte; only compared with 0.
std::int32_t GetReplyWordValue(const AckReplyArray& reply);
// 0 when bytes 0 to 3 add up to the checksum in bytes 4 and 5, else their sum.
std::int32_t CheckReplyChecksum(const AckReplyArray& reply);

}  // namespace kel

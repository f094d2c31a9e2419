#pragma once
// The drive packet exchanges: one request out, one acknowledge or reply back. Every exchange
// addresses a record of the drive parameter table (single objects through the scratch record)
// and gives a result code (CommErrors.h); none raises an error or throws.
//
// A caller holds CommBusy while it exchanges packets. For a single object:
//   SetScratchRecord(state.drive.StepParamTable, 116, 2, 1);
//   std::int16_t index = kScratchRecord;
//   if (CommResult r = ReadDriveParam(link, index)) ... "Communication Failed due to " + CommErrorText(r)
#include "CommErrors.h"
#include "DriveReplies.h"
#include "PacketPort.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace kel {

class SerialLink;

// Time-outs of the exchanges, in seconds (deadline rule of the waits).
constexpr double kAckTimeoutSeconds = 5.0;
constexpr double kReplyTimeoutSeconds = 2.0;
constexpr double kShortReplyPauseSeconds = 0.5;

// Objects that go on the wire only when written through the scratch record.
bool IsScratchOnlyObject(int objectId);

// Opens the port when need be and sends the request; what goes wrong is shown to the user.
void SendPacket(PacketPort& port, const QByteArray& packet);
// The same for a packet whose answer nobody waits for: the unit owes it, and the next request
// lets it come (for as long as a reply may take) and drops it before it goes out.
void SendPacketNoReply(PacketPort& port, const QByteArray& packet);
// Waits for the output to drain (asking whether to send anyway when it does not), lets the
// answers owed come, discards what was received, writes the bytes.
void WritePacketToPort(PacketPort& port, const QByteArray& bytes);

// Waits up to 5 s for the acknowledge of `sent` and checks it.
CommResult ReceiveAck(PacketPort& port, QByteArrayView sent);
// Waits up to 2 s for the reply to the read request `sent` of record `index` and stores the
// value(s); `size` is the record's Size.
CommResult ReceiveDriveParamReply(PacketPort& port, std::int16_t& index, std::int16_t size, QByteArrayView sent);
// Waits up to 5 s until exactly `valueBytes` + 4 bytes are waiting (4 is added to the caller's
// variable) and hands back what came (the unit-number change reads its acknowledge so).
AckReplyArray ReceiveAckWithLength(PacketPort& port, std::int16_t& valueBytes);

// Writes the record's object and waits for the acknowledge; leaves `index` at the record's Next
// (one value) or the last word's Next (several words), so a chain is walked by calling again
// until it is below 1.
CommResult WriteDriveParam(PacketPort& port, std::int16_t& index);
// The same for a record of another table and word list: a transfer walks its private copy of the
// download image so.
CommResult WriteDriveParamFrom(PacketPort& port, const StepParamArray& table, const StepParamWordList& words,
                               std::int16_t& index);
// Reads the record's object into its Value, or into its words (`index` then at the last word's
// Next).
CommResult ReadDriveParam(PacketPort& port, std::int16_t& index);
// The same into a record of another table and word list: a read-all fills its private copy so,
// and a save or printout run while it waits cannot relink what the read lands in.
CommResult ReadDriveParamInto(PacketPort& port, StepParamArray& table, StepParamWordList& words, std::int16_t& index);
// Writes the listing line of a record that was read to an open file (the project file writer's).
using ListingLineWriter = std::function<void(std::int16_t index)>;
// ReadDriveParam with errors kept quiet during the read; when errors are shown, each failure is
// put to the user: Retry reads again, Ignore gives 0, Abort gives 3. On success `writeLine`, when
// given, writes the record's listing line.
CommResult ReadDriveParamWithRetry(PacketPort& port, std::int16_t& index, const ListingLineWriter& writeLine = {});

// The same over the program's serial link.
void SendPacket(SerialLink& link, const QByteArray& packet);
CommResult ReceiveAck(SerialLink& link, QByteArrayView sent);
AckReplyArray ReceiveAckWithLength(SerialLink& link, std::int16_t& valueBytes);
CommResult WriteDriveParam(SerialLink& link, std::int16_t& index);
CommResult ReadDriveParam(SerialLink& link, std::int16_t& index);
CommResult ReadDriveParamWithRetry(SerialLink& link, std::int16_t& index, const ListingLineWriter& writeLine = {});

}  // namespace kel

#pragma once
// The wire format of the drive packets: object code bytes, the 16-bit additive checksum and the
// request builder.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace kel {

// Bit of the object code that asks for a read.
constexpr int kReadFlag = 128;

// The unit byte of a packet: the low byte of the integer value of the unit address text.
int UnitNumber(const QString& unitAddress);
std::uint8_t UnitByte(const QString& unitAddress);

// An object number as code bytes: one byte of min(number, 255) while the number is above 0,
// 255 taken off each time (300 gives 255, 45; 0 gives none).
QByteArray ObjectCodeBytes(int objectNumber);
int ObjectCodeByteCount(int objectNumber);

// Sum of the bytes modulo 65536.
std::uint16_t PacketChecksum(QByteArrayView bytes);
// The bytes followed by their checksum, low byte first.
QByteArray WithChecksum(QByteArray bytes);

// One request: the unit, the code bytes of `objectCode`, for each of the first `itemCount`
// items its value in `sizes[i]` bytes (low byte first, two's complement; items of size 0 or less
// add nothing), then the checksum. An item count of 0 with a first size of 0 gives the two bytes
// 00 00 alone. Items beyond the given values or sizes are not sent.
QByteArray BuildDrivePacket(std::span<const std::int32_t> values, std::span<const std::int16_t> sizes, int objectCode,
                            int unit, int itemCount);

// True when `received` begins with every byte of `sent`: the request came back unanswered.
bool IsEchoOfSentPacket(QByteArrayView sent, QByteArrayView received);

// The bytes as pairs of upper-case hexadecimal digits without separators ("01F4F500").
QString HexRun(QByteArrayView bytes);
// A send-log line: a comma and two upper-case hexadecimal digits per byte (",01,0D,01").
QString SendLogLine(QByteArrayView bytes);

}  // namespace kel

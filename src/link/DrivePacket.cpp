/*
 * Builds and inspects the byte packets of the drive protocol: a unit byte, object code bytes, item
 * values low byte first, and a trailing 16-bit byte sum. It also produces the hexadecimal texts
 * used in messages and the send log. BuildDrivePacket draws on ObjectCodeBytes and WithChecksum,
 * and the other functions stand alone.
 */
#include "DrivePacket.h"

#include "NumberText.h"

#include <algorithm>

namespace kel {

int UnitNumber(const QString& unitAddress)
{
    return static_cast<int>(RoundToInt32(Val(unitAddress)));
}

std::uint8_t UnitByte(const QString& unitAddress)
{
    return static_cast<std::uint8_t>(UnitNumber(unitAddress) & 0xFF);
}

QByteArray ObjectCodeBytes(int objectNumber)
{
    QByteArray bytes;
    for (int left = objectNumber; left > 0; left -= 255)
        bytes.append(static_cast<char>(std::min(left, 255)));
    return bytes;
}

int ObjectCodeByteCount(int objectNumber)
{
    // The ceiling of n / 255, matching the length ObjectCodeBytes gives: 300 gives (300 + 254) /
    // 255 = 2, and 255 gives 1.
    return objectNumber > 0 ? (objectNumber + 254) / 255 : 0;
}

std::uint16_t PacketChecksum(QByteArrayView bytes)
{
    std::uint32_t sum = 0;
    for (char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

QByteArray WithChecksum(QByteArray bytes)
{
    const std::uint16_t sum = PacketChecksum(bytes);
    bytes.append(static_cast<char>(sum & 0xFF));
    // Low byte first: a sum of 0x0312 appends 0x12 and then 0x03.
    bytes.append(static_cast<char>(sum >> 8));
    return bytes;
}

QByteArray BuildDrivePacket(std::span<const std::int32_t> values, std::span<const std::int16_t> sizes, int objectCode,
                            int unit, int itemCount)
{
    const std::int16_t firstSize = sizes.empty() ? 0 : sizes[0];
    // This pair goes out without a unit byte, code bytes or checksum.
    if (itemCount == 0 && firstSize == 0)
        return QByteArray(2, '\0');

    QByteArray packet;
    packet.append(static_cast<char>(unit & 0xFF));
    packet.append(ObjectCodeBytes(objectCode));
    // Never reads past either span, and a negative item count sends no items.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(itemCount, 0)), values.size(), sizes.size()});
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t value = values[i];
        for (int b = 0; b < sizes[i]; ++b) {
            packet.append(static_cast<char>(value & 0xFF));
            value >>= 8;  // keeps the sign, so negative values fill with 0xFF
        }
    }
    return WithChecksum(packet);
}

bool IsEchoOfSentPacket(QByteArrayView sent, QByteArrayView received)
{
    // An empty request never counts as echoed.
    return !sent.empty() && received.size() >= sent.size() && received.first(sent.size()) == sent;
}

QString HexRun(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

QString SendLogLine(QByteArrayView bytes)
{
    QString line;
    line.reserve(bytes.size() * 3);
    for (char c : bytes)
        line += QLatin1Char(',') + QString::fromLatin1(QByteArray(1, c).toHex().toUpper());
    return line;
}

}  // namespace kel

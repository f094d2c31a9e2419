#pragma once
// What the diagnostic status window shows of the drive: the status word as lines of text, the lamp
// pictures, the position and velocity in the drive's move unit and the labels of the I/O lamps.
#include "DriveSetup.h"

#include <QString>
#include <cstdint>

namespace kel {

// Status word bits the window reads.
namespace status_bit {
constexpr std::uint16_t Output = 0x10;
constexpr std::uint16_t Orvane = 0x20;
constexpr std::uint16_t Shutdown = 0x40;
constexpr std::uint16_t Keypad = 0x80;
constexpr std::uint16_t FaultMask = 0xF000;
}  // namespace status_bit

inline const QString kKeypadStatusText =
    QStringLiteral("Kinvora is currently communicating to a Keypad. No drive status is avaliable at this time.");
inline const QString kKeypadStatusTitle = QStringLiteral("Status Not Avaliable");
inline const QString kNotAvailable = QStringLiteral("Not Avaliable");

// The status box's text, each line ending in CR LF; empty when a Keypad answered (bit 7).
QString DriveStatusText(std::uint16_t status);

// The picture of a lamp that is on or off ("misc15.ico", "misc14.ico").
QString StatusLampFile(bool on);
// Lamp n (0 to 3 the inputs, 4 the output) of a status word.
inline bool StatusLampOn(std::uint16_t status, int n)
{
    return (status >> n) & 1;
}

// The units and gear factors the window last read from the drive.
struct StatusDisplayUnits {
    std::int16_t unit = 0;  // 0 steps, 1 revs, 2 mm, 3 inches
    double gearRevs = 1.0;
    double gearDistance = 1.0;
};

// The position counter (steps, as read) and the velocity reading (1/163.84 rev/s) as shown.
QString FormatStatusPosition(const QString& steps, const StatusDisplayUnits& u, std::int32_t resolution);
QString FormatStatusVelocity(const QString& reading, const StatusDisplayUnits& u, std::int32_t resolution);

// "Jog +  ( A.H. )": the function of discrete input n (0 to 3) and its active level.
QString InputLampLabel(const DriveSetup& setup, int n);
QString OutputLampLabel(const DriveSetup& setup);

}  // namespace kel

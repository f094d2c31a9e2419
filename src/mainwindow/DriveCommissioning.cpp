/*
 * Helpers for commissioning commands that need no window: one checks the project's motor against
 * the motor library, the other turns a drive status word into a refusal message.
 */
#include "DriveCommissioning.h"

#include "MotorLibrary.h"

namespace kel {

std::int16_t CheckCurrentMotor(const QString& programFolder, const QString& motorName)
{
    // Kind 0 maps to -1, and every other kind maps to 0.
    return GetMotorFileKind(BuildMotorLibrary(programFolder), motorName) == 0 ? std::int16_t(-1) : std::int16_t(0);
}

QString ProbeRefusalText(std::int16_t driveStatus)
{
    // Reinterpreting the signed value as 16 bits lets a negative status give a high nibble of 8 or
    // more.
    const auto word = static_cast<std::uint16_t>(driveStatus);
    const unsigned blocking = word & 0xF040u;
    // Only the masked bits decide, and a word whose sole masked bit is 0x8000 may be probed.
    if (blocking == 0 || blocking == 0x8000u)
        return {};
    const QString lead = QStringLiteral("The motor cannot be probed while the drive ");
    // This bit is tested before the fault nibble, so it wins when both are set.
    if (word & 0x0040u)
        return lead + QStringLiteral("is shutdown.");
    QString fault;
    // For example, 0x9000 passes the first test, has no 0x0040 bit, and 0x9000 >> 12 = 9 falls to
    // the default text.
    switch (word >> 12) {
    case 1: fault = QStringLiteral("a stalled fault. "); break;
    case 2: fault = QStringLiteral("an undervoltage fault. "); break;
    case 3: fault = QStringLiteral("an overvoltage fault. "); break;
    case 4: fault = QStringLiteral("an overcurrent fault. "); break;
    case 5: fault = QStringLiteral("an interlock fault. "); break;
    case 6: fault = QStringLiteral("an over temperature fault. "); break;
    case 7: fault = QStringLiteral("an error EEPROM checksum fault. "); break;
    default: fault = QStringLiteral("an undefined Fault. "); break;
    }
    return lead + QStringLiteral("has ") + fault + QStringLiteral("Clear the fault and retry.");
}

}  // namespace kel

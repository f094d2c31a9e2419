/*
 * Turns the values the status poll reads into what the diagnostic window shows. The 16-bit status
 * word becomes CR LF lines, and the position and velocity strings become numbers scaled by the
 * move unit and gear factors. The setup's packed I/O definitions become lamp labels with their
 * active level.
 */
#include "DriveStatusText.h"

#include "DriveHelpers.h"
#include "NumberPattern.h"

#include <cmath>

namespace kel {

namespace {

// Indexed by the status word's fault field. Entry 0 is never shown, because fault 0 takes the
// enabled or shutdown branch, and codes 9 to 15 show as Undefined Fault.
constexpr const char* kFaults[] = {"",
                                   "     Stalled",
                                   "     Undervoltage",
                                   "     Overvoltage",
                                   "     Overcurrent",
                                   "     Interlock",
                                   "     Over temperature",
                                   "     Error EEPROM Checksum",
                                   "     Motor Not Probed"};

const QString kLine = QStringLiteral("\r\n");

bool HasFraction(double v)
{
    // NaN and infinity count as whole, so they get the integer pattern.
    return std::isfinite(v) && v != std::trunc(v);
}

}  // namespace

QString DriveStatusText(std::uint16_t status)
{
    if (status & status_bit::Keypad)
        return {};
    QString text = QStringLiteral("     Step/Direction Mode") + kLine;
    if (status & status_bit::Orvane)
        text += QStringLiteral("     Orvane Option") + kLine;
    // Bits 12 to 15. For example 0x3040 gives 3, the Overvoltage line, and the Shutdown bit is
    // then not looked at.
    const int fault = (status & status_bit::FaultMask) >> 12;
    if (fault == 0) {
        text += (status & status_bit::Shutdown ? QStringLiteral("     Drive is Shutdown")
                                               : QStringLiteral("     Drive is Enabled"))
            + kLine;
        return text;
    }
    text += QStringLiteral("     Drive is Faulted") + kLine;
    text += kLine.repeated(6);
    text += QStringLiteral("FAULT:") + kLine;
    text += (fault <= 8 ? QString::fromLatin1(kFaults[fault]) : QStringLiteral("     Undefined Fault")) + kLine;
    return text;
}

QString StatusLampFile(bool on)
{
    return on ? QStringLiteral("misc15.ico") : QStringLiteral("misc14.ico");
}

QString FormatStatusPosition(const QString& steps, const StatusDisplayUnits& u, std::int32_t resolution)
{
    double x = steps.toDouble();
    // Unit 0 shows the raw step count. Other units compute x * gearDistance / (resolution *
    // gearRevs): 3000 steps at resolution 2000 with gears 1 to 5 gives 7.5, which gets the decimal
    // pattern. A zero divisor shows 0.
    if (u.unit != 0) {
        const double divisor = resolution * u.gearRevs;
        x = divisor != 0 ? x * u.gearDistance / divisor : 0;
    }
    return FormatPattern(x, HasFraction(x) ? QStringLiteral("#,###,###,##0.0##") : QStringLiteral("###,###,###,##0"));
}

QString FormatStatusVelocity(const QString& reading, const StatusDisplayUnits& u, std::int32_t resolution)
{
    // 1638.4 with gears 1 to 1 is 10 rev/s. For unit 0 that is truncated to steps/s, so resolution
    // 2000 shows 20000. Zero gearRevs shows 0.
    double v = u.gearRevs != 0 ? reading.toDouble() * u.gearDistance / u.gearRevs / 163.84 : 0;
    if (u.unit == 0)
        v = std::trunc(v * resolution);
    return FormatPattern(v, HasFraction(v) ? QStringLiteral("#,###,##0.0##") : QStringLiteral("#,###,##0"));
}

QString InputLampLabel(const DriveSetup& setup, int n)
{
    const int code = (setup.InputDefinitions >> (4 * n)) & 15;
    const int index = InputFunctionToListIndex(code);
    const auto list = InputFunctionList();
    // Input 4 cannot select moves: its list shows "Undefined" there.
    QString name = index >= 0 && index < static_cast<int>(list.size()) ? QString::fromLatin1(list[index].Text)
                                                                       : QStringLiteral("Undefined");
    if (n == 3 && index == 5)
        name = QStringLiteral("Undefined");
    const std::int32_t hi = InputHighMasks[n];
    const std::int32_t lo = InputLowMasks[n];
    // Active high when the input's high mask is set in InputPolarity, or, with only a low mask,
    // when that bit is clear. With neither mask the input shows as active low.
    const bool high =
        (hi != 0 && (hi & setup.InputPolarity) != 0) || (hi == 0 && lo != 0 && (lo & setup.InputPolarity) == 0);
    return name + (high ? QStringLiteral("  ( A.H. )") : QStringLiteral("  ( A.L. )"));
}

QString OutputLampLabel(const DriveSetup& setup)
{
    const int index = OutputFunctionToListIndex(setup.OutputDefinition & 15);
    const auto list = OutputFunctionList();
    const QString name = index >= 0 && index < static_cast<int>(list.size()) ? QString::fromLatin1(list[index].Text)
                                                                             : QStringLiteral("Undefined");
    return name + ((setup.OutputPolarity & 1) ? QStringLiteral("  ( A.H. )") : QStringLiteral("  ( A.L. )"));
}

}  // namespace kel

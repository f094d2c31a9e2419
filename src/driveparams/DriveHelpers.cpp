/*
 * Computes recommended smoothing and anti-resonance gains from torque per ampere, current, tooth
 * count and inertia, and clamps gains to the drive axis window's ranges. It maps list positions of
 * the input and output function lists to the drive's function codes and back. It also sign-extends
 * and shifts packet words. It turns the firmware, board, fault-history and operating-hour words
 * into display text. No function keeps state; the tables are constants reached through the
 * functions below.
 */
#include "DriveHelpers.h"

#include "DriveNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kel {

namespace {

// Sorted alphabetically by text, so a position is not a code; "Undefined" sits at position 7,
// which kUndefinedInput must match whenever an entry is added or removed.
constexpr IoFunction kInputFunctions[] = {
    {"EOT", 6},         {"Jog +", 1}, {"Jog -", 2},     {"Jog Speed", 3}, {"Kill", 5},
    {"Move Select", 8}, {"Stop", 4},  {"Undefined", 0}, {"Warm Boot", 9},
};
constexpr std::int32_t kUndefinedInput = 7;

// "Undefined" sits at position 3, matching kUndefinedOutput.
constexpr IoFunction kOutputFunctions[] = {
    {"Brake", 1},
    {"In Motion", 2},
    {"Stalled", 4},
    {"Undefined", 0},
};
constexpr std::int32_t kUndefinedOutput = 3;

// Indexed by fault code 0 to 8; code 0 gives the asterisk line.
constexpr const char* kFaultLines[] = {
    "     *****",
    "     Stall Detection Fault",
    "     Undervoltage Fault",
    "     Overvoltage Fault",
    "     Overcurrent Fault",
    "     Interlock Fault",
    "     Overtemperature Fault",
    "     EEPROM Checksum Fault",
    "     Motor Not Probed",
};
const char* const kUndefinedFault = "     Undefined Fault";

std::int32_t CodeAt(std::span<const IoFunction> list, std::int32_t position)
{
    // Any out-of-range position, negative included, gives 0, the code of "Undefined".
    return position >= 0 && position < static_cast<std::int32_t>(list.size())
        ? list[static_cast<std::size_t>(position)].Code
        : 0;
}

// Linear search. Input code 6 gives position 0 (EOT). Code 0 and codes absent from the list both
// give the "Undefined" position.
std::int32_t PositionOf(std::span<const IoFunction> list, std::int32_t code, std::int32_t undefined)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].Code == code)
            return code == 0 ? undefined : static_cast<std::int32_t>(i);
    }
    return undefined;
}

double MotorRoot(double torquePerAmp, double current, std::int32_t teeth, double inertia)
{
    // Shared root of both gains: teeth 50, 0.5 per ampere, 2 A and inertia 0.5 give √1000000 =
    // 1000.
    return std::sqrt(teeth * torquePerAmp * current * 10000 / inertia);
}

}  // namespace

std::int32_t CalcRecommendedSmoothingGain(double torquePerAmp, double current, std::int32_t teeth, double inertia)
{
    // Inertia 0 returns the window's maximum before the root would divide by it.
    if (inertia == 0)
        return 2621;
    // A root of 1000 gives 1000 × 32767 / 60000 = 546.12, rounded to 546.
    return RoundToInt32(MotorRoot(torquePerAmp, current, teeth, inertia) * 32767 / 60000);
}

double CalcRecommendedAntiResGain(std::int16_t flag, double torquePerAmp, double current, std::int32_t teeth,
                                  double inertia)
{
    // The flag wins over every motor value.
    if (flag != 0)
        return 3;
    if (inertia != 0)
        return MotorRoot(torquePerAmp, current, teeth, inertia) * 32767 / 200000;
    // Teeth 50, torque per ampere 0 and 2 A give 100000.
    if (torquePerAmp == 0 && current != 0)
        return teeth * 1000.0 * current;
    if (current == 0 && torquePerAmp != 0)
        return teeth * 1000.0 * torquePerAmp;
    return 0;
}

double SmoothingGainInForce(double gain)
{
    return std::clamp(gain, kSmoothingGainMin, kSmoothingGainMax);
}

double DampingGain1InForce(double gain)
{
    return std::clamp(gain, 0.0, kDampingGain1Max);
}

double DampingGain2InForce(double gain)
{
    return std::clamp(gain, 0.0, kDampingGain2Max);
}

std::span<const IoFunction> InputFunctionList()
{
    return kInputFunctions;
}

std::span<const IoFunction> OutputFunctionList()
{
    return kOutputFunctions;
}

std::int32_t ListIndexToInputFunction(std::int32_t position)
{
    return CodeAt(kInputFunctions, position);
}

std::int32_t InputFunctionToListIndex(std::int32_t code)
{
    return PositionOf(kInputFunctions, code, kUndefinedInput);
}

std::int32_t ListIndexToOutputFunction(std::int32_t position)
{
    return CodeAt(kOutputFunctions, position);
}

std::int32_t OutputFunctionToListIndex(std::int32_t code)
{
    return PositionOf(kOutputFunctions, code, kUndefinedOutput);
}

std::int32_t SignExtendWord(std::int32_t& value)
{
    // Changes the argument in place and also returns it: 40000 becomes 40000 − 65536 = −25536.
    if (value > 32767)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | 0xFFFF0000u);
    return value;
}

void ShiftRightByte(std::int32_t& value)
{
    value >>= 8;  // arithmetic: the sign comes in from the left
}

QString FirmwareRevisionText(std::int64_t word)
{
    std::int64_t w = word & 0xFFFF;
    QString text;
    // Tracing 1234h: n=3 gives "4", n=2 gives "34" and then ".34", n=1 gives "2.34", n=0 gives
    // "12.34"; a digit above 9 shows as two decimals.
    for (int n = 3; n >= 0; --n) {
        text.prepend(QString::number(w & 15));
        w /= 16;
        if (n == 2)
            text.prepend(u'.');
    }
    return u'v' + text;
}

QString BoardRevisionText(std::int64_t word)
{
    const std::int64_t low = word & 255;
    // High byte plus 55: 0Ah gives 65, the letter A.
    const std::int64_t code = ((word / 256) & 255) + 55;
    const QString letter = code <= 255 ? QString(QChar(static_cast<char16_t>(code))) : QStringLiteral("?");
    return letter + QString::number(low);
}

QString BoardRevisionsText(std::int64_t amplifierWord, std::int64_t ioWord)
{
    // I/O board first, amplifier board second, whatever the parameter order.
    return BoardRevisionText(ioWord) + u'&' + BoardRevisionText(amplifierWord);
}

QString& AppendFaultText(std::int32_t code, QString& text)
{
    const std::int32_t nibble = code & 15;
    // Nibbles 9 to 15 have no line of their own and show as undefined.
    text += QString::fromLatin1(nibble < 9 ? kFaultLines[nibble] : kUndefinedFault);
    text += QStringLiteral("\r\n");
    return text;
}

QString FaultHistoryText(std::int64_t value)
{
    std::uint32_t v = static_cast<std::uint32_t>(WrapToInt32(value));
    if (v == 0)
        return QStringLiteral("No fault has been recorded");
    QString text;
    // All eight nibbles are listed, so zero nibbles show as asterisk lines.
    for (int i = 0; i < 8; ++i) {
        AppendFaultText(static_cast<std::int32_t>(v & 15), text);
        v >>= 4;
    }
    return text;
}

QString OperatingHoursText(std::int64_t value)
{
    const std::int32_t v = WrapToInt32(value);
    // A count with its top bit set is a large unsigned number.
    const double hours = v < 0 ? (v & 0x7FFFFFFF) / 12.0 + 178956970.667 : v / 12.0;
    return FormatDecimals(hours, 2);
}

}  // namespace kel

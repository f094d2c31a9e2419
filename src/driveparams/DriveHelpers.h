#pragma once
// Small pure helpers of the drive windows: recommended gains from motor data, the maps between the
// I/O windows' function lists and the drive's function codes, word operations of the packet code,
// and the texts of the identity, fault and hour objects a drive answers.
#include <QString>

#include <cstdint>
#include <span>

namespace kel {

// --- recommended gains ---

// √(teeth × torque per ampere × current × 10000 / J) × 32767 / 60000, rounded (halves to even);
// 2621 when J is 0.
std::int32_t CalcRecommendedSmoothingGain(double torquePerAmp, double current, std::int32_t teeth, double inertia);
// 3 when the flag is set; with J: √(...) × 32767 / 200000, not rounded; without J: teeth × 1000 ×
// whichever of torque per ampere and current is not 0 when exactly one is 0, else 0.
double CalcRecommendedAntiResGain(std::int16_t flag, double torquePerAmp, double current, std::int32_t teeth,
                                  double inertia);

// The gains the drive axis window takes; every window that puts a gain in force or stores one in a
// motor file holds it within these.
inline constexpr double kSmoothingGainMin = 20;
inline constexpr double kSmoothingGainMax = 2621;
inline constexpr double kDampingGain1Max = 32767;  // whole, from 0
inline constexpr double kDampingGain2Max = 25;     // one decimal, from 0

// A gain put in force is one the drive axis window takes: the dynamic smoothing gain 20 to 2621,
// damping gain 1 0 to 32767, damping gain 2 0 to 25.
double SmoothingGainInForce(double gain);
double DampingGain1InForce(double gain);
double DampingGain2InForce(double gain);

// --- I/O function lists ---

struct IoFunction {
    const char* Text;   // as the list shows it
    std::int32_t Code;  // the drive's 4-bit function code
};
// The input and output function lists in list order.
std::span<const IoFunction> InputFunctionList();
std::span<const IoFunction> OutputFunctionList();
// A position outside the list gives code 0; a code the list does not hold gives the position of
// "Undefined" (7 for inputs, 3 for outputs).
std::int32_t ListIndexToInputFunction(std::int32_t position);
std::int32_t InputFunctionToListIndex(std::int32_t code);
std::int32_t ListIndexToOutputFunction(std::int32_t position);
std::int32_t OutputFunctionToListIndex(std::int32_t code);

// --- words ---

// A 16-bit word held in 32 bits: above 32767 the upper 16 bits are set (65535 gives -1).
std::int32_t SignExtendWord(std::int32_t& value);
// Right by 8 bits keeping the sign (-256 gives -1, 65535 gives 255).
void ShiftRightByte(std::int32_t& value);

// --- texts of drive objects ---

// "v" and the four 4-bit digits, high to low, each in decimal, "." after the second: 1234h gives
// "v12.34", 1A05h "v110.05".
QString FirmwareRevisionText(std::int64_t word);
// One board: the character of its high byte + 55, then its low byte in decimal (0A03h gives
// "A3"); a code past 255 shows "?".
QString BoardRevisionText(std::int64_t word);
// "I/O board&amplifier board" from the two words of the board object.
QString BoardRevisionsText(std::int64_t amplifierWord, std::int64_t ioWord);
// Appends the line of a fault code (its low 4 bits) and CR LF.
QString& AppendFaultText(std::int32_t code, QString& text);
// "No fault has been recorded" for 0, else eight lines, lowest nibble first.
QString FaultHistoryText(std::int64_t value);
// Hours of operation × 12 as hours with two decimals.
QString OperatingHoursText(std::int64_t value);

}  // namespace kel

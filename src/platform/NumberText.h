#pragma once
// Numbers read from and written as text the way the program's files and settings expect.
#include <QString>
#include <cstdint>

namespace kel {

// The leading number of a text: optional blanks, sign, digits, decimal point, exponent.
// A text that does not begin with a number reads as 0.
double Val(const QString& text);

// Rounds to the nearest integer, halves to the even neighbour (the program's default).
double RoundHalfEven(double v);
std::int64_t RoundHalfEvenToInt(double v);
// Same, clamped to the 16-bit and 32-bit ranges that the program's variables hold.
std::int16_t RoundToInt16(double v);
std::int32_t RoundToInt32(double v);

// Rounds halves away from zero, as the file formats do.
double RoundHalfAway(double v);

// Exactly n decimals, halves away from zero, on the decimal form of the value
// ("2.5" with 0 decimals gives "3", 1.005 with 2 gives "1.01").
QString FormatDecimals(double v, int decimals);
// Whole number, halves away from zero.
QString FormatInteger(double v);
// At least minDecimals and at most maxDecimals, trailing zeros beyond minDecimals dropped.
QString FormatDecimalsRange(double v, int minDecimals, int maxDecimals);
// Shortest decimal text of the value with up to 15 significant digits, no point for whole numbers.
QString FormatPlain(double v);

}  // namespace kel

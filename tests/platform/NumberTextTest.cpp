/*
 * Checks the helpers that turn text into numbers and numbers into text. Val reads only the leading
 * number of a string. The rounding helpers choose how exact halves go and clamp to integer limits.
 * The decimal formatters round halves away from zero on the decimal form and write no negative
 * zero.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

using namespace kel;

TEST(NumberText, ValReadsTheLeadingNumber)
{
    // Each row pairs a text with the value its leading number must give. A comma ends the number,
    // a bare "e" is ignored, and an exponent that overflows, as in "1e999", gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},     {"  -3.5xyz", -3.5}, {".5", 0.5}, {"07", 7}, {"abc", 0}, {"", 0},
        {"2.5e2", 250}, {"1e", 1},           {"+4", 4},   {"-", 0},  {"1,2", 1}, {"1e999", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(NumberText, RoundingRules)
{
    // Exact halves go to the even neighbour here, so 2.5 gives 2 and 3.5 gives 4, while
    // RoundHalfAway below gives 3 and -3; RoundToInt16 and RoundToInt32 clamp to their type's
    // limits.
    EXPECT_EQ(RoundHalfEvenToInt(2.5), 2);
    EXPECT_EQ(RoundHalfEvenToInt(3.5), 4);
    EXPECT_EQ(RoundHalfEvenToInt(-2.5), -2);
    EXPECT_EQ(RoundToInt16(1e9), 32767);
    EXPECT_EQ(RoundToInt32(-1e12), INT32_MIN);
    EXPECT_DOUBLE_EQ(RoundHalfAway(2.5), 3.0);
    EXPECT_DOUBLE_EQ(RoundHalfAway(-2.5), -3.0);
}

TEST(NumberText, FixedDecimalsRoundHalvesAwayFromZeroOnTheDecimalForm)
{
    const struct {
        double v;
        int n;
        const char* text;
    } cases[] = {
        {2.5, 0, "3"},       {-2.5, 0, "-3"},       {1.005, 2, "1.01"},
        {0.125, 2, "0.13"},  {12, 1, "12.0"},       {0.04, 1, "0.0"},
        {-0.04, 1, "0.0"},   {9.9996, 3, "10.000"}, {123456.789, 2, "123456.79"},
        {0, 3, "0.000"},     {1e-7, 5, "0.00000"},  {-1.5, 5, "-1.50000"},
        {99.95, 1, "100.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimals(c.v, c.n), QString::fromLatin1(c.text)) << c.v << " " << c.n;
}

TEST(NumberText, DecimalsRangeAndPlain)
{
    // The two counts are the fewest and most decimals: 3 is padded to "3.0", 1.23456 is rounded to
    // "1.235", and FormatPlain writes no exponent and at most 15 significant digits, so 0.1 + 0.2
    // gives "0.3".
    EXPECT_EQ(FormatDecimalsRange(3, 1, 2), "3.0");
    EXPECT_EQ(FormatDecimalsRange(2.5, 1, 2), "2.5");
    EXPECT_EQ(FormatDecimalsRange(4.25, 1, 2), "4.25");
    EXPECT_EQ(FormatDecimalsRange(1.23456, 1, 3), "1.235");
    EXPECT_EQ(FormatDecimalsRange(-0.0001, 1, 3), "0.0");
    EXPECT_EQ(FormatPlain(3), "3");
    EXPECT_EQ(FormatPlain(-2.5), "-2.5");
    EXPECT_EQ(FormatPlain(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatPlain(1e20), "100000000000000000000");
    EXPECT_EQ(FormatPlain(0.00012), "0.00012");
    EXPECT_EQ(FormatPlain(1.0 / 3.0), "0.333333333333333");
}

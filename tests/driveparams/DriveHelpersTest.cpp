// Recommended gains, the I/O function maps, word operations and the texts of drive objects.
#include "DriveHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kel;

TEST(DriveHelpers, RecommendedGains)
{
    EXPECT_EQ(CalcRecommendedSmoothingGain(0.5, 2, 50, 0), 2621);
    // With inertia 0.2 the expected value traces as 0.5*2*50*10000/0.2 = 2,500,000, whose root is
    // about 1581.1. That root is scaled by 32767/60000 and rounded to nearest, giving about 863.
    // With zero inertia the same motor figures give 2621.
    EXPECT_EQ(CalcRecommendedSmoothingGain(0.5, 2, 50, 0.2),
              std::lround(std::sqrt(50 * 0.5 * 2 * 10000 / 0.2) * 32767 / 60000));
    // Cases for the anti-resonance gain. Flag -1 gives 3. With flag 0 and zero inertia, the result
    // is pinned for each mix of zero and nonzero kt and current. With inertia 0.2, the same root
    // as above is scaled by 32767/200000 and not rounded, hence EXPECT_DOUBLE_EQ.
    const struct {
        std::int16_t flag;
        double kt, current;
        std::int32_t teeth;
        double inertia, gain;
    } cases[] = {
        {0, 0, 2, 50, 0, 100000},  {0, 0.5, 2, 50, 0, 0},
        {0, 0.5, 0, 50, 0, 25000}, {0, 0, 0, 50, 0, 0},
        {-1, 0.5, 2, 50, 0.2, 3},  {0, 0.5, 2, 50, 0.2, std::sqrt(50 * 0.5 * 2 * 10000 / 0.2) * 32767 / 200000},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalcRecommendedAntiResGain(c.flag, c.kt, c.current, c.teeth, c.inertia), c.gain);
}

TEST(DriveHelpers, InputAndOutputFunctionMaps)
{
    // The list is sorted by text, so the codes run out of order; position 7, "Undefined", holds
    // code 0.
    const std::int32_t inputCodes[] = {6, 1, 2, 3, 5, 8, 4, 0, 9};
    const char* inputTexts[] = {"EOT",         "Jog +", "Jog -",     "Jog Speed", "Kill",
                                "Move Select", "Stop",  "Undefined", "Warm Boot"};
    ASSERT_EQ(InputFunctionList().size(), 9u);
    for (int pos = 0; pos < 9; ++pos) {
        EXPECT_STREQ(InputFunctionList()[static_cast<std::size_t>(pos)].Text, inputTexts[pos]);
        EXPECT_EQ(ListIndexToInputFunction(pos), inputCodes[pos]);
        // Code 0 is left out of the round trip because it shares position 7 with every unknown
        // code, checked below.
        if (inputCodes[pos] != 0) {
            EXPECT_EQ(InputFunctionToListIndex(inputCodes[pos]), pos);
        }
    }
    // A code that is not in the list, whether negative, a gap or large, falls back to position 7.
    for (std::int32_t code : {0, 7, 10, 15, -1, 99})
        EXPECT_EQ(InputFunctionToListIndex(code), 7) << code;
    // Positions outside 0..8 give code 0.
    for (std::int32_t pos : {9, -1, 100})
        EXPECT_EQ(ListIndexToInputFunction(pos), 0);

    // Output codes 1, 2 and 4 sit at positions 0 to 2. Position 3 holds code 0 and is the fallback
    // for any other code.
    const std::int32_t outputCodes[] = {1, 2, 4, 0};
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_EQ(ListIndexToOutputFunction(pos), outputCodes[pos]);
    EXPECT_EQ(OutputFunctionToListIndex(1), 0);
    EXPECT_EQ(OutputFunctionToListIndex(2), 1);
    EXPECT_EQ(OutputFunctionToListIndex(4), 2);
    for (std::int32_t code : {0, 3, 5, 15})
        EXPECT_EQ(OutputFunctionToListIndex(code), 3);
    EXPECT_EQ(ListIndexToOutputFunction(4), 0);
}

TEST(DriveHelpers, WordOperations)
{
    const std::pair<std::int32_t, std::int32_t> extended[] = {{65535, -1}, {32768, -32768}, {32767, 32767}, {5, 5}};
    // SignExtendWord returns the value and also writes it back through its argument. Only the low
    // 16 bits count, so 65535 becomes -1.
    for (auto [in, out] : extended) {
        std::int32_t v = in;
        EXPECT_EQ(SignExtendWord(v), out);
        EXPECT_EQ(v, out);
    }
    // The shift keeps the sign, so -256 becomes -1, while 65535 becomes 255 and 0x1234 drops its
    // low byte to 0x12.
    const std::pair<std::int32_t, std::int32_t> shifted[] = {{-1, -1}, {-256, -1}, {65535, 255}, {0x1234, 0x12}};
    for (auto [in, out] : shifted) {
        std::int32_t v = in;
        ShiftRightByte(v);
        EXPECT_EQ(v, out);
    }
}

TEST(DriveHelpers, IdentityTexts)
{
    // Each nibble is written in decimal and they are joined as two pairs: 0x1A05 gives "1"+"10"
    // and "0"+"5", so "v110.05", and 0xFFFF widens to "v1515.1515".
    const std::pair<std::int64_t, const char*> firmware[] = {
        {0x1234, "v12.34"}, {0x0207, "v02.07"}, {0x1A05, "v110.05"}, {0, "v00.00"}, {0xFFFF, "v1515.1515"}};
    for (auto [word, text] : firmware)
        EXPECT_EQ(FirmwareRevisionText(word), text);
    // The high byte becomes a letter with 10 as 'A', and the low byte a decimal number. The
    // two-word form writes the second word first and joins the two with '&'.
    EXPECT_EQ(BoardRevisionText(0x0A03), "A3");
    EXPECT_EQ(BoardRevisionsText(0x0A03, 0x0B0C), "B12&A3");
    // A letter code past 255 has no character: "?".
    EXPECT_EQ(BoardRevisionText(0xFF07), "?7");
    // High byte 200 lands on character 255, the last code that still has a character.
    EXPECT_EQ(BoardRevisionText(0xC800), QString(QChar(255)) + "0");
}

TEST(DriveHelpers, FaultHistoryAndHours)
{
    const QString stars = "     *****\r\n";
    EXPECT_EQ(FaultHistoryText(0), "No fault has been recorded");
    // Eight nibble slots are read lowest first, one line each. 0x21 gives Stall Detection then
    // Undervoltage, and every zero slot writes a star line.
    EXPECT_EQ(FaultHistoryText(0x21), "     Stall Detection Fault\r\n     Undervoltage Fault\r\n" + stars.repeated(6));
    // The top nibble is the eighth and last slot.
    EXPECT_EQ(FaultHistoryText(std::int32_t(0x80000000u)), stars.repeated(7) + "     Motor Not Probed\r\n");
    EXPECT_EQ(FaultHistoryText(0xF9), "     Undefined Fault\r\n     Undefined Fault\r\n" + stars.repeated(6));
    QString text = "x";
    // The result is the passed text with one indented fault line appended.
    EXPECT_EQ(AppendFaultText(0x17, text), "x     EEPROM Checksum Fault\r\n");

    // The value is divided by 12 and printed with two decimals, so 120 gives 10.00 and 5 gives
    // 0.42. Negative words are read as unsigned 32-bit, so -1 is 4294967295/12 = 357913941.25.
    const std::pair<std::int64_t, const char*> hours[] = {
        {120, "10.00"}, {5, "0.42"}, {0, "0.00"}, {std::int32_t(0x80000000u), "178956970.67"}, {-1, "357913941.25"}};
    for (auto [value, text] : hours)
        EXPECT_EQ(OperatingHoursText(value), text) << value;
}

/*
 * Checks the formatting helpers the status window relies on: status word to text, lamp state and
 * picture file, position and velocity in the drive's display unit, and input and output lamp
 * labels. Each test feeds fixed values and compares exact strings, so any change to spacing or
 * separators shows up here.
 */
#include "DriveStatusText.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// Ends each line with \r\n, the separator DriveStatusText uses.
QString Lines(std::initializer_list<const char*> lines)
{
    QString t;
    for (const char* l : lines)
        t += QString::fromLatin1(l) + QStringLiteral("\r\n");
    return t;
}

TEST(DriveStatusText, StatusWords)
{
    // 0x001F gives the same text as 0x0000, and 0x0080 and 0xFFFF give an empty string.
    struct Case {
        std::uint16_t status;
        QString text;
    } cases[] = {
        {0x0000, Lines({"     Step/Direction Mode", "     Drive is Enabled"})},
        {0x0060, Lines({"     Step/Direction Mode", "     Orvane Option", "     Drive is Shutdown"})},
        {0x001F, Lines({"     Step/Direction Mode", "     Drive is Enabled"})},
        {0x8000,
         Lines({"     Step/Direction Mode", "     Drive is Faulted", "", "", "", "", "", "",
                "FAULT:", "     Motor Not Probed"})},
        {0xF040,
         Lines({"     Step/Direction Mode", "     Drive is Faulted", "", "", "", "", "", "",
                "FAULT:", "     Undefined Fault"})},
        {0x1020,
         Lines({"     Step/Direction Mode", "     Orvane Option", "     Drive is Faulted", "", "", "", "", "", "",
                "FAULT:", "     Stalled"})},
        {0x0080, QString()},
        {0xFFFF, QString()},
    };
    // The failing status is printed in hex.
    for (const Case& c : cases)
        EXPECT_EQ(DriveStatusText(c.status), c.text) << std::hex << c.status;
}

TEST(DriveStatusText, Lamps)
{
    EXPECT_EQ(StatusLampFile(true), "misc15.ico");
    EXPECT_EQ(StatusLampFile(false), "misc14.ico");
    // Lamp n follows bit n: 0x0012 has bits 1 and 4 set and bit 0 clear.
    EXPECT_TRUE(StatusLampOn(0x0012, 1));
    EXPECT_TRUE(StatusLampOn(0x0012, 4));
    EXPECT_FALSE(StatusLampOn(0x0012, 0));
}

TEST(DriveStatusText, PositionAndVelocityInTheDrivesUnit)
{
    const StatusDisplayUnits steps{};
    const StatusDisplayUnits mm{2, 1, 5};
    // Default units are raw steps, printed with thousands separators.
    EXPECT_EQ(FormatStatusPosition("1234567", steps, 25000), "1,234,567");
    EXPECT_EQ(FormatStatusPosition("-2147483648", steps, 25000), "-2,147,483,648");
    EXPECT_EQ(FormatStatusVelocity("1638", steps, 25000), "249,938");
    // 12500 / 25000 = 0.5 rev, times 5 mm per rev = 2.5.
    EXPECT_EQ(FormatStatusPosition("12500", mm, 25000), "2.5");
    EXPECT_EQ(FormatStatusVelocity("16384", mm, 25000), "500");
    EXPECT_EQ(FormatStatusPosition("12500", mm, 0), "0");  // no resolution: no division by zero
    // A zero middle field also yields 0.
    EXPECT_EQ(FormatStatusVelocity("100", StatusDisplayUnits{1, 0, 1}, 25000), "0");
}

TEST(DriveStatusText, LampLabels)
{
    DriveSetup s;
    s.InputDefinitions = 0x8981;  // Jog +, Move Select, Warm Boot, input 4 Move Select
    s.InputPolarity = 1 | 4;
    s.OutputDefinition = 2;
    s.OutputPolarity = 1;
    EXPECT_EQ(InputLampLabel(s, 0), "Jog +  ( A.H. )");
    EXPECT_EQ(InputLampLabel(s, 1), "Move Select  ( A.L. )");
    EXPECT_EQ(InputLampLabel(s, 2), "Warm Boot  ( A.L. )");
    EXPECT_EQ(InputLampLabel(s, 3), "Undefined  ( A.H. )");
    EXPECT_EQ(OutputLampLabel(s), "In Motion  ( A.H. )");
    // An output definition with no name reads Undefined, and polarity 0 reads A.L.
    s.OutputDefinition = 7;
    s.OutputPolarity = 0;
    EXPECT_EQ(OutputLampLabel(s), "Undefined  ( A.L. )");
}

}  // namespace
}  // namespace kel

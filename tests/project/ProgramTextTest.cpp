#include "ProgramText.h"

#include <gtest/gtest.h>

using namespace kel;

TEST(ProgramText, EffectiveLengthCountsWhatTheControllerStores)
{
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {"ab{cd}", 2},     // a closed comment goes with its braces
        {"ab{cd", 3},      // an unclosed comment: the opening brace still counts
        {"ab\r\ncd", 4},   // line breaks do not count
        {"{a\r\nb}", -2},  // a line break inside a comment is taken away twice
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectiveProgramLength(QString::fromLatin1(c.text)), c.length) << c.text;
    EXPECT_TRUE(IsProgramWithinSizeLimit(QString(1024, u'x')));
    EXPECT_FALSE(IsProgramWithinSizeLimit(QString(1025, u'x')));
    EXPECT_TRUE(IsProgramWithinSizeLimit(QString(1024, u'x') + "{comment}\r\n"));
}

TEST(ProgramText, StripUnitPrefix)
{
    const struct {
        const char* line;
        const char* result;
    } cases[] = {
        {"12EX", "EX"}, {"123", ""}, {"12E", ""}, {"  7MV 100  ", "MV 100"}, {"\n1SS", "SS"}, {"", ""}, {"GO", "GO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripUnitPrefix(QString::fromLatin1(c.line)), QString::fromLatin1(c.result)) << c.line;
}

TEST(ProgramText, TokensKeepGroupsTogether)
{
    QString text = QStringLiteral("  MA(1, 2) \"a b\" [x y]\r\nGO");
    int pos = 1;
    EXPECT_EQ(NextProgramToken(text, pos), "MA(1, 2)");
    EXPECT_EQ(text, "MA(1, 2) \"a b\" [x y]\r\nGO");  // leading spaces removed in place
    EXPECT_EQ(NextProgramToken(text, pos), "\"a b\"");
    EXPECT_EQ(NextProgramToken(text, pos), "[x y]");
    // A final token of a single character at the end is not returned; longer ones are.
    EXPECT_EQ(NextProgramToken(text, pos), "GO");
    EXPECT_EQ(NextProgramToken(text, pos), "");
    QString last = QStringLiteral("MV X");
    pos = 1;
    EXPECT_EQ(NextProgramToken(last, pos), "MV");
    EXPECT_EQ(NextProgramToken(last, pos), "");
}

TEST(ProgramText, ProgramNames)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"[Home axis] MV 100", "Home axis"},
        {"  MA1000 [Cut] GO", "Cut"},
        {"123 [Cut] GO", ""},  // a token of digits only ends the scan
        {"X [Cut] GO", ""},    // so does a single character
        {"MV 100 GO", ""},
        // A unit number written before the bracket is skipped, not taken into the name.
        {"3[Cutter] VE5", "Cutter"},
        {"12[Cutter]", "Cutter"},
        {"  MA1000 3[Cut] GO", "Cut"},
        {"3[] GO", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(GetProgramName(text), QString::fromLatin1(c.name)) << c.text;
    }
}

TEST(ProgramText, FindProgramEndSkipsGroups)
{
    EXPECT_EQ(FindProgramEnd("EP", "MV 1 EP"), 6);
    EXPECT_EQ(FindProgramEnd("EP", "(EP) GO EP"), 9);
    EXPECT_EQ(FindProgramEnd("EP", "(a EP"), 0);
    EXPECT_EQ(FindProgramEnd("EP", "{EP} \"EP\" [EP] EP"), 16);
    EXPECT_EQ(FindProgramEnd("EP", "none"), 0);
}

// Display patterns, grouped and single-precision texts, and the Fix rounding of the entry fields.
#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "QtPrinters.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace kel;

TEST(NumberPattern, PatternsShowDigitsPointsAndSeparatorsAsTheFieldsDo)
{
    const QString big = QStringLiteral("33") + QString(37, u'0') + QStringLiteral(".0");
    const struct {
        double v;
        const char* pattern;
        QString text;
    } cases[] = {
        {1234.5678, "#,###,##0.0##", "1,234.568"},
        {-1234567.891, "#,###,###,##0.0##", "-1,234,567.891"},
        {25000, "#,###,##0", "25,000"},
        {999999.5, "#,###,##0", "1,000,000"},
        {36000, "###,#00", "36,000"},
        {5, "###,#00", "05"},
        {1, "00", "01"},
        {12345, "##0", "12345"},  // more digits than places: all shown
        {0.77, "##.0", ".8"},     // no "0" before the point: no leading zero
        {0, "##.0", ".0"},
        {3, "##.0", "3.0"},
        {30, "##", "30"},
        {0, "##", ""},
        {1.5, "######0.0###", "1.5"},
        {2, "######0.0###", "2.0"},
        {1.23456, "######0.0###", "1.2346"},
        {3, "#.##", "3"},
        {2.5, "########0", "3"},  // the last digit shown rounds halves away from zero
        {-2.5, "########0", "-3"},
        {1.005, "##0.00", "1.01"},  // on the decimal form, not the binary neighbour
        {0.125, "#0.00", "0.13"},
        {99.95, "#0.0", "100.0"},
        {-0.004, "##0.00", "0.00"},  // never "-0.00"
        {20000, "#######0", "20000"},
        {0.5, "######0.00000", "0.50000"},
        {3.3e38, "######0.0###", big},
        {42, "", "42"},  // no pattern: general form
        {0.1 + 0.2, "", "0.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPattern(c.v, QString::fromLatin1(c.pattern)), c.text) << c.v << " " << c.pattern;
}

TEST(NumberPattern, GroupedTextReadsBackWhole)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"25,000", 25000}, {"1,234.5", 1234.5}, {"-1,000,000", -1000000}, {"12abc", 12}, {"", 0}, {".5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ValGrouped(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("25,000")), 25);  // plain Val stops at the separator
}

TEST(NumberPattern, SinglePrecisionShowsAndGivesBackTheShortForm)
{
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},           {7.91, "7.91"},        {-2.5, "-2.5"},       {0, "0"}, {1.0 / 3.0, "0.33333334"},
        {16777217, "16777216"}, {1e10, "10000000000"}, {0.00001, "0.00001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSingle(c.v), QString::fromLatin1(c.text)) << c.v;
    // Written back in general form, 0.1 at single precision is still "0.1".
    EXPECT_EQ(FormatPlain(SingleValue(0.1)), "0.1");
    EXPECT_NE(FormatPlain(static_cast<double>(0.1f)), "0.1");
    EXPECT_EQ(FormatSingle(1e300), FormatSingle(3.4028234663852886e38));  // beyond float: the largest
}

TEST(NumberPattern, FixRoundWorksOnTheMagnitude)
{
    const struct {
        double v;
        int d;
        double result;
    } cases[] = {
        {-1.0, 3, -1.0}, {1.0, 3, 1.0},   {1.25, 1, 1.3},     {-1.25, 1, -1.3}, {-1.26, 1, -1.3},
        {0.04, 1, 0.0},  {-0.04, 1, 0.0}, {12.375, 2, 12.38}, {7, 0, 7},        {-7.5, 0, -8},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FixRound(c.v, c.d), c.result) << c.v << " " << c.d;
    EXPECT_FALSE(std::signbit(FixRound(-0.04, 1)));
}

// A German locale writes "2,5": neither Qt's default locale nor the C library's may leak into the
// field texts. The C locale is switched only where the machine has a German one.
TEST(NumberPattern, GermanLocaleKeepsThePointAndTheSeparator)
{
    const QLocale qtBefore;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    bool cGerman = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) {
            cGerman = true;
            break;
        }

    EXPECT_EQ(FormatPattern(1234.5, QStringLiteral("#,##0.00")), "1,234.50");
    EXPECT_EQ(FormatPattern(-0.75, QStringLiteral("##0.0")), "-0.8");
    EXPECT_EQ(FormatDecimals(1.005, 2), "1.01");
    EXPECT_EQ(FormatPlain(-3.25), "-3.25");
    EXPECT_EQ(FormatSingle(0.1), "0.1");
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("-3.5")), -3.5);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("2.5e2")), 250);
    EXPECT_DOUBLE_EQ(ValGrouped(QStringLiteral("25,000.5")), 25000.5);
    EXPECT_EQ(ReadEntryNumber(QStringLiteral("-3.25")), -3.25);

    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(qtBefore);
    if (!cGerman)
        std::printf("note: no German C locale on this machine; only Qt's default locale was switched\n");
}

// Key filters and the number check of the entry fields.
#include "EntryRules.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kel;

// Each case gives the text before a key or paste and the text after it, so the rule judges the
// change and not only the result: a text already past the length limit may still get shorter, and
// a grouping separator already present may stay while a new one is refused.
TEST(EntryRules, NumberKeysFollowTheLimitsAndDecimals)
{
    // The cases read the second argument as the decimal places: 0 lets no point through, -1 lets a
    // point with any number of digits after it through, and 1 allows one place. A leading minus
    // passes only where the minimum is below zero.
    const NumberKeys whole = NumberKeysFor(0, 0);
    const NumberKeys signedWhole = NumberKeysFor(-5, 0);
    const NumberKeys real = NumberKeysFor(0, -1);
    const NumberKeys oneDecimal = NumberKeysFor(-1, 1);
    const NumberKeys fourChars = NumberKeysFor(0, 0, 4);
    // keys binds by reference to the four locals above, which outlive the array and the loop over
    // it.
    const struct {
        const char* before;
        const char* after;
        const NumberKeys& keys;
        bool passes;
    } cases[] = {
        {"12", "123", whole, true},
        {"12", "12a", whole, false},
        {"", "-", whole, false},  // minimum 0: no sign
        {"", "-", signedWhole, true},
        {"1", "1-", signedWhole, false},  // the sign leads
        {"-1", "--1", signedWhole, false},
        {"1", "1.", whole, false},  // no decimals: no point
        {"1", "1.", real, true},
        {"1.", "1..", real, false},
        {"1.5", "1.52.", real, false},
        {"1.5", "1.55", oneDecimal, false},
        {"-1.", "-1.5", oneDecimal, true},
        {"", "12.5", real, true},  // a paste
        {"", "1 2", real, false},
        {"", "1e5", real, false},
        {"", "+1", real, false},
        {"", "\xef\xbc\x91", real, false},  // a full-width digit
        {"1234", "12345", fourChars, false},
        {"123456", "12356", fourChars, true},  // too long already, but shorter: deleting is allowed
        {"1,234", "1,2345", real, true},       // a separator of the display pattern may stay
        {"1234", "1,234", real, false},
        {"1.55", "1.5", oneDecimal, true},
    };
    // Both texts go through fromUtf8, so a multibyte case reaches the rule as one character and
    // not as its separate bytes.
    for (const auto& c : cases)
        EXPECT_EQ(PassesNumberKeys(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.keys), c.passes)
            << "'" << c.before << "' -> '" << c.after << "'";
}

// The cases show Latin1 refusing any character outside Latin-1 while letting commas through.
// SetupValue also refuses commas, double quotes, braces, CR and LF, unless a comma was already in
// the text before the change. Any refuses nothing. A max of 0 sets no length limit.
TEST(EntryRules, TextKeysKeepTheProjectFileWhole)
{
    const struct {
        const char* before;
        const char* after;
        TextKeys keys;
        int max;
        bool passes;
    } cases[] = {
        {"a", "a\xc3\xa9", TextKeys::Latin1, 0, true},       // é is Latin-1
        {"a", "a\xe2\x82\xac", TextKeys::Latin1, 0, false},  // the euro sign is not
        {"a", "a,b", TextKeys::Latin1, 0, true},
        {"a", "a,b", TextKeys::SetupValue, 0, false},
        {"a", "a\"", TextKeys::SetupValue, 0, false},
        {"a", "{a", TextKeys::SetupValue, 0, false},
        {"a", "a}", TextKeys::SetupValue, 0, false},
        {"a", "a\nb", TextKeys::SetupValue, 0, false},
        {"a", "a\rb", TextKeys::SetupValue, 0, false},
        {"a", "a\xc5\x81", TextKeys::SetupValue, 0, false},
        {"a,b", "a,bc", TextKeys::SetupValue, 0, true},  // a comma that was there may stay
        {"a,b", "a,b,", TextKeys::SetupValue, 0, false},
        {"", "RUN 12", TextKeys::SetupValue, 0, true},
        {"", "\xe2\x82\xac{}", TextKeys::Any, 0, true},
        {"abc", "abcd", TextKeys::Any, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesTextKeys(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.keys, c.max), c.passes)
            << "'" << c.before << "' -> '" << c.after << "'";
}

// The value check is looser than the key filter: "+4", "1e3" and " 7 " give numbers here, although
// PassesNumberKeys refuses a typed plus, exponent or space. An exponent beyond the range of a
// double, as in "1e999", gives no value.
TEST(EntryRules, TheWholeTextMustBeANumber)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},
        {"-3.5", -3.5},
        {".5", 0.5},
        {"5.", 5},
        {"25,000", 25000},
        {" 7 ", 7},
        {"1e3", 1000},
        {"+4", 4},
        {"-0", 0},
        {"3.3E+38", 3.3e38},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"-.", std::nullopt},
        {"1.2.3", std::nullopt},
        {"/", std::nullopt},
        {"1e", std::nullopt},
        {",5", std::nullopt},
        {"1e999", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadEntryNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Both limits are inclusive: 20 and 2621 give no fault. For 19 against 20 to 2621 the fault is
// BelowMinimum, and the optional pointer receives the limit that was crossed, 20.
TEST(EntryRules, RangeFaultsAndTheCorrectionQuestion)
{
    double limit = 0;
    EXPECT_EQ(RangeFault(19, 20, 2621, &limit), EntryFault::BelowMinimum);
    EXPECT_EQ(limit, 20);
    EXPECT_EQ(RangeFault(2622, 20, 2621, &limit), EntryFault::AboveMaximum);
    EXPECT_EQ(limit, 2621);
    EXPECT_FALSE(RangeFault(20, 20, 2621));
    EXPECT_FALSE(RangeFault(2621, 20, 2621));
    // The caption is used as given, with no article added, followed by the fault's wording.
    EXPECT_EQ(CorrectionQuestion(QStringLiteral("The Jog-High velocity"), EntryFault::AboveMaximum),
              "The Jog-High velocity value is above the maximum. Do you wish to have Kinvora correct this value?");
    EXPECT_EQ(CorrectionQuestion(QStringLiteral("Dynamic Smoothing Gain"), EntryFault::BelowMinimum),
              "Dynamic Smoothing Gain value is below the minimum. Do you wish to have Kinvora correct this value?");
}

// The drive axis window's field rules: clamps, roundings on the typed text, the correcting
// questions and the texts shown afterwards.
#include "DriveAxisFields.h"
#include "FakePrompts.h"

#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;

namespace {

constexpr auto Yes = PromptAnswer::Yes;
constexpr auto No = PromptAnswer::No;

TEST(DecimalText, CutsAndRoundsOnTheDecimalForm)
{
    EXPECT_EQ(CutDecimals(0.00007, 5), 0.00007);
    EXPECT_EQ(CutDecimals(1.001, 3), 1.001);
    EXPECT_EQ(CutDecimals(0.19, 1), 0.1);
    EXPECT_EQ(CutDecimals(-2.789, 2), -2.78);
    EXPECT_EQ(CutDecimals(12, 3), 12);
    EXPECT_EQ(RoundDecimalsHalfEven(2.45, 1), 2.4);
    EXPECT_EQ(RoundDecimalsHalfEven(2.25, 1), 2.2);
    EXPECT_EQ(RoundDecimalsHalfEven(2.35, 1), 2.4);
    // Any digit past the half breaks the tie, so 2.451 goes up to 2.5; 9.95 carries into the
    // integer part and gives 10.0.
    EXPECT_EQ(RoundDecimalsHalfEven(2.451, 1), 2.5);
    EXPECT_EQ(RoundDecimalsHalfEven(9.95, 1), 10.0);
    EXPECT_EQ(RoundDecimalsHalfEven(25.04, 1), 25.0);
}

// A gain from 20 through 2621 passes silently. Outside that range one "Profiling Error" question
// comes up, naming the side that was crossed. Yes puts in the nearer limit, No puts back the gain
// the window loaded, and an empty text counts as below the minimum.
TEST(SmoothingGain, LimitsAskAndNoTakesTheLoadTimeGain)
{
    // Each row holds the typed text, the planned answer, the word the question must contain
    // (nullptr when no question may come up), the gain that must result and the text the field
    // shows afterwards.
    const struct {
        const char* text;
        PromptAnswer answer;
        const char* question;
        double gain;
        const char* shown;
    } cases[] = {
        {"20", Yes, nullptr, 20, "20"},
        {"2621", Yes, nullptr, 2621, "2621"},
        {"19", Yes, "below", 20, "20"},
        {"2622", Yes, "above", 2621, "2621"},
        {"", Yes, "below", 20, "20"},
        {"2622", No, "above", 1000, "1000"},  // the load-time gain, not the one accepted since
    };
    for (const auto& c : cases) {
        // loaded stands for the setup as the window loaded it, with gain 1000, and s for the live
        // setup. Giving s 500 in between lets the No row tell the load-time gain apart from the
        // last accepted one.
        DriveSetup loaded;
        loaded.SmoothingGain = 1000;
        DriveSetup s = loaded;
        s.SmoothingGain = 500;  // accepted in between
        FakePrompts prompts;
        prompts.plan(c.answer);
        // The returned text is what the field shows after the check, so it is compared as well as
        // the stored gain.
        EXPECT_EQ(CheckSmoothingGain(s, loaded, prompts, QString::fromLatin1(c.text)), QLatin1String(c.shown))
            << c.text;
        EXPECT_EQ(s.SmoothingGain, c.gain) << c.text;
        if (c.question) {
            ASSERT_EQ(prompts.shown.size(), 1u) << c.text;
            EXPECT_EQ(prompts.shown[0].title, "Profiling Error");
            EXPECT_TRUE(prompts.shown[0].text.contains(QLatin1String(c.question)));
            // The whole sentence is rebuilt from the row's word, pairing "below" with "the
            // minimum" and "above" with "the maximum", so any change to the wording fails here.
            EXPECT_EQ(prompts.shown[0].text,
                      QStringLiteral("Dynamic Smoothing Gain value is ") + QLatin1String(c.question)
                          + (QLatin1String(c.question) == QLatin1String("below") ? QStringLiteral(" the minimum.")
                                                                                 : QStringLiteral(" the maximum."))
                          + QStringLiteral(" Do you wish to have Kinvora correct this value?"));
        } else {
            EXPECT_TRUE(prompts.shown.empty()) << c.text;
        }
    }
}

// With a recommended gain present, the feed-forward is worked out from the new gain; the expected
// value reduces to 32767.5, since 9.0 / 9 is 1. With RecSmoothingGain at 0 the gain is still taken
// (600), but the feed-forward keeps the 123 set by hand. The same setup is passed as both live and
// loaded, because no question comes up for these gains.
TEST(SmoothingGain, FeedForwardFollowsUnlessNoRecommendation)
{
    DriveSetup s;
    s.RecSmoothingGain = 300;
    FakePrompts prompts;
    CheckSmoothingGain(s, s, prompts, QStringLiteral("900"));
    EXPECT_DOUBLE_EQ(s.SmoothingFF, 9.0 / 9 * 32767 + 0.5);
    s.RecSmoothingGain = 0;
    s.SmoothingFF = 123;
    CheckSmoothingGain(s, s, prompts, QStringLiteral("600"));
    EXPECT_EQ(s.SmoothingGain, 600);
    EXPECT_EQ(s.SmoothingFF, 123);
}

// These checks take no prompts argument: each one clamps or rounds quietly, stores into one setup
// member and returns the text to show. Each row names the check, the typed text, the text shown, a
// pointer to the member written and the value expected there.
TEST(SilentFields, ClampAndRound)
{
    struct Case {
        QString (*check)(DriveSetup&, const QString&);
        const char* text;
        const char* shown;
        double DriveSetup::*value;
        double expected;
    };
    // Damping gain 1 caps at 32767. Damping gain 2 rounds half-even to one place and caps at 25.0.
    // The idle time is cut to one place, raised to at least 0.1 and capped at 3600.0. The
    // stop-mode time gives 6 for 0 or empty, 12 for each text from 9 to 15, and caps at 19656.
    const Case cases[] = {
        {CheckDampingGain1, "40000", "32767", &DriveSetup::AntiResGainA, 32767},
        {CheckDampingGain1, "", "", &DriveSetup::AntiResGainA, 0},
        {CheckDampingGain1, "12", "12", &DriveSetup::AntiResGainA, 12},
        {CheckDampingGain2, "25.04", "25.0", &DriveSetup::AntiResGainB, 25},
        {CheckDampingGain2, "30", "25.0", &DriveSetup::AntiResGainB, 25},
        {CheckDampingGain2, "2.25", "2.2", &DriveSetup::AntiResGainB, 2.2},
        {CheckDampingGain2, "2.45", "2.4", &DriveSetup::AntiResGainB, 2.4},
        {CheckDampingGain2, "", "", &DriveSetup::AntiResGainB, 0},
        {CheckIdleTime, "0.05", "0.1", &DriveSetup::IdleModeDelay, 0.1},
        {CheckIdleTime, "0.19", "0.1", &DriveSetup::IdleModeDelay, 0.1},
        {CheckIdleTime, "2.39", "2.3", &DriveSetup::IdleModeDelay, 2.3},
        {CheckIdleTime, "5000", "3600.0", &DriveSetup::IdleModeDelay, 3600},
        {CheckIdleTime, "", "0.1", &DriveSetup::IdleModeDelay, 0.1},
        {CheckStopModeTime, "0", "6", &DriveSetup::StopModeDelay, 6},
        {CheckStopModeTime, "10", "12", &DriveSetup::StopModeDelay, 12},
        {CheckStopModeTime, "9", "12", &DriveSetup::StopModeDelay, 12},
        {CheckStopModeTime, "15", "12", &DriveSetup::StopModeDelay, 12},
        {CheckStopModeTime, "20000", "19656", &DriveSetup::StopModeDelay, 19656},
        {CheckStopModeTime, "", "6", &DriveSetup::StopModeDelay, 6},
    };
    for (const auto& c : cases) {
        DriveSetup s;
        // Both damping gains start at 7 rather than 0, so the empty-text rows prove that the check
        // writes 0 and does not merely leave the value alone.
        s.AntiResGainA = s.AntiResGainB = 7;
        EXPECT_EQ(c.check(s, QString::fromLatin1(c.text)), QLatin1String(c.shown)) << c.text;
        // s.*c.value reads whichever member the row's pointer names.
        EXPECT_DOUBLE_EQ(s.*c.value, c.expected) << c.text;
    }
    DriveSetup s;
    // The idle percent caps at 100, turns an empty text into 0 and cuts 42.5 to 42 rather than
    // rounding it. Unlike the damping gains, it shows "0" for an empty text.
    EXPECT_EQ(CheckIdlePercent(s, QStringLiteral("150")), "100");
    EXPECT_EQ(CheckIdlePercent(s, QStringLiteral("")), "0");
    EXPECT_EQ(CheckIdlePercent(s, QStringLiteral("42.5")), "42");
    EXPECT_EQ(s.IdleCurrentPercent, 42);
}

// When a text does not read as a number, each check returns the value already held, formatted as
// it would show it, and leaves the member untouched. The starting values all differ from the
// defaults, so a reset to the default would be caught.
TEST(SilentFields, TextsThatAreNotNumbersAreRefused)
{
    for (const char* bad : {".", "-", "1.2.3", "abc"}) {
        DriveSetup s;
        s.AntiResGainA = 12;
        s.AntiResGainB = 3.5;
        s.IdleModeDelay = 2.5;
        s.StopModeDelay = 60;
        s.IdleCurrentPercent = 80;
        s.TestSpeeds[1] = 4;
        const QString t = QString::fromLatin1(bad);
        EXPECT_EQ(CheckDampingGain1(s, t), "12");
        EXPECT_EQ(CheckDampingGain2(s, t), "3.5");
        EXPECT_EQ(CheckIdleTime(s, t), "2.5");
        EXPECT_EQ(CheckStopModeTime(s, t), "60");
        EXPECT_EQ(CheckIdlePercent(s, t), "80");
        EXPECT_EQ(CheckTestSpeed(s, 1, t), "4");
        EXPECT_EQ(s.AntiResGainA, 12);
        EXPECT_EQ(s.AntiResGainB, 3.5);
        EXPECT_EQ(s.IdleModeDelay, 2.5);
        EXPECT_EQ(s.StopModeDelay, 60);
        EXPECT_EQ(s.IdleCurrentPercent, 80);
        EXPECT_EQ(s.TestSpeeds[1], 4);
    }
}

// One parameterised move-field case. unit is the move unit, extended sets NumericPrecision,
// question is the whole expected sentence, and shown and value are the field text and the stored
// number afterwards.
struct MoveCase {
    DriveAxisField field;
    std::int16_t unit;
    bool extended;
    const char* text;
    PromptAnswer answer;
    const char* question;  // nullptr: none
    const char* shown;
    double value;
};

class MoveFields : public ::testing::TestWithParam<MoveCase> {};

// Maps the field under test to the member it writes; every field other than the three jog fields
// reads StopRate.
double Value(const DriveSetup& s, DriveAxisField f)
{
    switch (f) {
    case DriveAxisField::JogAccel: return s.JogAccel;
    case DriveAxisField::JogHigh: return s.JogVelHigh;
    case DriveAxisField::JogLow: return s.JogVelLow;
    default: return s.StopRate;
    }
}

TEST_P(MoveFields, LimitsInRevolutions)
{
    const MoveCase& c = GetParam();
    DriveState d;
    // These start values are what the No rows expect back: 200 steps per revolution, 30 for the
    // acceleration and stop rate, and 3 for both jog speeds. So the Steps row answered No shows
    // "3", and the stop-rate row shows "30.0".
    d.setup.StepResolution = 200;
    d.setup.MoveUnit = c.unit;
    d.setup.NumericPrecision = c.extended;
    d.setup.JogAccel = d.setup.StopRate = 30;
    d.setup.JogVelHigh = d.setup.JogVelLow = 3;
    FakePrompts prompts;
    prompts.plan(c.answer);
    EXPECT_EQ(CheckMoveField(d, prompts, c.field, QString::fromLatin1(c.text)), QLatin1String(c.shown));
    EXPECT_DOUBLE_EQ(Value(d.setup, c.field), c.value);
    if (c.question) {
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, QLatin1String(c.question));
        // The stop rate asks under "Setup Error" and the jog fields under "Move Profile Error",
        // with Yes and No buttons in every case here.
        EXPECT_EQ(prompts.shown[0].title,
                  c.field == DriveAxisField::StopRate ? QStringLiteral("Setup Error")
                                                      : QStringLiteral("Move Profile Error"));
        EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
    } else {
        EXPECT_TRUE(prompts.shown.empty());
    }
}

constexpr auto Steps = move_unit::Steps, Revs = move_unit::Revolutions;
const char* const kHighAbove =
    "The Jog-High velocity value is above the maximum. Do you wish to have Kinvora correct this value?";
const char* const kAccelAbove =
    "The Jog Accel velocity value is above the maximum. Do you wish to have Kinvora correct this value?";
const char* const kAccelBelow =
    "The Jog Accel velocity value is below the minimum. Do you wish to have Kinvora correct this value?";
const char* const kStopBelow =
    "The Stop Rate velocity value is below the minimum. Do you wish to have Kinvora correct this value?";
const char* const kLowBelow =
    "The Jog-Low velocity value is below the minimum. Do you wish to have Kinvora correct this value?";

// In revolutions, speeds show two decimals ("100.00") unless extended precision is on, which keeps
// five ("0.00002"); the acceleration shows one decimal. The stop rate stores 1.001 as typed but
// shows "1.0". An empty acceleration counts as below the minimum, and Yes gives 0.1, or 0.001 with
// extended precision. Each case is named by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveFields,
    ::testing::Values(MoveCase{DriveAxisField::JogHigh, Revs, false, "100", Yes, nullptr, "100.00", 100},
                      MoveCase{DriveAxisField::JogHigh, Revs, true, "0.00002", Yes, nullptr, "0.00002", 0.00002},
                      MoveCase{DriveAxisField::JogHigh, Revs, true, "0.00007", Yes, nullptr, "0.00007", 0.00007},
                      MoveCase{DriveAxisField::JogHigh, Steps, false, "20001", Yes, kHighAbove, "20000", 20000},
                      MoveCase{DriveAxisField::JogHigh, Steps, false, "20001", No, kHighAbove, "3", 3},
                      MoveCase{DriveAxisField::JogAccel, Revs, false, "1000000", Yes, nullptr, "1000000.0", 1000000},
                      MoveCase{DriveAxisField::JogAccel, Revs, false, "1000001", Yes, kAccelAbove, "1000000.0",
                               1000000},
                      MoveCase{DriveAxisField::JogAccel, Revs, false, "", Yes, kAccelBelow, "0.1", 0.1},
                      MoveCase{DriveAxisField::JogAccel, Revs, true, "", Yes, kAccelBelow, "0.001", 0.001},
                      MoveCase{DriveAxisField::StopRate, Revs, false, "1.001", Yes, nullptr, "1.0", 1.001},
                      MoveCase{DriveAxisField::StopRate, Revs, false, "0", No, kStopBelow, "30.0", 30},
                      MoveCase{DriveAxisField::JogLow, Revs, false, "0.000001", Yes, kLowBelow, "0.01", 0.01}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(MoveFieldsSteps, ValueInForceIsInTheMoveUnit)
{
    // "No" keeps the value in force, in the move unit, whatever it is.
    DriveState d;
    d.setup.StepResolution = 200;
    d.setup.MoveUnit = move_unit::Steps;
    d.setup.JogVelHigh = 600;
    FakePrompts prompts;
    prompts.plan(No);
    // 20001 steps is above the cap. With No, the 600 already held stays in place and shows with no
    // decimals, the form used for Steps.
    EXPECT_EQ(CheckMoveField(d, prompts, DriveAxisField::JogHigh, QStringLiteral("20001")), "600");
    EXPECT_EQ(d.setup.JogVelHigh, 600);
}

// Each row leaves the move unit with no way to convert to steps: millimetres with zero motor
// revolutions in the gear ratio, inches with a zero distance, or steps with a resolution of 0.
TEST(MoveFieldsSteps, UnconvertibleUnitsRefuseTheText)
{
    const struct {
        std::int16_t unit;
        std::int32_t res;
        double motor;
        double dist;
    } cases[] = {
        {move_unit::Millimetres, 200, 0, 5},
        {move_unit::Inches, 200, 2, 0},
        {move_unit::Steps, 0, 1, 1},
    };
    for (const auto& c : cases) {
        DriveState d;
        d.setup.MoveUnit = c.unit;
        d.setup.StepResolution = c.res;
        d.setup.GearRatioMotorRevs = c.motor;
        d.setup.GearRatioDistance = c.dist;
        d.setup.JogVelLow = 1.5;
        FakePrompts prompts;
        // The typed 7 is refused without a question: JogVelLow keeps 1.5, and the field shows what
        // MoveFieldText gives for the value held.
        const QString shown = CheckMoveField(d, prompts, DriveAxisField::JogLow, QStringLiteral("7"));
        EXPECT_EQ(d.setup.JogVelLow, 1.5);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(shown, MoveFieldText(d.setup, DriveAxisField::JogLow));
    }
}

// A test speed above 50 becomes 50 and shows one decimal, 49.5 stays as typed, and an empty text
// stores 0 and shows nothing.
TEST(TestSpeeds, CappedAtFiftyElseKeptAsTyped)
{
    DriveSetup s;
    EXPECT_EQ(CheckTestSpeed(s, 0, QStringLiteral("60")), "50.0");
    EXPECT_EQ(s.TestSpeeds[0], 50);
    EXPECT_EQ(CheckTestSpeed(s, 2, QStringLiteral("49.5")), "49.5");
    EXPECT_EQ(s.TestSpeeds[2], 49.5);
    EXPECT_EQ(CheckTestSpeed(s, 1, QStringLiteral("")), "");
    EXPECT_EQ(s.TestSpeeds[1], 0);
}

// TakeDistanceRatioText drops characters from the end until what remains reads as a number, then
// stores it in v: "2.5." gives 2.5. "x" runs out of characters and, like the empty text, stores 0
// and shows nothing.
TEST(DistanceRatio, TrailingCharactersGoUntilItReads)
{
    double v = 9;
    EXPECT_EQ(TakeDistanceRatioText(v, QStringLiteral("2.5")), "2.5");
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(TakeDistanceRatioText(v, QStringLiteral("2.5.")), "2.5");
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(TakeDistanceRatioText(v, QStringLiteral("")), "");
    EXPECT_EQ(v, 0);
    EXPECT_EQ(TakeDistanceRatioText(v, QStringLiteral("x")), "");
    EXPECT_EQ(v, 0);
}

// JogHigh takes up to 13 characters including a decimal point; the stop-mode time takes no point;
// for the smoothing gain, PassesNumberKeys refuses the change from "12345" to "123456". Enter
// differs by field: ignored for the acceleration, zero-filled for the idle percent, and a full
// check for the idle time.
TEST(FieldKeys, LimitsAndEnter)
{
    EXPECT_EQ(DriveAxisFieldKeys(DriveAxisField::JogHigh).maxLength, 13);
    EXPECT_TRUE(DriveAxisFieldKeys(DriveAxisField::JogHigh).point);
    EXPECT_FALSE(DriveAxisFieldKeys(DriveAxisField::StopModeTime).point);
    EXPECT_FALSE(PassesNumberKeys(QStringLiteral("12345"), QStringLiteral("123456"),
                                  DriveAxisFieldKeys(DriveAxisField::SmoothingGain)));
    EXPECT_EQ(DriveAxisEnterAction(DriveAxisField::JogAccel), EnterAction::Discard);
    EXPECT_EQ(DriveAxisEnterAction(DriveAxisField::IdlePercent), EnterAction::FillZero);
    EXPECT_EQ(DriveAxisEnterAction(DriveAxisField::IdleTime), EnterAction::Check);
}

}  // namespace

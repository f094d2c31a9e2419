// The drive value codecs: setup values to words and back, the refusals, and the numeric operations.
#include "DriveCodecs.h"
#include "DriveParamTable.h"
#include "FakePrompts.h"
#include "StepParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kel;
using kel::test::FakePrompts;

namespace {

// Each test starts from Travix defaults, with the parameter table filled from them.
struct Codec : ::testing::Test {
    DriveState d;
    FakePrompts prompts;

    Codec()
    {
        SetTravixDefaults(d);
        FillDriveParamTable(d);
    }

    // Runs a multi-word encoder at running index `at` and gives its words.
    template <typename Encode> std::vector<double> words(Encode encode, std::int16_t at = 0)
    {
        // The encoder moves word on by the number of words it writes, so out holds exactly those
        // words.
        std::int16_t word = at;
        EXPECT_EQ(encode(word), 0);
        std::vector<double> out;
        for (std::int16_t i = at; i < word; ++i)
            out.push_back(d.StepParamWords[static_cast<std::size_t>(i)].Value);
        return out;
    }

    // Puts words where a read of a multi-word object leaves them.
    void readWords(std::initializer_list<double> values)
    {
        // Earlier words are dropped so the decoder sees only these.
        d.StepParamWords.assign(values.size(), StepParamRec{});
        std::size_t i = 0;
        for (double v : values)
            d.StepParamWords[i++].Value = v;
    }

    DriveSetup& s() { return d.setup; }
};

}  // namespace

TEST(ScaledDecimal, EncodesAndDecodes)
{
    // Each case gives a value, its 16-bit word and what that word decodes to. Precision is lost,
    // so 123.45 comes back as 123.4 and 4095.5 as 4100.
    const struct {
        double x;
        std::int32_t word;
        double back;
    } cases[] = {
        {0.5, 8013, 0.5},       {123.45, 19759, 123.4},    {0, 13, 0},   {4095.5, 6561, 4100},
        {12.345, 19758, 12.34}, {4095, 65520, 4095},       {1, 1614, 1}, {0.001, 29, 0.001},
        {0.0004, 13, 0},        {4095e7, 65527, 4.095e10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeScaledDecimal(c.x), c.word) << c.x;
        // The tolerance is relative, so a case that decodes to 0 must match exactly.
        EXPECT_NEAR(DecodeScaledDecimal(c.word), c.back, std::fabs(c.back) * 1e-12) << c.x;
    }
    // Whatever a drive sends decodes to a number.
    for (std::int32_t w : {0, 15, 65535, -1, std::numeric_limits<std::int32_t>::min()})
        EXPECT_TRUE(std::isfinite(DecodeScaledDecimal(w))) << w;
    // NaN encodes to 13, the same word that 0 and 0.0004 give.
    EXPECT_EQ(EncodeScaledDecimal(std::numeric_limits<double>::quiet_NaN()), 13);
}

TEST(InertiaRatio, ScalesAndLeavesZeroInertiasAlone)
{
    DriveSetup s;
    s.RotorInertia = 1;
    s.TotalInertia = 4;
    // With rotor 1 and total 4, 100 scales to 50 and 50 unscales to 100. The loop shows that a
    // zero in either inertia leaves the value unchanged.
    EXPECT_DOUBLE_EQ(ScaleByInertiaRatio(s, 100), 50);
    EXPECT_DOUBLE_EQ(UnscaleByInertiaRatio(s, 50), 100);
    for (auto [rotor, total] : {std::pair{0.0, 4.0}, std::pair{1.0, 0.0}, std::pair{0.0, 0.0}}) {
        s.RotorInertia = rotor;
        s.TotalInertia = total;
        EXPECT_EQ(ScaleByInertiaRatio(s, 7), 7);
        EXPECT_EQ(UnscaleByInertiaRatio(s, 7), 7);
    }
    // A zero in either of the checked arguments gives 0.
    EXPECT_EQ(CalcMotorNaturalFrequency(1, 2, 50, 0), 0);
    EXPECT_EQ(CalcMotorNaturalFrequency(1, 2, 0, 1), 0);
    EXPECT_NEAR(CalcMotorNaturalFrequency(0.5, 2, 50, 0.2), std::sqrt(10000.0 / 10) / 6.2831852, 1e-9);
}

TEST_F(Codec, CommandResolution)
{
    // The first word is resolution / tooth count: 25000 / 50 = 500, 200 / 50 = 4 and 400 / 50 = 8.
    const struct {
        std::int32_t resolution, teeth;
        std::vector<double> words;
    } cases[] = {
        {25000, 50, {500, 1, 786}},
        {200, 50, {4, 64, 0}},
        {400, 50, {8, 64, 0}},
    };
    for (const auto& c : cases) {
        s().StepResolution = c.resolution;
        s().ToothCount = c.teeth;
        EXPECT_EQ(words([&](std::int16_t& w) { return EncodeCommandResolution(d, prompts, w); }), c.words)
            << c.resolution;
        // Read back: word 0 times the tooth count.
        s().StepResolution = 0;
        readWords({c.words[0], c.words[1], c.words[2]});
        DecodeCommandResolution(d);
        // Decoding multiplies back, e.g. 500 × 50 = 25000.
        EXPECT_EQ(s().StepResolution, c.words[0] * c.teeth);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Codec, CommandResolutionRefusals)
{
    const QString multiple = "Step resolution must be an integer multiple of times the tooth count. Please use Axis "
                             "Setup to select to correct the resolution. "
        + kSeeManual;
    const struct {
        std::int32_t resolution, teeth;
        const char* title;
        QString text;
        PromptIcon icon;
    } cases[] = {
        {199, 50, "Kel Kinvora", multiple, PromptIcon::None},
        {0, 50, "Kel Kinvora", multiple, PromptIcon::None},
        {250, 50, "Error C-001", multiple, PromptIcon::Critical},
        {1638400, 50, "Error C-002",
         "Drive resolution is larger than its maximum value, 100,000. Please use Axis Setup to correct the drive "
         "resolution."
             + kSeeManual,
         PromptIcon::Critical},
        // A tooth count of 0 would divide by zero: the tooth-count refusal, before anything else.
        {25000, 0, "Error C-010",
         "The value for motor tooth count is illegal Please use the motor editor to select a value among 25, 50, "
         "100, 200, 400. "
             + kSeeManual,
         PromptIcon::Critical},
    };
    // 199 and 0 are not multiples of 50, and 250 gets the same text under title C-001. 1638400 is
    // above the maximum, and a tooth count of 0 is refused before any of these checks.
    for (const auto& c : cases) {
        prompts.shown.clear();
        d.StepParamWords.clear();
        // The link is set to 3 before each case so the check below shows that a refusal leaves it
        // alone.
        d.StepParamTable[2].Next = 3;
        s().StepResolution = c.resolution;
        s().ToothCount = c.teeth;
        std::int16_t word = 0;
        EXPECT_EQ(EncodeCommandResolution(d, prompts, word), -1) << c.resolution;
        ASSERT_EQ(prompts.shown.size(), 1u) << c.resolution;
        EXPECT_EQ(prompts.shown[0].title, c.title);
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_EQ(prompts.shown[0].icon, c.icon);
        // A refusal writes nothing: the running index, the words and the link are all as before.
        EXPECT_EQ(word, 0);
        EXPECT_TRUE(d.StepParamWords.empty());
        EXPECT_EQ(d.StepParamTable[2].Next, 3);
    }
}

TEST_F(Codec, ToothCount)
{
    for (std::int32_t teeth : {25, 50, 100, 200, 400}) {
        s().ToothCount = teeth;
        EXPECT_EQ(EncodeToothCount(d, prompts), 0);
        EXPECT_EQ(d.StepParamTable[15].Value, teeth);
    }
    // Refused counts leave the table's earlier 400 in place.
    for (std::int32_t teeth : {30, 0, -50, 800}) {
        prompts.shown.clear();
        s().ToothCount = teeth;
        d.StepParamTable[15].Value = 400;
        EXPECT_EQ(EncodeToothCount(d, prompts), -1);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].title, "Error C-010");
        EXPECT_EQ(d.StepParamTable[15].Value, 400);
    }
    d.StepParamTable[15].Value = 100.4;
    // A read-back value of 100.4 rounds to 100 teeth.
    DecodeToothCount(d);
    EXPECT_EQ(s().ToothCount, 100);
}

TEST_F(Codec, OperatingCurrent)
{
    const struct {
        double current;
        const char* motor;
        std::vector<double> words;
        double back;
    } cases[] = {
        {2.0, "M", {24575, 383}, 1233.64 / 617},
        {1.0, "M", {19980, 0}, 19980 * 0.00005005},
        {0.5, "None", {9990, 0}, 9990 * 0.00005005},
        {1.24, "M", {24575, 5}, 1233.64 / 995},
        {4.0, "M", {24575, 692}, 4},  // 1233.64 / 308 is above 4
    };
    // With first word 24575 the current is 1233.64 / (1000 − second word), so 383 gives 1233.64 /
    // 617, about 2.0. With second word 0 it is the first word × 0.00005005, so 19980 gives about
    // 1.0.
    for (const auto& c : cases) {
        s().OperatingCurrent = c.current;
        s().MotorName = c.motor;
        EXPECT_EQ(words([&](std::int16_t& w) { return EncodeOperatingCurrent(d, prompts, w); }), c.words) << c.current;
        readWords({c.words[0], c.words[1]});
        DecodeOperatingCurrent(d);
        EXPECT_DOUBLE_EQ(s().OperatingCurrent, c.back) << c.current;
    }
    EXPECT_TRUE(prompts.shown.empty());

    const struct {
        double current;
        const char* motor;
        const char* title;
    } refused[] = {{0.5, "M", "Error C-013"}, {4.5, "M", "Error C-012"}, {4.5, "None", "Error C-012"}};
    for (const auto& c : refused) {
        prompts.shown.clear();
        s().OperatingCurrent = c.current;
        s().MotorName = c.motor;
        std::int16_t w = 0;
        EXPECT_EQ(EncodeOperatingCurrent(d, prompts, w), -1);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].title, c.title);
        EXPECT_TRUE(prompts.shown[0].text.endsWith(kSeeManual));
    }

    // Words no encoder sends: a second word of 1000 leaves the current alone, a large one is capped.
    const struct {
        double w0, w1, current;
    } decoded[] = {
        {24575, 1000, 1.5}, {24575, 999, 4}, {24575, 1001, -1233.64}, {100, 3, 0}, {65535, 0, 65535 * 0.00005005}};
    // A second word of 1000 would make that divisor 0, so it leaves 1.5 alone. 999 gives 1233.64,
    // which is capped to 4, and 1001 gives a negative value that is not capped.
    for (const auto& c : decoded) {
        s().OperatingCurrent = 1.5;
        readWords({c.w0, c.w1});
        DecodeOperatingCurrent(d);
        EXPECT_DOUBLE_EQ(s().OperatingCurrent, c.current) << c.w0 << " " << c.w1;
    }
}

TEST_F(Codec, SaturationCurrent)
{
    const struct {
        double saturation, operating;
        const char* motor;
        double value;
    } cases[] = {
        {1.5, 2.0, "M", 18431.25},
        {2.0, 2.0, "M", 24575},
        {1.0, 2.0, "None", 0},
        {0, 0, "M", 0},
    };
    // The word is 24575 × saturation / operating, so 1.5 / 2 gives 18431.25. Motor None and an
    // operating current of 0 both give 0.
    for (const auto& c : cases) {
        s().SaturationCurrent = c.saturation;
        s().OperatingCurrent = c.operating;
        s().MotorName = c.motor;
        EXPECT_EQ(EncodeSaturationCurrent(d, prompts), 0);
        EXPECT_DOUBLE_EQ(d.StepParamTable[26].Value, c.value);
    }
    s().SaturationCurrent = 2.5;
    s().OperatingCurrent = 2;
    // A saturation of 2.5, above the operating current of 2, is refused.
    EXPECT_EQ(EncodeSaturationCurrent(d, prompts), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Error C-014");
    // Read back against the operating current read before it.
    d.StepParamTable[26].Value = 18431;
    DecodeSaturationCurrent(d);
    EXPECT_DOUBLE_EQ(s().SaturationCurrent, 2.0 * 18431 / 24575);
}

TEST_F(Codec, RevolutionFractions)
{
    // Stop rate 100 rev/s² at 25000 steps: b = 409.595.
    s().StopRate = 100;
    // The words are the whole part 409 and the fraction 0.595 × 65536 = 38993.9, cut to 38993.
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeStopRate(d, w); }), (std::vector<double>{409, 38993}));
    s().StopRate = 0;
    readWords({409, 38993});
    DecodeStopRate(d);
    EXPECT_DOUBLE_EQ(s().StopRate, 100.0);

    const struct {
        std::int16_t unit;
        double revs, distance;
        bool extended;
        double jogHigh;
        double back;
    } cases[] = {
        {1, 1, 1, false, 2, 2},
        {1, 1, 1, false, 1.234567, 1.23},  // normal precision keeps 2 decimals
        {1, 1, 1, true, 1.234567, 1.23456},
        {2, 1, 5, false, 10, 10},           // 10 mm/s at 1 rev per 5 mm
        {0, 1, 1, false, 50000, 50000.25},  // steps/s: the drive's 2.00001 rev/s
        {3, 2, 1, true, 0.5, 0.5},
    };
    // Each jog speed is encoded and decoded under its unit and gear ratio. back is what the decode
    // gives: 2 decimals in normal precision and 5 in extended.
    for (const auto& c : cases) {
        s().MoveUnit = c.unit;
        s().GearRatioMotorRevs = c.revs;
        s().GearRatioDistance = c.distance;
        s().NumericPrecision = c.extended;
        s().JogVelHigh = c.jogHigh;
        const std::vector<double> w = words([&](std::int16_t& i) { return EncodeJogVelocityHigh(d, i); });
        ASSERT_EQ(w.size(), 2u);
        s().JogVelHigh = -1;
        readWords({w[0], w[1]});
        DecodeJogVelocityHigh(d);
        EXPECT_NEAR(s().JogVelHigh, c.back, 1e-9) << c.unit << " " << c.jogHigh;
    }

    // A gear ratio of 0 (a damaged file or drive) puts no NaN into the words.
    s().MoveUnit = 2;
    s().GearRatioDistance = 0;
    s().JogAccel = 7;
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeJogAcceleration(d, w); }), (std::vector<double>{0, 0}));

    // A resolution or a ratio of 0 read from a drive leaves the value as it was.
    for (auto [resolution, revs] : {std::pair{0, 1.0}, std::pair{25000, 0.0}}) {
        s().StepResolution = resolution;
        s().GearRatioMotorRevs = revs;
        s().JogAccel = 7;
        readWords({409, 38993});
        DecodeJogAcceleration(d);
        EXPECT_EQ(s().JogAccel, 7);
    }
}

TEST_F(Codec, ProfilingIdleStopAndName)
{
    // Mode 2 sends gain and feed-forward as given, and mode 1 sends another first word (150 gives
    // 20, 800 gives 80). Mode 0 sends 2621 whatever the gain, which is 800 by then.
    s().ProfilingMode = 2;
    s().SmoothingGain = 2621;
    s().SmoothingFF = 12;
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeProfiling(d, w); }), (std::vector<double>{2621, 12, 41938}));
    readWords({2621, 12, 41938});
    s() = DriveSetup{};
    DecodeProfiling(d);
    EXPECT_EQ(s().SmoothingGain, 2621);
    EXPECT_EQ(s().ProfilingMode, 2);
    EXPECT_EQ(s().SmoothingFF, 12);
    for (auto [gain, first] : {std::pair{150.0, 20.0}, std::pair{800.0, 80.0}}) {
        s().ProfilingMode = 1;
        s().SmoothingGain = gain;
        EXPECT_EQ(words([&](std::int16_t& w) { return EncodeProfiling(d, w); })[0], first);
    }
    s().ProfilingMode = 0;
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeProfiling(d, w); })[0], 2621);

    s().IdleModeEnabled = true;
    s().IdleModeDelay = 0.1;
    s().IdleCurrentPercent = 50;
    const std::vector<double> idle = words([&](std::int16_t& w) { return EncodeIdleMode(d, w); });
    // Half of 32767 is 16383.5, and a read-back word of 16384 decodes to 50 %.
    EXPECT_EQ(idle, (std::vector<double>{1, 16383.5}));
    readWords({1, 16384});
    DecodeIdleMode(d);
    EXPECT_EQ(s().IdleModeDelay, 0.1);
    EXPECT_TRUE(s().IdleModeEnabled);
    EXPECT_EQ(s().IdleCurrentPercent, 50);
    s().IdleModeEnabled = false;
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeIdleMode(d, w); })[0], 0);
    readWords({0, 32767});
    DecodeIdleMode(d);
    EXPECT_FALSE(s().IdleModeEnabled);

    s().StopModeEnabled = true;
    s().StopModeDelay = 50;
    EncodeStopModeTimer(d);
    // A delay of 50 goes out as 83 and reads back as 83 × 0.6 = 49.8.
    EXPECT_EQ(d.StepParamTable[8].Value, 83);
    DecodeStopModeTimer(d);
    EXPECT_DOUBLE_EQ(s().StopModeDelay, 49.8);
    s().StopModeEnabled = false;
    EncodeStopModeTimer(d);
    DecodeStopModeTimer(d);
    // With stop mode off the delay reads back as 0.
    EXPECT_EQ(s().StopModeDelay, 0);
    EXPECT_FALSE(s().StopModeEnabled);

    const struct {
        QString name;
        std::vector<double> words;
        QString back;
    } names[] = {
        {"ABCDE", {0x4142, 0x4344, 0x4500, 0}, "ABCDE"},
        {"None", {0x4E6F, 0x6E65, 0, 0}, "None"},
        {"LONGNAME12", {0x4C4F, 0x4E47, 0x4E41, 0x4D45}, "LONGNAME"},
        {QString::fromLatin1("\xC4\xE9\xFF"
                             "a"),
         {0xC4E9, 0xFF61, 0, 0},
         QString::fromLatin1("\xC4\xE9\xFF"
                             "a")},
    };
    // Each word holds two Latin-1 characters, the first in the high byte, across four words. Names
    // therefore stop at 8 characters, so LONGNAME12 comes back as LONGNAME.
    for (const auto& n : names) {
        s().MotorName = n.name;
        EXPECT_EQ(words([&](std::int16_t& w) { return EncodeMotorName(d, w); }), n.words);
        readWords({n.words[0], n.words[1], n.words[2], n.words[3]});
        DecodeMotorName(d);
        EXPECT_EQ(s().MotorName, n.back);
    }
    // A zero low byte ends the name, so the later word 0x4242 is ignored.
    readWords({0x4100, 0x4242, 0, 0});
    DecodeMotorName(d);
    EXPECT_EQ(s().MotorName, "A");
}

TEST_F(Codec, ComponentsAndSmallObjects)
{
    s().Component1A = -5;
    EncodeComponent1A(d);
    EXPECT_EQ(d.StepParamTable[28].Value, -5);  // goes out as FFFBh
    d.StepParamTable[28].Value = 65531;         // and reads back unsigned
    DecodeComponent1A(d);
    EXPECT_EQ(s().Component1A, -5);
    s().Component2M2 = -3;
    s().Component2M1 = 1000;
    EncodeComponent2(d);
    // Zeroed so that the decode has to restore both values from the table.
    s().Component2M2 = s().Component2M1 = 0;
    DecodeComponent2(d);
    EXPECT_EQ(s().Component2M2, -3);
    EXPECT_EQ(s().Component2M1, 1000);

    // 70000 goes out as low word 70000 − 65536 = 4464 and high word 1.
    s().EncoderResolution = 70000;
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeEncoderResolution(d, w); }),
              (std::vector<double>{70000 - 65536, 1}));
    readWords({4464, 1});
    DecodeEncoderResolution(d);
    EXPECT_EQ(s().EncoderResolution, 70000);

    s().MoveUnit = 2;
    s().GearRatioMotorRevs = 70000;
    s().GearRatioDistance = 5.5;  // the drive takes whole numbers: 6 (halves to even)
    // The words are unit 2, the 70000 revolutions as 4464 and 1, the distance 6, then 0.
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeMoveUnitAndRatio(d, w); }),
              (std::vector<double>{2, 4464, 1, 6, 0}));
    readWords({2, 4464, 1, 6, 0});
    DecodeMoveUnitAndRatio(d);
    EXPECT_EQ(s().GearRatioMotorRevs, 70000);
    EXPECT_EQ(s().GearRatioDistance, 6);

    s().LoadUnit = 2;
    s().MechLength = 12;
    s().MechSystem = 3;
    s().MechPartNumber = 4;
    s().LoadMassOrInertia = 12.345;
    // The words are system, part number, 524 = 2 × 256 + 12 for load unit and length, and 19758.
    // 19758 is the scaled-decimal word of 12.345, which reads back as 12.34.
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeMechanicalSystem(d, w); }),
              (std::vector<double>{3, 4, 524, 19758}));
    readWords({3, 4, 524, 19758});
    s() = DriveSetup{};
    DecodeMechanicalSystem(d);
    EXPECT_EQ(s().LoadUnit, 2);
    EXPECT_EQ(s().MechLength, 12);
    EXPECT_EQ(s().MechSystem, 3);
    EXPECT_EQ(s().MechPartNumber, 4);
    EXPECT_DOUBLE_EQ(s().LoadMassOrInertia, 12.34);
    readWords({40000, 65535, 65535, 0});  // words that do not fit 16-bit values read back unchanged
    DecodeMechanicalSystem(d);
    EXPECT_EQ(static_cast<std::uint16_t>(s().MechSystem), 40000);

    s().AntiResEnabled = true;
    s().AntiResGainA = 300;
    s().AntiResGainB = 2.5;
    // Gain B of 2.5 goes out as 2 and 16384, half of 32768. With anti-resonance off all three
    // words are 0.
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeAntiResonanceGains(d, w); }),
              (std::vector<double>{300, 2, 16384}));
    s().AntiResEnabled = false;
    EXPECT_EQ(words([&](std::int16_t& w) { return EncodeAntiResonanceGains(d, w); }), (std::vector<double>{0, 0, 0}));
    readWords({300, 2, 16384});
    DecodeAntiResonanceGains(d);
    EXPECT_FALSE(s().AntiResEnabled);
    EXPECT_NEAR(s().AntiResGainB, 2.5, 1e-4);

    s().RatedCurrent = 2.5;
    EncodeRatedCurrent(d);
    // Rated current is sent times 100, so 2.5 gives 250; rated torque 0.5 gives 8013, its
    // scaled-decimal word.
    EXPECT_EQ(d.StepParamTable[20].Value, 250);
    s().RatedTorque = 0.5;
    EncodeRatedTorque(d);
    EXPECT_EQ(d.StepParamTable[18].Value, 8013);
    d.StepParamTable[3].Value = 32768;
    // A value of 32768 reads as step direction 1.
    DecodeCommandDirection(d);
    EXPECT_EQ(s().StepDirection, 1);
}

TEST_F(Codec, MultiWordEncodersLinkTheirWords)
{
    // Record 9 leads on to 10 during a build: its last word takes that link, the record its first word.
    d.StepParamTable[9].Next = 10;
    // Six words already exist, so the idle-mode words land at 6 and 7.
    d.StepParamWords.resize(6);
    std::int16_t word = 6;
    EXPECT_EQ(EncodeIdleMode(d, word), 0);
    EXPECT_EQ(word, 8);
    // The record now points at its first word, and the first word at the second. The last word
    // takes the record's old link 10 and the word count 2, so WalkObject finds both and continues
    // at 10.
    EXPECT_EQ(d.StepParamTable[9].Next, 6);
    EXPECT_EQ(d.StepParamWords[6].Next, 7);
    EXPECT_EQ(d.StepParamWords[7].Next, 10);
    EXPECT_EQ(d.StepParamWords[7].Size, 2);
    const ChainObject object = WalkObject(d.StepParamTable, d.StepParamWords, 9);
    EXPECT_EQ(object.Items.size(), 2u);
    EXPECT_EQ(object.NextIndex, 10);

    d.setup.ParaBlock[2] = {1, 2, 3, 4, 5};
    d.StepParamTable[43].Next = 44;
    word = 0;
    // Block 2 writes four words, 0 to 3. The last one holds 4, the count 4 and record 43's old
    // link 44.
    EXPECT_EQ(EncodeParaBlock(d, word, 2), 0);
    EXPECT_EQ(word, 4);
    EXPECT_EQ(d.StepParamWords[3].Value, 4);
    EXPECT_EQ(d.StepParamWords[3].Size, 4);
    EXPECT_EQ(d.StepParamWords[3].Next, 44);
}

TEST_F(Codec, DecodersGiveNumbersForAnyReply)
{
    void (*decoders[])(DriveState&) = {
        DecodeToothCount,        DecodeCommandResolution,  DecodeCommandDirection, DecodeProfiling,
        DecodeShutdownPolarity,  DecodeStopModeTimer,      DecodeIdleMode,         DecodeMotorName,
        DecodeRotorInertia,      DecodeRatedTorque,        DecodeOperatingCurrent, DecodeSaturationCurrent,
        DecodeEncoderResolution, DecodeRatedCurrent,       DecodeMoveUnitAndRatio, DecodeStopRate,
        DecodeMechanicalSystem,  DecodeComponent1A,        DecodeComponent1B,      DecodeComponent2,
        DecodeComponent3,        DecodeAntiResonanceGains, DecodeJogVelocityHigh,  DecodeJogVelocityLow,
        DecodeJogAcceleration,   DecodeScanTime,           DecodeInputPolarity,    DecodeOutputPolarity,
        DecodeInputDefinitions,  DecodeOutputDefinition,
    };
    // What a drive can send: words of 0 to 65535, values of 2 bytes unsigned or 4 bytes signed.
    const double words[] = {0, 1, 1000, 24575, 32768, 65535};
    const double values[] = {0, 65535, -2147483648.0, 2147483647.0};
    for (double w : words) {
        for (double v : values) {
            readWords({w, w, w, w, w});
            for (StepParamRec& rec : d.StepParamTable)
                rec.Value = v;
            for (auto decode : decoders)
                decode(d);
            const DriveSetup& r = s();
            // Every listed setup value must be finite after all decoders run, for each pair of
            // word and table value.
            for (double x : {r.SmoothingGain, r.SmoothingFF, r.ProfilingMode, r.StopRate, r.StopModeDelay,
                             r.IdleModeDelay, r.GearRatioMotorRevs, r.GearRatioDistance, r.LoadMassOrInertia,
                             r.AntiResGainA, r.AntiResGainB, r.JogAccel, r.JogVelHigh, r.JogVelLow, r.RotorInertia,
                             r.RatedTorque, r.OperatingCurrent, r.RatedCurrent, r.SaturationCurrent})
                EXPECT_TRUE(std::isfinite(x)) << w << " " << v;
        }
    }
    // Values no drive sends (a damaged file) decode without a fault either.
    for (double v :
         {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        readWords({v, v, v, v, v});
        for (StepParamRec& rec : d.StepParamTable)
            rec.Value = v;
        for (auto decode : decoders)
            decode(d);
    }
    d.StepParamWords.clear();  // a read that left no words
    // The decoders run once more with no words at all; the test only needs them to finish.
    for (auto decode : decoders)
        decode(d);
}

// Recommendations of a motor without a motor file, the test speeds and the total-inertia rule.
#include "DriveRecommendations.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace kel;

namespace {

// Rated torque 1 N-m at 2 A, operating current 2 A, 50 teeth, rotor inertia 0.5 kg-cm².
DriveSetup Motor(double totalInertia = 0)
{
    DriveSetup s;
    s.MotorName = QStringLiteral("Unlisted");
    s.RatedTorque = 1;
    s.RatedCurrent = 2;
    s.OperatingCurrent = 2;
    s.ToothCount = 50;
    s.RotorInertia = 0.5;
    s.TotalInertia = totalInertia;
    s.SmoothingGain = 2621;
    return s;
}

TEST(Recommendations, MotorWithoutAFile)
{
    DriveSetup s = Motor();
    s.SmoothingFF = 1200;
    RecommendWithoutMotorFile(s);
    EXPECT_EQ(s.RecSmoothingGain, 546);
    EXPECT_NEAR(s.RecAntiResGainA, 163.835, 1e-9);
    // Only the recommendations: the values in force stay as the project holds them.
    EXPECT_EQ(s.SmoothingFF, 1200);
    EXPECT_EQ(s.SmoothingGain, 2621);
    EXPECT_EQ(RecommendationText(s.RecAntiResGainA, 0, 0), "164");

    DriveSetup heavy = Motor(2.0);
    RecommendWithoutMotorFile(heavy);
    EXPECT_EQ(heavy.RecSmoothingGain, 273);
}

TEST(Recommendations, NoRotorInertiaLeavesTheFeedForward)
{
    DriveSetup s = Motor();
    s.RotorInertia = 0;
    s.RatedTorque = 0;
    s.OperatingCurrent = 0;
    s.SmoothingFF = 77;
    RecommendWithoutMotorFile(s);
    EXPECT_EQ(s.RecSmoothingGain, 2621);
    EXPECT_EQ(s.RecAntiResGainA, 0);
    s.RecSmoothingGain = 0;
    s.SmoothingFF = 77;
    UpdateSmoothingFF(s);
    EXPECT_EQ(s.SmoothingFF, 77);
}

TEST(Recommendations, TestSpeedsByTheSourceCode)
{
    const struct {
        double code;
        double expected[3];
    } cases[] = {
        {0, {3.1831, 1.59155, 0.795775}},
        {5, {-9, 1.59155, -9}},
        {7, {-9, -9, -9}},
        {2.5, {-9, -9, -9}},
        {9, {-9, -9, -9}},
    };
    for (const auto& c : cases) {
        DriveSetup s = Motor();
        s.RecTestSpeeds = {-9, -9, -9, c.code};
        CalcRecommendedTestSpeeds(s);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(s.RecTestSpeeds[i], c.expected[i], 1e-4) << c.code << " " << i;
        EXPECT_EQ(s.TestSpeeds, (std::array<double, 3>{}));
    }
    DriveSetup s = Motor();
    s.RecTestSpeeds = {1, 2, 3, 0};
    TakeRecommendedTestSpeeds(s);
    EXPECT_EQ(s.TestSpeeds, (std::array<double, 3>{1, 2, 3}));
}

TEST(TotalInertia, RescalesAndPutsInForce)
{
    DriveSetup s = Motor(0.5);
    s.RecSmoothingGain = 546;
    s.RecAntiResGainA = 163.835;
    EXPECT_TRUE(ApplyTotalInertia(s, QStringLiteral("2.0")));
    EXPECT_EQ(s.TotalInertia, 2.0);
    EXPECT_EQ(s.RecSmoothingGain, 273);
    EXPECT_EQ(s.SmoothingGain, 273);
    EXPECT_NEAR(s.RecAntiResGainA, 81.9175, 1e-9);
    EXPECT_EQ(s.AntiResGainA, s.RecAntiResGainA);

    // The value already held changes nothing.
    s.SmoothingGain = 300;
    EXPECT_FALSE(ApplyTotalInertia(s, QStringLiteral("2")));
    EXPECT_EQ(s.SmoothingGain, 300);
    EXPECT_FALSE(ApplyTotalInertia(s, QStringLiteral("1.2.3")));
    EXPECT_EQ(s.TotalInertia, 2.0);

    // A total handed over counts however it rounds: 1.24 and 1.2 both show "1.2".
    DriveSetup t = Motor(0.5);
    t.TotalInertia = 1.24;
    t.RecSmoothingGain = 546;
    t.RecAntiResGainA = -1;
    EXPECT_TRUE(ApplyTotalInertia(t, 1.2));
    EXPECT_EQ(t.TotalInertia, 1.2);
    EXPECT_EQ(t.RecSmoothingGain, std::nearbyint(546 * std::sqrt(1.24 / 1.2)));
    EXPECT_FALSE(ApplyTotalInertia(t, 1.2));
}

TEST(TotalInertia, ZeroInertiasMinusOneAndTheGainLimits)
{
    // A held total inertia of 0 leaves the recommendations as they were, and puts them in force.
    DriveSetup s = Motor(0);
    s.RecSmoothingGain = 546;
    s.RecAntiResGainA = -1;
    s.AntiResGainA = 12;
    EXPECT_TRUE(ApplyTotalInertia(s, QStringLiteral("0.5")));
    EXPECT_EQ(s.RecSmoothingGain, 546);
    EXPECT_EQ(s.SmoothingGain, 546);
    EXPECT_EQ(s.RecAntiResGainA, -1);  // no recommendation: nothing put in force
    EXPECT_EQ(s.AntiResGainA, 12);

    // A gain the rule would put in force beyond its range stays within 20 to 2621.
    DriveSetup big = Motor(0.5);
    big.RecSmoothingGain = 2000;
    ApplyTotalInertia(big, QStringLiteral("0.05"));
    EXPECT_GT(big.RecSmoothingGain, 2621);
    EXPECT_EQ(big.SmoothingGain, 2621);
    DriveSetup small = Motor(0.5);
    small.RecSmoothingGain = 30;
    ApplyTotalInertia(small, QStringLiteral("50"));
    EXPECT_EQ(small.RecSmoothingGain, 3);
    EXPECT_EQ(small.SmoothingGain, 20);

    // An empty text is 0.
    DriveSetup e = Motor(0.5);
    e.RecSmoothingGain = 546;
    EXPECT_TRUE(ApplyTotalInertia(e, QString()));
    EXPECT_EQ(e.TotalInertia, 0);
}

// The feed-forward is derived from the smoothing gain: a gain the total-inertia rule puts in force
// takes its feed-forward with it at once, not at the window's next load.
TEST(TotalInertia, TheFeedForwardFollowsTheGainItPutsInForce)
{
    const struct {
        const char* name;
        double recommended;
        const char* total;
        double gain;
        double feedForward;
    } cases[] = {
        {"the recommendation", 546, "2.0", 273, 3641.2778},
        {"held to the maximum", 2000, "0.05", 2621, 625.683},
        {"held to the minimum", 30, "50", 20, 161812.8457},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriveSetup s = Motor(0.5);
        s.RecSmoothingGain = c.recommended;
        s.SmoothingFF = 21129;  // of the gain in force before
        ASSERT_TRUE(ApplyTotalInertia(s, QString::fromLatin1(c.total)));
        EXPECT_EQ(s.SmoothingGain, c.gain);
        EXPECT_NEAR(s.SmoothingFF, c.feedForward, 0.001);
        // Nothing new: the feed-forward stays with the gain.
        EXPECT_FALSE(ApplyTotalInertia(s, QString::fromLatin1(c.total)));
        EXPECT_NEAR(s.SmoothingFF, c.feedForward, 0.001);
    }
}

// Anti-resonance off means both damping gains 0 (the window empties them, and the drive is sent
// 0): the rule rescales the recommendation but puts no damping gain in force, so the project does
// not hold a gain that would turn damping on once the file is opened again.
TEST(TotalInertia, NoDampingGainIsPutInForceWhileAntiResonanceIsOff)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        DriveSetup s = Motor(0.5);
        s.AntiResEnabled = on;
        s.AntiResGainA = on ? 40 : 0;
        s.RecSmoothingGain = 546;
        s.RecAntiResGainA = 163.835;
        ASSERT_TRUE(ApplyTotalInertia(s, QStringLiteral("2.0")));
        EXPECT_NEAR(s.RecAntiResGainA, 81.9175, 1e-9);
        EXPECT_EQ(s.AntiResGainA, on ? s.RecAntiResGainA : 0);
        EXPECT_EQ(s.AntiResGainB, 0);
    }
}

TEST(MotorFields, CurrentsAndTexts)
{
    DriveSetup s = Motor();
    s.OperatingCurrent = 1;
    s.SaturationCurrent = 2.0;
    EXPECT_EQ(ApplyOperatingCurrent(s, QStringLiteral("1.5")), std::optional<QString>(QStringLiteral("1.5")));
    EXPECT_EQ(s.SaturationCurrent, 1.5);
    EXPECT_EQ(ApplyOperatingCurrent(s, QStringLiteral("3")), std::nullopt);
    EXPECT_EQ(s.SaturationCurrent, 1.5);
    ApplySaturationCurrent(s, QString());
    EXPECT_EQ(s.SaturationCurrent, 0);

    s.RatedTorque = 0.123456789;
    s.OperatingCurrent = 2;
    s.RotorInertia = 0.4567;
    s.TotalInertia = 12;
    const MotorFieldTexts t = MotorFieldsText(s);
    EXPECT_EQ(t.ratedTorque, "0.1234568");
    EXPECT_EQ(t.operatingCurrent, "2.0");
    EXPECT_EQ(t.rotorInertia, "0.457");
    EXPECT_EQ(t.toothCount, "50");
    EXPECT_EQ(t.totalInertia, "12.0");
    EXPECT_EQ(RecommendationText(-1, 1, 3), "");
}

}  // namespace

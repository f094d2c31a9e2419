// The drive axis window's copy, its comparison on OK, the drive-resolution check and the
// profiling group.
#include "DriveAxisSetup.h"
#include "FakePrompts.h"

#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;

namespace {

// take snapshots the setup. changed compares the live setup with that snapshot over a subset of
// its fields only. restore writes the snapshot back over more fields than changed looks at.
TEST(DriveAxisCopy, CancelPutsBackAndOkComparesOnlyItsValues)
{
    DriveSetup s;
    s.MotorName = QStringLiteral("M1");
    s.Component2M1 = 10;
    s.Component3L2 = 40;
    DriveAxisCopy copy;
    copy.take(s);
    EXPECT_FALSE(copy.changed(s));

    // Values that take no part in the comparison.
    s.StepResolution = 1000;
    // These values change, yet changed() still reports nothing, so they lie outside the
    // comparison; the two components are among them.
    s.SmoothingFF = 9;
    s.RecSmoothingGain = 300;
    s.TotalInertia = 4;
    s.TestSpeeds = {1, 2, 3};
    s.Component1A = 5;
    s.Component2M1 = 11;
    s.Component3L2 = 41;
    EXPECT_FALSE(copy.changed(s));

    // Each compared value alone.
    const std::function<void(DriveSetup&)> edits[] = {
        [](DriveSetup& d) { d.StepDirection = 1; },      [](DriveSetup& d) { d.SmoothingGain = 100; },
        [](DriveSetup& d) { d.ProfilingMode = 3; },      [](DriveSetup& d) { d.StopModeEnabled = true; },
        [](DriveSetup& d) { d.MotorName = "Other"; },    [](DriveSetup& d) { d.MoveUnit = 2; },
        [](DriveSetup& d) { d.AntiResEnabled = false; }, [](DriveSetup& d) { d.JogVelLow = 0.7; },
        [](DriveSetup& d) { d.EncoderResolution = 1; },  [](DriveSetup& d) { d.LoadMassOrInertia = 3; },
    };
    // Each edit goes into a copy of s that already holds the uncompared changes, so a true result
    // can only come from that one field.
    for (const auto& edit : edits) {
        DriveSetup e = s;
        edit(e);
        EXPECT_TRUE(copy.changed(e));
    }

    // The numeric precision and what the window's rules worked out go back too, and the Quellix
    // halves: a Cancel changes nothing.
    s.NumericPrecision = true;
    // restore puts these back too: precision off, the recommended test speeds and AntiResGainA
    // back to 0, and the resolution back to 25000. That was the value DriveSetup held when take
    // ran, since the resolution had not been set before then.
    s.RecTestSpeeds = {6.13, 3.06, 1.53, 0};
    s.AntiResGainA = 77;
    copy.restore(s);
    EXPECT_FALSE(s.NumericPrecision);
    EXPECT_EQ(s.RecTestSpeeds[0], 0);
    EXPECT_EQ(s.AntiResGainA, 0);
    EXPECT_EQ(s.StepResolution, 25000);
    // The components and test speeds come back as they were taken (10, 40 and three zeros), even
    // though changed() ignores them.
    EXPECT_EQ(s.Component2M1, 10);
    EXPECT_EQ(s.Component3L2, 40);
    EXPECT_EQ(s.TestSpeeds, (std::array<double, 3>{}));

    // The motor name comes back from sMotorNameTemp.
    copy.sMotorNameTemp = QStringLiteral("Edited");
    // restore writes the name from sMotorNameTemp, so setting that field after take changes what a
    // Cancel gives back.
    copy.restore(s);
    EXPECT_EQ(s.MotorName, "Edited");
}

TEST(Resolution, TextsReadAndShow)
{
    // Thousands are grouped with commas, and small values are left as they are. ResolutionFromText
    // reads the grouped form back and gives nullopt for a decimal or an empty text.
    EXPECT_EQ(ResolutionText(25000), "25,000");
    EXPECT_EQ(ResolutionText(200), "200");
    EXPECT_EQ(ResolutionText(1000000), "1,000,000");
    EXPECT_EQ(ResolutionText(0), "00");
    EXPECT_EQ(ResolutionFromText(QStringLiteral("25,000")), 25000);
    EXPECT_EQ(ResolutionFromText(QStringLiteral("1.5")), std::nullopt);
    EXPECT_EQ(ResolutionFromText(QStringLiteral("")), std::nullopt);
}

// Each row gives the tooth count, the typed text, the planned answer, whether a question must come
// up and the resulting resolution. The last argument of CheckResolution is the value before the
// edit, which a No restores: 5000 in the row that types 1100.
TEST(Resolution, CheckAsksAndCorrects)
{
    const struct {
        std::int32_t teeth;
        const char* text;
        PromptAnswer answer;
        bool asks;
        std::int32_t result;
    } cases[] = {
        {50, "150", PromptAnswer::Yes, true, 200},
        {50, "100001", PromptAnswer::Yes, true, 100000},
        {50, "1100", PromptAnswer::Yes, true, 1000},
        {50, "1100", PromptAnswer::No, true, 5000},  // the value before the edit
        {50, "1000", PromptAnswer::Yes, false, 1000},
        {50, "100000", PromptAnswer::Yes, false, 100000},
        {50, "", PromptAnswer::Yes, false, 200},
        {50, "", PromptAnswer::No, false, 200},
        {400, "200000", PromptAnswer::Yes, true, 100000},
        {400, "", PromptAnswer::No, true, 200},  // 200 is below 1600; No gives 200 too
        {0, "7", PromptAnswer::Yes, false, 7},   // no tooth count: only the upper limit
        {0, "200001", PromptAnswer::Yes, true, 100000},
    };
    // At 50 teeth, 150 rises to 200, 100001 falls to 100000 and 1100 comes down to 1000. An empty
    // text gives 200 without a question. At 400 teeth, 200 is itself below the floor, so the
    // question comes up, yet either answer leaves 200. With no tooth count, only the upper limit
    // applies.
    for (const auto& c : cases) {
        DriveSetup s;
        s.ToothCount = c.teeth;
        s.StepResolution = 5000;
        FakePrompts prompts;
        prompts.plan(c.answer);
        EXPECT_EQ(CheckResolution(s, prompts, QString::fromLatin1(c.text), 5000), QString::number(c.result))
            << c.teeth << " " << c.text;
        EXPECT_EQ(s.StepResolution, c.result) << c.teeth << " " << c.text;
        EXPECT_EQ(prompts.shown.size(), c.asks ? 1u : 0u) << c.teeth << " " << c.text;
        if (c.asks) {
            EXPECT_EQ(prompts.shown[0].title, "Setup Error");
            EXPECT_EQ(prompts.shown[0].text,
                      "The Step Resolution has been set to an invalid value. Do you wish to "
                      "have Kinvora correct this value?");
        }
    }
    // Letters after the digits mean the text is not read at all: the previous 4000 comes back and
    // nothing is asked.
    DriveSetup s;
    s.StepResolution = 4000;
    FakePrompts prompts;
    EXPECT_EQ(CheckResolution(s, prompts, QStringLiteral("12abc"), 4000), "4000");
    EXPECT_EQ(s.StepResolution, 4000);
    EXPECT_TRUE(prompts.shown.empty());
}

// SetJerkFilter sets ProfilingMode from the two boxes; the rows show the multi-step box counting 1
// and the dynamic-smoothing box 2. Only the dynamic box on its own leaves the gain field enabled,
// showing the gain itself. The recommended text is empty for mode 0, the recommended gain for mode
// 2, and matches the gain text for modes 1 and 3. The stored gain never changes.
TEST(Profiling, JerkFilterByTheChecks)
{
    const struct {
        bool multi;
        bool dyn;
        double gain;
        double mode;
        bool enabled;
        const char* shown;
        const char* rec;
    } cases[] = {
        {false, false, 500, 0, false, "", ""},
        {false, true, 500, 2, true, "500", "300"},
        {true, false, 500, 1, false, "50", "50"},
        {true, true, 150, 3, false, "20", "20"},
    };
    for (const auto& c : cases) {
        DriveSetup s;
        s.SmoothingGain = c.gain;
        s.RecSmoothingGain = 300;
        const JerkFilterView v = SetJerkFilter(s, c.multi, c.dyn);
        EXPECT_EQ(s.ProfilingMode, c.mode);
        EXPECT_EQ(v.gainEnabled, c.enabled);
        EXPECT_EQ(v.gain, QLatin1String(c.shown));
        EXPECT_EQ(v.recommended, QLatin1String(c.rec));
        EXPECT_EQ(s.SmoothingGain, c.gain);
    }
    // ProfilingChecksFrom maps a mode back to the boxes: 3 ticks both and returns true, while 7
    // returns false and the flags keep what they held.
    bool multi = false, dyn = false;
    EXPECT_TRUE(ProfilingChecksFrom(3, multi, dyn));
    EXPECT_TRUE(multi && dyn);
    EXPECT_FALSE(ProfilingChecksFrom(7, multi, dyn));
    EXPECT_TRUE(multi && dyn);
}

}  // namespace

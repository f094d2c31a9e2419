// The Quellix page's rules: packing and reading of the components, the field check, the test-run
// words and the page's armed flag, running test and sliders.
#include "FakePrompts.h"
#include "QuellixTuning.h"

#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;
using C = QuellixComponent;

namespace {

TEST(QuellixWords, PackAndRead)
{
    // The low 16 bits take 100 (0x0064) and the high 16 bits take -1 as 0xFFFF. The 32-bit value
    // 0xFFFF0064 is -65536 + 100 = -65436.
    EXPECT_EQ(PackQuellixPair(100, -1), -65436);  // bytes 64 00 FF FF
    EXPECT_EQ(PackQuellixPair(2457, 75), 75 * 65536 + 2457);
    EXPECT_EQ(QuellixHFromWord(0xFFFF), -1);
    EXPECT_EQ(QuellixHFromWord(2457), 2457);
    EXPECT_EQ(QuellixMFromWords(40000, 0xFF01), (std::array<std::int32_t, 2>{40000, -255}));
    // Unlike the M pair's second word, the L words are read unsigned: 0xFFFF stays 65535 and
    // 0x8000 stays 32768.
    EXPECT_EQ(QuellixLFromWords(0xFFFF, 0x8000), (std::array<std::int32_t, 2>{65535, 32768}));
    EXPECT_EQ(QuellixObject(C::H2), 29);
    EXPECT_EQ(QuellixObject(C::M2), 40);
    EXPECT_EQ(QuellixObject(C::L1), 35);
}

TEST(QuellixWords, SliderEndsHoldValuesBeyondThem)
{
    // A slider shows a value beyond its end at that end. L2's 100 sits at 75, M1's 40000 at 32767
    // and H1's -3000 at -2457, while M2's -10 lies within range.
    EXPECT_EQ(QuellixSliderPosition(C::L2, 100), 75);
    EXPECT_EQ(QuellixSliderPosition(C::M1, 40000), 32767);
    EXPECT_EQ(QuellixSliderPosition(C::H1, -3000), -2457);
    EXPECT_EQ(QuellixSliderPosition(C::M2, -10), -10);
}

TEST(QuellixField, RangesAndQuestions)
{
    const struct {
        C c;
        const char* text;
        PromptAnswer answer;
        int expected;
        const char* question;
    } cases[] = {
        {C::H1, "3000", PromptAnswer::Yes, 2457,
         "Quellix H1 value is above the maximum. Do you wish to have Kinvora correct this value?"},
        {C::H1, "3000", PromptAnswer::No, 7,
         "Quellix H1 value is above the maximum. Do you wish to have Kinvora correct this value?"},
        {C::M2, "-300", PromptAnswer::Yes, -255,
         "Quellix M2 value is below the minimum. Do you wish to have Kinvora correct this value?"},
        {C::L2, "100", PromptAnswer::Yes, 100, nullptr},
        {C::L1, "2.5", PromptAnswer::Yes, 2, nullptr},
        {C::L1, "3.5", PromptAnswer::Yes, 4, nullptr},
        {C::H2, "-2457", PromptAnswer::Yes, -2457, nullptr},
    };
    // Each case gets its own FakePrompts, so the shown list holds only that case's question.
    for (const auto& c : cases) {
        FakePrompts prompts;
        prompts.plan(c.answer);
        // The 7 is the field's previous value. When the user answers No to correcting an
        // out-of-range entry, that value is what the check returns.
        EXPECT_EQ(CheckQuellixField(c.c, QString::fromLatin1(c.text), 7, prompts), c.expected) << c.text;
        if (c.question) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, QLatin1String(c.question));
            EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
        } else {
            // Values in range are taken silently. L2 accepts 100 even though its slider ends at
            // 75, and fractions round half to even: 2.5 gives 2 and 3.5 gives 4.
            EXPECT_TRUE(prompts.shown.empty()) << c.text;
        }
    }
    FakePrompts prompts;
    // Texts that are not numbers give nullopt and raise no question at all.
    for (const char* bad : {"", "-", "1/2", "."})
        EXPECT_EQ(CheckQuellixField(C::M1, QString::fromLatin1(bad), 7, prompts), std::nullopt) << bad;
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(QuellixRun, VelocityWords)
{
    EXPECT_DOUBLE_EQ(TestRunVelocity(10000, 1.5), 0.75);
    // Whole part 0 and fraction word 49151, which matches 0.75 × 65535 = 49151.25 rounded.
    // Likewise 2.5 gives 2 and 0.5 × 65535 = 32767.5, rounded up to 32768.
    EXPECT_EQ(VelocityWords(0.75), (std::array<std::int32_t, 2>{0, 49151}));
    EXPECT_EQ(VelocityWords(TestRunVelocity(25000, 2.0)), (std::array<std::int32_t, 2>{2, 32768}));
    EXPECT_EQ(VelocityWords(0), (std::array<std::int32_t, 2>{0, 0}));
}

TEST(QuellixPageState, TheFirstSliderMoveOnlyArms)
{
    QuellixPage page;
    // Entering the page disarms it, so the first slider move after entry only arms and reports no
    // write.
    page.enter();
    EXPECT_FALSE(page.sliderMoved());
    EXPECT_TRUE(page.sliderMoved());
    EXPECT_TRUE(page.sliderMoved());
    // A validated field writes and leaves the page disarmed: the next move only arms.
    EXPECT_TRUE(page.fieldValidated());
    EXPECT_FALSE(page.armed());
    EXPECT_FALSE(page.sliderMoved());
    EXPECT_TRUE(page.sliderMoved());
    page.enter();
    EXPECT_FALSE(page.armed());
    EXPECT_FALSE(page.fieldChanged());
}

TEST(QuellixPageState, RunTestEnablesOnlyItsPair)
{
    QuellixPage page;
    page.enter();
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(page.slidersEnabled(p));
    // Starting pair 1's test returns the velocity to send and enables only that pair's sliders.
    // Starting pair 2 afterwards moves the running test there.
    EXPECT_DOUBLE_EQ(page.runClicked(1, 10000, 1.5), 0.75);
    EXPECT_TRUE(page.slidersEnabled(1));
    EXPECT_EQ(page.runCaption(1), "Stop");
    EXPECT_EQ(page.runCaption(0), "Run Test");
    EXPECT_DOUBLE_EQ(page.runClicked(2, 10000, 2), 1.0);
    EXPECT_FALSE(page.slidersEnabled(1));
    EXPECT_TRUE(page.slidersEnabled(2));
    // Clicking the running pair again stops it: velocity 0 and no test running.
    EXPECT_EQ(page.runClicked(2, 10000, 2), 0);  // its own test stops
    EXPECT_EQ(page.runningTest(), -1);
    EXPECT_FALSE(page.slidersEnabled(2));
    EXPECT_EQ(page.runCaption(2), "Run Test");
}

}  // namespace

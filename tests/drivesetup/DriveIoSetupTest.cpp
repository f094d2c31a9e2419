// The drive I/O window's model: codes shown as list positions, polarity buttons, the read-back and
// its change flag, and the lamp names the status window takes.
#include "DriveIoSetup.h"

#include <gtest/gtest.h>

using namespace kel;

namespace {

// WithIo sets the four I/O words of an otherwise default DriveSetup; the defaults of 0 leave every
// polarity bit clear and the output code at 0.
DriveSetup WithIo(std::int32_t inputs, std::int32_t inPol = 0, std::int32_t output = 0, std::int32_t outPol = 0)
{
    DriveSetup s;
    s.InputDefinitions = inputs;
    s.InputPolarity = inPol;
    s.OutputDefinition = output;
    s.OutputPolarity = outPol;
    return s;
}

TEST(DriveIoSetup, CodesShowAsListTextsAndComeBackAsLoaded)
{
    // Each case gives the stored input word, the name expected for inputs 1 to 4, the word
    // readBack must leave behind, and whether readBack must report a change.
    const struct {
        std::int32_t inputs;
        const char* names[4];
        std::int32_t written;
        bool changed;
    } cases[] = {
        {4660, {"Stop", "Jog Speed", "Jog -", "Jog +"}, 4660, false},
        {6, {"EOT", "Undefined", "Undefined", "Undefined"}, 6, false},
        // Codes a list does not hold are named "Undefined", shown as no entry and kept as stored.
        {0x8000, {"Undefined", "Undefined", "Undefined", "Undefined"}, 0x8000, false},  // input 4: no Move Select
        {0x0807, {"Undefined", "Undefined", "Move Select", "Undefined"}, 0x0807, false},
        {0xFFFF, {"Undefined", "Undefined", "Undefined", "Undefined"}, 0xFFFF, false},
    };
    for (const auto& c : cases) {
        DriveSetup s = WithIo(c.inputs);
        DriveIoSetup io;
        io.load(s);
        for (int n = 0; n < 4; ++n) {
            const int position = io.inputPosition(n);
            // A negative position means no list entry matches the stored code, and the name must
            // then be "Undefined".
            if (position >= 0) {
                EXPECT_EQ(DriveIoNames::inputList(n).value(position), QLatin1String(c.names[n])) << c.inputs;
            } else
                EXPECT_EQ(c.names[n], QLatin1String("Undefined")) << c.inputs;
            EXPECT_EQ(DriveIoNames::inputName(s, n), QLatin1String(c.names[n])) << c.inputs;
        }
        // Nothing was chosen, so readBack reports no change and leaves even unlisted codes such as
        // 0xFFFF as stored.
        EXPECT_EQ(io.readBack(s), c.changed) << c.inputs;
        EXPECT_EQ(s.InputDefinitions, c.written) << c.inputs;
    }
}

// The buttons read the mask differently by input: with mask 0, inputs 1 and 2 are active low and
// inputs 3 and 4 active high, and mask 15 turns all four around.
TEST(DriveIoSetup, PolarityButtonsFollowTheMasks)
{
    DriveIoSetup io;
    io.load(WithIo(0, 0));
    EXPECT_TRUE(!io.inputActiveHigh(0) && !io.inputActiveHigh(1) && io.inputActiveHigh(2) && io.inputActiveHigh(3));
    io.load(WithIo(0, 15));
    EXPECT_TRUE(io.inputActiveHigh(0) && io.inputActiveHigh(1) && !io.inputActiveHigh(2) && !io.inputActiveHigh(3));

    DriveSetup s = WithIo(0, 15);
    io.load(s);
    // Toggling inputs 1 and 4 clears bits 0 and 3 of mask 15, so readBack writes 6 and reports a
    // change.
    io.toggleInputPolarity(0);
    io.toggleInputPolarity(3);
    EXPECT_FALSE(io.inputActiveHigh(0));
    EXPECT_TRUE(io.inputActiveHigh(3));
    EXPECT_TRUE(io.readBack(s));
    EXPECT_EQ(s.InputPolarity, 15 & ~1 & ~8);
}

// Output polarity 3 has bit 0 set, which shows as active high; output code 2 sits at position 1,
// "In Motion".
TEST(DriveIoSetup, OutputTogglesOnlyBitZero)
{
    DriveSetup s = WithIo(0, 0, 2, 3);
    DriveIoSetup io;
    io.load(s);
    EXPECT_TRUE(io.outputActiveHigh());
    EXPECT_EQ(DriveIoNames::outputList().value(io.outputPosition()), "In Motion");
    io.toggleOutputPolarity();
    EXPECT_FALSE(io.outputActiveHigh());
    io.toggleOutputPolarity();
    // Two toggles restore bit 0, so nothing counts as changed and the stored 3 is kept.
    EXPECT_FALSE(io.readBack(s));
    EXPECT_EQ(s.OutputPolarity, 3);

    // One toggle clears only bit 0, so 3 becomes 2, and list position 2 writes output code 4.
    io.toggleOutputPolarity();
    io.setOutputPosition(2);
    EXPECT_TRUE(io.readBack(s));
    EXPECT_EQ(s.OutputPolarity, 2);
    EXPECT_EQ(s.OutputDefinition, 4);
}

TEST(DriveIoSetup, UnknownCodesStayUntilTheUserChooses)
{
    DriveSetup s = WithIo(0x8000, 0, 7);
    DriveIoSetup io;
    io.load(s);
    // Input 4 holding code 8 and output code 7 match no list entry, so both positions are -1.
    EXPECT_EQ(io.outputPosition(), -1);
    EXPECT_EQ(io.inputPosition(3), -1);
    EXPECT_EQ(DriveIoNames::outputName(s), "Undefined");
    EXPECT_FALSE(io.readBack(s));
    EXPECT_EQ(s.OutputDefinition, 7);
    EXPECT_EQ(s.InputDefinitions, 0x8000);
    // The user's choice replaces them: "Undefined" writes 0.
    io.setOutputPosition(3);
    io.setInputPosition(3, 7);
    EXPECT_TRUE(io.readBack(s));
    EXPECT_EQ(s.OutputDefinition, 0);
    EXPECT_EQ(s.InputDefinitions, 0);
}

// Each input takes a four-bit field of the word, with input 1 in the lowest nibble.
TEST(DriveIoSetup, ChoicesBuildTheWordInputOneLowest)
{
    DriveSetup s;
    DriveIoSetup io;
    io.load(s);
    io.setInputPosition(0, 8);  // Warm Boot 9
    io.setInputPosition(1, 4);  // Kill 5
    io.setInputPosition(2, 5);  // Move Select 8
    io.setInputPosition(3, 0);  // EOT 6
    // 6<<12 | 8<<8 | 5<<4 | 9 gives 0x6859.
    EXPECT_EQ(io.inputDefinitions(), 0x6859);
}

// Lamp text is the code's name, two spaces, then the polarity caption in parentheses. Input 1
// holds code 1 with bit 0 set, so it reads "Jog +" and A.H. Input 3 holds code 0, and its clear
// bit still shows as A.H. The output holds code 1 with polarity 0, so it reads "Brake" and A.L.
TEST(DriveIoNames, LampTexts)
{
    const DriveSetup s = WithIo(0x0001, 1, 1, 0);
    EXPECT_EQ(DriveIoNames::inputLampText(s, 0), "Jog +  ( A.H. )");
    EXPECT_EQ(DriveIoNames::inputLampText(s, 2), "Undefined  ( A.H. )");
    EXPECT_EQ(DriveIoNames::outputLampText(s), "Brake  ( A.L. )");
    EXPECT_EQ(DriveIoNames::polarityTooltip(false), "Active Low");
    // Position 5 differs between the lists: input 3 lists "Move Select" there, and input 4 lists
    // "Undefined".
    EXPECT_EQ(DriveIoNames::inputList(3).value(5), "Undefined");
    EXPECT_EQ(DriveIoNames::inputList(2).value(5), "Move Select");
}

}  // namespace

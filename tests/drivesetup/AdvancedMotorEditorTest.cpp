// The advanced motor editor's rules: the recommendations, the typing rules, the L1 and L2
// questions, and what OK hands back to the motor editor.
#include "AdvancedMotorEditor.h"
#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "LibraryFixture.h"
#include "NumberPattern.h"

#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

// Test speeds 1 and 3 in the file: source code 5.
const QString kValues = QStringLiteral(
    "(Kt, \"Operating Current\", Isat, IGEN, Inertia, \"Tooth Count\", JerkFilterGain, JerkFilterFF, "
    "\"Test Speed 1\", \"Test Speed 2\", \"Test Speed 3\", \"3rdAmplitude\", \"3rdPhase\", AntiResGainA, "
    "AntiResGainB) VALUES (1.2, 2.5, 2.25, 2.8, 0.3, 50, 800, 3000, 4.5, 0, 1.2, 100, 20, 240, 3)");

// Both motors get the same kValues, one under "Maker" and one under "Special Motors". The tests
// show that U1 opens with editable fields and M2 does not, so the same numbers exercise both
// paths. The motor editor works on state.drive.setup and shares prompts with the advanced editor.
class AdvancedMotorEditorTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        AddMotor("Maker", "M2", kValues);
        AddMotor("Special Motors", "U1", kValues);
        editor = std::make_unique<MotorEditor>(state.drive.setup, prompts, folder);
    }

    // Sets the motor name, opens the motor editor on it, and only then builds and opens the
    // advanced editor over that editor, because the advanced editor is given the motor editor.
    // Each call replaces the advanced editor from the previous call.
    AdvancedMotorEditor& OpenOn(const QString& motor)
    {
        state.drive.setup.MotorName = motor;
        editor->open();
        adv = std::make_unique<AdvancedMotorEditor>(*editor, prompts);
        adv->open();
        return *adv;
    }

    // The natural frequency of the motor of kValues.
    static double F() { return CalcMotorNaturalFrequency(1.2 / 2.8, 2.5, 50, 0.3); }
    // The pattern gives at least one decimal and at most two, as the recommended speeds are shown.
    static QString Speed(double v) { return FormatPattern(v, QStringLiteral("###0.0#")); }

    std::unique_ptr<MotorEditor> editor;
    std::unique_ptr<AdvancedMotorEditor> adv;
};

TEST_F(AdvancedMotorEditorTest, AnEditableMotorShowsTheComputedRecommendations)
{
    AdvancedMotorEditor& a = OpenOn("U1");
    EXPECT_TRUE(a.fieldsEnabled());
    // For an editable motor the three recommended speeds are the natural frequency, half of it and
    // a quarter of it. The fields themselves still show the file's values, such as 4.5 and 3000.
    EXPECT_EQ(a.recommendedTestSpeeds(), (std::array<QString, 3>{Speed(F()), Speed(F() / 2), Speed(F() / 4)}));
    EXPECT_EQ(a.recommendedGain(), QString::number(CalcRecommendedSmoothingGain(1.2 / 2.8, 2.5, 50, 0.3)));
    EXPECT_EQ(a.recommendedFeedForward(), "3641");
    EXPECT_EQ(a.recommendedDampingGain1(),
              QString::number(std::nearbyint(CalcRecommendedAntiResGain(0, 1.2 / 2.8, 2.5, 50, 0.3))));
    EXPECT_EQ(a.fieldText(AdvancedField::TSpeed1), "4.5");
    EXPECT_EQ(a.fieldText(AdvancedField::DynFF), "3000");
}

TEST_F(AdvancedMotorEditorTest, AMakersMotorShowsItsOwnValuesWhereItHasThem)
{
    AdvancedMotorEditor& a = OpenOn("M2");
    EXPECT_FALSE(a.fieldsEnabled());
    // Code 5: test speeds 1 and 3 from the file, 2 computed.
    EXPECT_EQ(a.recommendedTestSpeeds(), (std::array<QString, 3>{"4.5", Speed(F() / 2), "1.2"}));
    EXPECT_EQ(a.recommendedGain(), "800");
    EXPECT_EQ(a.recommendedFeedForward(), "3000");
    EXPECT_EQ(a.recommendedDampingGain1(), "240");

    // A code outside 0 to 7 names no file speed: a project's motor without a file, the same motor.
    DriveSetup& s = state.drive.setup;
    // The setup repeats the numbers of kValues, so the computed speeds equal those of F(). A 9 in
    // RecTestSpeeds[3] is outside 0 to 7, so all three speeds are computed.
    s.RatedTorque = 1.2;
    s.RatedCurrent = 2.8;
    s.OperatingCurrent = 2.5;
    s.ToothCount = 50;
    s.RotorInertia = 0.3;
    s.RecTestSpeeds[3] = 9;
    OpenOn("NOFILE");
    ASSERT_FALSE(editor->editEnabled());
    AdvancedMotorEditor& b = *adv;
    EXPECT_EQ(b.recommendedTestSpeeds(), (std::array<QString, 3>{Speed(F()), Speed(F() / 2), Speed(F() / 4)}));
}

TEST_F(AdvancedMotorEditorTest, OpeningAndClosingWithoutTypingChangesNothing)
{
    AdvancedMotorEditor& a = OpenOn("U1");
    const MotorTexts before = editor->texts();
    a.ok();
    EXPECT_EQ(editor->texts(), before);
    EXPECT_FALSE(editor->dataChanged());
}

TEST_F(AdvancedMotorEditorTest, TypedValuesMarkTheMotorChangedAndOkHandsThemBack)
{
    AdvancedMotorEditor& a = OpenOn("U1");
    // A lone point is accepted by the field but marks nothing changed; only the first real number
    // does.
    a.fieldEdited(AdvancedField::TSpeed2, ".");
    EXPECT_FALSE(editor->dataChanged());
    a.fieldEdited(AdvancedField::TSpeed2, "2.5");
    EXPECT_TRUE(editor->dataChanged());
    a.fieldEdited(AdvancedField::DampingG2, "4");
    EXPECT_EQ(editor->texts().TSpeed2, "0.0");  // not before OK
    a.ok();
    EXPECT_EQ(editor->texts().TSpeed2, "2.5");
    EXPECT_EQ(editor->texts().DampingG2, "4");

    // A key in L1 or L2 marks the motor changed, even one the field refuses; Cancel keeps the mark.
    AdvancedMotorEditor& b = OpenOn("U1");
    // The key press alone marks the motor changed, before any value is checked.
    b.quellixKeyPressed();
    EXPECT_TRUE(editor->dataChanged());
}

TEST_F(AdvancedMotorEditorTest, FieldsTakeTheirKeysOnly)
{
    const struct {
        AdvancedField field;
        const char* text;
        bool accepted;
    } cases[] = {
        {AdvancedField::TSpeed1, "1.5", true},   {AdvancedField::TSpeed1, ".", true},
        {AdvancedField::TSpeed1, "1a", false},   {AdvancedField::TSpeed1, "-1", false},
        {AdvancedField::DampingG2, "2.5", true}, {AdvancedField::DynGain, "2.5", false},
        {AdvancedField::DynFF, "3641", true},    {AdvancedField::DampingG1, ".", false},
        {AdvancedField::ThirdAmp, "0123", true}, {AdvancedField::ThirdAmp, "1.0", false},
        {AdvancedField::ThirdPhase, "", true},   {AdvancedField::ThirdPhase, "1e2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdvancedMotorEditor::FieldAccepts(c.field, QString::fromLatin1(c.text)), c.accepted) << c.text;
}

TEST_F(AdvancedMotorEditorTest, QuellixValuesAboveTheMaximumAreCorrectedOrTakenBack)
{
    const QString l1Question = "Quellix L1 value is above the maximum. Do you wish to have Kinvora correct this value?";
    const struct {
        AdvancedField field;
        const char* typed;
        PromptAnswer answer;
        const char* shown;
        bool asked;
    } cases[] = {
        {AdvancedField::ThirdAmp, "2458", PromptAnswer::Yes, "2457", true},
        {AdvancedField::ThirdAmp, "2458", PromptAnswer::No, "100", true},  // the motor editor's L1
        {AdvancedField::ThirdAmp, "2457", PromptAnswer::Yes, "2457", false},
        {AdvancedField::ThirdAmp, "007", PromptAnswer::Yes, "7", false},
        {AdvancedField::ThirdAmp, "", PromptAnswer::Yes, "0", false},
        {AdvancedField::ThirdAmp, "99999999999999999999", PromptAnswer::Yes, "2457", true},
        {AdvancedField::ThirdPhase, "101", PromptAnswer::Yes, "100", true},
        {AdvancedField::ThirdPhase, "101", PromptAnswer::No, "20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AdvancedMotorEditor& a = OpenOn("U1");
        prompts.shown.clear();
        prompts.plan(c.answer);
        a.fieldEdited(c.field, QString::fromLatin1(c.typed));
        a.checkQuellixValue(c.field);
        EXPECT_EQ(a.fieldText(c.field), QString::fromLatin1(c.shown));
        ASSERT_EQ(prompts.shown.size(), c.asked ? 1u : 0u);
        if (!c.asked) {
            prompts.planned.clear();
            continue;
        }
        // The title names L2 for both fields; only the L1 text is checked here.
        EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Question);
        EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
        if (c.field == AdvancedField::ThirdAmp) {
            EXPECT_EQ(prompts.shown[0].text, l1Question);
        }
    }

    // An empty L1 in the motor editor, taken back by No, is 0.
    OpenOn("Custom");
    editor->fieldEdited(MotorField::Kt, "1");
    MotorTexts t = editor->texts();
    t.ThirdAmp.clear();
    editor->storeAdvancedTexts(t);
    AdvancedMotorEditor b(*editor, prompts);
    b.open();
    prompts.plan(PromptAnswer::No);
    b.fieldEdited(AdvancedField::ThirdAmp, "3000");
    b.checkQuellixValue(AdvancedField::ThirdAmp);
    // ThirdAmp was cleared in the motor editor, so No restores an empty value, which shows as 0.
    EXPECT_EQ(b.fieldText(AdvancedField::ThirdAmp), "0");
}

}  // namespace

// The gains go back to the motor editor only as the drive axis window would take them; an empty
// gain is refused, not taken as 0.
TEST_F(AdvancedMotorEditorTest, OkRefusesGainsTheDriveAxisWindowWouldRefuse)
{
    const struct {
        AdvancedField field;
        const char* text;
        // DynGain passes at 20 and 2621 but not at 19 or 5000. DampingG1 passes from 0 to 32767.
        // DampingG2 passes at 25 but not at 25.1.
        bool taken;
    } cases[] = {
        {AdvancedField::DynGain, "5000", false},   {AdvancedField::DynGain, "19", false},
        {AdvancedField::DynGain, "", false},       {AdvancedField::DynGain, "20", true},
        {AdvancedField::DynGain, "2621", true},    {AdvancedField::DampingG1, "40000", false},
        {AdvancedField::DampingG1, "", false},     {AdvancedField::DampingG1, "0", true},
        {AdvancedField::DampingG1, "32767", true}, {AdvancedField::DampingG2, "25.1", false},
        {AdvancedField::DampingG2, "", false},     {AdvancedField::DampingG2, "25", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.field)) + " " + c.text);
        // Each case opens a fresh advanced editor and keeps the motor texts from before, so that a
        // refusal can be shown to leave them unchanged.
        AdvancedMotorEditor& a = OpenOn("U1");
        const MotorTexts before = editor->texts();
        prompts.shown.clear();
        a.fieldEdited(c.field, QString::fromLatin1(c.text));
        // On a refusal ok returns false, names the field in refusedField and shows one critical
        // prompt.
        EXPECT_EQ(a.ok(), c.taken);
        if (c.taken) {
            EXPECT_TRUE(prompts.shown.empty());
            continue;
        }
        EXPECT_EQ(editor->texts(), before);  // nothing went back
        EXPECT_EQ(a.refusedField(), c.field);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    }
}

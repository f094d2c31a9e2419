#pragma once
// The advanced motor editor's rules (the window is AdvancedMotorEditorDialog): nine further values
// of the motor shown in the motor editor, and beside most of them a recommendation worked out
// from the motor's data or taken from its file. OK hands the nine texts back to the motor editor;
// nothing is read from or written to a file here.
//
//   AdvancedMotorEditor adv(editor, prompts);
//   adv.open();
//   adv.fieldEdited(AdvancedField::TSpeed1, "4.5");
//   adv.ok();                                   // the texts go back to the editor
#include "MotorEditor.h"

#include <QString>

#include <array>

namespace kel {

enum class AdvancedField { TSpeed1, TSpeed2, TSpeed3, ThirdAmp, ThirdPhase, DynGain, DynFF, DampingG1, DampingG2 };
constexpr int kAdvancedFieldCount = 9;

// The largest Quellix L1 and L2.
constexpr std::int32_t kMaxQuellixL1 = 2457;
constexpr std::int32_t kMaxQuellixL2 = 100;

class AdvancedMotorEditor {
public:
    AdvancedMotorEditor(MotorEditor& editor, Prompts& prompts);

    // The fields from the editor's texts and the recommendations from its fields.
    void open();

    const QString& fieldText(AdvancedField field) const { return fields_[static_cast<size_t>(field)]; }
    bool fieldsEnabled() const { return enabled_; }
    // The recommended test speeds 1 to 3.
    const std::array<QString, 3>& recommendedTestSpeeds() const { return recSpeeds_; }
    const QString& recommendedGain() const { return recGain_; }
    const QString& recommendedFeedForward() const { return recFF_; }
    const QString& recommendedDampingGain1() const { return recDamping1_; }

    // Whether a field may hold the text an edit would leave (its keys, and for the seven number
    // fields: empty, "." or a number).
    static bool FieldAccepts(AdvancedField field, const QString& text);
    void fieldEdited(AdvancedField field, const QString& text);
    // A key other than Backspace pressed in L1 or L2, taken or not.
    void quellixKeyPressed();
    // Leaving L1 or L2: a value above its maximum is corrected or taken back as the user says.
    void checkQuellixValue(AdvancedField field);

    // False when a gain the drive axis window would refuse (or an empty one) stands in an editable
    // field: the user is told and refusedField() names the field; nothing goes back.
    bool ok();
    AdvancedField refusedField() const { return refused_; }

private:
    void showRecommendedValues();

    MotorEditor& editor_;
    Prompts& prompts_;
    std::array<QString, kAdvancedFieldCount> fields_;
    std::array<QString, 3> recSpeeds_;
    QString recGain_;
    QString recFF_;
    QString recDamping1_;
    bool enabled_ = false;
    AdvancedField refused_ = AdvancedField::DynGain;
};

}  // namespace kel

/*
 * Keeps the nine advanced motor texts apart from the motor editor's until OK. open copies them in
 * through a table of member pointers and works out the recommendations. Edits and the Quellix
 * checks change only that copy. ok lays the copy over a copy of the editor's texts, checks the
 * gains and hands the result back. The editor supplies the motor's figures, whether editing is
 * allowed and the test speed code, and prompts ask or tell the user.
 */
#include "AdvancedMotorEditor.h"

#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"

#include <cmath>
#include <limits>

namespace kel {

namespace {

// One member of MotorTexts per AdvancedField, in the enum's order, so a field's index selects its
// text in open, checkQuellixValue and ok.
QString MotorTexts::*const kTextOf[kAdvancedFieldCount] = {
    &MotorTexts::TSpeed1, &MotorTexts::TSpeed2, &MotorTexts::TSpeed3,   &MotorTexts::ThirdAmp,  &MotorTexts::ThirdPhase,
    &MotorTexts::DynGain, &MotorTexts::DynFF,   &MotorTexts::DampingG1, &MotorTexts::DampingG2,
};

// ThirdAmp is Quellix L1 and ThirdPhase is L2: whole digits, checked against a maximum when the
// focus leaves them rather than on each edit.
bool IsQuellix(AdvancedField f)
{
    return f == AdvancedField::ThirdAmp || f == AdvancedField::ThirdPhase;
}

bool IsNumeric(const QString& text)
{
    const std::optional<double> v = ReadEntryNumber(text);
    return v && std::isfinite(*v);
}

}  // namespace

AdvancedMotorEditor::AdvancedMotorEditor(MotorEditor& editor, Prompts& prompts) : editor_(editor), prompts_(prompts) {}

void AdvancedMotorEditor::open()
{
    for (int i = 0; i < kAdvancedFieldCount; ++i)
        fields_[static_cast<size_t>(i)] = editor_.texts().*kTextOf[i];
    showRecommendedValues();
    enabled_ = editor_.editEnabled();
}

void AdvancedMotorEditor::showRecommendedValues()
{
    const MotorTexts& t = editor_.texts();
    const double ratedCurrent = Val(t.IGEN);
    // Torque constant per amp of rated current; a rated current of 0 gives 0 instead of a division
    // by zero.
    const double k = ratedCurrent == 0 ? 0 : Val(t.Kt) / ratedCurrent;
    const double current = Val(t.OPCurrent);
    const std::int32_t teeth = RoundToInt32(Val(t.ToothCnt));
    const double inertia = Val(t.MInertia);
    const bool editable = editor_.editEnabled();

    const double f = CalcMotorNaturalFrequency(k, current, teeth, inertia);
    std::array<QString, 3> computed;
    // Test speeds f, f/2 and f/4: f = 10 shows "10.0", "5.0" and "2.5".
    for (int i = 0; i < 3; ++i)
        computed[static_cast<size_t>(i)] = FormatPattern(f / (1 << i), QStringLiteral("###0.0#"));
    const QString* fileSpeeds[3] = {&t.TSpeed1, &t.TSpeed2, &t.TSpeed3};
    const double code = editor_.testSpeedCode();
    recSpeeds_ = computed;
    // A code outside 0 to 7 names no file speed: the computed ones stand.
    if (!editable && code >= 1 && code <= 7 && code == std::floor(code)) {
        const int bits = static_cast<int>(code);
        // Each set bit takes that test speed from the file: code 5 (bits 0 and 2) shows the file's
        // speeds 1 and 3 and the computed speed 2.
        for (int i = 0; i < 3; ++i)
            if (bits & (1 << i))
                recSpeeds_[static_cast<size_t>(i)] = *fileSpeeds[i];
    }

    // An editable motor is offered computed gains and a feed forward of 3641; a motor that is only
    // shown is offered its file's own values.
    if (editable) {
        recGain_ = QString::number(CalcRecommendedSmoothingGain(k, current, teeth, inertia));
        recFF_ = QStringLiteral("3641");
        recDamping1_ = QString::number(RoundHalfEvenToInt(CalcRecommendedAntiResGain(0, k, current, teeth, inertia)));
    } else {
        recGain_ = t.DynGain;
        recFF_ = t.DynFF;
        recDamping1_ = t.DampingG1;
    }
}

bool AdvancedMotorEditor::FieldAccepts(AdvancedField field, const QString& text)
{
    if (IsQuellix(field)) {
        for (QChar c : text)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    }
    const bool whole =
        field == AdvancedField::DynGain || field == AdvancedField::DynFF || field == AdvancedField::DampingG1;
    // Commas, minus signs and line breaks are refused in all seven number fields; the three
    // whole-number gains also refuse a point.
    for (QChar c : text) {
        if (c == u',' || c == u'-' || c == u'\r' || c == u'\n' || (whole && c == u'.'))
            return false;
    }
    // An empty text and a lone point pass, so the user can clear a field and start a number from
    // scratch.
    return text.isEmpty() || text == QLatin1String(".") || IsNumeric(text);
}

void AdvancedMotorEditor::fieldEdited(AdvancedField field, const QString& text)
{
    fields_[static_cast<size_t>(field)] = text;
    // Quellix edits are marked changed through quellixKeyPressed instead, and a text that is not
    // yet a number marks nothing.
    if (!IsQuellix(field) && IsNumeric(text))
        editor_.setDataChanged();
}

void AdvancedMotorEditor::quellixKeyPressed()
{
    editor_.setDataChanged();
}

void AdvancedMotorEditor::checkQuellixValue(AdvancedField field)
{
    if (!IsQuellix(field))
        return;
    const bool l1 = field == AdvancedField::ThirdAmp;
    const std::int64_t maximum = l1 ? kMaxQuellixL1 : kMaxQuellixL2;
    QString& text = fields_[static_cast<size_t>(field)];
    // Digits only; an empty field is 0, and a number past 32 bits is above any maximum.
    std::int64_t value = 0;
    for (QChar c : text) {
        value = value * 10 + (c.unicode() - u'0');
        // Stopping here keeps the 64-bit sum from overflowing however many digits follow.
        if (value > std::numeric_limits<std::int32_t>::max())
            break;
    }
    if (value > maximum) {
        const QString subject = l1 ? QStringLiteral("Quellix L1") : QStringLiteral("Quellix L2");
        const PromptAnswer a =
            prompts_.ask(QStringLiteral("Quellix L2 Error"), CorrectionQuestion(subject, EntryFault::AboveMaximum),
                         PromptIcon::Question, PromptButtons::YesNo);
        // Yes sets the maximum, and No goes back to the editor's stored text, rounded: L2 typed as
        // 150 becomes 100 on Yes.
        value = a == PromptAnswer::Yes ? maximum : RoundToInt32(Val(editor_.texts().*kTextOf[static_cast<int>(field)]));
    }
    text = QString::number(value);
}

bool AdvancedMotorEditor::ok()
{
    // A copy, so the editor's texts change only when every gain passes.
    MotorTexts t = editor_.texts();
    for (int i = 0; i < kAdvancedFieldCount; ++i)
        t.*kTextOf[i] = fields_[static_cast<size_t>(i)];
    // A motor the user cannot edit is only shown: its file's gains are not the user's to correct.
    QString message;
    const MotorGain refused = enabled_ ? RefusedMotorGain(t, &message) : MotorGain::None;
    if (refused != MotorGain::None) {
        // Any refused gain other than DynGain or DampingG1 is taken to be DampingG2.
        refused_ = refused == MotorGain::DynGain     ? AdvancedField::DynGain
                   : refused == MotorGain::DampingG1 ? AdvancedField::DampingG1
                                                     : AdvancedField::DampingG2;
        prompts_.tell(QString(), message, PromptIcon::Critical);
        return false;
    }
    editor_.storeAdvancedTexts(t);
    return true;
}

}  // namespace kel

/*
 * Holds the motor editor's state. It keeps a list of the library's motor files with the custom
 * entry always appended last, the field texts shown for the chosen motor, and flags for changed
 * data, a chosen motor and whether the drive info should update. open() seeds the selection from
 * the project, and selectCurrentMotor() rebuilds the list from disk, falling back to the project's
 * values when the motor has no readable file. Typing goes through FieldAccepts and fieldEdited,
 * and the value rules correct or clear fields through setByRule. Save, delete, OK and close all
 * route through saveMotorFile, whose result of -1, 0 or 1 decides what each caller does next.
 */
#include "MotorEditor.h"

#include "DriveCodecs.h"
#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"

#include <cmath>
#include <utility>

namespace kel {

namespace {

const QString kBlankName = QStringLiteral("The motor name cannot be blank. Please enter a motor name.");
const QString kMakerMotor = QStringLiteral("You cannot save or delete an Kel motor file.");

// Text counts as a number only when it reads and is finite, so "." or an empty field is not
// numeric.
bool IsNumeric(const QString& text)
{
    const std::optional<double> v = ReadEntryNumber(text);
    return v && std::isfinite(*v);
}

}  // namespace

MotorEditor::MotorEditor(DriveSetup& setup, Prompts& prompts, QString programFolder)
    : setup_(setup), prompts_(prompts), programFolder_(std::move(programFolder))
{
}

void MotorEditor::focus(EditorFocus where) const
{
    // onFocus is optional; without it, focus requests are dropped.
    if (onFocus)
        onFocus(where);
}

QString& MotorEditor::text(MotorField field)
{
    switch (field) {
    case MotorField::Kt: return texts_.Kt;
    case MotorField::OPCurrent: return texts_.OPCurrent;
    case MotorField::SatCurrent: return texts_.SatCurrent;
    case MotorField::IGEN: return texts_.IGEN;
    case MotorField::MInertia: return texts_.MInertia;
    case MotorField::ToothCnt: return texts_.ToothCnt;
    }
    // Reached only for a value outside the six enumerators, which then edits the Kt text.
    return texts_.Kt;
}

const QString& MotorEditor::fieldText(MotorField field) const
{
    // Shares the switch in text(); the cast drops const only for the lookup, and nothing is
    // written.
    return const_cast<MotorEditor*>(this)->text(field);
}

void MotorEditor::storeAdvancedTexts(const MotorTexts& t)
{
    texts_.DynGain = t.DynGain;
    texts_.DynFF = t.DynFF;
    texts_.TSpeed1 = t.TSpeed1;
    texts_.TSpeed2 = t.TSpeed2;
    texts_.TSpeed3 = t.TSpeed3;
    texts_.ThirdAmp = t.ThirdAmp;
    texts_.ThirdPhase = t.ThirdPhase;
    texts_.DampingG1 = t.DampingG1;
    texts_.DampingG2 = t.DampingG2;
}

void MotorEditor::open()
{
    updateInfo_ = false;
    motorChosen_ = false;
    nameTyped_ = false;
    editEnabled_ = false;
    // The fourth test speed slot seeds testSpeedCode_; a motor file load may replace it, and the
    // custom defaults set it to 0.
    testSpeedCode_ = setup_.RecTestSpeeds[3];
    selectedName_ = setup_.MotorName.isEmpty() ? kCustomMotor : setup_.MotorName;
    selectCurrentMotor();
    // Cleared after the motor is shown, so opening the editor never counts as a change.
    dataChanged_ = false;
}

void MotorEditor::selectCurrentMotor()
{
    // The library is reread each time, so files saved or deleted since the last call appear or
    // vanish.
    library_ = BuildMotorLibrary(programFolder_);
    list_.clear();
    for (const MotorLibraryEntry& e : library_)
        list_.append(e.Name);
    // The custom entry is always last; deleteMotor relies on list_.size() - 1 being that entry.
    list_.append(kCustomMotor);
    const int found = static_cast<int>(list_.indexOf(selectedName_));
    // A name found in no list entry, such as a project motor without a file, shows the project's
    // values with no list row selected.
    if (found < 0) {
        listIndex_ = -1;
        loadEditorFromProject();
        return;
    }
    // A file that cannot be read shows the project's values, as a motor without a file.
    if (!showEntry(found)) {
        listIndex_ = -1;
        loadEditorFromProject();
    }
}

void MotorEditor::chooseEntry(int position)
{
    if (showEntry(position))
        motorChosen_ = true;
}

bool MotorEditor::showEntry(int position)
{
    if (position < 0 || position >= list_.size())
        return false;
    if (isCustomEntry(position)) {
        nameText_ = kCustomMotor;
        setCustomMotorDefaults();
        enableMotorEditing(true);
    } else {
        // A file that cannot be read was told and gave nothing: the motor shown stays.
        const MotorLibraryEntry& entry = library_[static_cast<size_t>(position)];
        // On failure, listIndex_ and the shown name stay as they were, and the caller decides what
        // to show instead.
        if (!LoadMotorFileIntoEditor(entry.FilePath, texts_, testSpeedCode_, prompts_))
            return false;
        // A library motor is editable only when its entry is marked special; the custom entry
        // always is.
        enableMotorEditing(entry.SpecialMotor != 0);
        nameText_ = list_[position];
    }
    listIndex_ = position;
    nameTyped_ = false;
    return true;
}

void MotorEditor::setCustomMotorDefaults()
{
    const QString zero = QStringLiteral("0");
    // The custom defaults set the five required values to zero, so advanced() refuses them until
    // they are entered, and set the tooth count to 50, one of the allowed counts.
    texts_.Kt = texts_.OPCurrent = texts_.SatCurrent = texts_.IGEN = texts_.MInertia = zero;
    texts_.ToothCnt = QStringLiteral("50");
    texts_.DynGain = QStringLiteral("2621");
    texts_.DampingG2 = QStringLiteral("3");
    texts_.DynFF = texts_.TSpeed1 = texts_.TSpeed2 = texts_.TSpeed3 = zero;
    texts_.ThirdAmp = texts_.ThirdPhase = texts_.DampingG1 = zero;
    testSpeedCode_ = 0;
}

void MotorEditor::loadEditorFromProject()
{
    const DriveSetup& s = setup_;
    nameTyped_ = false;
    nameText_ = s.MotorName;
    texts_.Kt = FormatPattern(s.RatedTorque, QStringLiteral("##0.0##"));
    texts_.OPCurrent = FormatPattern(s.OperatingCurrent, QStringLiteral("##0.0#"));
    texts_.SatCurrent = FormatPattern(s.SaturationCurrent, QStringLiteral("##0.0#"));
    texts_.IGEN = FormatPattern(s.RatedCurrent, QStringLiteral("##0.0#"));
    texts_.MInertia = FormatPattern(s.RotorInertia, QStringLiteral("###0.0#"));
    texts_.ToothCnt = FormatPattern(s.ToothCount, QStringLiteral("###0"));
    // These fields are stored scaled by the inertia ratio and are shown unscaled.
    texts_.DynGain = FormatPattern(UnscaleByInertiaRatio(s, s.RecSmoothingGain), QStringLiteral("#####0"));
    texts_.DynFF = FormatPattern(s.SmoothingFF, QStringLiteral("#####0"));
    texts_.TSpeed1 = FormatPattern(UnscaleByInertiaRatio(s, s.RecTestSpeeds[0]), QStringLiteral("##0.0#"));
    texts_.TSpeed2 = FormatPattern(UnscaleByInertiaRatio(s, s.RecTestSpeeds[1]), QStringLiteral("##0.0#"));
    texts_.TSpeed3 = FormatPattern(UnscaleByInertiaRatio(s, s.RecTestSpeeds[2]), QStringLiteral("##0.0#"));
    texts_.ThirdAmp = FormatPattern(s.Component3L1, QStringLiteral("#####0"));
    texts_.ThirdPhase = FormatPattern(s.Component3L2, QStringLiteral("#####0"));
    texts_.DampingG1 = FormatPattern(UnscaleByInertiaRatio(s, s.AntiResGainA), QStringLiteral("#####0"));
    texts_.DampingG2 = FormatPattern(s.AntiResGainB, QStringLiteral("###0.0"));
}

bool MotorEditor::confirmName(const QString& name)
{
    if (!refuseName(name))
        return false;
    const int found = static_cast<int>(list_.indexOf(name));
    // An existing name must load its file; if that fails, the name is refused and focus goes back
    // to it.
    if (found >= 0 && !showEntry(found)) {
        focus(EditorFocus::Name);
        return false;
    }
    nameText_ = name;
    selectedName_ = name;
    // A new name keeps the current texts as a new motor, marked changed so that OK saves it under
    // that name; an existing name shows its file with no change marked.
    if (found < 0) {
        listIndex_ = -1;
        enableMotorEditing(true);
        dataChanged_ = true;
    } else {
        dataChanged_ = false;
    }
    nameTyped_ = false;
    motorChosen_ = true;
    return true;
}

bool MotorEditor::leaveName(const QString& name)
{
    // An untouched name passes; a typed one must be confirmed.
    return !nameTyped_ || confirmName(name);
}

bool MotorEditor::checkName(const QString& name)
{
    return !nameTyped_ || refuseName(name);
}

bool MotorEditor::refuseName(const QString& name)
{
    // Nine or more characters are refused: "MOTOR123" passes with 8, and "MOTOR1234" does not.
    if (name.size() >= 9) {
        prompts_.tell(QStringLiteral("Motor Name Error"), QStringLiteral("Motor Name should be 8 characters or less"),
                      PromptIcon::Critical);
        focus(EditorFocus::Name);
        return false;
    }
    if (name.isEmpty()) {
        prompts_.tell(QString(), kBlankName);
        focus(EditorFocus::Name);
        return false;
    }
    const int found = static_cast<int>(list_.indexOf(name));
    // Only names not yet in the list are checked as file names, since only they create a new file.
    if (found < 0) {
        // A new motor: its name becomes a file name.
        const QString fault = MotorNamePathFault(name);
        if (!fault.isEmpty()) {
            prompts_.tell(QStringLiteral("Motor Name Error"), fault, PromptIcon::Critical);
            focus(EditorFocus::Name);
            return false;
        }
    }
    return true;
}

bool MotorEditor::FieldAccepts(MotorField field, const QString& text)
{
    for (QChar c : text) {
        // Commas, minus signs and line breaks are refused anywhere, and a point is refused in the
        // tooth count.
        if (c == u',' || c == u'-' || c == u'\r' || c == u'\n')
            return false;
        if (c == u'.' && field == MotorField::ToothCnt)
            return false;
    }
    // Empty text and a lone "." pass, so a user can clear a field or start typing ".5".
    return text.isEmpty() || text == QLatin1String(".") || IsNumeric(text);
}

void MotorEditor::fieldEdited(MotorField field, const QString& t)
{
    text(field) = t;
    // Only numeric text marks the motor as changed, so clearing a field or typing "." alone does
    // not.
    if (IsNumeric(t))
        dataChanged_ = true;
}

void MotorEditor::setByRule(MotorField field, const QString& t)
{
    // Writing the same text is skipped, so a rule that leaves a field unchanged marks no change.
    if (text(field) == t)
        return;
    fieldEdited(field, t);
}

bool MotorEditor::operatingCurrentRule(bool edited)
{
    bool accepted = true;
    if (!texts_.OPCurrent.isEmpty()) {
        const double v = Val(texts_.OPCurrent);
        const QString range = QStringLiteral("Please use the motor editor to select a value between 0.75A and 4A. ");
        QString title;
        QString message;
        // The bounds are inclusive: 4 and 0.75 pass, 4.01 gives C-012 and 0.7 gives C-013. A
        // refused value is cleared, and when edited is true the now empty text is also copied to
        // the saturation current.
        if (v > 4) {
            title = QStringLiteral("Error C-012");
            message = QStringLiteral("The value for Motor Operating Current is larger than 4A. ") + range;
        } else if (v < 0.75) {
            title = QStringLiteral("Error C-013");
            message = QStringLiteral("The value for Motor Operating Current is less than 0.75A. ") + range;
        }
        if (!title.isEmpty()) {
            prompts_.tell(title, message + kSeeManual, PromptIcon::Critical);
            setByRule(MotorField::OPCurrent, QString());
            focus(EditorFocus::OPCurrent);
            accepted = false;
        }
    }
    // Only a current the user edited resets the saturation current.
    if (edited)
        setByRule(MotorField::SatCurrent, texts_.OPCurrent);
    return accepted;
}

void MotorEditor::saturationCurrentRule()
{
    // The saturation current follows the operating current: it is cleared with it and capped at
    // it. For example, an operating current of 2 with a saturation of 3 sets the saturation to 2,
    // while a lower saturation stays.
    if (texts_.OPCurrent.isEmpty())
        setByRule(MotorField::SatCurrent, QString());
    else if (!texts_.SatCurrent.isEmpty() && Val(texts_.SatCurrent) > Val(texts_.OPCurrent))
        setByRule(MotorField::SatCurrent, texts_.OPCurrent);
}

bool MotorEditor::toothCountRule()
{
    static const QStringList allowed = {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100"),
                                        QStringLiteral("200"), QStringLiteral("400")};
    // The match is on the text, so "50" passes while "050" or "50.0" are refused.
    if (allowed.contains(texts_.ToothCnt))
        return true;
    prompts_.tell(QStringLiteral("Error C-010"),
                  QStringLiteral("The value for motor tooth count is illegal Please use the motor editor to select a "
                                 "value among 25, 50, 100, 200, 400. ")
                      + kSeeManual,
                  PromptIcon::Critical);
    setByRule(MotorField::ToothCnt, QString());
    focus(EditorFocus::ToothCnt);
    return false;
}

ConverterRequest MotorEditor::ConverterFor(MotorField field, const MotorTexts& texts)
{
    // Any field other than the rotor inertia opens the torque table with the Kt value.
    if (field == MotorField::MInertia)
        return {QStringLiteral("Rinertia"), Val(texts.MInertia)};
    return {QStringLiteral("TorUnit"), Val(texts.Kt)};
}

void MotorEditor::converterDone(MotorField field, double value)
{
    // Converted values are dropped while the motor is not editable.
    if (editEnabled_)
        setByRule(field, FormatPlain(value));
}

int MotorEditor::validateValues() const
{
    // Only empty text or exactly "0" counts as unset, so "0.0" passes; the order decides which
    // field advanced() names first.
    const auto unset = [](const QString& t) { return t.isEmpty() || t == QLatin1String("0"); };
    if (unset(texts_.MInertia))
        return 1;
    if (unset(texts_.ToothCnt))
        return 2;
    if (unset(texts_.OPCurrent))
        return 3;
    if (unset(texts_.Kt))
        return 4;
    if (unset(texts_.IGEN))
        return 5;
    return 0;
}

std::int16_t MotorEditor::saveMotorFile()
{
    const QString name = nameText_;
    // The custom entry cannot be saved under its own name; it needs a name of its own first.
    if (name == kCustomMotor || name.isEmpty()) {
        prompts_.tell(QString(), kBlankName);
        focus(EditorFocus::Name);
        return -1;
    }
    // A name from the project may not have passed the typing rules of the name list, and a file
    // of a name no motor may have is never written again either.
    if (const QString fault = MotorNamePathFault(name); !fault.isEmpty()) {
        prompts_.tell(QStringLiteral("Motor Name Error"), fault, PromptIcon::Critical);
        focus(EditorFocus::Name);
        return -1;
    }
    const std::int16_t kind = GetMotorFileKind(library_, name);
    // Kind 0 is refused with the maker-motor message, kind 1 is an existing user file, and any
    // other kind creates a new file.
    if (kind == 0) {
        prompts_.tell(QString(), kMakerMotor);
        focus(EditorFocus::Name);
        return -1;
    }
    // A gain the drive axis window would refuse is never stored, nor an empty one as 0.
    QString gainFault;
    if (RefusedMotorGain(texts_, &gainFault) != MotorGain::None) {
        prompts_.tell(QString(), gainFault + QStringLiteral(" Please correct it under Advanced."),
                      PromptIcon::Critical);
        return -1;
    }
    // For an existing file, No returns 1 and leaves the file as it was; Cancel or closing the
    // prompt returns -1 with focus on the name; Yes rewrites the file and returns 0.
    if (kind == 1) {
        const PromptAnswer a =
            prompts_.ask(QString(),
                         QStringLiteral("You are about to overwrite an existing motor file. Click Yes "
                                        "to Proceed; No to keep original data; Cancel to abort."),
                         PromptIcon::None, PromptButtons::YesNoCancel);
        if (a == PromptAnswer::No)
            return 1;
        if (a != PromptAnswer::Yes) {
            focus(EditorFocus::Name);
            return -1;
        }
        RewriteUserMotorFile(library_[static_cast<size_t>(FindMotorFile(library_, name))], name, texts_, prompts_);
        return 0;
    }
    CreateUserMotorFile(programFolder_, name, texts_, prompts_);
    return 0;
}

void MotorEditor::save()
{
    const std::int16_t saved = saveMotorFile();
    // -1 means nothing was written or the user cancelled, and then the flags and the list stay as
    // they were.
    if (saved == -1)
        return;
    // A write (0) marks a motor as chosen, while keeping the original (1) leaves motorChosen_ as
    // it was.
    motorChosen_ = motorChosen_ || saved == 0;
    dataChanged_ = false;
    selectedName_ = nameText_;
    // The list is rebuilt and the saved name reselected, so a new file shows as its own entry.
    selectCurrentMotor();
}

bool MotorEditor::ok()
{
    // updateInfo_ is set before the save, so it stays true even when the save fails and false is
    // returned.
    updateInfo_ = true;
    if (dataChanged_) {
        const std::int16_t saved = saveMotorFile();
        if (saved == -1)
            return false;
        motorChosen_ = motorChosen_ || saved == 0;
    }
    dataChanged_ = false;
    return true;
}

void MotorEditor::cancel()
{
    updateInfo_ = false;
}

void MotorEditor::deleteMotor()
{
    const QString name = nameText_;
    if (name == kCustomMotor || name.isEmpty()) {
        prompts_.tell(QString(), kBlankName);
        focus(EditorFocus::Name);
    } else {
        // The kinds are the same as for saving: kind 0 is refused, kind 1 is deleted after a Yes,
        // and any other kind shows the custom entry without deleting anything.
        const std::int16_t kind = GetMotorFileKind(library_, name);
        if (kind == 0) {
            prompts_.tell(QString(), kMakerMotor);
        } else if (kind == 1) {
            const PromptAnswer a = prompts_.ask(
                QString(),
                QStringLiteral(
                    "WARNING! You are about to delete an existing motor file. Click Yes to proceed, No to abort."),
                PromptIcon::None, PromptButtons::YesNo);
            if (a == PromptAnswer::Yes
                && DeleteUserMotorFile(library_[static_cast<size_t>(FindMotorFile(library_, name))], prompts_))
                showEntry(static_cast<int>(list_.size()) - 1);
        } else {
            showEntry(static_cast<int>(list_.size()) - 1);
        }
    }
    dataChanged_ = false;
    // Reselection uses the name now shown, which is the custom entry after a delete, and rereads
    // the library so a deleted file disappears.
    selectedName_ = nameText_;
    selectCurrentMotor();
}

bool MotorEditor::advanced()
{
    static const struct {
        const char* text;
        EditorFocus focus;
    } refusals[] = {
        {"Rotor inertia should be a non zero value", EditorFocus::MInertia},
        {"Motor tooth count should be a non zero value", EditorFocus::ToothCnt},
        {"Operating current should be a non zero value", EditorFocus::OPCurrent},
        {"Specified Torque should be a non zero value", EditorFocus::Kt},
        {"Specified current should be a non zero value", EditorFocus::IGEN},
    };
    // validateValues returns 1 to 5 in the same order as refusals, so refusals[v - 1] names the
    // first unset field.
    const int v = validateValues();
    if (v == 0)
        return true;
    prompts_.tell(QString(), QString::fromLatin1(refusals[v - 1].text));
    focus(refusals[v - 1].focus);
    return false;
}

bool MotorEditor::queryClose()
{
    if (!dataChanged_)
        return true;
    const PromptAnswer a =
        prompts_.ask(QString(), QStringLiteral("Save the change(s)?"), PromptIcon::None, PromptButtons::YesNo);
    // No closes without saving, and Yes closes only when the save did not return -1, so a refused
    // or cancelled save keeps the editor open.
    return a != PromptAnswer::Yes || saveMotorFile() != -1;
}

QString MotorEditor::chosenName() const
{
    // For the custom entry this gives the first list entry: the first library motor, or the custom
    // entry itself when the library is empty.
    return nameText_ == kCustomMotor ? list_.value(0) : nameText_;
}

QString MotorEditor::definedName() const
{
    // The custom entry has no defined name, so this gives an empty string for it.
    return nameText_ == kCustomMotor ? QString() : nameText_;
}

}  // namespace kel

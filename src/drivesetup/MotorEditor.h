#pragma once
// The motor editor's rules (the window is MotorEditorDialog): the library list with "Custom"
// last, the shown motor's six values and nine further texts, which motors may be edited, the
// checks of the typed values, and the decisions of Save, OK, Cancel, Delete and closing.
//
// The window shows what the editor holds and passes each user action in; the editor asks the user
// through Prompts and says where the focus goes through onFocus.
//
//   MotorEditor editor(state.drive.setup, prompts, ProgramFolder());
//   editor.open();
//   ... editor.chooseEntry(3); editor.fieldEdited(MotorField::Kt, "1.2"); ...
//   if (editor.ok()) close();                 // OK; then queryClose() as for every closing
//   QString chosen = editor.chosenName();     // what an opener that takes a name takes
#include "MotorFile.h"
#include "MotorLibrary.h"

#include "DriveSetup.h"
#include "Prompts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace kel {

inline const QString kCustomMotor = QStringLiteral("Custom");

enum class MotorField { Kt, OPCurrent, SatCurrent, IGEN, MInertia, ToothCnt };
// Where the editor puts the focus: the name list or one of the fields.
enum class EditorFocus { Name, Kt, OPCurrent, SatCurrent, IGEN, MInertia, ToothCnt };

// What the window's units converter is opened with.
struct ConverterRequest {
    QString table;
    double value = 0;
};

class MotorEditor {
public:
    MotorEditor(DriveSetup& setup, Prompts& prompts, QString programFolder);

    // Opening: the library walk and the project's motor (MotorName; "Custom" when it is empty).
    void open();

    // --- what the window shows ---
    const QStringList& list() const { return list_; }  // the library's names, then "Custom"
    int listIndex() const { return listIndex_; }       // the selected entry; -1 none
    const QString& nameText() const { return nameText_; }
    const MotorTexts& texts() const { return texts_; }
    const QString& fieldText(MotorField field) const;
    const MotorLibraryIndex& library() const { return library_; }
    const DriveSetup& setup() const { return setup_; }

    // The flags the advanced editor reads and sets.
    bool dataChanged() const { return dataChanged_; }
    void setDataChanged() { dataChanged_ = true; }
    bool editEnabled() const { return editEnabled_; }
    // The test-speed source code of the motor shown (as RecTestSpeeds element 3): the project's
    // when the editor opens, then the shown file's or the Custom defaults' 0. The project keeps its
    // own.
    double testSpeedCode() const { return testSpeedCode_; }
    // Whether the window was closed with OK.
    bool updateInfo() const { return updateInfo_; }
    // The nine texts that the advanced editor hands back on its OK.
    void storeAdvancedTexts(const MotorTexts& texts);

    std::function<void(EditorFocus)> onFocus;

    // --- the user's actions ---
    void chooseEntry(int position);
    // The user typed into the name list.
    void nameTyped() { nameTyped_ = true; }
    // Takes a name as the user's: a new motor, or the entry of that name. False when the name is
    // refused (the focus goes back).
    bool confirmName(const QString& text);
    // Enter in the name, or leaving it: confirmName, but only after the user typed into it since
    // the name was last shown or confirmed; an untouched name is no motor of the user's.
    bool leaveName(const QString& text);
    // Leaving the name as it was when the user entered it: only the refusals of confirmName, and
    // only after typing; the motor shown and the values typed stay as they are.
    bool checkName(const QString& text);

    // Whether a field may hold the text an edit would leave: its own keys are never in it, and it
    // is empty, "." or a number. An edit it refuses leaves the text as it was before.
    static bool FieldAccepts(MotorField field, const QString& text);
    // The user changed a field to a text FieldAccepts took.
    void fieldEdited(MotorField field, const QString& text);
    // Enter in, or leaving, these fields. False when the value was refused. The operating current
    // resets the saturation current only when the user edited it (`edited`); its range check
    // runs either way.
    bool operatingCurrentRule(bool edited = true);
    void saturationCurrentRule();
    bool toothCountRule();

    // The units converter of the inertia and torque labels, and the value it gave back.
    static ConverterRequest ConverterFor(MotorField field, const MotorTexts& texts);
    void converterDone(MotorField field, double value);

    // 1 to 5: the first of inertia, tooth count, operating current, torque and rated current
    // that is "0" or empty; 0 when none is.
    int validateValues() const;
    // -1: the user stays, nothing written; 1: nothing written; 0: done.
    std::int16_t saveMotorFile();

    void save();
    // True when the window closes.
    bool ok();
    void cancel();
    void deleteMotor();
    // True when the advanced editor may open.
    bool advanced();
    // Every closing (OK, Cancel, the close box): true when it may go on.
    bool queryClose();

    // The name an opener that takes one takes after OK: the name, or the first entry for "Custom".
    QString chosenName() const;
    // The name the drive axis window takes after OK: the name shown; empty for "Custom", which
    // defines no motor, so the project keeps its own there.
    QString definedName() const;
    // Whether the user chose a motor (an entry, a typed name confirmed) or saved one: only then
    // has an opener a motor file to read again.
    bool motorChosen() const { return motorChosen_; }

private:
    QString& text(MotorField field);
    void setByRule(MotorField field, const QString& text);
    void focus(EditorFocus where) const;
    void selectCurrentMotor();
    bool showEntry(int position);
    bool refuseName(const QString& text);
    void setCustomMotorDefaults();
    void loadEditorFromProject();
    void enableMotorEditing(bool enable) { editEnabled_ = enable; }
    bool isCustomEntry(int position) const { return position == list_.size() - 1; }

    DriveSetup& setup_;
    Prompts& prompts_;
    QString programFolder_;
    MotorLibraryIndex library_;
    QStringList list_;
    int listIndex_ = -1;
    QString nameText_;
    QString selectedName_;
    MotorTexts texts_;
    bool dataChanged_ = false;
    bool editEnabled_ = false;
    bool updateInfo_ = false;
    bool nameTyped_ = false;
    double testSpeedCode_ = 0;
    bool motorChosen_ = false;
};

}  // namespace kel

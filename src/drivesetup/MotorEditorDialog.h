#pragma once
// The motor editor "Motor Editor" (frmConfigMotor), modal. Its rules are MotorEditor; the
// advanced values open in AdvancedMotorEditorDialog and the unit labels in UnitsConverterDialog.
//
//   MotorEditorDialog dialog(state.drive.setup, state.prompts(), ProgramFolder(), this);
//   dialog.exec();
//   if (dialog.editor().updateInfo()) setup.MotorName = dialog.editor().chosenName();  // openers that take it
#include "MotorEditor.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kel {

class MotorEditorDialog : public QDialog {
    Q_OBJECT

public:
    MotorEditorDialog(DriveSetup& setup, Prompts& prompts, const QString& programFolder, QWidget* parent = nullptr);

    MotorEditor& editor() { return editor_; }

    // Escape and the close box act as Cancel, after the question about unsaved changes.
    void reject() override;

private:
    void build();
    void refresh();
    void action(int member);
    void tryClose(int result);
    void focusOn(EditorFocus where);
    void convert(MotorField field);
    QLineEdit* field(MotorField f) const { return fields_[static_cast<size_t>(f)]; }
    // A hook of leaving a field, which closing the window does not run.
    std::function<void()> whileOpen(std::function<void()> hook);

    MotorEditor editor_;
    Prompts& prompts_;
    QString programFolder_;
    QComboBox* cboMotorName_ = nullptr;
    std::array<QLineEdit*, 6> fields_{};
    std::array<QPushButton*, 6> cmdAction_{};
    bool closing_ = false;
};

}  // namespace kel

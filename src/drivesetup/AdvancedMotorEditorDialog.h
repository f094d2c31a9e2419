#pragma once
// The advanced motor editor "Motor Editor - Advanced" (frmAdvConfigMotor), modal over the motor
// editor. Its rules are AdvancedMotorEditor.
#include "AdvancedMotorEditor.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace kel {

class AdvancedMotorEditorDialog : public QDialog {
    Q_OBJECT

public:
    AdvancedMotorEditorDialog(MotorEditor& editor, Prompts& prompts, QWidget* parent = nullptr);

    // Escape and the close box act as Cancel.
    void reject() override;

private:
    void refresh();
    QLineEdit* field(AdvancedField f) const { return fields_[static_cast<size_t>(f)]; }

    AdvancedMotorEditor advanced_;
    std::array<QLineEdit*, kAdvancedFieldCount> fields_{};
    std::array<QLabel*, 3> lblTSpeed_{};
    QLabel* lblDynGain_ = nullptr;
    QLabel* lblDynFF_ = nullptr;
    QLabel* lblDampingGain1_ = nullptr;
    bool closing_ = false;
};

}  // namespace kel

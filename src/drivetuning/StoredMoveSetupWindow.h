#pragma once
// frmMoveSetup, "Stored Move Setup": the seven stored moves of a Travix - Orvane project and the
// move-select scan time, on a StoredMoveEditor. A child window of the main window, registered as
// the program window (the flag it shares with the program editor).
//
// A command of the main window takes the focused field first, as leaving it would (OK does the
// same through writeBack()); after a retrieve the main window calls reload().
#include "MdiChildWindow.h"
#include "StoredMoveEditor.h"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kel {

class StoredMoveSetupWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    // Load: shows the project's moves and marks the project modified.
    explicit StoredMoveSetupWindow(AppState& state, QWidget* parent = nullptr);
    ~StoredMoveSetupWindow() override;

    WindowKind windowKind() const override { return WindowKind::Program; }
    void writeBack() override;
    void reload() override;

    // Takes all rows into the project (the project report calls it before printing the moves).
    void UpdateMoveProfile();
    void cmdOK_Click();
    void cmdCancel_Click();

    StoredMoveEditor& editor() { return editor_; }

protected:
    void cancelWindow() override { cmdCancel_Click(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldRef {
        MoveField field;
        int row;
    };
    QLineEdit* makeField(const QString& name, MoveField field, int row);
    void leave(const FieldRef& ref);
    void render();
    void pull();
    void showUnitCaptions();

    AppState& state_;
    StoredMoveEditor editor_;
    std::array<QLineEdit*, kStoredMoveCount> accel_{}, decel_{}, velocity_{}, position_{};
    std::array<QRadioButton*, kStoredMoveCount> inc_{}, abs_{}, home_{};
    QLineEdit* scan_ = nullptr;
    QLabel* accelUnits_[2] = {};
    QLabel* velocityUnits_ = nullptr;
    QLabel* distanceUnits_ = nullptr;
    bool validating_ = false;
    bool closing_ = false;  // the focus leaving a field as the window closes takes nothing
};

}  // namespace kel

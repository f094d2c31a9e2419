#pragma once
// frmIOStepper, " I / O Setup": the function and active level of the drive's four discrete inputs
// and its output, on a DriveIoSetup working copy. A child window of the main window, in the window
// registry as the I/O setup window from its show until it closes; an instance that is never shown
// (to read its lists) leaves the registry alone.
#include "AppState.h"
#include "DriveIoSetup.h"
#include "MdiChildWindow.h"

#include <array>

class QComboBox;
class QPushButton;

namespace kel {

class DriveIoSetupWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    explicit DriveIoSetupWindow(AppState& state, QWidget* parent = nullptr);
    ~DriveIoSetupWindow() override;

    WindowKind windowKind() const override { return WindowKind::IO; }
    void writeBack() override { Read_IO_Form(); }
    void reload() override { LoadIOForm(); }

    // The drive setup's values shown again; edits not yet read back are dropped.
    void LoadIOForm();
    // The window into the drive setup; true when a value changed. The window stays as it is.
    bool Read_IO_Form();

    void cmdDInput_Click(int index);
    void cmdDOutput_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QComboBox& inputList(int index) const { return *inputs_[static_cast<std::size_t>(index)]; }
    QComboBox& outputList() const { return *output_; }
    QPushButton& inputButton(int index) const { return *inputButtons_[static_cast<std::size_t>(index)]; }
    QPushButton& outputButton() const { return *outputButton_; }

protected:
    void cancelWindow() override { cmdCancel_Click(); }

private:
    void showPolarity();

    AppState& state_;
    DriveIoSetup io_;
    std::array<QComboBox*, kDriveInputCount> inputs_{};
    std::array<QPushButton*, kDriveInputCount> inputButtons_{};
    QComboBox* output_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QComboBox* analog_ = nullptr;
};

}  // namespace kel

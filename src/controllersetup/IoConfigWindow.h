#pragma once
// fmIO_Config, "I/O Configuration": the functions of the discrete inputs and outputs, the type
// and function of each opto point and the output states, on an IoView (its logic in IoSetup).
// A child window of the main window; open from construction until it closes, in the window
// registry as the I/O setup window.
#include "IoSetup.h"
#include "MdiChildWindow.h"

#include <array>

class QComboBox;
class QPushButton;
class QTabWidget;

namespace kel {

class TabWidgetPages;

class IoConfigWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    // Load: the first tab, the project marked modified, the records shown.
    explicit IoConfigWindow(AppState& state, QWidget* parent = nullptr);
    ~IoConfigWindow() override;

    WindowKind windowKind() const override { return WindowKind::IO; }
    void writeBack() override { IO_OK(); }
    void reload() override { IO_Load(); }

    void IO_Load();
    // Writes the window back; it stays open.
    void IO_OK();
    void IO_OKButton_Click();
    void IO_CancelButton_Click();
    void cmdOEP_Click(int index);
    void cmdOEF_Click(int index);
    void cmdOES_Click(int index);
    void Opto_Click(int point);

    const IoView& view() const { return view_; }
    QTabWidget& tabs() const { return *tabIO_; }

protected:
    void cancelWindow() override { IO_CancelButton_Click(); }

private:
    void pull();
    void render();

    AppState& state_;
    IoView view_;
    QTabWidget* tabIO_ = nullptr;
    TabWidgetPages* pages_ = nullptr;
    std::array<QComboBox*, 16> indata_{};
    std::array<QComboBox*, 16> out_{};
    std::array<QComboBox*, 8> optoIn_{};
    std::array<QComboBox*, 8> optoOut_{};
    std::array<QPushButton*, 8> opto_{};
    std::array<QPushButton*, 16> oep_{};
    std::array<QPushButton*, 16> oef_{};
    std::array<QPushButton*, 16> oes_{};
};

}  // namespace kel

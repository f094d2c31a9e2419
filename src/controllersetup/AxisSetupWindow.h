#pragma once
// fmAxis, "Axis Setup": the per-axis setup parameters of a command-language controller project on
// seven tabs, edited in a working copy that OK (or a save or download) writes back. The state and
// every handler are in AxisSetup; the window builds the controls from field tables, shows the
// logic's state in them and passes the user's choices on. One instance for the whole program, in
// the window registry as the axis setup window from construction until it closes.
#include "AxisSetup.h"
#include "FieldDescriptor.h"
#include "MdiChildWindow.h"

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QScrollBar;
class QTabWidget;

namespace kel {

class FieldBinder;
class TabWidgetPages;

class AxisSetupWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    // Load: the project marked modified, then LoadAxisSetup. `selectController` shows the modal
    // controller selection for a type none of the nine.
    AxisSetupWindow(AppState& state, std::function<void()> selectController, QWidget* parent = nullptr);
    ~AxisSetupWindow() override;

    WindowKind windowKind() const override { return WindowKind::Axis; }
    void writeBack() override { ReadAndSave(); }
    void reload() override;

    void LoadAxisSetup();
    void ReadAndSave();
    void AxisMnuOK_Click();
    void AxisMnuCancel_Click();

    AxisSetup& logic() { return axis_; }
    QTabWidget& tabs() const { return *tabs_; }

protected:
    void cancelWindow() override { AxisMnuCancel_Click(); }

private:
    FieldBinder& section(std::vector<FieldDescriptor> table, QGridLayout& grid, int row = 0, int column = 0);
    QWidget* buildMotorTab();
    QWidget* buildEncoderTab();
    QWidget* buildMechanicsTab();
    QWidget* buildJogTab();
    QWidget* buildLimitsTab();
    QWidget* buildTuningTab();
    QWidget* buildClampingTab();
    void connectHandlers();
    void refusals();
    // The user's edits into the logic's state, and the logic's state onto the controls.
    void pull();
    bool collectAll();
    void render();
    // A user's action: the controls read, the handler run, the controls shown again.
    void act(const std::function<void()>& handler);
    void followCurrentField();
    void homeOffsetEdited();

    AxisSetup axis_;
    std::vector<std::unique_ptr<FieldBinder>> binders_;
    QTabWidget* tabs_ = nullptr;
    TabWidgetPages* pages_ = nullptr;
    QLabel* labelName_ = nullptr;
    QButtonGroup* axisButtons_ = nullptr;
    QScrollBar* sbMotorCurrent_ = nullptr;
    QScrollBar* sbAntiRes_ = nullptr;
    QLabel* imgMotor_ = nullptr;
    QLabel* imgMechanics_ = nullptr;
    QLabel* currentNote_ = nullptr;
    std::vector<QLabel*> micrometreLabels_;
    bool rendering_ = false;
};

}  // namespace kel

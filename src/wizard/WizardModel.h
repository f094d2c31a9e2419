#pragma once
// The whole wizard without widgets: the flow and the page models it asks. The window holds one
// and mirrors it after every user action; tests drive it directly.
#include "ControllerPageModel.h"
#include "WizardFlow.h"

#include <functional>

namespace kel {

class WizardModel : public WizardPages {
public:
    explicit WizardModel(AppState& state, const MechCatalogue& catalogue = MechCatalogue::shipped());

    WizardFlow flow;
    ControllerPageModel controller;

    void readControls() override;
    void loadControls() override;
    void addSummaryLines() override;
    bool linearMotorSelected() const override { return controller.optLMotor; }
    void showStatusBar(std::int16_t family, const QString& typePanel) override
    {
        if (statusBar)
            statusBar(family == kFamilyTravix, typePanel);
    }
    // The main window's status bar (panels for a drive, with the type's text).
    std::function<void(bool, const QString&)> statusBar;
    void selectMainMotorSeries() override { controller.chooseServoOption(ControllerPageModel::MainMotor); }
};

}  // namespace kel

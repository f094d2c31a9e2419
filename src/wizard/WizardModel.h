#pragma once
// The whole wizard without widgets: the flow and the page models it asks. The window holds one
// and mirrors it after every user action; tests drive it directly.
#include "ControllerPageModel.h"
#include "TravixMechanicsPage.h"
#include "TravixMotorPage.h"
#include "TravixResolutionPage.h"
#include "WizardFlow.h"

#include <functional>

namespace kel {

class WizardModel : public WizardPages {
public:
    explicit WizardModel(AppState& state, const MechCatalogue& catalogue = MechCatalogue::shipped());

    WizardFlow flow;
    ControllerPageModel controller;
    TravixMotorPage travixMotor;
    TravixMechanicsPage travixMechanics;
    TravixResolutionPage travixResolution;
    TravixIoPage travixIo;

    void readControls() override;
    void loadControls() override;
    void addSummaryLines() override;
    bool linearMotorSelected() const override { return controller.optLMotor; }
    void loadTravixMotorList() override { travixMotor.LoadMotorList(); }
    bool leaveMotorPage() override;
    void leaveMechanicsPage() override { travixMechanics.leave(); }
    void takeMechanicsLoad() override { travixMechanics.takeLoad(); }
    void leaveResolutionPage() override { travixIo.LoadWIODefinitions(); }
    void takeResolution() override { travixResolution.leave(); }
    void workOutInertia() override;
    // The texts of the Travix pages that the summary shows.
    TravixSummaryTexts travixSummaryTexts() const;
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

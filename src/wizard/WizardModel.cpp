#include "WizardModel.h"

#include "NumberPattern.h"
#include "NumberText.h"

namespace kel {

WizardModel::WizardModel(AppState& state, const MechCatalogue& catalogue)
    : flow(state, *this), controller(flow, catalogue), travixMotor(flow), travixMechanics(flow), travixResolution(flow),
      travixIo(flow)
{
}

void WizardModel::readControls()
{
    if (flow.kind() != WizardKind::Travix)
        controller.readControls();
}

void WizardModel::loadControls()
{
    controller.loadControls();
}

void WizardModel::addSummaryLines()
{
    if (flow.kind() == WizardKind::Travix)
        ReadServoSetup(flow, travixSummaryTexts());
    else
        readControls();
}

bool WizardModel::leaveMotorPage()
{
    if (!travixMotor.leave())
        return false;
    travixMechanics.ReselectMechSystem();
    // The command-type list holds one entry; a stored type past it shows that entry.
    travixResolution.cboWCmdType_Click(0);
    travixResolution.text = FormatPattern(flow.state().drive.setup.StepResolution, QStringLiteral("##,##0"));
    return true;
}

void WizardModel::workOutInertia()
{
    if (flow.kind() != WizardKind::Travix)
        return;
    // The system inertia the mechanics page shows since the motor page was left: after another
    // motor, the motor-only system's is that motor's, also when Accept is pressed before Next.
    if (flow.MotorFileRead)
        flow.state().drive.setup.MechSystemInertia = Val(travixMechanics.view().inertiaText);
    WorkOutServoInertia(flow, travixSummaryTexts());
}

TravixSummaryTexts WizardModel::travixSummaryTexts() const
{
    TravixSummaryTexts t;
    t.motorText = travixMotor.listText;
    const TravixMechanicsView& m = travixMechanics.view();
    t.loadUnitLabel = m.loadUnit;
    t.systemName = travixMechanics.systemName();
    t.addition = travixMechanics.dMechAddition;
    t.multiplication = travixMechanics.dMechMultiplication;
    t.moveUnitText = TravixMechanicsPage::MoveUnitNames().value(m.moveUnit);
    t.resolutionLabel = travixResolution.label;
    t.resolutionText = travixResolution.text;
    for (std::size_t n = 0; n < 4; ++n) {
        t.inputTexts[n] = TravixIoPage::InputItems(static_cast<int>(n)).value(travixIo.inputSelected[n]);
        t.inputCaptions[n] = TravixIoPage::Caption(travixIo.inputHigh[n]);
    }
    t.outputText = TravixIoPage::OutputItems().value(travixIo.outputSelected);
    t.outputCaption = TravixIoPage::Caption(travixIo.outputHigh);
    return t;
}

}  // namespace kel

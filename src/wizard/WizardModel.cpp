#include "WizardModel.h"

namespace kel {

WizardModel::WizardModel(AppState& state, const MechCatalogue& catalogue)
    : flow(state, *this), controller(flow, catalogue)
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
    readControls();
}

}  // namespace kel

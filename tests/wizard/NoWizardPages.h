#pragma once
// The wizard's flow without its pages: no controls to read or fill, no summary.
#include "WizardFlow.h"

namespace kel::test {

struct NoPages : WizardPages {
    void readControls() override {}
    void loadControls() override {}
    void addSummaryLines() override {}
    bool linearMotorSelected() const override { return false; }
};

}  // namespace kel::test

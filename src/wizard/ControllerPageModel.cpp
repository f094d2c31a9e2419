#include "ControllerPageModel.h"

#include "LookupTables.h"
#include "NumberText.h"
#include "ProjectModel.h"

#include <algorithm>

namespace kel {

ControllerPageModel::ControllerPageModel(WizardFlow& flow, const MechCatalogue& catalogue)
    : flow_(flow), catalogue_(catalogue)
{
}

void ControllerPageModel::InsCmd(const QString& value, int index, int axis)
{
    SetAxisValue(value, index, axis, flow_.WizardSetupTable);
}

QString ControllerPageModel::item(int index) const
{
    return GetAxisValue(index, flow_.WizardSetupTable, flow_.CurrentAxis);
}

std::int16_t ControllerPageModel::itemInt(int index) const { return RoundToInt16(Val(item(index))); }

void ControllerPageModel::optEM_Click(int index) { encoderFieldsEnabled = index != 0; }

void ControllerPageModel::chooseEncoderMode(int index)
{
    encoderMode = index;
    optEM_Click(index);
}

void ControllerPageModel::cboDU_Click()
{
    const int v = cboVU.selected;
    FillVelocityUnits(cboVU, linearFlag(), cboDU.text());
    SelectListIndexChecked(cboVU, v);
    const int a = GetAccelerationUnitCode(cboAU);
    FillAccelerationUnits(cboAU, linearFlag(), cboDU.text());
    SelectAccelerationUnit(cboAU, a);
}

void ControllerPageModel::chooseDistanceUnit(int position)
{
    cboDU.selectChecked(position);
    cboDU_Click();
}

void ControllerPageModel::lstMech_Click()
{
    const int unit = mech.choose(catalogue_);
    if (!mApplyUnitDefaults)
        return;
    FillDistanceUnits(cboDU, 0);
    SelectDistanceUnit(cboDU, unit);
    cboDU_Click();
    FillVelocityUnits(cboVU, 0, cboDU.text());
    SelectListIndexChecked(cboVU, 0);
}

void ControllerPageModel::chooseMechanics(int position)
{
    mech.lstMech.selectChecked(position);
    lstMech_Click();
}

void ControllerPageModel::loadControls()
{
    // The motor pages come first and the drive type presets the polarity; the stored values win.
    optELHigh = item(wrec::EL) == QLatin1String("1");
    optFLHigh = item(wrec::FL) == QLatin1String("1");

    const std::int16_t m = itemInt(rec::EM);
    encoderMode = m >= 0 && m <= 4 ? m : -1;
    encoderFieldsEnabled = m != 0;

    const int linear = itemInt(rec::MT) < 0 ? 1 : 0;
    const auto field = [](const QString& text) {
        return QString::number(std::clamp<std::int32_t>(RoundToInt32(Val(text)), 0, kEncoderFieldMax));
    };
    txtER = field(item(wrec::ER));
    txtFE = field(item(rec::FE));

    FillDistanceUnits(cboDU, linear);
    SelectDistanceUnit(cboDU, itemInt(rec::DU));
    cboDU_Click();
    FillVelocityUnits(cboVU, linear, cboDU.text());
    SelectListIndexChecked(cboVU, itemInt(rec::VU));
    FillAccelerationUnits(cboAU, linear, cboDU.text());
    SelectAccelerationUnit(cboAU, itemInt(rec::AU));

    mApplyUnitDefaults = false;
    mech.fill(catalogue_);
    chooseMechanics(itemInt(wrec::WG));
    mApplyUnitDefaults = true;
    mech.selectPart(itemInt(wrec::WP));
}

void ControllerPageModel::readEncoder()
{
    const int m = encoderMode >= 0 && encoderMode <= 3 ? encoderMode : 4;
    InsCmd(QString::number(m), rec::EM, flow_.CurrentAxis);
    if (m == 4)
        flow_.addFinish1(QStringLiteral("Position Maintenance"));
    flow_.addFinish1(QStringLiteral("Encoder Mode: ") + GetTables().EncoderModeNames[static_cast<std::size_t>(m)]);
    if (m > 0) {
        flow_.addFinish1(QStringLiteral("Encoder Res: ") + txtER);
        flow_.addFinish1(QStringLiteral("Following Error: ") + txtFE);
    }
    InsCmd(txtER, wrec::ER, flow_.CurrentAxis);
    InsCmd(txtFE, rec::FE, flow_.CurrentAxis);
}

void ControllerPageModel::readUnits()
{
    const int axis = flow_.CurrentAxis;
    InsCmd(QString::number(GetDistanceUnitIndex(cboDU.text())), rec::DU, axis);
    InsCmd(QString::number(cboVU.selected), rec::VU, axis);
    const int au = GetAccelerationUnitCode(cboAU);
    InsCmd(QString::number(au), rec::AU, axis);
    if (au != 2)
        InsCmd(QStringLiteral("999999.000"), wrec::AM, axis);
    flow_.addFinish1(QStringLiteral("Distance Units: ") + cboDU.text());
    flow_.addFinish1(QStringLiteral("Velocity Units: ") + cboVU.text());
    flow_.addFinish1(QStringLiteral("Acceleration Units: ") + cboAU.text());
}

void ControllerPageModel::readMechanics()
{
    const int axis = flow_.CurrentAxis;
    flow_.addFinish1(QStringLiteral("Mechanics: ") + mech.mechTitle + QStringLiteral(", ") + mech.partText);
    const GearRatio r = CalcGearRatio(catalogue_, mech.partText, cboDU.text());
    flow_.addFinish1(QStringLiteral("Distance Ratio: ") + r.text());
    InsCmd(r.text(), rec::GR, axis);
    InsCmd(QString::number(mech.lstMech.selected), wrec::WG, axis);
    InsCmd(QString::number(mech.cboMechPN.selected), wrec::WP, axis);
}

void ControllerPageModel::readPolarity()
{
    const int axis = flow_.CurrentAxis;
    InsCmd(optELHigh ? QStringLiteral("1") : QStringLiteral("0"), wrec::EL, axis);
    flow_.addFinish1(optELHigh ? QStringLiteral("Enable Polarity: High") : QStringLiteral("Enable Polarity: Low"));
    InsCmd(optFLHigh ? QStringLiteral("1") : QStringLiteral("0"), wrec::FL, axis);
    flow_.addFinish1(optFLHigh ? QStringLiteral("Fault Level: High") : QStringLiteral("Fault Level: Low"));
}

void ControllerPageModel::readControls()
{
    const int option = flow_.selectedOption();
    if (option >= 1 && option <= 8)
        SetAxisValue(QString::number(option), wrec::WC, 0, flow_.WizardSetupTable);
    const int axis = flow_.CurrentAxis;
    switch (flow_.kind()) {
    case WizardKind::V5140:
    case WizardKind::V5150:
        flow_.addFinish1(QStringLiteral("Drive Resolution: 25000"));
        break;
    case WizardKind::K140:
    case WizardKind::K150:
        readPolarity();
        break;
    case WizardKind::Q3140:
    case WizardKind::Q3150:
        if (optLMotor) {
            readUnits();
            InsCmd(QStringLiteral("5000"), wrec::MV, axis);
        } else {
            readEncoder();
            readUnits();
            readMechanics();
            InsCmd(optAltMotor ? QStringLiteral("50") : QStringLiteral("100"), wrec::MV, axis);
        }
        return;
    case WizardKind::Calyra:
        break;
    case WizardKind::Travix:
        return;
    }
    readEncoder();
    readUnits();
    readMechanics();
}

}  // namespace kel

/*
 * Holds the wizard's controller page as plain state: choice lists, flags, text fields and picture
 * numbers. loadControls reads the current axis of flow_.WizardSetupTable into these fields. The
 * click handlers keep dependent lists in step: distance unit then velocity and acceleration units,
 * servo option then motors and resolutions, and drive type then polarity. readControls writes the
 * choices back to the table and adds summary lines through addFinish1 and addFinish2.
 */
#include "ControllerPageModel.h"

#include "LookupTables.h"
#include "ControllerDefaults.h"
#include "MotorCodes.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "ProjectModel.h"

#include <algorithm>

namespace kel {

namespace {

// One entry per drive type, in list order. picture is the image shown, and enableHigh and
// faultHigh preset the polarity as 1 high or 0 low.
struct DriveTypeEntry {
    const char* name;
    int picture;
    int enableHigh;  // -1: the user chooses
    int faultHigh;
};
constexpr DriveTypeEntry kDriveTypes[] = {
    {"Pellan", 104, 1, 1}, {"V5100", 107, 1, 0},  {"V5200", 107, 1, 0},  {"Q3100", 106, 1, 0},
    {"Q2100", 105, 1, 0},  {"Travix", 126, 1, 1}, {"Other", 50, -1, -1},
};

// A Calyra motor row: its current, its anti-resonance value and whether its inductance is high.
// readCalyra looks rows up by name.
struct CalyraMotor {
    const char* name;
    double current;
    int antiRes;
    bool high;
};
// Our own model names; the values are the drives' catalogue.
const CalyraMotor kCalyraMotors[] = {
    {"CM17-24T", 1.5, 30, true},  {"CM23-40T", 2.9, 23, true},  {"CM23-55T", 3.3, 20, true},
    {"CM34-80T", 5.7, 17, true},  {"CM17-24V", 1.0, 30, false}, {"CM17-32T", 1.2, 30, true},
    {"CM17-32V", 2.3, 27, false}, {"CM23-22T", 1.5, 28, true},  {"CM23-22V", 3.0, 24, false},
    {"CM23-31T", 1.7, 25, true},  {"CM23-31V", 3.4, 22, false}, {"CM23-43T", 2.8, 22, true},
    {"CM23-43V", 5.6, 18, false}, {"CM34-45T", 3.5, 21, true},  {"CM34-45V", 7.0, 17, false},
    {"CM34-62T", 3.9, 16, false}, {"CM34-62V", 7.9, 12, false}, {"CM17-40T", 1.3, 30, true},
    {"CM17-48T", 2.0, 29, true},  {"CM23-56T", 2.9, 23, true},  {"CM23-76T", 3.3, 20, true},
    {"CM34-96T", 4.0, 18, true},  {"CM34-114T", 5.7, 17, true}, {"CM34-114V", 6.6, 17, false},
    {"CM42-150T", 6.4, 13, true},
};
// The rows of kCalyraMotors offered for Calyra23, in this order, so list position 1 there is row
// 4.
constexpr int kCalyra23Rows[] = {0, 4, 5, 6, 7, 8, 9, 10, 17, 18};
// Searched instead of kCalyraMotors when the controller type is Calyra240V.
const CalyraMotor kCalyra240Motors[] = {
    {"CH17-24T", 0.77, 29, true}, {"CH23-40T", 1.5, 27, true},  {"CH23-55T", 1.6, 24, true},
    {"CH34-80T", 2.8, 21, true},  {"CH17-32T", 1.2, 30, true},  {"CH23-22T", 1.5, 28, true},
    {"CH23-31T", 1.7, 25, true},  {"CH23-43T", 2.8, 22, true},  {"CH34-45T", 3.5, 21, true},
    {"CH34-62V", 3.9, 16, false}, {"CH17-40T", 0.7, 30, true},  {"CH17-48T", 1.0, 29, true},
    {"CH23-56T", 1.5, 27, true},  {"CH23-76T", 1.6, 24, true},  {"CH34-96T", 2.0, 22, true},
    {"CH34-114T", 2.8, 21, true}, {"CH34-130T", 3.3, 18, true}, {"CH42-150T", 3.2, 17, true},
};

}  // namespace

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

std::int16_t ControllerPageModel::itemInt(int index) const
{
    return RoundToInt16(Val(item(index)));
}

void ControllerPageModel::optEM_Click(int index)
{
    // The encoder fields are editable in every mode except 0.
    encoderFieldsEnabled = index != 0;
}

void ControllerPageModel::chooseEncoderMode(int index)
{
    encoderMode = index;
    optEM_Click(index);
}

void ControllerPageModel::cboDU_Click()
{
    // The velocity and acceleration lists are refilled for the new distance unit while keeping the
    // earlier choices. Velocity is kept by list position and acceleration by the unit code read
    // from the old list.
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
    // mech.choose returns the chosen mechanic's distance unit. While loadControls restores stored
    // values, mApplyUnitDefaults is false and the units stay as loaded.
    const int unit = mech.choose(catalogue_);
    if (!mApplyUnitDefaults)
        return;
    FillDistanceUnits(cboDU, 0);
    SelectDistanceUnit(cboDU, unit);
    // cboDU_Click keeps the old velocity position, but the velocity list is then refilled
    // non-linear and set to its first entry. Choosing a mechanic therefore resets the velocity
    // unit.
    cboDU_Click();
    FillVelocityUnits(cboVU, 0, cboDU.text());
    SelectListIndexChecked(cboVU, 0);
}

void ControllerPageModel::chooseMechanics(int position)
{
    mech.lstMech.selectChecked(position);
    lstMech_Click();
}

bool ControllerPageModel::servoType() const
{
    return flow_.kind() == WizardKind::Q3140 || flow_.kind() == WizardKind::Q3150;
}

void ControllerPageModel::cboDriveType_Click()
{
    const int p = cboDriveType.selected;
    // Any position outside 0..5, including a negative one, falls back to Other, whose -1 presets
    // leave the polarity to the user.
    const DriveTypeEntry& e = kDriveTypes[p >= 0 && p < 6 ? p : 6];
    drivePicture = e.picture;
    polarityEnabled = e.enableHigh < 0;
    if (!polarityEnabled) {
        optELHigh = e.enableHigh == 1;
        optFLHigh = e.faultHigh == 1;
    }
}

void ControllerPageModel::chooseDriveType(int position)
{
    // An out-of-range position keeps the old selection, but the click still runs.
    if (position >= 0 && position < cboDriveType.count())
        cboDriveType.selected = position;
    cboDriveType_Click();
}

void ControllerPageModel::fillCboMR()
{
    // Both lists are emptied first, so a kind that is neither K140/K150 nor a servo kind ends with
    // both lists empty.
    cboMR.clear();
    cboServoMR.clear();
    const auto& res = GetTables().ResolutionList;
    const WizardKind k = flow_.kind();
    if (k == WizardKind::K140 || k == WizardKind::K150) {
        for (int i = 0; i <= 11; ++i)
            cboMR.items << res[static_cast<std::size_t>(i)];
    } else if (servoType()) {
        // Linear motors get 4 linear resolutions, Other gets the same 12 as the steppers, and the
        // main and alternate ranges get a single 8000.
        if (servoOption == LinearMotor) {
            for (int i = 0; i < 4; ++i)
                cboServoMR.items << GetTables().LinearResolutionList[static_cast<std::size_t>(i)];
        } else if (servoOption == OtherMotor) {
            for (int i = 0; i <= 11; ++i)
                cboServoMR.items << res[static_cast<std::size_t>(i)];
        } else {
            cboServoMR.items << QStringLiteral("8000");
        }
    }
}

void ControllerPageModel::chooseServoOption(int option)
{
    if (option < MainMotor || option > OtherMotor)
        return;
    servoOption = option;
    optLMotor = option == LinearMotor;
    optAltMotor = option == AltMotor;
    const Tables& t = GetTables();
    cboServoMotor.clear();
    switch (option) {
    case MainMotor:
        for (int i = 0; i <= 28; ++i)
            cboServoMotor.items << t.ServoMotorNames[static_cast<std::size_t>(i)];
        servoPicture = 401;
        break;
    case AltMotor:
        cboServoMotor.items << t.ServoMotorNames[29] << t.ServoMotorNames[30];
        servoPicture = 401;
        break;
    case LinearMotor:
        // Entries 1 and 2 of each group of 8, over 7 groups: g = 0 gives 1 and 2, and g = 6 gives
        // 49 and 50, making 14 names.
        for (int g = 0; g < 7; ++g)
            cboServoMotor.items << t.LinearMotorNames[static_cast<std::size_t>(8 * g + 1)]
                                << t.LinearMotorNames[static_cast<std::size_t>(8 * g + 2)];
        servoPicture = 402;
        break;
    default:
        cboServoMotor.items << QStringLiteral("Other");
        servoPicture = 50;
        break;
    }
    // Built before the first motor is chosen, because cboServoMotor_Click may replace the list
    // with a single value.
    fillCboMR();  // the option's resolution list: as FillCboMR builds it
    cboServoMotor.selectChecked(0);
    cboServoMotor_Click();
    cboServoMR.selectChecked(0);
    // While the wizard loads, the stored units stand. Otherwise the distance list is rebuilt for
    // the option with default unit code 16, 0 or 1, and the other unit lists follow.
    if (flow_.WizardLoading)
        return;
    const int linear = option == LinearMotor ? 1 : 0;
    FillDistanceUnits(cboDU, linear);
    SelectDistanceUnit(cboDU, option == LinearMotor ? 16 : option == OtherMotor ? 0 : 1);
    cboDU_Click();
}

void ControllerPageModel::cboServoMotor_Click()
{
    // The position rule belongs to the main range; the other lists keep their resolutions.
    const int p = cboServoMotor.selected;
    // Other motors and the first main entry get 4000 for both the encoder resolution and the
    // following error.
    if (servoOption == OtherMotor || (servoOption == MainMotor && p == 0)) {
        txtER = txtFE = QStringLiteral("4000");
        return;
    }
    if (servoOption != MainMotor)
        return;
    // Main positions 1 to 5 keep the resolution list, while 6 to 24 and 25 up narrow it to one
    // value. A negative position matches none of these and changes nothing.
    if (p >= 1 && p <= 5) {
        txtER = QStringLiteral("8182");
        txtFE = QStringLiteral("8000");
    } else if (p >= 6 && p <= 24) {
        txtER = txtFE = QStringLiteral("8000");
        cboServoMR.items = QStringList{QStringLiteral("8000")};
        cboServoMR.selected = 0;
    } else if (p >= 25) {
        txtER = txtFE = QStringLiteral("4000");
        cboServoMR.items = QStringList{QStringLiteral("4000")};
        cboServoMR.selected = 0;
    }
}

void ControllerPageModel::chooseServoMotor(int position)
{
    cboServoMotor.selectChecked(position);
    cboServoMotor_Click();
}

void ControllerPageModel::loadMotorPages()
{
    // SetupCalyraMotors
    cboCalyraMotor.clear();
    // Builds the Calyra list for the controller type, always ending with Other; any other type
    // gets Other alone.
    const QString& type = flow_.WizardControllerType;
    if (type == QLatin1String("Calyra")) {
        for (const auto& m : kCalyraMotors)
            cboCalyraMotor.items << QString::fromLatin1(m.name);
    } else if (type == QLatin1String("Calyra23")) {
        for (int row : kCalyra23Rows)
            cboCalyraMotor.items << QString::fromLatin1(kCalyraMotors[row].name);
    } else if (type == QLatin1String("Calyra240V")) {
        for (const auto& m : kCalyra240Motors)
            cboCalyraMotor.items << QString::fromLatin1(m.name);
    }
    cboCalyraMotor.items << QStringLiteral("Other");
    cboCalyraMotor.selectChecked(0);

    // LoadOptServoMotor
    const std::int16_t mt = itemInt(rec::MT);
    // Picks the option from the stored motor type code: negative is linear, 9 is other, 7 and 8
    // are alternate, and 0 to 6 or 10 to 31 are main. A code above 31 leaves the option unchanged.
    if (mt < 0)
        chooseServoOption(LinearMotor);
    else if (mt == 9)
        chooseServoOption(OtherMotor);
    else if (mt == 7 || mt == 8)
        chooseServoOption(AltMotor);
    else if (mt <= 6 || (mt >= 10 && mt <= 31))
        chooseServoOption(MainMotor);

    // The stored WM position selects both the Calyra motor and the drive type, each only when it
    // is within that list's range.
    const std::int16_t wm = itemInt(wrec::WM);
    if (wm >= 0 && wm < cboCalyraMotor.count())
        cboCalyraMotor.selected = wm;

    cboDriveType.clear();
    for (const auto& d : kDriveTypes)
        cboDriveType.items << QString::fromLatin1(d.name);
    if (wm >= 0 && wm < cboDriveType.count())
        cboDriveType.selected = wm;
    cboDriveType_Click();

    fillCboMR();
    // The stored resolution code is matched in the list this wizard kind uses, after the first
    // entry has been selected.
    ChoiceList& mr = servoType() ? cboServoMR : cboMR;
    mr.selectChecked(0);
    mr.selectChecked(SelectResolutionIndex(mr.items, itemInt(rec::MR)));
}

void ControllerPageModel::readMT()
{
    const int axis = flow_.CurrentAxis;
    // The code is built from the motor name and resolution, then read back from the table, so the
    // gains and default following error follow the code actually written.
    InsCmd(GetMotorTypeCode(cboServoMotor.text(), cboServoMR.text()), rec::MT, axis);
    flow_.addFinish1(QStringLiteral("Motor: ") + cboServoMotor.text());
    const std::int16_t c = itemInt(rec::MT);
    std::int32_t kp = 0, ki = 0, kv = 0;
    LookupServoGains(c, kp, ki, kv);
    InsCmd(QString::number(kp), rec::KP, axis);
    InsCmd(QString::number(ki), rec::KI, axis);
    InsCmd(QString::number(kv), rec::KV, axis);
    InsCmd(LookupDefaultFE(c), rec::FE, axis);
}

void ControllerPageModel::readCalyra()
{
    const QString text = cboCalyraMotor.text();
    double current = 0;
    int antiRes = 0;
    bool high = true;
    const bool c240 = flow_.WizardControllerType == QLatin1String("Calyra240V");
    // Scans the whole table, and the last matching name wins. With no match, as for Other, the
    // current stays 0, anti-resonance 0 and inductance high.
    const auto find = [&](const auto& table) {
        for (const auto& m : table)
            if (text == QLatin1String(m.name)) {
                current = m.current;
                antiRes = m.antiRes;
                high = m.high;
            }
    };
    if (c240)
        find(kCalyra240Motors);
    else
        find(kCalyraMotors);
    mCalyraCurrent = FormatPattern(current, QStringLiteral("##.0"));
    mCalyraInductance = high ? QStringLiteral("H") : QStringLiteral("L");
    mCalyraAntiRes = FormatPattern(antiRes, QStringLiteral("##"));
    flow_.addFinish1(QStringLiteral("Motor: ") + text);
    // For Other, the three value names go through addFinish2 instead of their values.
    if (text != QLatin1String("Other")) {
        flow_.addFinish1(QStringLiteral("Current: ") + mCalyraCurrent);
        flow_.addFinish1(QStringLiteral("Anti-Res: ") + mCalyraAntiRes);
        flow_.addFinish1(QStringLiteral("Inductance: ") + (high ? QStringLiteral("High") : QStringLiteral("Low")));
    } else {
        flow_.addFinish2(QStringLiteral("Calyra Current"));
        flow_.addFinish2(QStringLiteral("Calyra Anti-Res"));
        flow_.addFinish2(QStringLiteral("Inductance"));
    }
    const int axis = flow_.CurrentAxis;
    const int p = cboCalyraMotor.selected;
    // A non-negative position is written with a leading space, so 3 becomes " 3", while a negative
    // one keeps its minus sign.
    InsCmd(p >= 0 ? QStringLiteral(" %1").arg(p) : QString::number(p), wrec::WM, axis);
    InsCmd(mCalyraCurrent, wrec::MI, axis);
    InsCmd(mCalyraAntiRes, wrec::AR, axis);
    InsCmd(mCalyraInductance, wrec::MH, axis);
}

void ControllerPageModel::loadControls()
{
    loadMotorPages();
    // The motor pages come first and the drive type presets the polarity; the stored values win.
    optELHigh = item(wrec::EL) == QLatin1String("1");
    optFLHigh = item(wrec::FL) == QLatin1String("1");

    const std::int16_t m = itemInt(rec::EM);
    // Modes 0 to 4 are kept; anything else means no mode (-1), which readEncoder later writes as
    // 4.
    encoderMode = m >= 0 && m <= 4 ? m : -1;
    encoderFieldsEnabled = m != 0;

    const int linear = itemInt(rec::MT) < 0 ? 1 : 0;
    const auto field = [](const QString& text) {
        // Rounded and clamped to 0..kEncoderFieldMax, so a stored -5 shows as 0.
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

    // Off while the stored mechanic is restored, so lstMech_Click does not replace the units just
    // loaded; it is back on before the part is selected.
    mApplyUnitDefaults = false;
    // The catalogue error is shown at most once per model, however often the page loads.
    if (!catalogue_.error.isEmpty() && !catalogueTold_) {
        catalogueTold_ = true;
        flow_.state().prompts().tell(QString(), catalogue_.error, PromptIcon::Critical);
    }
    mech.fill(catalogue_);
    chooseMechanics(itemInt(wrec::WG));
    mApplyUnitDefaults = true;
    mech.selectPart(itemInt(wrec::WP));

    if (servoType()) {
        const std::int16_t wm = itemInt(wrec::WM);
        // The stored motor is reselected last, after chooseServoOption has filled the list. For
        // main and other motors its click resets the encoder fields loaded above.
        if (wm >= 0 && wm < cboServoMotor.count()) {
            cboServoMotor.selected = wm;
            cboServoMotor_Click();
        }
    }
}

void ControllerPageModel::readEncoder()
{
    // Mode 4 and an unset mode both write 4 and add the Position Maintenance line. The resolution
    // lines appear only for modes above 0, but both fields are always written.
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
    // Every acceleration unit code except 2 writes the fixed AM value 999999.000.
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
    // The ratio comes from the chosen part and distance unit. WG and WP store the list positions
    // so loadControls can reselect them.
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
    // Options 1 to 8 go to WC on axis 0 whatever the current axis is; other values write nothing.
    const int option = flow_.selectedOption();
    if (option >= 1 && option <= 8)
        SetAxisValue(QString::number(option), wrec::WC, 0, flow_.WizardSetupTable);
    const int axis = flow_.CurrentAxis;
    switch (flow_.kind()) {
    case WizardKind::V5140:
    case WizardKind::V5150: flow_.addFinish1(QStringLiteral("Drive Resolution: 25000")); break;
    case WizardKind::K140:
    case WizardKind::K150:
        flow_.addFinish1(QStringLiteral("Drive Resolution:") + cboMR.text());
        InsCmd(GetMotorResolutionCode(cboMR.text()), rec::MR, axis);
        readPolarity();
        InsCmd(QString::number(cboDriveType.selected), wrec::WM, axis);
        break;
    case WizardKind::Q3140:
    case WizardKind::Q3150:
        // The servo path returns early after its own steps: linear motors skip encoder and
        // mechanics but still write units.
        readMT();
        flow_.addFinish1(QStringLiteral("Drive Resolution:") + cboServoMR.text());
        InsCmd(GetMotorResolutionCode(cboServoMR.text()), rec::MR, axis);
        if (optLMotor) {
            readUnits();
            InsCmd(QStringLiteral("5000"), wrec::MV, axis);
        } else {
            readEncoder();
            readUnits();
            readMechanics();
            // MV is 5000 for linear motors, 50 for alternate motors and 100 for other servo
            // motors.
            InsCmd(optAltMotor ? QStringLiteral("50") : QStringLiteral("100"), wrec::MV, axis);
        }
        InsCmd(QString::number(cboServoMotor.selected), wrec::WM, axis);
        return;
    case WizardKind::Calyra: readCalyra(); break;
    case WizardKind::Travix: return;
    }
    // K140, K150, V5140, V5150 and Calyra all end with the encoder, units and mechanics steps.
    readEncoder();
    readUnits();
    readMechanics();
}

}  // namespace kel

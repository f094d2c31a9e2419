#pragma once
// The controller pages of the wizard as plain models: the encoder page, the polarity options of
// the indexer drive page, the units page and the mechanics page. LoadControls sets them from the
// wizard's setup table for the current axis; ReadControls writes them back through InsCmd and
// appends the axis's summary lines. Setting a selection from code runs its handler once, as a
// click does: the models call the handler right after they select.
#include "WizardFlow.h"
#include "WizardMechanics.h"
#include "WizardUnits.h"

#include <QString>
#include <cstdint>

namespace kel {

// Records of the wizard's setup table that only the wizard names.
namespace wrec {
constexpr int ER = 25, MV = 36, AM = 37, EL = 45, FL = 46, AR = 49, MH = 50, MI = 51;
constexpr int WC = 55, WG = 56, WM = 57, WP = 58;
}  // namespace wrec

// Encoder fields take whole numbers 0 to 999999.
inline constexpr std::int32_t kEncoderFieldMax = 999999;

class ControllerPageModel {
public:
    ControllerPageModel(WizardFlow& flow, const MechCatalogue& catalogue);

    // InsCmd: replaces the axis's item; a value with fewer items is left as it is.
    void InsCmd(const QString& value, int index, int axis);

    void loadControls();
    void readControls();

    // Handlers.
    void cboDU_Click();
    void optEM_Click(int index);
    void lstMech_Click();
    // User actions the window forwards (the selection, then the handler).
    void chooseDistanceUnit(int position);
    void chooseEncoderMode(int index);
    void chooseMechanics(int position);

    // Encoder page.
    int encoderMode = 0;  // the selected option, -1 none
    QString txtER;
    QString txtFE;
    bool encoderFieldsEnabled = false;
    // Indexer drive page polarity options.
    bool optELHigh = true;
    bool optFLHigh = true;
    // Units page.
    ChoiceList cboDU;
    ChoiceList cboVU;
    ChoiceList cboAU;
    // Mechanics page.
    MechanicsPage mech;
    bool mApplyUnitDefaults = true;
    // Indexer drive page.
    ChoiceList cboDriveType;
    ChoiceList cboMR;
    bool polarityEnabled = false;
    int drivePicture = 0;
    void cboDriveType_Click();
    void chooseDriveType(int position);
    // Servo motor page: the option (0 main range, 1 second range, 2 linear, 3 other make).
    enum ServoOption { MainMotor = 0, AltMotor = 1, LinearMotor = 2, OtherMotor = 3 };
    int servoOption = MainMotor;
    bool optLMotor = false;
    bool optAltMotor = false;
    ChoiceList cboServoMotor;
    ChoiceList cboServoMR;
    int servoPicture = 401;
    void chooseServoOption(int option);
    void cboServoMotor_Click();
    void chooseServoMotor(int position);
    // Calyra motor page.
    ChoiceList cboCalyraMotor;
    QString mCalyraCurrent;
    QString mCalyraAntiRes;
    QString mCalyraInductance;

private:
    QString item(int index) const;
    std::int16_t itemInt(int index) const;
    void readEncoder();
    void readUnits();
    void readMechanics();
    void readPolarity();
    void loadMotorPages();
    void readMT();
    void readCalyra();
    void fillCboMR();
    bool servoType() const;
    int linearFlag() const { return optLMotor ? 1 : 0; }

    WizardFlow& flow_;
    const MechCatalogue& catalogue_;
    // A catalogue that could not be read is told once per wizard.
    bool catalogueTold_ = false;
};

}  // namespace kel

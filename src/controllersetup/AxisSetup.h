#pragma once
// The axis setup window's logic: the working copy of setup records 0 to 60, the axis shown, the
// state of every control of the seven tabs, and what loading, reading, the motor and unit lists
// and the default cascade do to them. No widgets: the window (AxisSetupWindow) mirrors
// `controls` in its widgets and calls the handlers here when the user acts. Loading an axis runs
// no rule of the user's choice: a stored item a list or option cannot show is shown as none
// (-1) and written back as stored until the user chooses.
//
//   AxisSetup axis(state);
//   axis.LoadAxisSetup();                 // working copy, enable table, all tabs of axis 1
//   axis.controls.motor.selected = 3;     // the user picks another motor
//   axis.MotorCombo_Click();              // defaults of the new motor on several tabs
//   axis.OK();                            // reads the tabs and writes the owned records back
#include "AppState.h"
#include "AxisUnits.h"
#include "NumberEntry.h"

#include <QStringList>

#include <array>
#include <functional>
#include <map>

namespace kel {

// What a controller type shows or enables on the window.
struct AxisTypeRules {
    bool polarityFrames = true;       // EnablePolarityFrame, FaultPolarityFrame
    bool motorCurrentFrame = true;    // MotorCurrentFrame
    bool currentNote = true;          // the current-rating note label
    bool inductanceWave = true;       // cmdInductance, cmdWave
    bool antiResFrame = true;         // AntiResFrame
    bool idleRest = false;            // chkIdle, chkRest
    bool inRangeFields = true;        // InRangeText, InRangeTimeText enabled
    bool pmFields = true;             // PMGainText, PMDeadBandText, PMVmaxText enabled
    bool tuningClamping = false;      // the Tuning and Clamping tabs enabled
    bool positionMaintenance = true;  // LoopBtn(4) enabled
    double currentMaximum = 10.0;     // MotorCurrentValue
    int currentBarMaximum = 300;      // sbMotorCurrent
};

// A list box: its entries and the entry shown (-1 none).
struct ListChoice {
    QStringList entries;
    int selected = -1;

    QString text() const { return selected >= 0 && selected < entries.size() ? entries[selected] : QString(); }
};

// Picture of the Motor tab.
enum class MotorPicture { Placeholder, ServoController, CalyraDrive, IndexerDrive, LinearMotor };

// The controls of the seven tabs, as shown.
struct AxisControls {
    // Motor
    ListChoice motor;        // MotorCombo
    ListChoice resolution;   // MotorResCombo
    int motorDirection = 0;  // cmdMotorDir: 0 "Direction +", 1 "Direction -"
    int inductance = 0;      // cmdInductance: 0 "Inductance High", 1 "Inductance Low"
    int wave = 0;            // cmdWave: 0 "Pure Sine", 1 "-4% 3rd harmonic"
    NumberEntry stopRate{{.maximum = 3.3e38, .single = true}};  // StopDecelText
    int enablePolarity = 0;  // MotorEnablePolarityRB: 0 "Active Low", 1 "Active High"
    int faultPolarity = 0;   // MotorFaultPolarityRB
    NumberEntry motorCurrent{{.maximum = 10.0, .decimals = 1}};  // MotorCurrentValue
    NumberEntry antiRes{{.maximum = 30.01, .decimals = 0}};      // AntiResValue
    bool idle = false;                                           // chkIdle
    bool rest = false;                                           // chkRest
    MotorPicture picture = MotorPicture::Placeholder;
    bool linearLabels = false;  // DResLbl_0/1, EResLbl_2/3 and the linear forms

    // Encoder
    NumberEntry encoderResolution{{.minimum = -1.1e38, .maximum = 3.3e38, .decimals = 0}};  // EResText
    bool encoderResolutionEnabled = true;
    NumberEntry followingError{{.integer = true, .maximum = 214748647}};                   // FolErrText
    NumberEntry inRange{{.integer = true, .maximum = 214748647}};                          // InRangeText
    NumberEntry inRangeTime{{.integer = true, .minimum = -320000, .maximum = 214748647}};  // InRangeTimeText
    NumberEntry pmGain{{.integer = true, .minimum = -10000, .maximum = 214748647}};        // PMGainText
    NumberEntry pmDeadband{{.integer = true, .maximum = 214748647}};                       // PMDeadBandText
    NumberEntry pmVmax{{.minimum = -1000000, .maximum = 3.3e38}};                          // PMVmaxText
    int encoderMode = 0;                                                                   // LoopBtn(0..4)
    QString encoderResolutionCaption;                                                      // EResLbl_1

    // Mechanics
    ListChoice distance;                                        // DistanceCombo
    ListChoice velocity;                                        // VelocityCombo
    ListChoice acceleration;                                    // AccelerationCombo
    NumberEntry ratioA{{.integer = true, .maximum = 9999999}};  // RatioAText
    NumberEntry ratioB{{.integer = true, .maximum = 9999999}};  // RatioBText
    bool ratioEnabled = true;
    QString ratioLeftCaption;                                        // labelGRLeft
    QString ratioRightCaption;                                       // labelGRRight
    NumberEntry maxVelocity{{.maximum = 10000000, .single = true}};  // MaxVelocityText
    NumberEntry backlash{{.maximum = 10000000}};                     // BacklashText
    NumberEntry accelLimit{{.maximum = 10000000, .decimals = 3}};    // ExcelLimitText
    QString distanceUnitLabel;                                       // DistUnitsText1, DistUnitsText3
    QString velocityUnitLabel;                                       // VelUnitsText1 to VelUnitsText5
    QString accelUnitLabel;                                          // ExcelLimitUnit, AccelUnitsText

    // Jog
    int jogEnable = 0;                                                             // JogEnableCombo: 0 "Yes", 1 "No"
    NumberEntry jogAccel{{.maximum = 3.3e38, .single = true}};                     // JogAccelText
    NumberEntry jogLow{{.minimum = -1.1e38, .maximum = 3.3e38, .single = true}};   // JogLowText
    NumberEntry jogHigh{{.minimum = -1.1e38, .maximum = 3.3e38, .single = true}};  // JogHighText

    // Limits
    int homeMode = 0;                          // OptHomeMode(0..2)
    int endOfTravel = 0;                       // optET: 0 "Normally Open", 1 "Normally Closed"
    int homeSwitch = 0;                        // optHS: 0 "Normally Closed", 1 "Normally Open"
    int homeEdge = 0;                          // optHE: 0 "Positive", 1 "Negative"
    int homeFinal = 0;                         // optHF: 0 "Negative", 1 "Positive"
    QString homeOffset = QStringLiteral("0");  // HomeOffsetText
    bool homeOffsetEdited = false;             // typed into (or refused) since the load

    // Tuning
    NumberEntry kv{{.integer = true, .minimum = -2147483647, .maximum = 214748647}};  // KVGainText
    NumberEntry kp{{.integer = true, .minimum = -2147483647, .maximum = 214748647}};  // KPGainText
    NumberEntry ki{{.integer = true, .minimum = -2147483647, .maximum = 214748647}};  // KiGainText
    NumberEntry fv{{.integer = true, .minimum = -2147483647, .maximum = 214748647}};  // FeedFwdVelText
    NumberEntry fa{{.integer = true, .minimum = -2147483647, .maximum = 214748647}};  // FeedFwdAccelText
    bool antiHunt = false;                                                            // AntiHuntCB
    bool antiInertial = false;                                                        // AntiInertialCB

    // Clamping
    NumberEntry breakVelocity{{.minimum = -1.1e38, .maximum = 3.3e38, .single = true}};  // BreakVelocityText
    int clampUnits = 0;  // ClampingUnitsRB: 0 "Amps", 1 "Percent Torque"
};

class AxisSetup {
public:
    explicit AxisSetup(AppState& state);

    // The modal controller selection, for a type none of the nine. Without one the type stays.
    std::function<void()> selectController;
    // Test seam: told the name of each control handler that runs.
    std::function<void(const char* handler)> trace;

    // Operations of the window.
    void LoadAxisSetup();
    // Marks the project modified, reads the tabs of the axis shown and writes the owned records.
    void ReadAndSave();
    // The OK button before the window closes: the check of a stored home offset the user did not
    // type into (false when it refused it: told, the box reads "0"), then as ReadAndSave.
    bool OK();
    void AxisNum_Click(int axis);

    void EnableControlsByControllerType();
    void LoadAllControls();
    void ReadAllControls();
    void WriteBackWorkingCopy();
    // Writes the item of that axis. A value with fewer items than the unit has axes gets an item
    // for every axis, each other axis keeping what the window shows on it, from its own motor and
    // lists. An item that already reads as the text stays as it is written.
    void InsCmd(const QString& text, int record, int axis);

    void LoadMotorControls();
    void ReadMotorControls();
    void LoadEncoderControls();
    void ReadEncoderControls();
    void LoadMechanicsControls();
    void ReadMechanicsControls();
    void LoadJogControls();
    void ReadJogControls();
    void LoadHomeControls();
    void ReadHomeControls();
    void LoadTuningControls();
    void ReadTuningControls();
    void LoadClampingControls();
    void ReadClampingControls();

    void FillMotorTypeCombo();
    void FillMotorResCombo();
    void UpdateEncoderResolution();
    void OnMotorChangeUpdate();
    void SetDefaultRes();
    void SetDefaultHome();
    void SetDefaultFE();
    void SetDefaultMechanics();
    void SetDefaultGains();
    void FillDistanceCombo();
    void FillVelocityCombo();
    void FillAccelerationCombo();

    // Handlers of the controls, after the user's choice is in `controls`.
    void MotorCombo_Click();
    void MotorResCombo_Click();
    void DistanceCombo_Click();
    void VelocityCombo_Click();
    void AccelerationCombo_Click();
    void AntiHuntCB_Click();
    void AntiInertialCB_Click();
    // The home-offset check after each change the user makes to the box's text: false when it
    // refused the text (told, and the box reads "0"); the box then keeps the focus.
    bool HomeOffsetText_Change();

    bool isLinear() const { return MotorCodeValue < 0; }
    // Whether the type is one of the nine: the window may show its tabs' settings.
    bool typeKnown() const { return typeKnown_; }

    AppState& state() { return state_; }

    // The window's state (names as in the window).
    SetupParameterTable WorkingCopy{};
    int CurrentAxis = 0;
    bool Loading = false;
    QString MotorCode;
    std::int16_t MotorCodeValue = 0;
    QString ResolutionCode;
    AxisTypeRules rules;
    AxisControls controls;
    int selectedAxis = 0;        // AxisNum option shown
    int enabledAxisButtons = 0;  // AxisNum buttons enabled, from the first
    QString labelName;

private:
    QString item(int record) const;
    // The item the window shows for a value that holds none, as the control would write it; an
    // empty item where the list shows no entry.
    QString absentItemShown(int record) const;
    // The item of `record` the window shows on another axis, as the axis's controls would write it
    // with nothing edited there.
    QString itemShownOn(int record, int axis) const;
    void traced(const char* handler);
    void setMotorCode(const QString& code);
    // A list, option, toggle or check box writes its code only when it no longer shows what the
    // stored item shows: an item it shows in another form, or cannot show, stays as stored until
    // the user chooses.
    void writeChoice(int record, bool asStored, const QString& code);
    // The motor picture of the type and the motor code.
    void showMotorPicture();
    void checkInRangeForGains(bool ticked);

    AppState& state_;
    bool typeKnown_ = false;
    bool loadingStored_ = false;  // the lists filled for the stored items, not for a new motor
    GearRatio loadedRatio_{};     // the ratio the fields showed for the stored GR item
    // While an axis is only looked at (itemShownOn): what its reads would write, in place of
    // the working copy.
    std::map<int, QString>* probed_ = nullptr;
};

}  // namespace kel

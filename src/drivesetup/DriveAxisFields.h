#pragma once
// The rules of the drive axis window's number fields: what each field takes from its text, the
// limits, roundings and correcting questions, and the text it shows afterwards. Each check writes
// its drive setup value at once (the window keeps the copy that Cancel puts back) and gives the text
// the field shows. No widgets here.
//
// Typed values are cut and rounded on their decimal text, so 0.00007 cut to five decimals stays
// 0.00007. A non-empty text that is not a number (pasted, "." or "-" alone) is refused: nothing is
// stored and the value in force is shown again.
#include "DriveState.h"
#include "EntryRules.h"
#include "Prompts.h"

#include <QString>

#include <optional>

namespace kel {

// --- decimal text ---

// The number cut down to `decimals` places on its decimal form (toward zero).
double CutDecimals(double v, int decimals);
// The number rounded to `decimals` places on its decimal form, halves to the even last digit.
double RoundDecimalsHalfEven(double v, int decimals);

// --- keys ---

enum class DriveAxisField {
    SmoothingGain,  // txtBandWidth
    DampingGain1,   // txtDampingG(0)
    DampingGain2,   // txtDampingG(1)
    IdlePercent,    // txtIdlePercent
    IdleTime,       // txtIdleTime
    StopModeTime,   // txtSTTime
    JogAccel,       // txtJogAccel
    JogHigh,        // txtJogHigh
    JogLow,         // txtJogLow
    StopRate,       // txtStopRate
    TestSpeed,      // txtTSpeed1 to 3, member 0
};

// The keys a field takes and where typing stops.
NumberKeys DriveAxisFieldKeys(DriveAxisField field);

// What Enter does in a field.
enum class EnterAction {
    Discard,   // nothing
    FillZero,  // an empty field becomes "0", no check
    Check,     // the lost-focus check runs
};
EnterAction DriveAxisEnterAction(DriveAxisField field);

// --- checks (on losing focus; on Enter where EnterAction::Check) ---

// Dynamic smoothing gain 20 to 2621; No to the correcting question takes the gain of the window's
// load-time copy. SmoothingFF follows, unless RecSmoothingGain is 0 (it is then left as it was).
QString CheckSmoothingGain(DriveSetup& setup, const DriveSetup& loaded, Prompts& prompts, const QString& text);
// Damping gain 1 (0 to 32767, whole) and 2 (0 to 25.0, one decimal half to even); an empty text
// stores 0 and stays empty. No question.
QString CheckDampingGain1(DriveSetup& setup, const QString& text);
QString CheckDampingGain2(DriveSetup& setup, const QString& text);
// Idle current percent, 0 to 100.
QString CheckIdlePercent(DriveSetup& setup, const QString& text);
// Idle delay: cut to tenths, 0.1 to 3600; an empty text gives 0.1. Shown as "#####0.0".
QString CheckIdleTime(DriveSetup& setup, const QString& text);
// Stop-mode delay: nearest multiple of 6 (halves to even), 6 to 19656; an empty text gives 6.
QString CheckStopModeTime(DriveSetup& setup, const QString& text);

// Jog acceleration, jog velocities and stop rate: limits on the value in rev/s or rev/s², the
// correcting question, Yes bringing the limit back into the move unit, No keeping the value in
// force. Values in mm or inches with a zero ratio term, or in steps at a resolution of 0, cannot be
// converted: the text is refused and the value in force shown.
QString CheckMoveField(DriveState& drive, Prompts& prompts, DriveAxisField field, const QString& text);
// The text a jog or stop-rate field shows for its value in the current move unit and precision.
QString MoveFieldText(const DriveSetup& setup, DriveAxisField field);

// Test speed n (0 to 2): at most 50 (then shown "50.0"), else the text stays as typed; an empty
// text is 0.
QString CheckTestSpeed(DriveSetup& setup, int n, const QString& text);

// A distance-ratio field's text as the mechanics window wrote it: characters are taken off its
// end until it reads as a number (an empty text is 0); `value` takes that number.
QString TakeDistanceRatioText(double& value, const QString& text);

// The texts of the idle and stop-mode fields as the window shows them while their mode is on.
QString IdleTimeText(double delay);
QString StopModeTimeText(double delay);

}  // namespace kel

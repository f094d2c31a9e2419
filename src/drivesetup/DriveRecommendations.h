#pragma once
// The recommendations of the drive axis window: smoothing and damping gains of a motor without a
// motor file, the recommended test speeds, the total-inertia rule that rescales the recommendations
// and puts them in force, the operating-current rule, and the texts of the motor data fields. No
// widgets here.
#include "DriveSetup.h"

#include <QString>

#include <optional>

namespace kel {

// Rated torque per ampere of rated current; 0 without a rated current.
double TorqueConstant(const DriveSetup& setup);

// A motor without a motor file: RecSmoothingGain and RecAntiResGainA from the project's motor
// data and the load. The values in force, SmoothingFF among them, stay as the project holds them.
void RecommendWithoutMotorFile(DriveSetup& setup);

// SmoothingFF from SmoothingGain and RecSmoothingGain; unchanged while RecSmoothingGain is 0.
void UpdateSmoothingFF(DriveSetup& setup);
// Every change of SmoothingGain goes through here, so the feed-forward derived from it never lags
// behind until the window loads again.
void SetSmoothingGain(DriveSetup& setup, double gain);

// The recommended test speeds whose bit is clear in the source code (element 3 of RecTestSpeeds):
// the natural frequency, its half and its quarter. A code that is not a whole number 0 to 7
// computes none.
void CalcRecommendedTestSpeeds(DriveSetup& setup);
// The recommended test speeds become the test speeds.
void TakeRecommendedTestSpeeds(DriveSetup& setup);

// The total-inertia rule on a typed text (an empty text is 0) or on a value handed over: a new
// value rescales both recommendations from the inertia held so far to the new one and puts them
// in force (the smoothing gain kept within 20 to 2621, its feed-forward following; the damping
// gain only while anti-resonance is on, as off means both damping gains 0; a recommendation of -1
// stays -1 and puts nothing in force). False when the value was the one held (or the text no number): nothing
// changed. A new value counts however it rounds in the field.
bool ApplyTotalInertia(DriveSetup& setup, const QString& text);
bool ApplyTotalInertia(DriveSetup& setup, double total);

// The operating-current rule on a typed text: a saturation current above it comes down to it,
// and its new text is given. The rules run only on the user's own edit of the field.
std::optional<QString> ApplyOperatingCurrent(DriveSetup& setup, const QString& text);
void ApplySaturationCurrent(DriveSetup& setup, const QString& text);

// The motor data fields as the "Motor" page shows them.
struct MotorFieldTexts {
    QString ratedTorque, operatingCurrent, saturationCurrent, rotorInertia, toothCount, totalInertia;
};
MotorFieldTexts MotorFieldsText(const DriveSetup& setup);
// A recommendation as a damping field shows it: empty for -1 (no recommendation).
QString RecommendationText(double value, int minDecimals, int maxDecimals);

}  // namespace kel

/*
 * Computes the drive axis window's recommended gains and test speeds from the motor data and keeps
 * the values in force in step with them. Recommended gains are stored already scaled by the
 * inertia ratio. ApplyTotalInertia unscales them with the old TotalInertia, swaps in the new
 * inertia, scales again and puts the results in force. A recommendation of -1 means none, and is
 * compared exactly.
 */
#include "DriveRecommendations.h"

#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "EntryRules.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

constexpr double kNoRecommendation = -1;

// The number of a typed field text: empty is 0, anything else that is not a number is none.
std::optional<double> FieldNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const auto v = ReadEntryNumber(text);
    // Rejects NaN and infinities as well as text that is not a number.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

}  // namespace

double TorqueConstant(const DriveSetup& s)
{
    // Worked: rated torque 1.2 over rated current 3 gives 0.4.
    return s.RatedCurrent == 0 ? 0.0 : s.RatedTorque / s.RatedCurrent;
}

void UpdateSmoothingFF(DriveSetup& s)
{
    if (s.RecSmoothingGain == 0)
        return;
    const double r = s.SmoothingGain / s.RecSmoothingGain;
    // r is the in-force gain over its recommendation: r = 1 gives 32767 / 9 + 0.5, about 3641.3,
    // and r = 3 gives 32767.5.
    s.SmoothingFF = r * r / 9 * 32767 + 0.5;
}

void SetSmoothingGain(DriveSetup& s, double gain)
{
    s.SmoothingGain = gain;
    UpdateSmoothingFF(s);
}

void RecommendWithoutMotorFile(DriveSetup& s)
{
    const double k = TorqueConstant(s);
    const double gain = CalcRecommendedSmoothingGain(k, s.OperatingCurrent, s.ToothCount, s.RotorInertia);
    // The recommended gain is kept scaled and rounded half to even; the damping recommendation
    // below is scaled but not rounded.
    s.RecSmoothingGain = RoundHalfEven(ScaleByInertiaRatio(s, gain));
    // The feed-forward is a value in force, sent to the drive: it follows the gain when the gain
    // changes, never a window showing its recommendation.
    s.RecAntiResGainA =
        ScaleByInertiaRatio(s, CalcRecommendedAntiResGain(0, k, s.OperatingCurrent, s.ToothCount, s.RotorInertia));
}

void CalcRecommendedTestSpeeds(DriveSetup& s)
{
    const double code = s.RecTestSpeeds[3];
    // The range test written as a negation also rejects NaN.
    if (!(code >= 0 && code <= 7) || code != std::floor(code))
        return;
    const int c = static_cast<int>(code);
    const double f = CalcMotorNaturalFrequency(TorqueConstant(s), s.OperatingCurrent, s.ToothCount, s.RotorInertia);
    const double speeds[] = {f, f / 2, f / 4};
    // A set bit keeps the stored speed. Worked: code 5 (bits 0 and 2) changes only element 1, to f
    // / 2.
    for (int i = 0; i < 3; ++i)
        if ((c & (1 << i)) == 0)
            s.RecTestSpeeds[static_cast<std::size_t>(i)] = speeds[i];
}

void TakeRecommendedTestSpeeds(DriveSetup& s)
{
    // Only elements 0 to 2 are copied; element 3 holds the code, not a speed.
    for (std::size_t i = 0; i < 3; ++i)
        s.TestSpeeds[i] = s.RecTestSpeeds[i];
}

bool ApplyTotalInertia(DriveSetup& s, const QString& text)
{
    const auto v = FieldNumber(text);
    return v && ApplyTotalInertia(s, *v);
}

bool ApplyTotalInertia(DriveSetup& s, double total)
{
    // NaN, infinity or an unchanged inertia changes nothing and reports false.
    if (!std::isfinite(total) || total == s.TotalInertia)
        return false;
    const bool smoothing = s.RecSmoothingGain != kNoRecommendation;
    const bool damping = s.RecAntiResGainA != kNoRecommendation;
    // Unscaling must come before TotalInertia is replaced, because the ratio is read from s.
    if (smoothing)
        s.RecSmoothingGain = UnscaleByInertiaRatio(s, s.RecSmoothingGain);
    if (damping)
        s.RecAntiResGainA = UnscaleByInertiaRatio(s, s.RecAntiResGainA);
    s.TotalInertia = total;
    if (smoothing) {
        s.RecSmoothingGain = RoundHalfEven(ScaleByInertiaRatio(s, s.RecSmoothingGain));
        // SetSmoothingGain rather than a plain assignment, so SmoothingFF follows the new gain.
        SetSmoothingGain(s, SmoothingGainInForce(s.RecSmoothingGain));
    }
    if (damping) {
        s.RecAntiResGainA = ScaleByInertiaRatio(s, s.RecAntiResGainA);
        if (s.AntiResEnabled)
            s.AntiResGainA = DampingGain1InForce(s.RecAntiResGainA);
    }
    return true;
}

std::optional<QString> ApplyOperatingCurrent(DriveSetup& s, const QString& text)
{
    const auto v = FieldNumber(text);
    if (!v)
        return std::nullopt;
    s.OperatingCurrent = *v;
    // A saturation current equal to or below the new operating current stays, and no text is
    // returned.
    if (s.OperatingCurrent < s.SaturationCurrent) {
        s.SaturationCurrent = s.OperatingCurrent;
        return FormatDecimalsRange(s.SaturationCurrent, 1, 3);
    }
    return std::nullopt;
}

void ApplySaturationCurrent(DriveSetup& s, const QString& text)
{
    // A text that is not a number leaves the saturation current as it was.
    if (const auto v = FieldNumber(text))
        s.SaturationCurrent = *v;
}

MotorFieldTexts MotorFieldsText(const DriveSetup& s)
{
    return {FormatDecimalsRange(s.RatedTorque, 1, 7),
            FormatDecimalsRange(s.OperatingCurrent, 1, 2),
            FormatDecimalsRange(s.SaturationCurrent, 1, 2),
            FormatDecimalsRange(s.RotorInertia, 1, 3),
            FormatInteger(s.ToothCount),
            FormatDecimalsRange(s.TotalInertia, 1, 3)};
}

QString RecommendationText(double value, int minDecimals, int maxDecimals)
{
    if (value == kNoRecommendation)
        return {};
    return FormatDecimalsRange(value, minDecimals, maxDecimals);
}

}  // namespace kel

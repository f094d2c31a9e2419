/*
 * Turns the texts typed into the drive axis window's number fields into DriveSetup values and
 * gives back the text each field shows afterwards. Every check reads its text through Number,
 * which refuses non-numbers and infinities, and then cuts or rounds on the decimal text built by
 * FixedDigits and FromKept. It clamps the value or asks a correcting question through Prompts,
 * then writes the setup member. The four jog and stop-rate fields share one path: RuleOf gives
 * their limits, and the value passes through DriveState's jog conversion slot so the limits are
 * compared in rev/s or rev/s². Convertible must hold before that conversion runs.
 */
#include "DriveAxisFields.h"

#include "DriveHelpers.h"
#include "DriveRecommendations.h"
#include "NumberText.h"
#include "StoredMoveCodecs.h"
#include "StoredMoves.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kel {

namespace {

// The shortest fixed decimal text that reads back as v, without a sign.
std::string FixedDigits(double v)
{
    // Four hundred characters hold the shortest fixed form of any finite double, whether it has
    // 309 whole digits or about 325 characters for the smallest subnormals.
    std::array<char, 400> buf{};
    // With no precision given, to_chars writes the shortest text that reads back exactly, so 0.1
    // gives "0.1" and not its long binary expansion; fabs drops the sign, which FromKept puts
    // back.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed);
    return std::string(buf.data(), r.ptr);
}

// The value of the digits kept, with the sign of v.
double FromKept(bool negative, const std::string& whole, const std::string& fraction)
{
    // An empty fraction drops the point, so "12" parses as 12; a negative whole of "0" gives -0.0,
    // which the callers turn into 0.0.
    const std::string s = (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
    return std::stod(s);
}

// Adds one to the last digit of a digit string, carrying leftwards.
void Increment(std::string& digits)
{
    // The loop tests `i-- > 0` so the unsigned index never wraps on an empty string. For example,
    // "129" becomes "130", while "99" runs out of digits as "00" and gains a leading '1' to give
    // "100".
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::optional<double> Number(const QString& text)
{
    // Infinities and NaN count as not-a-number, so every check refuses them just like unreadable
    // text.
    const auto v = ReadEntryNumber(text);
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// One row of limits for a jog or stop-rate field; `value` is a pointer to member, so a single
// CheckMoveField serves all four setup members.
struct MoveRule {
    const char* subject;
    const char* title;
    int decimals;          // the typed value is cut to
    double minimum;        // rev/s or rev/s²
    double maximum;        // 0: 200000000 steps/s² at the resolution
    double raiseExtended;  // the user value after Yes to the minimum is at least
    double raiseStandard;
    int shownExtended;  // decimals shown (steps: whole)
    int shownStandard;
    double DriveSetup::*value;
};

// Used when a rule's maximum is 0. For example, a resolution of 20000 gives an upper limit of
// 200000000 / 20000 = 10000 rev/s².
constexpr double kMaxAccelSteps = 200000000;

// The three jog fields each get their own rule; every other field, StopRate included, gets the
// stop-rate rule.
const MoveRule& RuleOf(DriveAxisField field)
{
    static const MoveRule accel{"The Jog Accel",      "Move Profile Error", 3, 0.001, 0, 0.001, 0.1, 3, 1,
                                &DriveSetup::JogAccel};
    static const MoveRule high{"The Jog-High",         "Move Profile Error", 5, 0.00002, 100, 0.00002, 0.01, 5, 2,
                               &DriveSetup::JogVelHigh};
    static const MoveRule low{"The Jog-Low",         "Move Profile Error", 5, 0.00002, 100, 0.00002, 0.01, 5, 2,
                              &DriveSetup::JogVelLow};
    static const MoveRule stop{"The Stop Rate", "Setup Error", 3, 0.001, 0, 0.001, 0.1, 3, 1, &DriveSetup::StopRate};
    switch (field) {
    case DriveAxisField::JogAccel: return accel;
    case DriveAxisField::JogHigh: return high;
    case DriveAxisField::JogLow: return low;
    default: return stop;
    }
}

// Whether a value can pass between the move unit and rev/s without dividing by 0.
bool Convertible(const DriveSetup& s)
{
    // Steps need a non-zero resolution, and millimetres and inches need both ratio terms non-zero.
    // Revolutions always convert, and any other unit never does.
    switch (s.MoveUnit) {
    case move_unit::Steps: return s.StepResolution != 0;
    case move_unit::Revolutions: return true;
    case move_unit::Millimetres:
    case move_unit::Inches: return s.GearRatioMotorRevs != 0 && s.GearRatioDistance != 0;
    default: return false;
    }
}

}  // namespace

// Cuts on the decimal text, so no binary rounding enters. For example, -2.789 with 1 decimal gives
// "2.789", keeps "2" and "7", and returns -2.7; a negative `decimals` keeps no fraction at all.
double CutDecimals(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    const std::string s = FixedDigits(v);
    const auto point = s.find('.');
    // Shortest fixed text may have no point for a whole number, which then has nothing to cut.
    if (point == std::string::npos)
        return v;
    // substr stops at the end of the string, so a number with fewer decimals than asked keeps all
    // of them.
    const std::string fraction = s.substr(point + 1, static_cast<std::size_t>(std::max(decimals, 0)));
    const double r = FromKept(v < 0, s.substr(0, point), fraction);
    // Cutting -0.04 to 1 decimal reads back "-0.0"; the compare turns that -0.0 into a plain 0.
    return r == 0 ? 0.0 : r;
}

double RoundDecimalsHalfEven(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    decimals = std::max(decimals, 0);
    const std::string s = FixedDigits(v);
    const auto point = s.find('.');
    if (point == std::string::npos)
        return v;
    // The point is dropped, so `keep` counts whole digits plus kept decimals. For 2.35 to 1
    // decimal, digits is "235" and keep is 2.
    std::string digits = s.substr(0, point) + s.substr(point + 1);
    const std::size_t keep = point + static_cast<std::size_t>(decimals);
    // The number already has no more decimals than asked, so it is returned unchanged.
    if (digits.size() <= keep)
        return v;
    const char first = digits[keep];
    const bool restNonZero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    std::string kept = digits.substr(0, keep);
    const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
    // Rounds up above a half, and on an exact half only when the kept digit is odd. So 2.35 keeps
    // "23", the 3 is odd, and it becomes "24", giving 2.4; 2.25 keeps "22" and stays 2.2.
    if (first > '5' || (first == '5' && (restNonZero || lastOdd)))
        Increment(kept);
    // The whole length is taken after Increment, so a carry adds a whole digit. For example, 99.96
    // to 1 decimal keeps "999", which becomes "1000", split as "100" and "0", giving 100.0.
    const std::size_t wholeLen = kept.size() - static_cast<std::size_t>(decimals);
    const double r = FromKept(v < 0, kept.substr(0, wholeLen), kept.substr(wholeLen));
    return r == 0 ? 0.0 : r;
}

// Each return lists minus, point, decimals and maxLength in that member order. For example,
// DampingGain2 takes a point but no minus and stops at 5 characters.
NumberKeys DriveAxisFieldKeys(DriveAxisField field)
{
    switch (field) {
    case DriveAxisField::SmoothingGain: return {false, false, -1, 5};
    case DriveAxisField::DampingGain1: return {false, false, -1, 5};
    case DriveAxisField::DampingGain2: return {false, true, -1, 5};
    case DriveAxisField::IdlePercent: return {false, true, -1, 4};
    case DriveAxisField::IdleTime: return {false, true, -1, 6};
    case DriveAxisField::StopModeTime: return {false, false, -1, 5};
    case DriveAxisField::JogAccel:
    case DriveAxisField::StopRate: return {false, true, -1, 12};
    case DriveAxisField::JogHigh:
    case DriveAxisField::JogLow: return {false, true, -1, 13};
    case DriveAxisField::TestSpeed: return {false, true, -1, 0};
    }
    // Reached only for a value outside the enumerators; it gives default-constructed keys.
    return {};
}

EnterAction DriveAxisEnterAction(DriveAxisField field)
{
    switch (field) {
    case DriveAxisField::SmoothingGain:
    case DriveAxisField::IdlePercent: return EnterAction::FillZero;
    case DriveAxisField::JogAccel:
    case DriveAxisField::JogHigh:
    case DriveAxisField::JogLow:
    case DriveAxisField::StopRate: return EnterAction::Discard;
    default: return EnterAction::Check;
    }
}

// A blank text counts as gain 0, which goes to the minimum test like a typed 0. A refused text
// leaves the setup untouched and shows the gain in force.
QString CheckSmoothingGain(DriveSetup& s, const DriveSetup& loaded, Prompts& prompts, const QString& text)
{
    double gain = 0;
    if (!Blank(text)) {
        const auto v = Number(text);
        if (!v)
            return FormatInteger(s.SmoothingGain);
        gain = *v;
    }
    std::optional<double> proposed;
    QString question;
    // A gain inside the limits reaches SetSmoothingGain as typed; only the text shown is whole.
    if (gain > kSmoothingGainMax) {
        proposed = kSmoothingGainMax;
        question = QStringLiteral(
            "Dynamic Smoothing Gain value is above the maximum. Do you wish to have Kinvora correct this value?");
    } else if (gain < kSmoothingGainMin) {
        proposed = kSmoothingGainMin;
        question = QStringLiteral(
            "Dynamic Smoothing Gain value is below the minimum. Do you wish to have Kinvora correct this value?");
    }
    if (proposed) {
        const PromptAnswer a =
            prompts.ask(QStringLiteral("Profiling Error"), question, PromptIcon::Question, PromptButtons::YesNo);
        // No takes the gain of the window's load-time copy, not the value in force before this
        // edit.
        gain = a == PromptAnswer::Yes ? *proposed : loaded.SmoothingGain;
    }
    SetSmoothingGain(s, gain);
    return FormatInteger(gain);
}

QString CheckDampingGain1(DriveSetup& s, const QString& text)
{
    // A blank field stores 0 but returns an empty text, so the field stays empty rather than
    // showing "0".
    if (Blank(text)) {
        s.AntiResGainA = 0;
        return {};
    }
    const auto v = Number(text);
    if (!v)
        return FormatInteger(s.AntiResGainA);
    // The stored value is whatever DampingGain1InForce makes of the typed number; the field shows
    // that value, not the text that was typed.
    s.AntiResGainA = DampingGain1InForce(*v);
    return FormatInteger(s.AntiResGainA);
}

QString CheckDampingGain2(DriveSetup& s, const QString& text)
{
    if (Blank(text)) {
        s.AntiResGainB = 0;
        return {};
    }
    const auto v = Number(text);
    if (!v)
        return FormatDecimals(s.AntiResGainB, 1);
    // Rounding to one decimal comes before DampingGain2InForce. For example, 12.25 becomes 12.2
    // because its last kept digit is even.
    s.AntiResGainB = DampingGain2InForce(RoundDecimalsHalfEven(*v, 1));
    return FormatDecimals(s.AntiResGainB, 1);
}

QString CheckIdlePercent(DriveSetup& s, const QString& text)
{
    double v = 0;
    if (!Blank(text)) {
        const auto n = Number(text);
        if (!n)
            return QString::number(s.IdleCurrentPercent);
        // Rounds half to even, so 100.5 gives 100.
        v = RoundHalfEven(*n);
    }
    // Clamping before the cast keeps the value inside int32 range. For example, 150 is stored as
    // 100, and a pasted -3 is stored as 0.
    s.IdleCurrentPercent = static_cast<std::int32_t>(std::clamp(v, 0.0, 100.0));
    return QString::number(s.IdleCurrentPercent);
}

QString IdleTimeText(double delay)
{
    return FormatDecimals(delay, 1);
}

QString StopModeTimeText(double delay)
{
    return FormatInteger(delay);
}

QString CheckIdleTime(DriveSetup& s, const QString& text)
{
    // A blank text gives the lowest delay of 0.1 s.
    double v = 0.1;
    if (!Blank(text)) {
        const auto n = Number(text);
        if (!n)
            return IdleTimeText(s.IdleModeDelay);
        // Cuts toward zero, so 2.79 gives 2.7; 0.05 cuts to 0.0 and the clamp then raises it to
        // 0.1.
        v = CutDecimals(*n, 1);
    }
    s.IdleModeDelay = std::clamp(v, 0.1, 3600.0);
    return IdleTimeText(s.IdleModeDelay);
}

QString CheckStopModeTime(DriveSetup& s, const QString& text)
{
    double v = 6;
    if (!Blank(text)) {
        const auto n = Number(text);
        if (!n)
            return StopModeTimeText(s.StopModeDelay);
        // First rounds to whole milliseconds, then to the nearest multiple of 6, halves to even.
        // For example, 20 gives 3.33, then 3, then 18; 21 gives 3.5, then 4, then 24; 27 gives
        // 4.5, then 4, then 24.
        v = RoundHalfEven(RoundHalfEven(*n) / 6) * 6;
    }
    // The upper limit 19656 is 6 × 3276, so any clamped value is still a multiple of 6.
    s.StopModeDelay = std::clamp(v, 6.0, 19656.0);
    return StopModeTimeText(s.StopModeDelay);
}

QString MoveFieldText(const DriveSetup& s, DriveAxisField field)
{
    const MoveRule& rule = RuleOf(field);
    const double v = s.*rule.value;
    // In steps the value is shown whole; in any other unit the precision flag picks the rule's
    // extended or standard number of decimals.
    if (s.MoveUnit == move_unit::Steps)
        return FormatInteger(v);
    return FormatDecimals(v, s.NumericPrecision ? rule.shownExtended : rule.shownStandard);
}

QString CheckMoveField(DriveState& drive, Prompts& prompts, DriveAxisField field, const QString& text)
{
    DriveSetup& s = drive.setup;
    const MoveRule& rule = RuleOf(field);
    // A unit that cannot be converted refuses any text, blank included, and shows the value in
    // force.
    if (!Convertible(s))
        return MoveFieldText(s, field);
    DriveMoveValues& slot = drive.driveMoves;
    std::optional<double> user;
    double driveValue = 0;
    if (!Blank(text)) {
        const auto v = Number(text);
        if (!v)
            return MoveFieldText(s, field);
        // The cut value goes into the conversion slot, and the limits below are tested on the
        // drive-unit value read back from that slot.
        user = CutDecimals(*v, rule.decimals);
        slot.JogConvUserValue = *user;
        ConvertMoveToDriveUnits(drive, kJogConversionSlot);
        driveValue = slot.JogConvDriveValue;
    }
    // For acceleration and stop rate, the maximum depends on the resolution in force. For example,
    // a resolution of 4000 gives 50000 rev/s².
    const double maximum = rule.maximum != 0 ? rule.maximum : kMaxAccelSteps / static_cast<double>(s.StepResolution);
    std::optional<double> limit;
    // Starts as AboveMaximum and changes only on the minimum branch, so the question names the
    // limit that was crossed.
    EntryFault fault = EntryFault::AboveMaximum;
    // A blank text leaves driveValue at 0, which is below every rule's minimum, so an empty field
    // always leads to the question.
    if (driveValue > maximum) {
        limit = maximum;
    } else if (driveValue < rule.minimum) {
        limit = rule.minimum;
        fault = EntryFault::BelowMinimum;
    }
    if (limit) {
        const QString question =
            CorrectionQuestion(QString::fromLatin1(rule.subject) + QStringLiteral(" velocity"), fault);
        const PromptAnswer a =
            prompts.ask(QString::fromLatin1(rule.title), question, PromptIcon::Question, PromptButtons::YesNo);
        // Yes writes the limit into the slot as a drive value and converts it back into the move
        // unit. A lower limit is then raised to at least the rule's raise value for the precision
        // in force, for example 0.01 for a jog velocity at standard precision.
        if (a == PromptAnswer::Yes) {
            slot.JogConvDriveValue = *limit;
            ConvertMoveToUserUnits(drive, kJogConversionSlot);
            double u = slot.JogConvUserValue;
            if (fault == EntryFault::BelowMinimum)
                u = std::max(u, s.NumericPrecision ? rule.raiseExtended : rule.raiseStandard);
            user = u;
        } else {
            // No keeps the value in force, so `user` is set on every path that reaches the store.
            user = s.*rule.value;
        }
    }
    s.*rule.value = *user;
    return MoveFieldText(s, field);
}

QString CheckTestSpeed(DriveSetup& s, int n, const QString& text)
{
    // A test speed index outside 0 to 2 stores nothing and leaves the text as typed.
    if (n < 0 || n > 2)
        return text;
    const auto i = static_cast<std::size_t>(n);
    double v = 0;
    if (!Blank(text)) {
        const auto num = Number(text);
        if (!num)
            return FormatPlain(s.TestSpeeds[i]);
        v = *num;
    }
    // Only an upper limit applies; anything up to 50, a negative pasted value included, is stored
    // as typed, and the field keeps the user's own text, such as "7.50".
    if (v > 50) {
        s.TestSpeeds[i] = 50;
        return QStringLiteral("50.0");
    }
    s.TestSpeeds[i] = v;
    return text;
}

QString TakeDistanceRatioText(double& value, const QString& text)
{
    QString t = text;
    // Takes characters off the end until the rest reads as a number. For example, "12.5x" gives
    // "12.5", while "abc" shrinks to empty and gives a value of 0.
    while (!Blank(t) && !Number(t))
        t.chop(1);
    value = Blank(t) ? 0.0 : *Number(t);
    return t;
}

}  // namespace kel

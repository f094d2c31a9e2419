/*
 * Holds the drive axis window's copy of its setup and the resolution and profiling rules that need
 * no widgets. take stores the setup twice: copy_ is what restore writes back on Cancel, and shown_
 * is what changed compares against on OK. The window replaces shown_ through shown() once loading
 * has settled its own values. The resolution functions format and read the grouped list text, fill
 * the list from the program folder's database, and check an edit against the motor's tooth count.
 * SetJerkFilter and ProfilingChecksFrom map ProfilingMode to the two profiling check boxes and
 * back.
 */
#include "DriveAxisSetup.h"

#include "NumberText.h"
#include "Recordset.h"

#include <QDir>

#include <cstdlib>

namespace kel {

namespace {

// Upper limit of the resolution check.
constexpr std::int32_t kMaxResolution = 100000;
// The value an empty resolution text stands for; it also replaces `previous`.
constexpr std::int32_t kEmptyResolution = 200;

}  // namespace

// Both copies start equal; shown() may replace shown_ later, while copy_ stays as loaded. The
// motor name is also kept in the public sMotorNameTemp, which the motor editor reads and writes.
void DriveAxisCopy::take(const DriveSetup& s)
{
    copy_ = s;
    shown_ = s;
    sMotorNameTemp = s.MotorName;
}

// Copies member by member, so setup members not listed here keep their current values. The motor
// name comes from sMotorNameTemp, not from copy_.
void DriveAxisCopy::restore(DriveSetup& s) const
{
    const DriveSetup& c = copy_;
    s.StepCommandType = c.StepCommandType;
    s.StepDirection = c.StepDirection;
    s.StepResolution = c.StepResolution;
    s.SmoothingGain = c.SmoothingGain;
    s.SmoothingFF = c.SmoothingFF;
    s.ProfilingMode = c.ProfilingMode;
    s.RecSmoothingGain = c.RecSmoothingGain;
    s.ShutdownPolarity = c.ShutdownPolarity;
    s.StopRate = c.StopRate;
    s.StopModeDelay = c.StopModeDelay;
    s.IdleModeDelay = c.IdleModeDelay;
    s.IdleCurrentPercent = c.IdleCurrentPercent;
    s.StopModeEnabled = c.StopModeEnabled;
    s.IdleModeEnabled = c.IdleModeEnabled;
    s.MotorName = sMotorNameTemp;
    s.RotorInertia = c.RotorInertia;
    s.ToothCount = c.ToothCount;
    s.RatedTorque = c.RatedTorque;
    s.OperatingCurrent = c.OperatingCurrent;
    s.MotorEncoderResolution = c.MotorEncoderResolution;
    s.RatedCurrent = c.RatedCurrent;
    s.SaturationCurrent = c.SaturationCurrent;
    s.GearRatioMotorRevs = c.GearRatioMotorRevs;
    s.GearRatioDistance = c.GearRatioDistance;
    s.MoveUnit = c.MoveUnit;
    s.TotalInertia = c.TotalInertia;
    s.LoadMassOrInertia = c.LoadMassOrInertia;
    s.MechSystem = c.MechSystem;
    s.MechPartNumber = c.MechPartNumber;
    s.MechLength = c.MechLength;
    s.Component1A = c.Component1A;
    s.Component1B = c.Component1B;
    s.Component2M1 = c.Component2M1;
    s.Component2M2 = c.Component2M2;
    s.Component3L1 = c.Component3L1;
    s.Component3L2 = c.Component3L2;
    s.AntiResEnabled = c.AntiResEnabled;
    s.AntiResGainA = c.AntiResGainA;
    s.AntiResGainB = c.AntiResGainB;
    s.RecAntiResGainA = c.RecAntiResGainA;
    s.RecAntiResGainB = c.RecAntiResGainB;
    s.TestSpeeds = c.TestSpeeds;
    s.JogAccel = c.JogAccel;
    s.JogVelHigh = c.JogVelHigh;
    s.JogVelLow = c.JogVelLow;
    s.EncoderResolution = c.EncoderResolution;
    // What the window's loading and its rules worked out goes back too: a Cancel changes nothing.
    s.RecTestSpeeds = c.RecTestSpeeds;
    s.NumericPrecision = c.NumericPrecision;
    s.LoadUnit = c.LoadUnit;
    s.MechSystemInertia = c.MechSystemInertia;
}

bool DriveAxisCopy::changed(const DriveSetup& s) const
{
    // Compares against the values as shown after loading, and compares the motor name against
    // sMotorNameTemp.
    const DriveSetup& c = shown_;
    return s.StepCommandType != c.StepCommandType || s.StepDirection != c.StepDirection
        || s.SmoothingGain != c.SmoothingGain || s.ProfilingMode != c.ProfilingMode
        || s.ShutdownPolarity != c.ShutdownPolarity || s.StopRate != c.StopRate || s.StopModeDelay != c.StopModeDelay
        || s.IdleModeDelay != c.IdleModeDelay || s.IdleCurrentPercent != c.IdleCurrentPercent
        || s.StopModeEnabled != c.StopModeEnabled || s.IdleModeEnabled != c.IdleModeEnabled
        || s.MotorName != sMotorNameTemp || s.GearRatioMotorRevs != c.GearRatioMotorRevs
        || s.GearRatioDistance != c.GearRatioDistance || s.MoveUnit != c.MoveUnit
        || s.LoadMassOrInertia != c.LoadMassOrInertia || s.MechSystem != c.MechSystem
        || s.MechPartNumber != c.MechPartNumber || s.MechLength != c.MechLength || s.AntiResGainA != c.AntiResGainA
        || s.AntiResGainB != c.AntiResGainB || s.AntiResEnabled != c.AntiResEnabled || s.JogAccel != c.JogAccel
        || s.JogVelHigh != c.JogVelHigh || s.JogVelLow != c.JogVelLow || s.EncoderResolution != c.EncoderResolution;
}

QString ResolutionText(std::int32_t resolution)
{
    // Widens to 64 bits before abs, so the lowest int32 does not overflow; padding to two digits
    // makes 0 read "00" and 5 read "05".
    QString digits = QString::number(std::abs(static_cast<std::int64_t>(resolution)));
    while (digits.size() < 2)
        digits.prepend(u'0');
    // Commas go in every three digits counted from the right. For "25000", i is 2 and the result
    // is "25,000"; for "1234567", i is 4 and then 1, giving "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return resolution < 0 ? QStringLiteral("-") + digits : digits;
}

std::optional<std::int32_t> ResolutionFromText(const QString& text)
{
    QString t = text.trimmed();
    // All commas are removed wherever they stand, so "2,5000" also reads as 25000.
    t.remove(u',');
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Refuses empty or non-digit text, negatives, and anything above int32's maximum before
    // narrowing.
    if (!ok || v < 0 || v > 2147483647)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

QStringList ReadResolutionList(const QString& programFolder, Prompts& prompts)
{
    const QString path = QDir(programFolder).filePath(kServoTunDatabase);
    // Each failure reports one message naming the path and the reason, then returns an empty list;
    // every step returns at its first failure, so at most one message is told.
    const auto fail = [&](const QString& why) {
        prompts.tell(QString(), QStringLiteral("The drive resolutions cannot be read from %1: %2.").arg(path, why),
                     PromptIcon::Critical);
        return QStringList();
    };
    Database db;
    if (!db.open(path))
        return fail(db.errorString());
    Recordset rs;
    if (!rs.open(db, QStringLiteral("StepResolution")))
        return fail(rs.errorString());
    const QString column = QStringLiteral("ResolutionString");
    if (rs.columnIndex(column) < 0)
        return fail(QStringLiteral("the table StepResolution has no column ") + column);
    QStringList list;
    // Rows are taken in the recordset's own order, and every value is read as text.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        list << rs.value(column).toString();
    return list;
}

QString CheckResolution(DriveSetup& s, Prompts& prompts, const QString& text, std::int32_t previous)
{
    std::int32_t value = kEmptyResolution;
    if (text.trimmed().isEmpty()) {
        // An empty text makes both the value and the No answer 200.
        previous = kEmptyResolution;
    } else {
        const auto v = ResolutionFromText(text);
        if (!v)
            return QString::number(s.StepResolution);
        value = *v;
    }
    // Four times the tooth count, computed in 64 bits; a tooth count of 0 (or below) turns off
    // both the lower-limit test and the multiple test.
    const std::int64_t t = 4 * static_cast<std::int64_t>(s.ToothCount);
    std::optional<std::int64_t> proposed;
    // The tests run in order: too low, then too high, then not a multiple, which rounds down. For
    // example, with ToothCount 50 (t = 200): 150 proposes 200, 120000 proposes 100000, and 1050
    // proposes 1000.
    if (t > 0 && value < t)
        proposed = t;
    else if (value > kMaxResolution)
        proposed = kMaxResolution;
    else if (t > 0 && value % t != 0)
        proposed = value / t * t;
    std::int32_t result = value;
    if (proposed) {
        const PromptAnswer a = prompts.ask(QStringLiteral("Setup Error"),
                                           QStringLiteral("The Step Resolution has been set to an invalid value. Do "
                                                          "you wish to have Kinvora correct this value?"),
                                           PromptIcon::Question, PromptButtons::YesNo);
        // No stores `previous`, which is 200 when the text was empty.
        result = a == PromptAnswer::Yes ? static_cast<std::int32_t>(*proposed) : previous;
    }
    s.StepResolution = result;
    return QString::number(result);
}

JerkFilterView SetJerkFilter(DriveSetup& s, bool multiStepping, bool dynamicSmoothing)
{
    JerkFilterView v;
    // ProfilingMode is rebuilt from 0: dynamic smoothing adds 2 and multi-stepping adds 1, so both
    // boxes checked give 3.
    s.ProfilingMode = 0;
    if (dynamicSmoothing) {
        v.gainEnabled = true;
        v.recommended = FormatInteger(s.RecSmoothingGain);
        v.gain = FormatInteger(s.SmoothingGain);
        s.ProfilingMode += 2;
    }
    // Multi-stepping runs after the dynamic block, so with both boxes checked the gain is disabled
    // and both texts show the multi-stepping value. With neither box checked, both texts stay
    // empty.
    if (multiStepping) {
        v.gainEnabled = false;
        s.ProfilingMode += 1;
        // For example, a gain of 1500 shows 150, and any gain of 200 or less shows 20.
        const double g = s.SmoothingGain > 200 ? s.SmoothingGain / 10 : 20;
        v.gain = v.recommended = FormatInteger(g);
    }
    return v;
}

bool ProfilingChecksFrom(double mode, bool& multiStepping, bool& dynamicSmoothing)
{
    // Only the exact values 0 to 3 are taken; for a value such as 2.5 the outputs keep what they
    // held.
    if (mode != 0 && mode != 1 && mode != 2 && mode != 3)
        return false;
    const int m = static_cast<int>(mode);
    multiStepping = (m & 1) != 0;
    dynamicSmoothing = (m & 2) != 0;
    return true;
}

}  // namespace kel

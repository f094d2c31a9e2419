/*
 * Converts the drive setup of a project to and from the values of the drive's parameter records.
 * Each encoder reads DriveSetup (or the moves' scan time) and checks a value where the drive has
 * limits. On refusal it shows a box and returns -1. Otherwise it stores either a single record
 * value or a run of words in StepParamWords, linked from the record through Next, with the running
 * word index moved past them. Decoders reverse this. They read a record value, or words 0 onward
 * of the word list as the last read left them, and write into DriveSetup. Helpers handle the
 * scaled-decimal form, revolution fractions and signed component words.
 */
#include "DriveCodecs.h"

#include "DriveNumbers.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kel {

namespace {

// Records of the objects the codecs handle.
namespace r {
// These are indices into StepParamTable. A multi-word object keeps its words in StepParamWords,
// reached through this record's Next.
constexpr int MoveUnitAndRatio = 1, CommandResolution = 2, CommandDirection = 3, Profiling = 5, ShutdownPolarity = 6,
              StopRate = 7, StopModeTimer = 8, IdleMode = 9, MotorName = 10, RotorInertia = 12, ToothCount = 15,
              MechanicalSystem = 16, RatedTorque = 18, OperatingCurrent = 19, RatedCurrent = 20, EncoderResolution = 21,
              Para1 = 22, SaturationCurrent = 26, Component1A = 28, Component1B = 29, AntiResonance = 30,
              JogVelocityHigh = 32, JogVelocityLow = 33, JogAcceleration = 34, Component3 = 35, ScanTime = 39,
              Component2 = 40, ParaBlockFirst = 41, InputPolarity = 120, OutputPolarity = 121, InputDefinitions = 122,
              OutputDefinition = 123;
}  // namespace r

// Steps per 0.00005 s per rev/s², and per rev/s: the drive's fixed-point scales.
constexpr double kAccelScale = 0.000163838;
constexpr double kVelocityScale = 0.00005;
// Operating currents from 1.24 A up go out as this first word and a second word for the rest.
constexpr double kHighCurrentWord = 24575;
// For currents of 1.24 A and up, the second word is round(1000 − 1233.64 / current). For example,
// 2 A gives 1000 − 616.82 = 383.18, so 383. The decoder takes 1233.64 / (1000 − 383) ≈ 1.9994 A.
constexpr double kHighCurrentFactor = 1233.64;

StepParamRec& Record(DriveState& d, int index)
{
    return d.StepParamTable[static_cast<std::size_t>(index)];
}

double RecordValue(const DriveState& d, int index)
{
    return d.StepParamTable[static_cast<std::size_t>(index)].Value;
}

// Word i of the word list as a read left it; a word the list does not hold reads as 0.
double Word(const DriveState& d, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < d.StepParamWords.size()
        ? d.StepParamWords[static_cast<std::size_t>(i)].Value
        : 0.0;
}

// Writes the words of the multi-word object of `record` at the running index (see the header).
void WriteWords(DriveState& d, int record, std::int16_t& word, std::initializer_list<double> values,
                std::int16_t size = 2)
{
    // The record's Next points at the first word written. Each word points at the one after it.
    // The last word takes over the record's former Next, so the run is spliced in ahead of what
    // the record linked before.
    StepParamRec& rec = Record(d, record);
    // A negative running index starts the run at word 0.
    if (word < 0)
        word = 0;
    const std::int16_t formerNext = rec.Next;
    rec.Next = word;
    const std::size_t needed = static_cast<std::size_t>(word) + values.size();
    // The list only grows. Words already present at these positions are overwritten.
    if (d.StepParamWords.size() < needed)
        d.StepParamWords.resize(needed);
    std::size_t n = 0;
    for (double v : values) {
        StepParamRec& w = d.StepParamWords[static_cast<std::size_t>(word)];
        w.Value = v;
        w.Size = size;
        w.WordCount = 1;
        ++n;
        // For example, three values written at word 5 link record → 5 → 6 → 7 → former Next, and
        // leave `word` at 8 for the next encoder.
        w.Next = n == values.size() ? formerNext : static_cast<std::int16_t>(word + 1);
        ++word;
    }
}

CodecResult Refuse(Prompts& prompts, const QString& title, const QString& text, PromptIcon icon)
{
    // The box is shown here, so a caller only passes the -1 on.
    prompts.tell(title, text, icon);
    return -1;
}

// A motion value of the drive setup in rev/s or rev/s² by the move unit; 0 for an unknown unit,
// and 0 where a resolution or gear ratio of 0 (read from a damaged file or drive) leaves no number.
double InRevolutions(const DriveSetup& s, double value)
{
    // For example, the Steps unit with a resolution of 400 turns a value of 1000 into 2.5 rev. A
    // division by 0 yields inf or NaN, and the check below turns that into 0.
    double revs = 0;
    switch (s.MoveUnit) {
    case move_unit::Steps: revs = value / s.StepResolution; break;
    case move_unit::Revolutions: revs = value; break;
    case move_unit::Millimetres:
    case move_unit::Inches: revs = value * s.GearRatioMotorRevs / s.GearRatioDistance; break;
    default: break;
    }
    return std::isfinite(revs) ? revs : 0;
}

// The revolution fraction: b = resolution × revolutions × k; the whole part and the rest in
// 65535ths.
CodecResult EncodeRevolutionFraction(DriveState& d, int record, double value, double k, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    // For example, a resolution of 1000, the Revolutions unit, a value of 25 and k = 0.00005 give
    // b ≈ 1.25. The whole part is 1, and the rest is 0.25 × 65535 ≈ 16383.75, which rounds to
    // 16384.
    const double b = s.StepResolution * InRevolutions(s, value) * k;
    const double whole = std::trunc(b);
    WriteWords(d, record, word, {whole, RoundHalfEven((b - whole) * 65535)});
    return 0;
}

// Back into the project's move unit: first rounded to `decimals`, then, with normal precision,
// kept to `shown` decimals. Nothing changes where the resolution or the ratio would divide by 0.
void DecodeRevolutionFraction(DriveState& d, double& value, double k, int decimals, int shown)
{
    const DriveSetup& s = d.setup;
    // Both guarded values appear as divisors below. Leaving `value` untouched keeps the project's
    // own number.
    if (s.StepResolution == 0 || s.GearRatioMotorRevs == 0)
        return;
    // The two words are rebuilt into b and divided by resolution × k to get revolutions, then
    // scaled by distance / motor revs. With the example above: (1 + 16384/65535) / (1000 ×
    // 0.00005) ≈ 25, before the ratio.
    const double v = RoundToDecimals((Word(d, 0) + Word(d, 1) / 65535) / (s.StepResolution * k) * s.GearRatioDistance
                                         / s.GearRatioMotorRevs,
                                     decimals);
    // Steps were divided by the resolution on the way out, so they are multiplied back here.
    if (s.MoveUnit == move_unit::Steps)
        value = v * s.StepResolution;
    else
        value = s.NumericPrecision ? v : FixToDecimals(v, shown);
}

// A 16-bit word of a waveform component: above 32767 it is negative.
std::int32_t SignedComponent(double value)
{
    const std::int32_t v = ClampToInt32(TruncToInt64(value));
    // Bits 16 and up are set, so the 16-bit word keeps its sign. For example, 65535 becomes −1 and
    // 32768 becomes −32768.
    return v > 32767 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v) | 0xFFFF0000u) : v;
}

// The high half of a component pair: the value rounded to 32 bits, over 65536, rounded.
void SplitComponent(double value, std::int32_t& high, std::int32_t& low)
{
    // The high half is the 32-bit value over 65536, rounded, and the low half is its bottom 16
    // bits. For example, 131075 gives high 2 and low 3.
    const std::int32_t v = RoundToInt32(value);
    high = ClampToInt32(RoundHalfEvenToInt(v / 65536.0));
    low = v & 65535;
}

// Latin-1 bytes of a name, unsigned (decision: codes of 128 and more fit their byte).
int NameByte(const QByteArray& bytes, int i)
{
    // Positions past the end of the name read as 0. This pads a short name, and the decoder stops
    // on a 0 byte.
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
}

}  // namespace

// --- numeric operations ---

std::int32_t EncodeScaledDecimal(double x)
{
    // The word is mantissa × 16 plus a 4-bit exponent. A value with a whole part starts in
    // hundredths (e = −2), otherwise in thousandths (e = −3). Each division of a mantissa above
    // 4095 by 10 raises e by one.
    std::int64_t e = -3;
    std::int64_t m = 0;
    if (TruncToInt64(x) != 0) {
        e = -2;
        m = RoundHalfEvenToInt(x * 100);
    } else {
        m = RoundHalfEvenToInt(x * 1000);
    }
    while (m > 4095) {
        m = RoundHalfEvenToInt(static_cast<double>(m) / 10);
        ++e;
    }
    // Only a negative x (never passed) leaves a mantissa out of range; keep its word defined.
    m = std::max<std::int64_t>(m, -134217728);
    // `e & 15` stores a negative exponent as its low nibble. For example, 0.5 gives m = 500, e =
    // −3, and a word of 500 × 16 + 13 = 8013. 87.6 gives 8760, then 876 with e = −1, and a word of
    // 14031.
    return static_cast<std::int32_t>(m * 16 + (e & 15));
}

double DecodeScaledDecimal(std::int32_t w)
{
    const std::int32_t low = w & 15;
    double value = (static_cast<double>(w) - low) / 16;
    // A nibble with bit 3 set is a negative exponent. For example, 8013 gives a low nibble of 13,
    // so e = −3, and (8013 − 13) / 16 = 500 becomes 0.5.
    const int e = (low & 8) ? low - 16 : low;
    for (int i = 0; i < e; ++i)
        value *= 10;
    for (int i = 0; i < -e; ++i)
        value /= 10;
    return value;
}

double ScaleByInertiaRatio(const DriveSetup& setup, double x)
{
    // The `!(x > 0)` form also leaves x unchanged when an inertia is NaN, not just zero or
    // negative.
    if (!(setup.TotalInertia > 0) || !(setup.RotorInertia > 0))
        return x;
    return x * std::sqrt(setup.RotorInertia / setup.TotalInertia);
}

double UnscaleByInertiaRatio(const DriveSetup& setup, double x)
{
    if (!(setup.TotalInertia > 0) || !(setup.RotorInertia > 0))
        return x;
    return x * std::sqrt(setup.TotalInertia / setup.RotorInertia);
}

double CalcMotorNaturalFrequency(double torque, double current, std::int32_t teeth, double inertia)
{
    // Either zero would be a divisor below, so 0 is returned instead.
    if (inertia == 0 || teeth == 0)
        return 0;
    // The division by 6.2831852 (about 2π) turns the square root into a frequency.
    return std::sqrt(torque * current * 10000 / (teeth * inertia)) / 6.2831852;
}

// --- encoders ---

CodecResult EncodeMoveUnitAndRatio(DriveState& d, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    // Each gear-ratio number goes out as a low and a high 16-bit word. For example, 70000 becomes
    // 4464 and 1.
    const std::int64_t n = RoundHalfEvenToInt(s.GearRatioMotorRevs);
    const std::int64_t dist = RoundHalfEvenToInt(s.GearRatioDistance);
    WriteWords(d, r::MoveUnitAndRatio, word,
               {double(s.MoveUnit), double(n & 65535), double(n / 65536), double(dist & 65535), double(dist / 65536)});
    return 0;
}

CodecResult EncodeCommandResolution(DriveState& d, Prompts& prompts, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    const QString multiple = QStringLiteral(
        "Step resolution must be an integer multiple of times the tooth count. Please use Axis Setup to select to "
        "correct the resolution. ");
    // A tooth count of 0 would divide by zero: it is refused as the tooth-count encoder refuses it.
    if (s.ToothCount == 0)
        return EncodeToothCount(d, prompts);
    // For example, 50 teeth and a resolution of 1000 give perTooth 200 and q = 5, so the first
    // word is 20. Then e = 512 × 50 / 1000 = 25.6, so whole is 25 and fraction is round(0.6 ×
    // 32767) = 19660.
    const std::int64_t perTooth = 4 * std::int64_t(s.ToothCount);
    const std::int64_t q = s.StepResolution / perTooth;
    if (q == 0)
        return Refuse(prompts, QString(), multiple + kSeeManual, PromptIcon::None);
    // The first word is 4q, so any q above 8191 would not fit in a signed 16-bit word and is
    // refused.
    if (4 * q > 32767) {
        return Refuse(prompts, QStringLiteral("Error C-002"),
                      QStringLiteral("Drive resolution is larger than its maximum value, 100,000. Please use Axis "
                                     "Setup to correct the drive resolution.")
                          + kSeeManual,
                      PromptIcon::Critical);
    }
    if (s.StepResolution % perTooth != 0)
        return Refuse(prompts, QStringLiteral("Error C-001"), multiple + kSeeManual, PromptIcon::Critical);
    double whole = 64;
    double fraction = 0;
    // A resolution of 200 uses the fixed pair 64 and 0 instead of the 512 × teeth / resolution
    // form.
    if (s.StepResolution != 200) {
        const double e = 512.0 * s.ToothCount / s.StepResolution;
        whole = std::floor(e);
        fraction = RoundHalfEven((e - whole) * 32767);
    }
    WriteWords(d, r::CommandResolution, word, {double(4 * q), whole, fraction});
    return 0;
}

CodecResult EncodeProfiling(DriveState& d, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    // Only the low two bits choose the first word below.
    const std::int64_t mode = RoundHalfEvenToInt(s.ProfilingMode) & 3;
    double first = 2621;
    // The first word is 2621 for mode 0 and the gain itself for mode 2. For modes 1 and 3 it is a
    // tenth of the gain above 200, else 20.
    if (mode == 2)
        first = s.SmoothingGain;
    else if (mode == 1 || mode == 3)
        first = s.SmoothingGain > 200 ? s.SmoothingGain / 10 : 20;
    WriteWords(d, r::Profiling, word,
               {first, s.SmoothingFF, static_cast<double>(TruncToInt64(s.SmoothingGain)) * 16 + s.ProfilingMode});
    return 0;
}

CodecResult EncodeStopRate(DriveState& d, std::int16_t& word)
{
    return EncodeRevolutionFraction(d, r::StopRate, d.setup.StopRate, kAccelScale, word);
}

CodecResult EncodeStopModeTimer(DriveState& d)
{
    const DriveSetup& s = d.setup;
    // Disabled sends 0. For example, a delay of 30 goes out as 50, and the decoder's × 0.6 gives
    // back 30.
    Record(d, r::StopModeTimer).Value = s.StopModeEnabled ? RoundHalfEven(s.StopModeDelay * 5 / 3) : 0;
    return 0;
}

CodecResult EncodeIdleMode(DriveState& d, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    // Seconds are scaled so that 3600 s maps to 32767, rounded half up. For example, 1800 s gives
    // 16384. The decoder works in tenths and brings that back as 1800.1.
    const double delay = s.IdleModeEnabled ? std::trunc(s.IdleModeDelay * 32767 / 3600 + 0.5) : 0;
    WriteWords(d, r::IdleMode, word, {delay, s.IdleCurrentPercent / 100.0 * 32767});
    return 0;
}

CodecResult EncodeMotorName(DriveState& d, std::int16_t& word)
{
    const QByteArray name = d.setup.MotorName.toLatin1();
    // Two Latin-1 bytes go into each word, the first in the high byte. That is four words, so at
    // most eight characters, and any further characters are not sent.
    auto pair = [&](int i) { return double(256 * NameByte(name, 2 * i) + NameByte(name, 2 * i + 1)); };
    WriteWords(d, r::MotorName, word, {pair(0), pair(1), pair(2), pair(3)});
    return 0;
}

CodecResult EncodeRotorInertia(DriveState& d)
{
    Record(d, r::RotorInertia).Value = EncodeScaledDecimal(d.setup.RotorInertia);
    return 0;
}

CodecResult EncodeToothCount(DriveState& d, Prompts& prompts)
{
    const std::int32_t teeth = d.setup.ToothCount;
    // Any other count, including 0, is refused with this box.
    if (teeth != 25 && teeth != 50 && teeth != 100 && teeth != 200 && teeth != 400) {
        return Refuse(prompts, QStringLiteral("Error C-010"),
                      QStringLiteral("The value for motor tooth count is illegal Please use the motor editor to select "
                                     "a value among 25, 50, 100, 200, 400. ")
                          + kSeeManual,
                      PromptIcon::Critical);
    }
    Record(d, r::ToothCount).Value = teeth;
    return 0;
}

CodecResult EncodeMechanicalSystem(DriveState& d, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    // The load unit takes the high byte and the length the low byte. The whole is wrapped to 16
    // bits.
    const std::int16_t length = WrapToInt16((std::int64_t(s.LoadUnit) * 256) | std::int64_t(s.MechLength));
    WriteWords(d, r::MechanicalSystem, word,
               {double(s.MechSystem), double(s.MechPartNumber), double(length),
                double(EncodeScaledDecimal(s.LoadMassOrInertia))});
    return 0;
}

CodecResult EncodeRatedTorque(DriveState& d)
{
    Record(d, r::RatedTorque).Value = EncodeScaledDecimal(d.setup.RatedTorque);
    return 0;
}

CodecResult EncodeOperatingCurrent(DriveState& d, Prompts& prompts, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    const double current = s.OperatingCurrent;
    if (current > 4) {
        return Refuse(prompts, QStringLiteral("Error C-012"),
                      QStringLiteral("The value for Motor Operating Current is larger than 4A. Please use the motor "
                                     "editor to select a value between 0.75A and 4A. ")
                          + kSeeManual,
                      PromptIcon::Critical);
    }
    // Below 1.24 A the current goes out as a single scaled word, and the second word is 0. For
    // example, 1 A gives 19980, which decodes to 19980 × 0.00005005 ≈ 1.0 A.
    if (current < 1.24) {
        // A project with no motor named (kNoMotorName) may send a current under 0.75 A.
        if (s.MotorName != kNoMotorName && current < 0.75) {
            return Refuse(prompts, QStringLiteral("Error C-013"),
                          QStringLiteral("The value for Motor Operating Current is less than 0.75A. Please use the "
                                         "motor editor to select a value between 0.75A and 4A. ")
                              + kSeeManual,
                          PromptIcon::Critical);
        }
        WriteWords(d, r::OperatingCurrent, word, {RoundHalfEven(current * 19979.8780488), 0});
        return 0;
    }
    WriteWords(d, r::OperatingCurrent, word, {kHighCurrentWord, RoundHalfEven(1000 - kHighCurrentFactor / current)});
    return 0;
}

CodecResult EncodeRatedCurrent(DriveState& d)
{
    // The rated current goes out in hundredths, and the decoder divides by 100.
    Record(d, r::RatedCurrent).Value = d.setup.RatedCurrent * 100;
    return 0;
}

CodecResult EncodeEncoderResolution(DriveState& d, std::int16_t& word)
{
    const std::int32_t resolution = d.setup.EncoderResolution;
    // The low word is what is left after the high multiples of 65536. For example, 100000 becomes
    // 34464 and 1.
    const std::int32_t high = resolution / 65536;
    WriteWords(d, r::EncoderResolution, word, {double(resolution - high * 65536), double(high)});
    return 0;
}

namespace {
CodecResult EncodePara(DriveState& d, int i)
{
    Record(d, r::Para1 + i).Value = d.setup.FixedParas[static_cast<std::size_t>(i)];
    return 0;
}
}  // namespace

CodecResult EncodePara1(DriveState& d)
{
    return EncodePara(d, 0);
}
CodecResult EncodePara2(DriveState& d)
{
    return EncodePara(d, 1);
}
CodecResult EncodePara3(DriveState& d)
{
    return EncodePara(d, 2);
}
CodecResult EncodePara4(DriveState& d)
{
    return EncodePara(d, 3);
}

CodecResult EncodeSaturationCurrent(DriveState& d, Prompts& prompts)
{
    const DriveSetup& s = d.setup;
    if (s.SaturationCurrent > s.OperatingCurrent) {
        return Refuse(prompts, QStringLiteral("Error C-014"),
                      QStringLiteral("Saturation Current is larger than the Operation Current. Please use the motor "
                                     "editor to select a value equal or less than the operating current. ")
                          + kSeeManual,
                      PromptIcon::Critical);
    }
    double value = 0;
    // Without an operating current there is no ratio to send (the current encoder refuses a named
    // motor so); 0 then, as for no motor.
    if (s.MotorName != kNoMotorName && s.OperatingCurrent != 0)
        value = s.SaturationCurrent / s.OperatingCurrent * kHighCurrentWord;
    Record(d, r::SaturationCurrent).Value = value;
    return 0;
}

CodecResult EncodeComponent1A(DriveState& d)
{
    Record(d, r::Component1A).Value = d.setup.Component1A;
    return 0;
}

CodecResult EncodeComponent1B(DriveState& d)
{
    Record(d, r::Component1B).Value = d.setup.Component1B;
    return 0;
}

CodecResult EncodeComponent2(DriveState& d)
{
    const DriveSetup& s = d.setup;
    // M2 is the high 16 bits and M1 the low 16 bits, wrapped to 32 bits. SplitComponent undoes
    // this.
    Record(d, r::Component2).Value = WrapToInt32(std::int64_t(s.Component2M2) * 65536 + s.Component2M1);
    return 0;
}

CodecResult EncodeComponent3(DriveState& d)
{
    const DriveSetup& s = d.setup;
    Record(d, r::Component3).Value = WrapToInt32(std::int64_t(s.Component3L2) * 65536 + s.Component3L1);
    return 0;
}

CodecResult EncodeAntiResonanceGains(DriveState& d, std::int16_t& word)
{
    const DriveSetup& s = d.setup;
    // With anti-resonance off, both gains go out as 0, so the decoder reads them back as 0.
    const double a = s.AntiResEnabled ? s.AntiResGainA : 0;
    const double b = s.AntiResEnabled ? s.AntiResGainB : 0;
    const double whole = std::floor(b);
    // Gain B goes out as its floor and the rest in 32767ths. The decoder adds word 2 / 32767 back
    // on.
    WriteWords(d, r::AntiResonance, word, {a, whole, RoundHalfEven((b - whole) * 32767)});
    return 0;
}

CodecResult EncodeJogVelocityHigh(DriveState& d, std::int16_t& word)
{
    return EncodeRevolutionFraction(d, r::JogVelocityHigh, d.setup.JogVelHigh, kVelocityScale, word);
}

CodecResult EncodeJogVelocityLow(DriveState& d, std::int16_t& word)
{
    return EncodeRevolutionFraction(d, r::JogVelocityLow, d.setup.JogVelLow, kVelocityScale, word);
}

CodecResult EncodeJogAcceleration(DriveState& d, std::int16_t& word)
{
    return EncodeRevolutionFraction(d, r::JogAcceleration, d.setup.JogAccel, kAccelScale, word);
}

CodecResult EncodeScanTime(DriveState& d)
{
    Record(d, r::ScanTime).Value = d.moves.ScanTime;
    return 0;
}

CodecResult EncodeParaBlock(DriveState& d, std::int16_t& word, int k)
{
    // A row outside the block, or one whose record would pass the table, writes nothing and still
    // returns 0.
    if (k < 0 || k >= kParaBlockRows || r::ParaBlockFirst + k >= kStepParamRecordCount)
        return 0;
    const auto& row = d.setup.ParaBlock[static_cast<std::size_t>(k)];
    // These are four words of size 4, unlike the size 2 the other encoders use.
    WriteWords(d, r::ParaBlockFirst + k, word, {row[0], row[1], row[2], row[3]}, 4);
    return 0;
}

// --- decoders ---

void DecodeMoveUnitAndRatio(DriveState& d)
{
    DriveSetup& s = d.setup;
    // Decoders read words 0 onward of the list as the last read left them. A word that is missing
    // reads as 0.
    s.MoveUnit = RoundWrapToInt16(Word(d, 0));
    s.GearRatioMotorRevs = Word(d, 2) * 65536 + Word(d, 1);
    s.GearRatioDistance = Word(d, 4) * 65536 + Word(d, 3);
}

void DecodeCommandResolution(DriveState& d)
{
    DriveSetup& s = d.setup;
    // The first word is 4q = resolution / teeth, so multiplying by the ToothCount already in the
    // setup gives back the resolution. For example, 20 × 50 = 1000.
    const std::int64_t stepsPerTooth = ClampToInt32(RoundHalfEvenToInt(Word(d, 0)));
    s.StepResolution = ClampToInt32(stepsPerTooth * s.ToothCount);
}

void DecodeCommandDirection(DriveState& d)
{
    // The direction sits in the top bit of the record. For example, 32768 gives 1.
    d.setup.StepDirection = RoundWrapToInt16(RecordValue(d, r::CommandDirection) / 32768);
}

void DecodeProfiling(DriveState& d)
{
    DriveSetup& s = d.setup;
    const double last = Word(d, 2);
    s.SmoothingGain = std::trunc(last / 16);
    s.SmoothingFF = Word(d, 1);
    s.ProfilingMode = static_cast<double>(RoundHalfEvenToInt(last) & 3);
}

void DecodeShutdownPolarity(DriveState& d)
{
    d.setup.ShutdownPolarity = RoundWrapToInt16(RecordValue(d, r::ShutdownPolarity));
}

void DecodeStopRate(DriveState& d)
{
    DecodeRevolutionFraction(d, d.setup.StopRate, kAccelScale, 3, 1);
}

void DecodeStopModeTimer(DriveState& d)
{
    DriveSetup& s = d.setup;
    s.StopModeDelay = RecordValue(d, r::StopModeTimer) * 0.6;
    s.StopModeEnabled = s.StopModeDelay != 0;
}

void DecodeIdleMode(DriveState& d)
{
    DriveSetup& s = d.setup;
    // The delay comes back in tenths of a second, rounded half up from the 32767-per-3600 s scale.
    s.IdleModeDelay = static_cast<double>(TruncToInt64(Word(d, 0) * 36000 / 32767 + 0.5)) / 10;
    s.IdleModeEnabled = s.IdleModeDelay != 0;
    s.IdleCurrentPercent = RoundToInt32(Word(d, 1) / 32767 * 100);
}

void DecodeMotorName(DriveState& d)
{
    QString name;
    // The record's word count sets how many words are read. The first 0 byte, high or low, ends
    // the name.
    const int count = Record(d, r::MotorName).WordCount;
    for (int i = 0; i < count; ++i) {
        const std::int64_t w = RoundHalfEvenToInt(Word(d, i));
        const int high = static_cast<int>((w >> 8) & 255);
        if (high == 0)
            break;
        name += QChar(high);
        const int low = static_cast<int>(w & 255);
        if (low == 0)
            break;
        name += QChar(low);
    }
    d.setup.MotorName = name;
}

void DecodeRotorInertia(DriveState& d)
{
    d.setup.RotorInertia = DecodeScaledDecimal(RoundToInt32(RecordValue(d, r::RotorInertia)));
}

void DecodeToothCount(DriveState& d)
{
    d.setup.ToothCount = RoundToInt32(RecordValue(d, r::ToothCount));
}

void DecodeMechanicalSystem(DriveState& d)
{
    DriveSetup& s = d.setup;
    s.MechSystem = RoundWrapToInt16(Word(d, 0));
    s.MechPartNumber = RoundWrapToInt16(Word(d, 1));
    const std::int64_t length = RoundHalfEvenToInt(Word(d, 2));
    s.LoadUnit = WrapToInt16(length / 256);
    s.MechLength = static_cast<std::int16_t>(length & 255);
    s.LoadMassOrInertia = DecodeScaledDecimal(RoundToInt32(Word(d, 3)));
}

void DecodeRatedTorque(DriveState& d)
{
    d.setup.RatedTorque = DecodeScaledDecimal(RoundToInt32(RecordValue(d, r::RatedTorque)));
}

void DecodeOperatingCurrent(DriveState& d)
{
    const std::int64_t first = RoundHalfEvenToInt(Word(d, 0));
    const std::int64_t second = RoundHalfEvenToInt(Word(d, 1));
    double current = 0;
    // 24575 marks the high-current form. A result above 4 A is capped at 4.
    if (first == std::int64_t(kHighCurrentWord)) {
        if (second == 1000)
            return;  // no encoder sends it; 1000 - 1000 would divide by zero
        current = kHighCurrentFactor / double(1000 - second);
        if (current > 4)
            current = 4;
    } else if (second != 0) {
        current = 0;
    } else {
        // 0.00005005 is about 1 / 19979.88, the encoder's factor inverted.
        current = double(first) * 0.00005005;
    }
    d.setup.OperatingCurrent = current;
}

void DecodeRatedCurrent(DriveState& d)
{
    d.setup.RatedCurrent = RecordValue(d, r::RatedCurrent) / 100;
}

void DecodeEncoderResolution(DriveState& d)
{
    d.setup.EncoderResolution = RoundToInt32(Word(d, 1) * 65536 + Word(d, 0));
}

void DecodeSaturationCurrent(DriveState& d)
{
    DriveSetup& s = d.setup;
    // This uses OperatingCurrent as it stands in the setup, scaling 24575 back to the full
    // operating current.
    s.SaturationCurrent = s.OperatingCurrent * RecordValue(d, r::SaturationCurrent) / kHighCurrentWord;
}

void DecodeComponent1A(DriveState& d)
{
    d.setup.Component1A = SignedComponent(RecordValue(d, r::Component1A));
}

void DecodeComponent1B(DriveState& d)
{
    d.setup.Component1B = SignedComponent(RecordValue(d, r::Component1B));
}

void DecodeComponent2(DriveState& d)
{
    SplitComponent(RecordValue(d, r::Component2), d.setup.Component2M2, d.setup.Component2M1);
}

void DecodeComponent3(DriveState& d)
{
    SplitComponent(RecordValue(d, r::Component3), d.setup.Component3L2, d.setup.Component3L1);
}

void DecodeAntiResonanceGains(DriveState& d)
{
    DriveSetup& s = d.setup;
    s.AntiResGainA = Word(d, 0);
    s.AntiResGainB = Word(d, 1) + Word(d, 2) / 32767;
}

void DecodeJogVelocityHigh(DriveState& d)
{
    // Jog velocities are rounded to 5 decimals and, with normal precision, kept to 2.
    // Accelerations are kept to 3 and 1.
    DecodeRevolutionFraction(d, d.setup.JogVelHigh, kVelocityScale, 5, 2);
}

void DecodeJogVelocityLow(DriveState& d)
{
    DecodeRevolutionFraction(d, d.setup.JogVelLow, kVelocityScale, 5, 2);
}

void DecodeJogAcceleration(DriveState& d)
{
    DecodeRevolutionFraction(d, d.setup.JogAccel, kAccelScale, 3, 1);
}

void DecodeScanTime(DriveState& d)
{
    d.moves.ScanTime = RoundToInt32(RecordValue(d, r::ScanTime));
}

// The polarity and definition records are taken as whole values, rounded to 32-bit integers.
void DecodeInputPolarity(DriveState& d)
{
    d.setup.InputPolarity = RoundToInt32(RecordValue(d, r::InputPolarity));
}

void DecodeOutputPolarity(DriveState& d)
{
    d.setup.OutputPolarity = RoundToInt32(RecordValue(d, r::OutputPolarity));
}

void DecodeInputDefinitions(DriveState& d)
{
    d.setup.InputDefinitions = RoundToInt32(RecordValue(d, r::InputDefinitions));
}

void DecodeOutputDefinition(DriveState& d)
{
    d.setup.OutputDefinition = RoundToInt32(RecordValue(d, r::OutputDefinition));
}

}  // namespace kel

/*
 * Converts stored moves between project units and drive units and packs them into the word list. A
 * profile object has six words: acceleration, velocity and deceleration as whole and 65535ths
 * parts. A distance object has up to seven words: type, a 32-bit distance and two ramp lengths.
 * Each encoder first checks the drive-unit values and refuses a bad move with a critical box and
 * -1; a collapsed incremental move can instead be recalculated if the user agrees. The decoders
 * turn words read back into drive-unit values, skipping slots out of range and, for rates, a zero
 * resolution.
 */
#include "StoredMoveCodecs.h"

#include "DriveNumbers.h"

#include <array>
#include <cmath>
#include <limits>

namespace kel {

namespace {

// The largest 32-bit signed value: a ramp length in steps above it does not fit the two words of a
// ramp.
constexpr double kLongestRamp = 2147483647.0;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool IsMove(int k)
{
    return k >= 0 && k < kStoredMoveSlots;
}

std::size_t Slot(int k)
{
    return static_cast<std::size_t>(k);
}

// a / b, or no value at all when b is 0: the encoders refuse what is not a number.
double Over(double a, double b)
{
    return b == 0 ? kNoValue : a / b;
}

QString MoveText(int k, const char* rest)
{
    return QStringLiteral("Move #") + QString::number(k + 1) + u' ' + QString::fromLatin1(rest);
}

std::int16_t RefuseRamp(Prompts& prompts, int k, bool acceleration)
{
    prompts.tell(QStringLiteral("Move Profile Error"),
                 acceleration ? MoveText(k,
                                         "has an acceleration defined which requires too large of a distance to "
                                         "reach the defined velocity.  The download will be aborted.")
                              : MoveText(k,
                                         "has a deceleration defined which requires too large of a distance to "
                                         "reach zero velocity.  The download will be aborted."),
                 PromptIcon::Critical);
    return -1;
}

// A move the drive could not run from these values: 0 when it can be sent, else whether the
// acceleration (true) or the deceleration (false) is to blame.
enum class MoveFault { None, Acceleration, Deceleration };

// NaN fails the > 0 tests, so a division by zero in ConvertMoveToDriveUnits ends here as a
// refusal. A bad velocity, a bad distance or a zero resolution is blamed on the acceleration.
MoveFault CheckMove(const DriveMoveValues& m, int k, std::int32_t resolution)
{
    const std::size_t i = Slot(k);
    if (!(m.MoveAccels[i] > 0) || !std::isfinite(m.MoveAccels[i]))
        return MoveFault::Acceleration;
    if (!(m.MoveDecels[i] > 0) || !std::isfinite(m.MoveDecels[i]))
        return MoveFault::Deceleration;
    if (!std::isfinite(m.MoveVelocities[i]) || !std::isfinite(m.MoveDistances[i]) || resolution == 0)
        return MoveFault::Acceleration;
    return MoveFault::None;
}

void WriteMoveWords(DriveState& d, const double* values, std::size_t count)
{
    // The list grows to fit but is not shrunk, so words past count keep their values. Written
    // words are 2 bytes each and linked in order, the last with Next 0.
    if (d.StepParamWords.size() < count)
        d.StepParamWords.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        StepParamRec& w = d.StepParamWords[i];
        w.Value = values[i];
        w.Size = 2;
        w.WordCount = 1;
        w.Next = static_cast<std::int16_t>(i + 1 < count ? i + 1 : 0);
    }
}

// Integer and 65535ths words of a fixed-point value.
void SplitFraction(double value, double& whole, double& fraction)
{
    // Example: 2.25 gives whole 2 and 0.25 * 65535 = 16383.75, rounded to 16384. trunc goes toward
    // zero, so a negative value gives a negative fraction.
    whole = std::trunc(value);
    fraction = RoundHalfEven((value - whole) * 65535);
}

}  // namespace

void ConvertMoveToDriveUnits(DriveState& d, int k)
{
    const DriveSetup& s = d.setup;
    const double res = s.StepResolution;
    const double n = s.GearRatioMotorRevs;
    const double dist = s.GearRatioDistance;
    DriveMoveValues& m = d.driveMoves;
    // Any k at or above kJogConversionSlot converts the single jog value instead of a move.
    if (k >= kJogConversionSlot) {
        switch (s.MoveUnit) {
        case move_unit::Steps: m.JogConvDriveValue = Over(m.JogConvUserValue, res); break;
        case move_unit::Revolutions: m.JogConvDriveValue = m.JogConvUserValue; break;
        case move_unit::Millimetres:
        case move_unit::Inches: m.JogConvDriveValue = Over(m.JogConvUserValue * n, dist); break;
        default: break;
        }
        return;
    }
    if (!IsMove(k))
        return;
    const std::size_t i = Slot(k);
    const StoredMoveSet& p = d.moves;
    // Drive values hold rates in revolutions and distances in steps. Example with resolution 200
    // and ratio 1 rev per 5 mm: 10 mm is 10 * 1 / 5 = 2 revs times 200 = 400 steps, and 50 mm/s
    // becomes 10 revs/s. A zero divisor gives NaN, which the encoders refuse. An unknown MoveUnit
    // changes nothing.
    switch (s.MoveUnit) {
    case move_unit::Steps:
        m.MoveAccels[i] = Over(p.ProjectMoveAccels[i], res);
        m.MoveDecels[i] = Over(p.ProjectMoveDecels[i], res);
        m.MoveVelocities[i] = Over(p.ProjectMoveVelocities[i], res);
        m.MoveDistances[i] = p.ProjectMoveDistances[i];
        break;
    case move_unit::Revolutions:
        m.MoveAccels[i] = p.ProjectMoveAccels[i];
        m.MoveDecels[i] = p.ProjectMoveDecels[i];
        m.MoveVelocities[i] = p.ProjectMoveVelocities[i];
        m.MoveDistances[i] = p.ProjectMoveDistances[i] * res;
        break;
    case move_unit::Millimetres:
    case move_unit::Inches:
        m.MoveAccels[i] = Over(p.ProjectMoveAccels[i] * n, dist);
        m.MoveDecels[i] = Over(p.ProjectMoveDecels[i] * n, dist);
        m.MoveVelocities[i] = Over(p.ProjectMoveVelocities[i] * n, dist);
        m.MoveDistances[i] = Over(n * p.ProjectMoveDistances[i], dist) * res;
        break;
    default: break;
    }
}

void ConvertMoveToUserUnits(DriveState& d, int k)
{
    const DriveSetup& s = d.setup;
    const double res = s.StepResolution;
    const double n = s.GearRatioMotorRevs;
    const double dist = s.GearRatioDistance;
    // Without NumericPrecision, user values are cut or fixed to the decimals shown.
    const bool normal = !s.NumericPrecision;
    DriveMoveValues& m = d.driveMoves;
    if (k >= kJogConversionSlot) {
        switch (s.MoveUnit) {
        case move_unit::Steps: m.JogConvUserValue = res * m.JogConvDriveValue; break;
        case move_unit::Revolutions: m.JogConvUserValue = m.JogConvDriveValue; break;
        case move_unit::Millimetres:
        case move_unit::Inches:
            if (n != 0)
                m.JogConvUserValue = dist * m.JogConvDriveValue / n;
            break;
        default: break;
        }
        return;
    }
    if (!IsMove(k))
        return;
    const std::size_t i = Slot(k);
    StoredMoveSet& p = d.moves;
    switch (s.MoveUnit) {
    case move_unit::Steps:
        p.ProjectMoveAccels[i] = res * m.MoveAccels[i];
        p.ProjectMoveDecels[i] = res * m.MoveDecels[i];
        p.ProjectMoveVelocities[i] = res * m.MoveVelocities[i];
        p.ProjectMoveDistances[i] = m.MoveDistances[i];
        break;
    case move_unit::Revolutions:
        p.ProjectMoveAccels[i] = m.MoveAccels[i];
        p.ProjectMoveDecels[i] = m.MoveDecels[i];
        p.ProjectMoveVelocities[i] = m.MoveVelocities[i];
        // With a zero resolution the user distance keeps its old value. Example: 1 step at
        // resolution 3 is 0.3333 revs, kept as 0.333.
        if (res != 0) {
            const double revs = m.MoveDistances[i] / res;
            p.ProjectMoveDistances[i] = normal ? std::trunc(revs * 1000) / 1000 : revs;
        }
        break;
    case move_unit::Millimetres:
    case move_unit::Inches: {
        // Zero motor revolutions in the gear ratio leaves every user value of the move unchanged.
        if (n == 0)
            break;
        auto user = [&](double driveValue, int decimals, int shown) {
            const double v = RoundToDecimals(dist * driveValue / n, decimals);
            return normal ? FixToDecimals(v, shown) : v;
        };
        p.ProjectMoveAccels[i] = user(m.MoveAccels[i], 3, 1);
        p.ProjectMoveDecels[i] = user(m.MoveDecels[i], 3, 1);
        p.ProjectMoveVelocities[i] = user(m.MoveVelocities[i], 5, 2);
        if (res != 0) {
            const double v = RoundToDecimals(m.MoveDistances[i] / res * dist / n, 5);
            p.ProjectMoveDistances[i] = normal ? FixToDecimals(v, 3) : v;
        }
        break;
    }
    default: break;
    }
}

std::int16_t EncodeStoredMoveProfile(DriveState& d, Prompts& prompts, int k)
{
    if (!IsMove(k))
        return -1;
    const std::size_t i = Slot(k);
    const std::int32_t res = d.setup.StepResolution;
    DriveMoveValues& m = d.driveMoves;
    if (const MoveFault fault = CheckMove(m, k, res); fault != MoveFault::None)
        return RefuseRamp(prompts, k, fault == MoveFault::Acceleration);

    // Only incremental moves are checked for collapse. Reaching v takes v²/(2a) revolutions and
    // stopping takes v²/(2d), so the reachable peak satisfies v² = 2 * turns * a * d / (a + d).
    // Example: 400 steps at resolution 200 is 2 turns; with a = d = 10 the peak is sqrt(20) ≈ 4.47
    // revs/s, so a velocity of 5 collapses.
    if (d.moves.MoveTypes[i] == move_type::Incremental) {
        const double a = m.MoveAccels[i];
        const double dec = m.MoveDecels[i];
        const double turns = std::fabs(m.MoveDistances[i] / res);
        const double peak = std::sqrt(turns * 2 * a * dec / (a + dec));
        if (peak < m.MoveVelocities[i]) {
            const PromptAnswer answer =
                prompts.ask(QStringLiteral("Move Profile Error"),
                            MoveText(k,
                                     "is a collapsed move.  Do you wish to have Kinvora recalculate this move as a "
                                     "triangular profile?"),
                            PromptIcon::Question, PromptButtons::YesNo);
            if (answer != PromptAnswer::Yes)
                return -1;
            m.MoveVelocities[i] = peak;
            // Brings the project's user values in line with the lowered velocity.
            ConvertMoveToUserUnits(d, k);
        }
    }

    // An overflow to infinity in this scaling is caught by the check below and blamed on the
    // acceleration.
    std::array<double, 6> words{};
    SplitFraction(res * m.MoveAccels[i] * kMoveAccelScale, words[0], words[1]);
    SplitFraction(res * m.MoveVelocities[i] * kMoveVelocityScale, words[2], words[3]);
    SplitFraction(res * m.MoveDecels[i] * kMoveAccelScale, words[4], words[5]);
    for (double w : words) {
        if (!std::isfinite(w))
            return RefuseRamp(prompts, k, true);
    }
    WriteMoveWords(d, words.data(), words.size());
    return 0;
}

std::int16_t EncodeStoredMoveDistance(DriveState& d, Prompts& prompts, int k)
{
    if (!IsMove(k))
        return -1;
    const std::size_t i = Slot(k);
    const double res = d.setup.StepResolution;
    const DriveMoveValues& m = d.driveMoves;
    if (const MoveFault fault = CheckMove(m, k, d.setup.StepResolution); fault != MoveFault::None)
        return RefuseRamp(prompts, k, fault == MoveFault::Acceleration);

    const double a = m.MoveAccels[i];
    const double dec = m.MoveDecels[i];
    const double v = m.MoveVelocities[i];
    const double distance = m.MoveDistances[i];
    const std::int32_t type = d.moves.MoveTypes[i];
    std::array<double, 7> words{};
    // For an absolute move, word 0 holds the deceleration's share of a + dec, scaled to 32767 and
    // offset by 1.5: equal rates give 0.5 * 32767 + 1.5 = 16385. Other types send their type
    // number.
    words[0] = type == move_type::Absolute ? dec / (a + dec) * 32767 + 1.5 : double(type);
    // The distance goes out as a floored high word and a low 16-bit word: 70000 gives 1 and 4464,
    // and -1 gives -1 and 65535, which LongFromWords turns back into -1.
    words[1] = std::floor(distance / 65536);
    words[2] = static_cast<double>(RoundHalfEvenToInt(distance) & 65535);
    std::size_t written = 3;
    auto ramp = [&](double rate, std::size_t at) {
        // The ramp length in steps from rest to v: v = 10, rate 5 and resolution 200 give 100 / 10
        // * 200 = 2000 steps, so the high word is 0 and the low word 2000. NaN fails the
        // comparison too.
        const double steps = v * v / (2 * rate) * res;
        if (!(steps <= kLongestRamp))
            return false;
        words[at] = static_cast<double>(TruncToInt64(steps / 65536));
        words[at + 1] = static_cast<double>(RoundHalfEvenToInt(steps) & 65535);
        written = at + 2;
        return true;
    };
    const bool accelOk = ramp(a, 3);
    const bool decelOk = accelOk && ramp(dec, 5);
    // On a refusal, only the words built so far (3 or 5) are written, before the box is shown.
    WriteMoveWords(d, words.data(), accelOk && decelOk ? words.size() : written);
    if (!accelOk)
        return RefuseRamp(prompts, k, true);
    if (!decelOk)
        return RefuseRamp(prompts, k, false);
    return 0;
}

double MoveVelocityFromWords(double integerWord, double fractionWord, std::int32_t resolution)
{
    // Reverses SplitFraction and the scaling; a zero resolution gives 0.
    return resolution == 0 ? 0 : (integerWord + fractionWord / 65535) / (resolution * kMoveVelocityScale);
}

double MoveAccelFromWords(double integerWord, double fractionWord, std::int32_t resolution)
{
    return resolution == 0 ? 0 : (integerWord + fractionWord / 65535) / (resolution * kMoveAccelScale);
}

std::int32_t LongFromWords(double highWord, double lowWord)
{
    // Each word is 16 bits wide, whatever a damaged reply held.
    const std::int64_t high = RoundHalfEvenToInt(highWord) & 0xFFFF;
    const std::int64_t low = RoundHalfEvenToInt(lowWord) & 0xFFFF;
    // A high word above 32767 carries the sign: bit 31 is set and the result wrapped, so high
    // 65535 and low 65535 give -1.
    if (high > 32767)
        return WrapToInt32(((high & 32767) * 65536 + low) | 0x80000000LL);
    return WrapToInt32(high * 65536 + low);
}

std::int32_t MoveTypeFromWord(double typeWord)
{
    const std::int64_t w = RoundHalfEvenToInt(typeWord);
    // The two highest word values stand for the homing types; any other value is clamped into
    // range.
    if (w == 65535)
        return move_type::HomeNegative;
    if (w == 65534)
        return move_type::HomePositive;
    return ClampToInt32(w);
}

void DecodeMoveAccel(DriveState& d, double integerWord, double fractionWord, int k)
{
    // A slot out of range or a zero resolution leaves the stored value unchanged.
    if (IsMove(k) && d.setup.StepResolution != 0)
        d.driveMoves.MoveAccels[Slot(k)] = MoveAccelFromWords(integerWord, fractionWord, d.setup.StepResolution);
}

void DecodeMoveVelocity(DriveState& d, double integerWord, double fractionWord, int k)
{
    if (IsMove(k) && d.setup.StepResolution != 0)
        d.driveMoves.MoveVelocities[Slot(k)] = MoveVelocityFromWords(integerWord, fractionWord, d.setup.StepResolution);
}

void DecodeMoveDecel(DriveState& d, double integerWord, double fractionWord, int k)
{
    if (IsMove(k) && d.setup.StepResolution != 0)
        d.driveMoves.MoveDecels[Slot(k)] = MoveAccelFromWords(integerWord, fractionWord, d.setup.StepResolution);
}

void DecodeMoveType(DriveState& d, double typeWord, int k)
{
    if (IsMove(k))
        d.moves.MoveTypes[Slot(k)] = MoveTypeFromWord(typeWord);
}

void DecodeMoveDistance(DriveState& d, double highWord, double lowWord, int k)
{
    if (IsMove(k))
        d.driveMoves.MoveDistances[Slot(k)] = LongFromWords(highWord, lowWord);
}

}  // namespace kel

/*
 * Maps the six Quellix components to their ranges, names, pairs and drive objects, turns raw
 * object words into component values and packs pairs back, checks typed field values, and converts
 * a test-run speed into the two words of object 31. QuellixPage holds the page state while it is
 * shown. armed_ gates writes so that a field change writes only after a slider move or a
 * validation armed it. running_ holds the pair whose test runs, or -1 for none, and sliders_ holds
 * which pairs' sliders may move. enter() resets all three.
 */
#include "QuellixTuning.h"

#include "EntryRules.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

int Index(QuellixComponent c)
{
    return static_cast<int>(c);
}

bool ValidPair(int pair)
{
    return pair >= 0 && pair < kQuellixPairs;
}

std::int32_t Signed16(std::int64_t word)
{
    // Keeps the low 16 bits as two's complement, so 0xFFFF gives -1 and 0x7FFF gives 32767; any
    // higher bits of the word are ignored.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(word & 0xFFFF));
}

std::int32_t Unsigned16(std::int64_t word)
{
    // The low 16 bits as a non-negative value, so 0xFFFF gives 65535.
    return static_cast<std::int32_t>(word & 0xFFFF);
}

}  // namespace

QuellixRange QuellixFieldRange(QuellixComponent c)
{
    switch (c) {
    case QuellixComponent::H1:
    case QuellixComponent::H2: return {-2457, 2457};
    case QuellixComponent::M1: return {0, 32767};
    case QuellixComponent::M2: return {-255, 255};
    case QuellixComponent::L1: return {0, 2457};
    case QuellixComponent::L2: return {0, 100};
    }
    // Every enumerator returns above, so this is reached only for a value cast from outside the
    // enum.
    return {0, 0};
}

QuellixRange QuellixSliderRange(QuellixComponent c)
{
    // The L2 slider stops at 75 although its field accepts up to 100, so QuellixSliderPosition
    // shows a value of 90 at 75.
    if (c == QuellixComponent::L2)
        return {0, 75};
    return QuellixFieldRange(c);
}

QString QuellixName(QuellixComponent c)
{
    static const char* const names[] = {"H1", "H2", "M1", "M2", "L1", "L2"};
    return QStringLiteral("Quellix ") + QLatin1String(names[Index(c)]);
}

int QuellixPair(QuellixComponent c)
{
    // Components sit in adjacent pairs in enum order: H1 and H2 give 0, M1 and M2 give 1, L1 and
    // L2 give 2.
    return Index(c) / 2;
}

QuellixComponent QuellixFirst(int pair)
{
    // An out-of-range pair is clamped first, so pair 5 gives L1 and pair -1 gives H1.
    return static_cast<QuellixComponent>(std::clamp(pair, 0, kQuellixPairs - 1) * 2);
}

QuellixComponent QuellixSecond(int pair)
{
    return static_cast<QuellixComponent>(std::clamp(pair, 0, kQuellixPairs - 1) * 2 + 1);
}

int QuellixObject(QuellixComponent c)
{
    switch (c) {
    case QuellixComponent::H1: return 28;
    case QuellixComponent::H2: return 29;
    case QuellixComponent::M1:
    case QuellixComponent::M2: return 40;
    case QuellixComponent::L1:
    case QuellixComponent::L2: return 35;
    }
    return 0;
}

// Example: first 3 and second -1 give 0xFFFF0000 + 3 = 0xFFFF0003, which reads back as -65533 in
// 32 bits.
std::int32_t PackQuellixPair(std::int32_t first, std::int32_t second)
{
    // second × 65536 + first, wrapping in 32 bits as the drive's object does.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(second) << 16) + static_cast<std::uint32_t>(first));
}

std::int32_t QuellixHFromWord(std::int64_t word)
{
    return Signed16(word);
}

std::array<std::int32_t, 2> QuellixMFromWords(std::int64_t first, std::int64_t second)
{
    // M1 is read unsigned and M2 signed, which matches their field ranges of 0..32767 and
    // -255..255.
    return {Unsigned16(first), Signed16(second)};
}

std::array<std::int32_t, 2> QuellixLFromWords(std::int64_t first, std::int64_t second)
{
    return {Unsigned16(first), Unsigned16(second)};
}

int QuellixSliderPosition(QuellixComponent c, std::int32_t value)
{
    const QuellixRange r = QuellixSliderRange(c);
    return std::clamp(value, r.minimum, r.maximum);
}

std::optional<std::int32_t> CheckQuellixField(QuellixComponent c, const QString& text, std::int32_t current,
                                              Prompts& prompts)
{
    const auto v = ReadEntryNumber(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4, before the range is
    // checked.
    const double whole = RoundHalfEven(*v);
    const QuellixRange r = QuellixFieldRange(c);
    double limit = 0;
    const auto fault = RangeFault(whole, r.minimum, r.maximum, &limit);
    if (!fault)
        return static_cast<std::int32_t>(whole);
    // An out-of-range entry asks for a correction, for example 3000 for H1: Yes returns the bound
    // held in limit, and No keeps current.
    const PromptAnswer a = prompts.ask(QStringLiteral("Quellix L2 Error"), CorrectionQuestion(QuellixName(c), *fault),
                                       PromptIcon::Question, PromptButtons::YesNo);
    return a == PromptAnswer::Yes ? static_cast<std::int32_t>(limit) : current;
}

double TestRunVelocity(std::int32_t resolution, double revsPerSecond)
{
    // 0.00005 s is the 50 µs period: a resolution of 4000 at 2.5 rev/s gives 4000 × 2.5 × 0.00005
    // = 0.5 steps per period.
    return resolution * revsPerSecond * 0.00005;
}

std::array<std::int32_t, 2> VelocityWords(double v)
{
    if (!std::isfinite(v))
        return {0, 0};
    // floor keeps the fraction non-negative: 1.25 gives {1, 16384}. A non-finite speed sends {0,
    // 0}.
    const double whole = std::floor(v);
    return {RoundToInt32(whole), RoundToInt32((v - whole) * 65535)};
}

void QuellixPage::enter()
{
    armed_ = false;
    running_ = -1;
    sliders_.fill(false);
}

bool QuellixPage::sliderMoved()
{
    // The field's change runs first (and disarms when armed); the move then arms.
    const bool write = fieldChanged();
    armed_ = true;
    return write;
}

bool QuellixPage::fieldValidated()
{
    // Arming first makes fieldChanged return true and disarm, so a validation always writes and
    // leaves the page disarmed.
    armed_ = true;
    return fieldChanged();
}

bool QuellixPage::fieldChanged()
{
    // Each arm allows one write: the first change consumes it, and later changes write nothing
    // until something arms the page again.
    if (!armed_)
        return false;
    armed_ = false;
    return true;
}

double QuellixPage::runClicked(int pair, std::int32_t resolution, double revsPerSecond)
{
    if (!ValidPair(pair))
        return 0;
    const auto i = static_cast<std::size_t>(pair);
    // A second click on the running pair stops its test, returns 0 and disables that pair's
    // sliders.
    if (pair == running_) {
        running_ = -1;
        sliders_[i] = false;
        return 0;
    }
    const double v = TestRunVelocity(resolution, revsPerSecond);
    running_ = pair;
    // A zero velocity, for example from a resolution of 0, still records the pair as running but
    // leaves its sliders off, so showsStop stays false. Any nonzero start disables every other
    // pair's sliders.
    if (v != 0) {
        sliders_.fill(false);
        sliders_[i] = true;
    } else {
        sliders_[i] = false;
    }
    return v;
}

bool QuellixPage::slidersEnabled(int pair) const
{
    return ValidPair(pair) && sliders_[static_cast<std::size_t>(pair)];
}

bool QuellixPage::showsStop(int pair) const
{
    return pair == running_ && slidersEnabled(pair);
}

QString QuellixPage::runCaption(int pair) const
{
    return showsStop(pair) ? QStringLiteral("Stop") : QStringLiteral("Run Test");
}

}  // namespace kel

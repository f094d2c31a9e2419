#pragma once
// The Quellix page of the drive axis window apart from its widgets: the six waveform components,
// their ranges and names, how they pack into and come out of drive objects 28, 29, 40 and 35, the
// field check, the test-run velocity words of object 31, and the page's state: the armed flag (a
// field change is written only while it is on), the running test and which sliders the user may
// move.
#include "Prompts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kel {

enum class QuellixComponent { H1, H2, M1, M2, L1, L2 };
constexpr int kQuellixComponents = 6;
// The pairs in the order of the page's control members: H (0), M (1), L (2).
constexpr int kQuellixPairs = 3;

struct QuellixRange {
    std::int32_t minimum;
    std::int32_t maximum;
};
QuellixRange QuellixFieldRange(QuellixComponent c);
QuellixRange QuellixSliderRange(QuellixComponent c);
// "Quellix H1" ... "Quellix L2".
QString QuellixName(QuellixComponent c);
// The pair (0 H, 1 M, 2 L) a component belongs to, and the components of a pair.
int QuellixPair(QuellixComponent c);
QuellixComponent QuellixFirst(int pair);
QuellixComponent QuellixSecond(int pair);
// The drive object of a pair's write: 28 and 29 for H1 and H2, 40 for M, 35 for L.
int QuellixObject(QuellixComponent c);

// Object 40 and 35: the second value in the high 16 bits, the first in the low.
std::int32_t PackQuellixPair(std::int32_t first, std::int32_t second);
// H1 and H2 from their 2-byte objects: signed 16-bit.
std::int32_t QuellixHFromWord(std::int64_t word);
// M1 and M2 from the two words of object 40 (M1 as it is, M2 signed); L1 and L2 from object 35
// (both as they are).
std::array<std::int32_t, 2> QuellixMFromWords(std::int64_t first, std::int64_t second);
std::array<std::int32_t, 2> QuellixLFromWords(std::int64_t first, std::int64_t second);

// The slider position that shows a value: the value, or the end of the slider's range it passes.
int QuellixSliderPosition(QuellixComponent c, std::int32_t value);

// The field check: the text as a whole number (halves to even); out of range the correcting
// question ("Quellix L2 Error"): Yes the limit, No `current`. Nothing for a text that is not a
// number (the value in force stays).
std::optional<std::int32_t> CheckQuellixField(QuellixComponent c, const QString& text, std::int32_t current,
                                              Prompts& prompts);

// The test run's velocity in steps per 50 µs, and the two words of object 31: the whole steps,
// and the fraction in 65535ths (halves to even).
double TestRunVelocity(std::int32_t resolution, double revsPerSecond);
std::array<std::int32_t, 2> VelocityWords(double stepsPerPeriod);

// The page's state while it is shown.
class QuellixPage {
public:
    // The page was entered: not armed, no test running, every slider disabled.
    void enter();

    // A component's slider moved by the user: the page is armed afterwards; true when the value
    // is to be written now (the page was already armed).
    bool sliderMoved();
    // A field's value was validated: the page arms and the change is written.
    bool fieldValidated();
    // A field's text changed: true when the value is to be written (armed); disarms.
    bool fieldChanged();

    // Run Test of pair i: the velocity to send (0 stops the pair's own test).
    double runClicked(int pair, std::int32_t resolution, double revsPerSecond);

    bool armed() const { return armed_; }
    int runningTest() const { return running_; }
    bool slidersEnabled(int pair) const;
    // "Stop" on the running pair's button (its press stops the test), else "Run Test".
    bool showsStop(int pair) const;
    QString runCaption(int pair) const;

private:
    bool armed_ = false;
    int running_ = -1;
    std::array<bool, kQuellixPairs> sliders_{};
};

}  // namespace kel

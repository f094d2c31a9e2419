#pragma once
// frmWaveformAdjust, "Setup Waveform Components", without its widgets: the six Quellix components
// read from the drive at opening, shown, changed by sliders, boxes and Restore and written to the
// drive at once, and the test run of each column. What is tuned lives in the drive only: the
// project's values stay as they are. Columns 0, 1 and 2 are the pairs H, M and L.
//
// - A change is armed and then written; a write that finds the link busy stays armed and goes out
//   at the next chance of its own (a slider step, the release, the box, Restore), so neither a
//   one-step slider move nor a skipped write is lost. The slider's release writes only what is
//   still armed.
// - Run Test and Stop hold the link: a start that finds it busy does nothing, a stop
//   is kept by the link's pending stops and goes out as soon as it is free, whether or not the
//   window is still open; a start sends a waiting stop first. Every close stops a
//   running test.
// - A value beyond its slider (L2 76 to 100) puts the slider at its end; the value stays.
// - The result is UpdateStepOk: set when all six components were read, cleared by a failed read;
//   a failed write leaves it alone.
//
//   WaveformTuning tuning(port);
//   if (!tuning.open()) ...  // "Kinvora failed to communicate with the target "
//   tuning.sliderMoved(QuellixComponent::M1, 120);   // object 40 written
#include "QuellixExchange.h"
#include "QuellixTuning.h"

#include <QString>

#include <array>
#include <optional>
#include <functional>

namespace kel {

class PacketPort;

// Two zero words to the velocity command with the link held, or kept by the link's pending stops
// while it is busy; to `to` (the unit the window read) when given, else where the last test went.
void StopWaveformTestWhenFree(PacketPort& port, const LinkSettings* to = nullptr);

class WaveformTuning {
public:
    explicit WaveformTuning(PacketPort& port);

    // Form_Load: the six components read (errors quiet; the first read accepts a short reply),
    // stopping at the first failed read. True when all were read (UpdateStepOk).
    bool open();
    bool opened() const { return opened_; }

    std::int32_t value(QuellixComponent c) const { return values_[Slot(c)]; }
    // The box of a component: H1 and H2 "###0", the others "#####0".
    QString boxText(QuellixComponent c) const;
    // Where the component's slider stands: the value, or the end of the slider it passes.
    int sliderPosition(QuellixComponent c) const { return QuellixSliderPosition(c, value(c)); }
    double testSpeed(int column) const;
    QString testSpeedText(int column) const;
    // Elements 0 to 2 of RecTestSpeeds, and the project's L1 and L2.
    QString recommendedSpeedText(int column) const;
    QString recommendedText(QuellixComponent c) const;

    // Keys that a value box and a test speed box take (Enter and Backspace are the window's).
    static bool componentKeyPasses(QChar key);
    static bool testSpeedKeyPasses(QChar key);

    // The user moved a slider (a drag step, a click, a key): the value written at once.
    void sliderMoved(QuellixComponent c, int position);
    // The left button released over a slider: its position is taken when it shows another value,
    // and whatever is still armed for the component is written.
    void sliderReleased(QuellixComponent c, int position);
    // Leaving a value box: the check (a question when out of range; text that is no number keeps
    // the value), the value taken and its object written.
    void entryLeft(QuellixComponent c, const QString& text);
    // The user typed into a test speed box.
    void testSpeedEdited(int column);
    // Enter in or leaving a test speed box: the speed typed taken, at most 50; a box the user did
    // not edit keeps the speed it holds, whatever its rounded text. Returns what the box shows
    // now: the text as it stands, 50 as "#0.0#" for a speed above it, the last speed taken for
    // text that is no speed.
    QString testSpeedEntered(int column, const QString& text);
    // The column's two values read at opening, written.
    void restore(int column);
    // Run Test, or Stop on the running column.
    void runTest(int column);
    // Every close: a running test (or a stop that waits for the link) stopped; the result is not
    // looked at.
    void stopTest();
    // A stop of the test waits for the link.
    bool stopPending() const;
    // The stop the window's close would send now: the running test's, unless one waits already.
    std::optional<MotionRecord> closeStop() const;
    // After the window has closed: a stop still waiting for the link waits for it (up to the
    // link's acknowledge time and a second more) and goes out, before the caller goes on.
    void finishStop();

    int runningTest() const { return running_; }
    bool slidersEnabled(int column) const;
    // "Stop" on the running column's button (its press stops the test), else "Run Test".
    bool showsStop(int column) const { return column == stopCaption_; }
    QString runCaption(int column) const;

    // Called when a value or the test state changed, before anything goes on the wire, so the
    // window shows what is being written while the exchange waits.
    std::function<void()> changed;

private:
    static std::size_t Slot(QuellixComponent c) { return static_cast<std::size_t>(c); }
    // The four writes: H1, H2, the M pair, the L pair.
    static int Target(QuellixComponent c);
    void arm(QuellixComponent c);
    void writeArmed(QuellixComponent c);
    // Steps 3 and 4 of Run Test: the velocity, the running column, the sliders and the captions.
    double applyRun(int column);
    void notify();

    PacketPort& port_;
    QuellixValues values_{};
    QuellixValues openValues_{};
    std::array<double, kQuellixPairs> speeds_{};
    std::array<bool, kQuellixPairs> speedEdited_{};
    std::array<bool, 4> armed_{};
    std::array<bool, kQuellixPairs> sliders_{true, true, true};
    int running_ = -1;
    int stopCaption_ = -1;
    bool opened_ = false;
    // The unit whose components the window read: its writes, tests and stops go there.
    WindowUnit unit_;
};

}  // namespace kel

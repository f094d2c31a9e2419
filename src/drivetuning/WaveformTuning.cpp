/*
 * Keeps one window's copy of the drive's six Quellix values and three test speeds. open() reads
 * them once under a held link. Every later change goes through arm() and then writeArmed(), which
 * writes one target at a time (H1, H2, the M pair, the L pair) and only while the link can be
 * held; when it cannot, the flag stays set. Test runs toggle through applyRun(), the only place
 * that sets the running column, slider enabling and the Stop caption. Stops that find the link
 * busy are kept by the link's pending stops, and SendWaitingStops sends them at the next chance.
 */
#include "WaveformTuning.h"

#include "AppState.h"
#include "CommErrors.h"
#include "DriveObjects.h"
#include "EntryRules.h"
#include "NumberPattern.h"
#include "PacketPort.h"
#include "Wait.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kel {

namespace {

// Upper limit for any test speed that testSpeedEntered() takes; a larger typed or stored speed
// becomes exactly this value.
constexpr double kMaxTestSpeed = 50;

// Every per-column entry point checks this before indexing its kQuellixPairs-long arrays; a bad
// column reads as nothing.
bool ValidColumn(int column)
{
    return column >= 0 && column < kQuellixPairs;
}

// Only H1 and H2 get the shorter box pattern in boxText().
bool IsH(QuellixComponent c)
{
    return c == QuellixComponent::H1 || c == QuellixComponent::H2;
}

void TellFailure(AppState& state, const QString& what, CommResult result)
{
    state.prompts().tell(QStringLiteral("Communication Error"), what + CommErrorText(result), PromptIcon::Critical);
}

}  // namespace

// The lambda is the stop that finally goes out, now or once the link frees: a zero test velocity.
// With no unit given, the optional stays empty and SendStopWhenFree picks the target.
void StopWaveformTestWhenFree(PacketPort& port, const LinkSettings* to)
{
    SendStopWhenFree(
        port.state().comm, MotorStop::WaveformTest, [&port] { WriteTestVelocity(port, 0); },
        to ? std::optional<LinkSettings>(*to) : std::nullopt);
}

WaveformTuning::WaveformTuning(PacketPort& port) : port_(port) {}

bool WaveformTuning::open()
{
    AppState& state = port_.state();
    DriveState& drive = state.drive;
    // Starts true so that reads with no failure report success; open() returns whatever
    // UpdateStepOk holds once the reads are done.
    drive.UpdateStepOk = true;
    {
        const QuietCommErrors quiet(state.comm);
        // The quiet errors and the held link both end at this block's close, before the snapshot
        // below.
        const LinkHold hold(state.comm);
        // Another exchange holds the link: nothing is read, and the values are not the drive's.
        if (!hold.held())
            drive.UpdateStepOk = false;
        else
            unit_.read(state.comm);
        bool first = true;
        for (const int object : {drive_object::Component1A, drive_object::Component1B, drive_object::Component2,
                                 drive_object::Component3}) {
            if (!hold.held())
                break;
            // Only the first read accepts a short reply.
            state.comm.AcceptShortReply = first;
            first = false;
            const bool read = ReadQuellixObject(port_, object, values_);
            // Cleared after every read, failed or not, so no later exchange inherits the
            // short-reply allowance.
            state.comm.AcceptShortReply = false;
            // A failed read ends the loop, and the objects after it are not read.
            if (!read)
                break;
        }
    }
    // This snapshot is what restore() writes back. The speeds are copied from the project, and
    // nothing in this class writes them back, so speed edits last only as long as this object.
    openValues_ = values_;
    speeds_ = drive.setup.TestSpeeds;
    speedEdited_.fill(false);
    armed_.fill(false);
    running_ = -1;
    opened_ = drive.UpdateStepOk;
    return opened_;
}

QString WaveformTuning::boxText(QuellixComponent c) const
{
    return FormatPattern(value(c), IsH(c) ? QStringLiteral("###0") : QStringLiteral("#####0"));
}

double WaveformTuning::testSpeed(int column) const
{
    // An invalid column reads as speed 0.
    return ValidColumn(column) ? speeds_[static_cast<std::size_t>(column)] : 0;
}

QString WaveformTuning::testSpeedText(int column) const
{
    return FormatPattern(testSpeed(column), QStringLiteral("##0.0#"));
}

QString WaveformTuning::recommendedSpeedText(int column) const
{
    const auto& rec = port_.state().drive.setup.RecTestSpeeds;
    return ValidColumn(column) ? FormatPattern(rec[static_cast<std::size_t>(column)], QStringLiteral("##0.0#"))
                               : QString();
}

QString WaveformTuning::recommendedText(QuellixComponent c) const
{
    const DriveSetup& s = port_.state().drive.setup;
    // Only the L pair has recommended values in the project; the other components get empty text.
    if (c == QuellixComponent::L1)
        return QString::number(s.Component3L1);
    if (c == QuellixComponent::L2)
        return QString::number(s.Component3L2);
    return {};
}

bool WaveformTuning::componentKeyPasses(QChar key)
{
    // Only the characters are filtered here; whether the text is a number is decided later by
    // CheckQuellixField.
    return key.isDigit() || key == u'-' || key == u'.' || key == u'/';
}

bool WaveformTuning::testSpeedKeyPasses(QChar key)
{
    return key.isDigit() || key == u'.' || key == u'/';
}

// M1 and M2 share target 2, and L1 and L2 share target 3, so one write sends both values of a
// pair. Arming M2 also covers a pending M1 change.
int WaveformTuning::Target(QuellixComponent c)
{
    switch (c) {
    case QuellixComponent::H1: return 0;
    case QuellixComponent::H2: return 1;
    case QuellixComponent::M1:
    case QuellixComponent::M2: return 2;
    case QuellixComponent::L1:
    case QuellixComponent::L2: return 3;
    }
    return 0;
}

void WaveformTuning::notify()
{
    if (changed)
        changed();
}

void WaveformTuning::arm(QuellixComponent c)
{
    armed_[static_cast<std::size_t>(Target(c))] = true;
}

void WaveformTuning::writeArmed(QuellixComponent c)
{
    AppState& state = port_.state();
    const auto t = static_cast<std::size_t>(Target(c));
    // A step that arrives while this write waits for its acknowledge arms again; its value goes
    // out once the write is done.
    while (armed_[t]) {
        const LinkHold hold(state.comm, unit_.link());
        // On a busy link this returns with the flag still set, and the next arm-and-write with
        // this target sends the latest value.
        if (!hold.held())
            return;
        armed_[t] = false;
        const CommResult result = WriteQuellixObject(port_, c, values_);
        if (result != comm::Ok)
            TellFailure(state, QStringLiteral("Failed to Send Component Value due to "), result);
    }
    // Runs even when nothing was written, so a stop kept while the link was busy goes out at the
    // first chance.
    SendWaitingStops(state.comm);
}

void WaveformTuning::sliderMoved(QuellixComponent c, int position)
{
    // The slider position becomes the value, so a value beyond the slider's end is replaced as
    // soon as the slider actually moves.
    values_[Slot(c)] = position;
    arm(c);
    notify();
    writeArmed(c);
}

void WaveformTuning::sliderReleased(QuellixComponent c, int position)
{
    // A slider resting at its end for a value beyond it takes nothing from a click without a move.
    if (position != sliderPosition(c)) {
        values_[Slot(c)] = position;
        arm(c);
        notify();
    }
    writeArmed(c);
}

void WaveformTuning::entryLeft(QuellixComponent c, const QString& text)
{
    const std::int32_t before = value(c);
    values_[Slot(c)] = CheckQuellixField(c, text, before, port_.state().prompts()).value_or(before);
    // Armed and written even when the value did not change, so leaving a box re-sends its value.
    arm(c);
    notify();
    writeArmed(c);
}

void WaveformTuning::testSpeedEdited(int column)
{
    if (ValidColumn(column))
        speedEdited_[static_cast<std::size_t>(column)] = true;
}

QString WaveformTuning::testSpeedEntered(int column, const QString& text)
{
    if (!ValidColumn(column))
        return text;
    auto& speed = speeds_[static_cast<std::size_t>(column)];
    // std::exchange reads and clears the edit flag, so a later Enter without typing takes the
    // not-edited path. Example: a stored 60 is cut to 50, while a stored 12.345 is kept even
    // though the box shows its rounded text.
    if (!std::exchange(speedEdited_[static_cast<std::size_t>(column)], false)) {
        // Passed through: the speed held meets the limit, its rounded text is never read back.
        if (speed <= kMaxTestSpeed)
            return text;
        speed = kMaxTestSpeed;
        return FormatPattern(speed, QStringLiteral("#0.0#"));
    }
    // Example: typed "72" stores 50 and returns 50 in the "#0.0#" pattern; typed "7.5" stores 7.5
    // and returns the text as typed.
    const auto v = ReadEntryNumber(text);
    // The keys take no "-"; a pasted negative speed is refused as text that is no speed is.
    if (!v || !std::isfinite(*v) || *v < 0)
        return testSpeedText(column);
    if (*v > kMaxTestSpeed) {
        speed = kMaxTestSpeed;
        return FormatPattern(speed, QStringLiteral("#0.0#"));
    }
    speed = *v;
    return text;
}

void WaveformTuning::restore(int column)
{
    if (!ValidColumn(column))
        return;
    const QuellixComponent a = QuellixFirst(column);
    const QuellixComponent b = QuellixSecond(column);
    values_[Slot(a)] = openValues_[Slot(a)];
    values_[Slot(b)] = openValues_[Slot(b)];
    arm(a);
    arm(b);
    notify();
    // For the M and L pairs both components share one target, so the second call usually finds its
    // flag already cleared by the first write and only sends waiting stops.
    writeArmed(a);
    writeArmed(b);
}

double WaveformTuning::applyRun(int column)
{
    double v = 0;
    // Pressing the running column gives velocity 0 and running_ -1, which is a stop. Pressing any
    // other column computes its velocity and makes it the running column.
    if (column == running_) {
        running_ = -1;
    } else {
        v = TestRunVelocity(port_.state().drive.setup.StepResolution, testSpeed(column));
        running_ = column;
    }
    // Every column's sliders go off; only a column started with a non-zero velocity gets its
    // sliders and its Stop caption back.
    sliders_.fill(false);
    stopCaption_ = -1;
    if (v != 0) {
        sliders_[static_cast<std::size_t>(column)] = true;
        stopCaption_ = column;
    }
    return v;
}

void WaveformTuning::runTest(int column)
{
    if (!ValidColumn(column))
        return;
    AppState& state = port_.state();
    if (state.comm.CommBusy) {
        // A start waits for nothing; a stop goes out as soon as the link is free.
        if (column == running_) {
            applyRun(column);
            StopWaveformTestWhenFree(port_, unit_.link());
            notify();
        }
        return;
    }
    // A stop still waiting goes first: it must not end the test started now.
    SendWaitingStops(state.comm);
    const double v = applyRun(column);
    notify();
    CommResult result = comm::Ok;
    {
        // A test runs at the unit the window read, and its stop goes there.
        std::optional<LinkHold> hold;
        // A start takes the plain hold and records the motion after its write. A zero velocity is
        // a stop and takes the hold that names MotorStop::WaveformTest.
        if (v != 0)
            hold.emplace(state.comm, unit_.link());
        else
            hold.emplace(state.comm, MotorStop::WaveformTest, unit_.link());
        result = WriteTestVelocity(port_, v);
        if (v != 0)
            BeganMotion(state.comm, MotorStop::WaveformTest);
    }
    if (result != comm::Ok) {
        TellFailure(state, QStringLiteral("Failed to Send Command due to "), result);
        // Once more without a write: a failed start shows no test running, a failed stop the test.
        applyRun(column);
        notify();
    }
}

void WaveformTuning::stopTest()
{
    // Read before any state is cleared, so a stop that is already waiting is not queued a second
    // time.
    const bool waiting = stopPending();
    if (running_ == -1 && !waiting)
        return;
    running_ = -1;
    stopCaption_ = -1;
    sliders_.fill(false);
    if (!waiting)
        StopWaveformTestWhenFree(port_, unit_.link());
    SendWaitingStops(port_.state().comm);
}

std::optional<MotionRecord> WaveformTuning::closeStop() const
{
    // Nothing to send when no test runs or when a stop is already kept for the link.
    if (running_ == -1 || stopPending())
        return std::nullopt;
    return StopRecordAt(port_.state().comm, MotorStop::WaveformTest, unit_.link());
}

bool WaveformTuning::stopPending() const
{
    return port_.state().comm.Stops.holds(MotorStop::WaveformTest);
}

void WaveformTuning::finishStop()
{
    if (!stopPending())
        return;
    const Clock& clock = port_.clock();
    LinkState& comm = port_.state().comm;
    // Returns as soon as the stop has gone out or the link is no longer busy, so the
    // SendWaitingStops below can send it; the deadline bounds the wait.
    WaitUntil(clock, MakeDeadline(clock, 6), [this] { return !stopPending() || !port_.state().comm.CommBusy; });
    SendWaitingStops(comm);
}

bool WaveformTuning::slidersEnabled(int column) const
{
    // Invalid columns report disabled sliders.
    return ValidColumn(column) && sliders_[static_cast<std::size_t>(column)];
}

QString WaveformTuning::runCaption(int column) const
{
    return showsStop(column) ? QStringLiteral("Stop") : QStringLiteral("Run Test");
}

}  // namespace kel

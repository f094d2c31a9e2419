/*
 * Turns the engine's running bit into a timed program run. Feed first calls Advance to bring axis
 * 1 and the running bit up to `now`, then hands the bytes to the engine and compares the running
 * bit before and after. A rise starts a run from the present position of axis 1 to
 * ProgramEndPosition of the program last run; a fall cancels it. ends_ is set only while such a
 * run is being timed.
 */
#include "ControllerMotion.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kel::sim {

namespace {

const QString kSystemStatus = QStringLiteral("SS");
constexpr std::uint16_t kRunning = 0x0004;
constexpr int kMovingAxis = 1;

bool Running(const ControllerEngine& engine)
{
    return (engine.Status(kSystemStatus) & kRunning) != 0;
}

// The number after a two-letter command ("DI-4000"); nothing when it is not one.
std::optional<std::int64_t> Argument(const QString& token, const char* command)
{
    if (!token.startsWith(QLatin1String(command)))
        return std::nullopt;
    bool ok = false;
    // mid(2) drops the two letters and the rest is read as a number and rounded, so "DI12.5" moves
    // 13, while "DIR" or a bare "DI" has no argument.
    const double v = token.mid(2).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(v));
}

}  // namespace

std::int64_t ProgramEndPosition(const QString& program, std::int64_t start)
{
    std::int64_t at = start;
    std::int64_t distance = 0;
    bool absolute = false;
    // Commands stand apart by spaces or line breaks.
    static const QRegularExpression kBetween(QStringLiteral("\\s+"));
    for (const QString& token : program.split(kBetween, Qt::SkipEmptyParts)) {
        if (const auto d = Argument(token, "DA")) {
            distance = *d;
            absolute = true;
        } else if (const auto i = Argument(token, "DI")) {
            distance = *i;
            absolute = false;
        } else if (const auto p = Argument(token, "SP")) {
            at = *p;
        } else if (token == QLatin1String("GO") || token == QLatin1String("GI")) {
            // Example: from 100, "DI-40 GO GO" ends at 20, while "DA500 GO GO" ends at 500, since
            // an absolute move repeats to the same place.
            at = absolute ? distance : at + distance;
        }
    }
    return at;
}

void ControllerMotion::Advance(ControllerEngine& engine, Clock::time_point now)
{
    if (!ends_)
        return;
    const bool stopped = !Running(engine);  // killed or stopped
    const Clock::time_point until = std::min(now, *ends_);
    // The share of the run done: with a 3 s run, 1.5 s in gives 0.5, so a move from 0 to 1000
    // shows 500; a zero run time jumps straight to the end.
    const double part = runTime_.count() > 0
        ? std::clamp(std::chrono::duration<double>(until - started_) / std::chrono::duration<double>(runTime_), 0.0,
                     1.0)
        : 1.0;
    if (!stopped)
        engine.SetPosition(kMovingAxis, from_ + static_cast<std::int64_t>(std::trunc((to_ - from_) * part)));
    // A K or S since the last call leaves the axis at the position the last Advance gave it.
    if (stopped) {
        ends_.reset();
        return;
    }
    if (now >= *ends_) {
        engine.SetPosition(kMovingAxis, to_);
        engine.SetStatus(kSystemStatus, static_cast<std::uint16_t>(engine.Status(kSystemStatus) & ~kRunning));
        ends_.reset();
    }
}

SimOutput ControllerMotion::Feed(ControllerEngine& engine, const QByteArray& bytes, Clock::time_point now)
{
    Advance(engine, now);
    const bool wasRunning = Running(engine);
    SimOutput out = engine.Feed(bytes);
    if (!wasRunning && Running(engine)) {
        ends_ = now + runTime_;
        started_ = now;
        from_ = engine.Position(kMovingAxis);
        // Program gives empty text for a program never sent, which leaves the axis where it
        // stands.
        to_ = ProgramEndPosition(engine.Program(engine.LastRun()), from_);
    } else if (wasRunning && !Running(engine)) {
        // Stopped by these bytes: the axis stays where it got to before them.
        ends_.reset();
    }
    return out;
}

}  // namespace kel::sim

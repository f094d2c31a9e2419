#pragma once
// A program run as the simulated controller shows it by hand: "RNn" sets the running bit of SS, and
// the program then ends by itself after the run time; while it runs, axis 1 goes at an even pace
// from where it stood to where program n's moves take it, which PA1 shows. K and S end it at once,
// as before, the axis staying where it got to. Time passes only through the `now` given to Feed,
// so a test steps it as it likes; the pty unit gives it the real time.
//
// The moves, in counts, as the program's commands say, in order: "DAn" a distance absolute, "DIn"
// a distance incremental, "GO" (or "GI") makes the move of the last distance; "SPn" sets the
// position. Every other command moves nothing; a program never sent moves nothing.
#include "ControllerEngine.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace kel::sim {

// Where program text `program` leaves an axis that stands at `start`.
std::int64_t ProgramEndPosition(const QString& program, std::int64_t start);

class ControllerMotion {
public:
    using Clock = std::chrono::steady_clock;

    explicit ControllerMotion(std::chrono::milliseconds runTime = std::chrono::seconds(3)) : runTime_(runTime) {}

    void SetRunTime(std::chrono::milliseconds runTime) { runTime_ = runTime; }

    // The engine's Feed, with the program and the axis brought up to `now` first, so a status or
    // position query answers for that moment, and a program started by these bytes timed.
    SimOutput Feed(ControllerEngine& engine, const QByteArray& bytes, Clock::time_point now);

private:
    void Advance(ControllerEngine& engine, Clock::time_point now);

    std::chrono::milliseconds runTime_;
    std::optional<Clock::time_point> ends_;  // while a program it started runs
    Clock::time_point started_{};
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
};

}  // namespace kel::sim

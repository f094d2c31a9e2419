#pragma once
// A program run as the simulated controller shows it by hand: "RNn" sets the running bit of SS, and
// the program then ends by itself after the run time; while it runs, axis 1 moves at a steady
// speed, which PA1 shows. K and S end it at once, as before. Time passes only through the `now`
// given to Feed, so a test steps it as it likes; the pty unit gives it the real time.
#include "ControllerEngine.h"

#include <chrono>
#include <optional>

namespace kel::sim {

class ControllerMotion {
public:
    using Clock = std::chrono::steady_clock;

    explicit ControllerMotion(std::chrono::milliseconds runTime = std::chrono::seconds(3),
                              double countsPerSecond = 4000)
        : runTime_(runTime), countsPerSecond_(countsPerSecond)
    {
    }

    void SetRunTime(std::chrono::milliseconds runTime) { runTime_ = runTime; }

    // The engine's Feed, with the program and the axis brought up to `now` first, so a status or
    // position query answers for that moment, and a program started by these bytes timed.
    SimOutput Feed(ControllerEngine& engine, const QByteArray& bytes, Clock::time_point now);

private:
    void Advance(ControllerEngine& engine, Clock::time_point now);

    std::chrono::milliseconds runTime_;
    double countsPerSecond_;
    std::optional<Clock::time_point> ends_;  // while a program it started runs
    Clock::time_point last_{};
    double fraction_ = 0;
};

}  // namespace kel::sim

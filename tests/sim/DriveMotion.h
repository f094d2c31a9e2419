#pragma once
// The simulated drive's motor, for trying the program by hand: the velocity command (object 31,
// the whole steps per 50 us in word 0, the fraction scaled by 65536 in word 1; two zero words
// stop) turns it at that speed, the position counter (object 113) follows, and the velocity
// counter (object 104) shows the speed in 1/163.84 revolution per second, as a magnitude, for
// the steps per revolution the drive holds (object 2 word 0 times object 15; 0 while that is 0).
// A stored move run (object 75 := n, 1 to 7) goes as move n - 1 says: its distance object
// (68 + n - 1: a type word, 0 incremental, 65535 and 65534 the home moves, any other absolute; then
// the distance in steps as a high and a low word) gives where, its profile object (61 + n - 1, the
// velocity in words 2 and 3 as the velocity command's) how fast; it stops there (a home move goes
// to 0). A velocity command ends a move. Time passes only through the `now` given to Feed, so a
// test steps it as it likes; the pty unit gives it the real time.
#include "DriveEngine.h"

#include <cstdint>
#include <optional>

namespace kel::sim {

class DriveMotion {
public:
    using Clock = DriveEngine::Clock;

    // The engine's Feed, with the counters brought up to `now` first, so a read answers for that
    // moment, and the velocity commands among these bytes taken.
    SimOutput Feed(DriveEngine& engine, const QByteArray& bytes, Clock::time_point now);

    // Steps per second of the last velocity command.
    double StepsPerSecond() const { return stepsPerSecond_; }

private:
    void Advance(DriveEngine& engine, Clock::time_point now);
    void Command(DriveEngine& engine, const QByteArray& value);
    void RunStoredMove(DriveEngine& engine, int number);
    void ShowSpeed(DriveEngine& engine);

    double stepsPerSecond_ = 0;
    std::optional<std::int64_t> target_;  // where a stored move stops
    Clock::time_point last_{};
    double fraction_ = 0;
};

}  // namespace kel::sim

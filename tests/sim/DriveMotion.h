#pragma once
// The simulated drive's motor, for trying the program by hand: the velocity command (object 31,
// the whole steps per 50 us in word 0, the fraction scaled by 65536 in word 1; two zero words
// stop) turns it at that speed, the position counter (object 113) follows, and the velocity
// counter (object 104) shows the speed in 1/163.84 revolution per second, as a magnitude, for
// the steps per revolution the drive holds (object 2 word 0 times object 15; 0 while that is 0).
// Time passes only through the `now` given to Feed, so a test steps it as it likes; the pty unit
// gives it the real time.
#include "DriveEngine.h"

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

    double stepsPerSecond_ = 0;
    Clock::time_point last_{};
    double fraction_ = 0;
};

}  // namespace kel::sim

#pragma once
// A test's fake clock, and a device that goes away as a wait for the unit runs out quietly: `lose`
// runs at the quiet end of each wait until it answers true (it has dropped the line), after the
// wait has heard nothing and before the waiting code looks again. The port has not said so yet,
// as with an adapter whose loss is known only to whoever asks the device next.
#include "Clock.h"

#include <functional>

namespace kel::test {

class LossAtDeadline final : public Clock {
public:
    explicit LossAtDeadline(const FakeClock& clock) : clock_(clock) {}

    double SecondsSinceMidnight() const override { return clock_.SecondsSinceMidnight(); }
    std::chrono::steady_clock::time_point Now() const override { return clock_.Now(); }
    void Sleep(Duration remaining, const Block& block) const override
    {
        clock_.Sleep(remaining, [&](Duration d) {
            const bool quiet = block(d);
            if (quiet && lose && lose())
                lose = {};
            return quiet;
        });
    }

    mutable std::function<bool()> lose;

private:
    const FakeClock& clock_;
};

}  // namespace kel::test

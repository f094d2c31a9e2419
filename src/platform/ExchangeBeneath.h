#pragma once
// Whether an exchange with a unit runs beneath the code now running without being that code's own:
// the code runs nested inside the exchange's waits (a field's check, a click, a menu command), so a
// box it shows with an event loop of its own would hold the exchange for as long as it stayed up.
// The link's state answers for its exchanges for as long as its registration lives.
#include <functional>

namespace kel {

class ExchangeBeneath {
public:
    // `anothers` answers for the code that runs when it is asked.
    explicit ExchangeBeneath(std::function<bool()> anothers);
    ~ExchangeBeneath();
    ExchangeBeneath(const ExchangeBeneath&) = delete;
    ExchangeBeneath& operator=(const ExchangeBeneath&) = delete;

    // True when any registered link says so now.
    static bool AnothersRuns();

private:
    std::function<bool()> anothers_;
};

}  // namespace kel

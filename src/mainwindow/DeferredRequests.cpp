#include "DeferredRequests.h"

namespace kel {

DeferredRequests::DeferredRequests(AppState& state, RequestTimer& timer, DeferredActions& actions)
    : state_(state), timer_(timer), actions_(actions)
{
}

void DeferredRequests::store(int code)
{
    state_.comm.PendingAction = static_cast<std::int16_t>(code);
    ++generation_;
}

void DeferredRequests::defer(int code)
{
    store(code);
    timer_.setEnabled(true);
}

void DeferredRequests::withdraw(std::initializer_list<int> codes)
{
    for (int c : codes) {
        if (state_.comm.PendingAction == c) {
            state_.comm.PendingAction = 0;
            ++generation_;
            return;
        }
    }
}

void DeferredRequests::tick()
{
    if (state_.comm.CommBusy) {
        timer_.setIntervalMs(kFastIntervalMs);
        return;
    }
    if (timer_.intervalMs() == kFastIntervalMs)
        timer_.setIntervalMs(kSlowIntervalMs);
    timer_.setEnabled(false);

    // Stops first: they are not lost to a request that took the slot, and a start that still
    // waits in the slot cannot overtake the stop that follows it.
    SendWaitingStops(state_.comm);
    const int code = state_.comm.PendingAction;
    // A kept code already ran: the stop that woke this tick is no request to run it again.
    if (code != 0 && code == ranCode_ && generation_ == ranGeneration_)
        return;
    if (action::ClearedBeforeRun(code))
        state_.comm.PendingAction = 0;
    const unsigned before = generation_;
    actions_.runDeferredAction(code);
    // An action that met a busy link again has stored its code anew: that request must survive.
    if (generation_ != before)
        return;
    if (!action::KeptAfterRun(code)) {
        state_.comm.PendingAction = 0;
        return;
    }
    ranCode_ = code;
    ranGeneration_ = generation_;
}

}  // namespace kel

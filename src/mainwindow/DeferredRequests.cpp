#include "DeferredRequests.h"

#include <algorithm>
#include <utility>

namespace kel {

DeferredRequests::DeferredRequests(AppState& state, RequestTimer& timer, DeferredActions& actions)
    : state_(state), timer_(timer), actions_(actions)
{
}

void DeferredRequests::store(int code)
{
    // A close that waits is the user's word that the program ends: a later request does not take
    // its place, and would end with the program anyway.
    if (state_.comm.PendingAction == action::CloseMain && code != action::CloseMain)
        return;
    state_.comm.PendingAction = static_cast<std::int16_t>(code);
    ++generation_;
    slotOrder_ = ++order_;
    slotFamily_ = state_.project.ControllerFamily;
}

void DeferredRequests::whenFree(int key, std::function<void()> command)
{
    timer_.setEnabled(true);
    for (Waiting& w : waiting_) {
        if (w.key == key) {
            w.command = std::move(command);
            return;
        }
    }
    waiting_.push_back({key, ++order_, std::move(command), {}, false});
}

void DeferredRequests::whenFreeAsked(QObject* asker, std::function<void()> command)
{
    timer_.setEnabled(true);
    for (Waiting& w : waiting_) {
        if (w.asked && w.asker == asker) {
            w.command = std::move(command);
            return;
        }
    }
    waiting_.push_back({0, ++order_, std::move(command), asker, true});
}

void DeferredRequests::withdrawAsked(const QObject* asker)
{
    std::erase_if(waiting_, [asker](const Waiting& w) { return w.asked && w.asker == asker; });
}

void DeferredRequests::dropGoneAskers()
{
    std::erase_if(waiting_, [](const Waiting& w) { return w.asked && w.asker.isNull(); });
}

std::deque<DeferredRequests::Waiting>::iterator DeferredRequests::nextToRun()
{
    if (!commandUnderWay())
        return waiting_.begin();
    // Inside a dialog only that dialog's own request runs: the rest waits for the dialog anyway.
    // Whatever command opened the dialog stands in its loop, so the request waits for the link
    // alone, as a press with the link free runs at once.
    if (!askerOnTop_)
        return waiting_.end();
    return std::find_if(waiting_.begin(), waiting_.end(),
                        [this](const Waiting& w) { return w.asked && askerOnTop_(w.asker.data()); });
}

void DeferredRequests::dropWaitingCodes()
{
    // A close acts on no project: it asks its save question about the one then open.
    if (state_.comm.PendingAction == 0 || state_.comm.PendingAction == action::CloseMain)
        return;
    state_.comm.PendingAction = 0;
    ++generation_;
}

void DeferredRequests::runWaitingCommand(std::deque<Waiting>::iterator next)
{
    const std::function<void()> command = std::move(next->command);
    waiting_.erase(next);
    const CommandUnderWay underWay(*this);
    command();
}

bool DeferredRequests::requestWaits() const
{
    const LinkState& comm = state_.comm;
    const bool slot = comm.PendingAction != 0 && !(codeRuns_ && generation_ == runningGeneration_);
    return slot || !waiting_.empty() || !comm.Stops.empty() || comm.Motions.anyOwed();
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
    const auto slotWaits = [this] {
        const int code = state_.comm.PendingAction;
        // A kept code already ran: the stop that woke this tick is no request to run it again.
        return code != 0 && !(code == ranCode_ && generation_ == ranGeneration_);
    };
    // The code in the slot was asked in the dialog on top: it runs there, as the dialog's own
    // requests do, whatever command opened the dialog.
    const auto codeOnTop = [this] { return codeAskedOnTop_ && codeAskedOnTop_(state_.comm.PendingAction); };
    dropGoneAskers();
    if ((slotWaits() || !waiting_.empty()) && commandUnderWay() && !(slotWaits() && codeOnTop())
        && nextToRun() == waiting_.end()) {
        // A stop of a motor goes out whatever else is under way; the rest looks again soon.
        timer_.setIntervalMs(kFastIntervalMs);
        SendWaitingStops(state_.comm);
        return;
    }
    if (timer_.intervalMs() == kFastIntervalMs)
        timer_.setIntervalMs(kSlowIntervalMs);
    timer_.setEnabled(false);

    // Stops first: they are not lost to a request that took the slot, and a start that still
    // waits in the slot cannot overtake the stop that follows it.
    SendWaitingStops(state_.comm);
    const int code = state_.comm.PendingAction;
    const bool ranKept = code != 0 && code == ranCode_ && generation_ == ranGeneration_;
    const bool codeWaits = slotWaits();
    const bool mayRunCode = codeWaits && (!commandUnderWay() || codeOnTop());
    const auto next = nextToRun();

    // Whichever was asked first runs; the other waits for the next tick.
    if (next != waiting_.end() && (!mayRunCode || next->order < slotOrder_)) {
        runWaitingCommand(next);
        if (!waiting_.empty() || slotWaits()) {
            timer_.setIntervalMs(kFastIntervalMs);
            timer_.setEnabled(true);
        }
        return;
    }
    if (ranKept)
        return;
    // A transfer asked for a project of one family must not take the route of another.
    if (codeWaits && slotFamily_ != state_.project.ControllerFamily && !action::ClearedBeforeRun(code)) {
        dropWaitingCodes();
        return;
    }
    if (action::ClearedBeforeRun(code))
        state_.comm.PendingAction = 0;
    const unsigned before = generation_;
    {
        const CommandUnderWay underWay(*this);
        const bool outer = std::exchange(codeRuns_, true);
        const unsigned outerGeneration = std::exchange(runningGeneration_, generation_);
        actions_.runDeferredAction(code);
        codeRuns_ = outer;
        runningGeneration_ = outerGeneration;
    }
    if (!waiting_.empty()) {
        timer_.setIntervalMs(kFastIntervalMs);
        timer_.setEnabled(true);
    }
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

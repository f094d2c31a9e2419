#include "Wait.h"

#include "NumberText.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <thread>
#include <utility>

namespace kel {

namespace {

// The shortest time a timer waits.
constexpr std::chrono::milliseconds kTimerResolution{1};

// Runs the event loop for at most `d` of real time; true when the time ran out without a wake
// signal and without the condition coming true.
bool BlockOnEvents(Clock::Duration d, const std::function<bool()>& condition, const std::vector<WakeSignal>& wakeOn)
{
    QEventLoop loop;
    bool quiet = true;
    // Idle until the next event: the dispatcher announces each time it is about to sleep, which
    // is after every batch of events, so a condition made true by any event is seen at once
    // without polling.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (condition()) {
                quiet = false;
                loop.quit();
            }
        });
    }
    for (const WakeSignal& wake : wakeOn) {
        wake.Connect(&loop, [&] {
            quiet = false;
            loop.quit();
        });
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);  // coarse timers fire up to 5 % late
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX)));
    loop.exec();
    // Under load the time-out can fire in the same batch as the event that made the condition
    // true; that wait was not quiet, or a fake clock would jump to the deadline.
    if (quiet && condition())
        quiet = false;
    return quiet;
}

// Actions held until the waits end (WhenWaitsEnd).
struct AfterWaits {
    QPointer<QObject> context;
    std::function<void()> action;
    int loopLevel;  // the event loop the outermost wait was started from
};

struct WaitsRunning {
    int depth = 0;
    int outerLoopLevel = 0;
    std::vector<AfterWaits> held;
};

WaitsRunning& Running()
{
    static WaitsRunning running;
    return running;
}

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// How long a held action waits to look again while the code that started the waits still shows
// a modal box of its own.
constexpr std::chrono::milliseconds kLookAgain{20};

void RunHeldActions();

void LookSoon(std::chrono::milliseconds after)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(after, app, &RunHeldActions);
}

void RunHeldActions()
{
    WaitsRunning& running = Running();
    // Inside another wait: its end looks again.
    if (running.depth > 0)
        return;
    const int level = LoopLevel();
    std::vector<AfterWaits> due;
    std::vector<AfterWaits> later;
    for (AfterWaits& a : running.held)
        (a.loopLevel >= level ? due : later).push_back(std::move(a));
    running.held = std::move(later);
    if (!running.held.empty())
        LookSoon(kLookAgain);
    for (AfterWaits& a : due)
        if (a.context)
            a.action();
}

// Counts a wait for as long as it runs.
class WaitScope {
public:
    WaitScope()
    {
        WaitsRunning& running = Running();
        if (running.depth++ == 0)
            running.outerLoopLevel = LoopLevel();
    }
    ~WaitScope()
    {
        WaitsRunning& running = Running();
        if (--running.depth == 0 && !running.held.empty())
            LookSoon(std::chrono::milliseconds(0));
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

}  // namespace

Deadline MakeDeadline(const Clock& clock, double timeoutSeconds)
{
    const double now = clock.SecondsSinceMidnight();
    const double delta = RoundHalfEven(now + timeoutSeconds) - now;
    return {clock.Now() + std::chrono::round<Clock::Duration>(std::chrono::duration<double>(delta))};
}

Deadline DeadlineAfter(const Clock& clock, Clock::Duration d)
{
    return {clock.Now() + d};
}

bool WaitUntil(const Clock& clock, Deadline deadline, const std::function<bool()>& condition,
               const std::vector<WakeSignal>& wakeOn)
{
    const WaitScope scope;
    const Clock::Block block = [&](Clock::Duration d) { return BlockOnEvents(d, condition, wakeOn); };
    for (;;) {
        if (condition())
            return true;
        const auto now = clock.Now();
        if (now >= deadline.at)
            return false;
        clock.Sleep(deadline.at - now, block);
    }
}

void Pause(const Clock& clock, double seconds)
{
    WaitUntil(clock, MakeDeadline(clock, seconds), [] { return false; });
}

bool Waiting()
{
    return Running().depth > 0;
}

void WhenWaitsEnd(QObject* context, std::function<void()> action)
{
    WaitsRunning& running = Running();
    if (running.depth == 0) {
        action();
        return;
    }
    running.held.push_back({context, std::move(action), running.outerLoopLevel});
}

bool HoldUntilWaitsEnd(QObject* context, bool& held, std::function<void()> action)
{
    if (!Waiting())
        return false;
    if (!held) {
        held = true;
        // `held` belongs to `context`, which outlives the action or drops it.
        WhenWaitsEnd(context, [&held, action = std::move(action)] {
            held = false;
            action();
        });
    }
    return true;
}

void CharacterPacing::After(std::int32_t turns)
{
    if (turns > 0)
        due_ += std::chrono::microseconds(turns);
    const auto ahead = std::chrono::floor<std::chrono::milliseconds>(due_ - clock_.Now());
    if (ahead >= kTimerResolution)
        WaitUntil(clock_, DeadlineAfter(clock_, ahead), [] { return false; });
}

void CharacterPacing::Finish()
{
    const Clock::Duration left = due_ - clock_.Now();
    if (left <= Clock::Duration(0))
        return;
    // Too short for a timer: the thread sleeps, events wait for the next wait.
    clock_.Sleep(left, [](Clock::Duration d) {
        std::this_thread::sleep_for(d);
        return true;
    });
}

}  // namespace kel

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
#include <iterator>
#include <stdexcept>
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

// What serves the waits while no event loop may run (EventlessWaits).
std::function<bool(Clock::Duration)>* g_serve = nullptr;

bool Serve(Clock::Duration d, const std::function<bool()>& condition)
{
    const bool quiet = (*g_serve)(d);
    return quiet && !condition();
}

// Actions held until the waits end (WhenWaitsEnd), or until a window's own exchange ends
// (HoldUntilWaitsEnd).
struct AfterWaits {
    QPointer<QObject> context;
    std::function<void()> action;
    int loopLevel;                    // the event loop the waits or the exchange were started from
    const QObject* owner = nullptr;  // the window whose exchange holds it; none: every wait does
};

// A window's exchange that runs, and the event loop it was started from.
struct OwnRun {
    const QObject* owner;
    int loopLevel;
};

struct WaitsRunning {
    int depth = 0;
    int outerLoopLevel = 0;
    std::vector<AfterWaits> held;
    std::vector<OwnRun> exchanges;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> atBegin;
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

// The loop the outermost running exchange of `owner` was started from, or -1 when none runs.
int OuterExchangeLevel(const QObject* owner)
{
    int level = -1;
    for (const OwnRun& run : Running().exchanges)
        if (run.owner == owner && (level < 0 || run.loopLevel < level))
            level = run.loopLevel;
    return level;
}

// How long a held action waits to look again while the code that started the waits still shows
// a modal box of its own, or another window's wait still runs.
constexpr std::chrono::milliseconds kLookAgain{20};

void RunHeldActions();

void LookSoon(std::chrono::milliseconds after)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(after, app, &RunHeldActions);
}

bool Due(const AfterWaits& a, const WaitsRunning& running, int level)
{
    if (a.loopLevel < level)
        return false;
    return a.owner ? OuterExchangeLevel(a.owner) < 0 : running.depth == 0;
}

void RunHeldActions()
{
    WaitsRunning& running = Running();
    const int level = LoopLevel();
    std::vector<AfterWaits> due;
    std::vector<AfterWaits> later;
    for (AfterWaits& a : running.held) {
        if (!a.context)
            continue;
        (Due(a, running, level) ? due : later).push_back(std::move(a));
    }
    running.held = std::move(later);
    // Actions waiting for every wait look again when the outermost wait ends; a window's close
    // held by its exchange looks again soon, whatever else still waits.
    const bool lookAgain = std::any_of(running.held.begin(), running.held.end(),
                                       [&](const AfterWaits& a) { return a.owner || running.depth == 0; });
    if (lookAgain)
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
        if (running.depth++ == 0) {
            running.outerLoopLevel = LoopLevel();
            std::erase_if(running.atBegin, [](const auto& hook) { return !hook.first; });
            for (const auto& [context, action] : std::vector(running.atBegin))
                if (context)
                    action();
        }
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
    const Clock::Block block = [&](Clock::Duration d) {
        return g_serve ? Serve(d, condition) : BlockOnEvents(d, condition, wakeOn);
    };
    for (;;) {
        if (condition())
            return true;
        const auto now = clock.Now();
        if (now >= deadline.at)
            return false;
        clock.Sleep(deadline.at - now, block);
    }
}

EventlessWaits::EventlessWaits(std::function<bool(Clock::Duration)> serve)
{
    if (g_serve)
        throw std::logic_error("waits are served without events already");
    g_serve = new std::function<bool(Clock::Duration)>(std::move(serve));
}

EventlessWaits::~EventlessWaits()
{
    delete std::exchange(g_serve, nullptr);
}

void Pause(const Clock& clock, double seconds)
{
    WaitUntil(clock, MakeDeadline(clock, seconds), [] { return false; });
}

bool Waiting()
{
    return Running().depth > 0;
}

int EventNesting()
{
    return LoopLevel();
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

void WhenWaitsBegin(QObject* context, std::function<void()> action)
{
    Running().atBegin.emplace_back(context, std::move(action));
}

OwnExchange::OwnExchange(const QObject* owner) : owner_(owner)
{
    Running().exchanges.push_back({owner, LoopLevel()});
}

OwnExchange::~OwnExchange()
{
    WaitsRunning& running = Running();
    const auto it = std::find_if(running.exchanges.rbegin(), running.exchanges.rend(),
                                 [this](const OwnRun& run) { return run.owner == owner_; });
    if (it != running.exchanges.rend())
        running.exchanges.erase(std::next(it).base());
    if (OuterExchangeLevel(owner_) < 0
        && std::any_of(running.held.begin(), running.held.end(), [this](const AfterWaits& a) { return a.owner == owner_; }))
        LookSoon(std::chrono::milliseconds(0));
}

bool OwnExchangeRuns(const QObject* owner)
{
    return OuterExchangeLevel(owner) >= 0;
}

bool HoldUntilWaitsEnd(QObject* context, bool& held, std::function<void()> action)
{
    if (held)
        return true;
    const int level = OuterExchangeLevel(context);
    // No exchange of its own, or asked by that exchange's own code with nothing running inside it.
    if (level < 0 || (!Waiting() && LoopLevel() <= level))
        return false;
    held = true;
    // `held` belongs to `context`, which outlives the action or drops it.
    Running().held.push_back({context,
                              [&held, action = std::move(action)] {
                                  held = false;
                                  action();
                              },
                              level, context});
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

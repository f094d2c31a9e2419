#include "Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace kel;
using namespace std::chrono_literals;

namespace {

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);  // the waiting thread alone
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class RealTimer {
public:
    double Elapsed() const { return Seconds(std::chrono::steady_clock::now() - start_); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

TEST(Wait, DeadlineIsTheRoundedTimeOfDayTakenOntoTheMonotonicClock)
{
    const struct {
        double timeOfDay;
        double timeout;
        double lasts;
    } cases[] = {
        {100.4, 2, 1.6},   {100.6, 2, 2.4},  {100.5, 2, 1.5},   {101.5, 2, 2.5},
        {100.0, 0.5, 0.0}, {100.4, 0, -0.4}, {86399.7, 2, 2.3}, {86399.2, 0.5, 0.8},
    };
    for (const auto& c : cases) {
        FakeClock clock(c.timeOfDay);
        EXPECT_NEAR(Seconds(MakeDeadline(clock, c.timeout).at - clock.Now()), c.lasts, 1e-6)
            << c.timeOfDay << " + " << c.timeout;
    }
}

TEST(Wait, WaitAcrossMidnightEndsOnTime)
{
    FakeClock clock(86399.7);
    const auto start = clock.Now();
    RealTimer real;
    EXPECT_FALSE(WaitUntil(clock, MakeDeadline(clock, 2), [] { return false; }));
    EXPECT_NEAR(Seconds(clock.Now() - start), 2.3, 1e-6);
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 2.0, 1e-3);
    EXPECT_LT(real.Elapsed(), 0.1);
}

TEST(Wait, FakeClockMakesASilentPeerTimeOutAtOnce)
{
    FakeClock clock(1000.2);
    RealTimer real;
    EXPECT_FALSE(WaitUntil(clock, MakeDeadline(clock, 5), [] { return false; }));
    EXPECT_LT(real.Elapsed(), 0.1);
    Pause(clock, 5);
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 1010.0, 1e-3);
    EXPECT_LT(real.Elapsed(), 0.2);
}

TEST(Wait, FakeClockStillSeesWhatEventsBring)
{
    FakeClock clock(1000.0);
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    const auto start = clock.Now();
    EXPECT_TRUE(WaitUntil(clock, MakeDeadline(clock, 5), [&] { return posted; }));
    EXPECT_LT(Seconds(clock.Now() - start), 0.5);

    // A peer that keeps talking holds the fake time back; silence lets it jump.
    clock.SetRealSlice(80ms);
    for (const bool watchPeer : {true, false}) {
        QTimer peer;
        peer.setTimerType(Qt::PreciseTimer);
        int bytes = 0;
        QObject::connect(&peer, &QTimer::timeout, [&] { ++bytes; });
        peer.start(10);
        std::vector<WakeSignal> wake;
        if (watchPeer)
            wake.emplace_back(&peer, &QTimer::timeout);
        const bool all = WaitUntil(
            clock, MakeDeadline(clock, 2), [&] { return bytes >= 12; }, wake);
        EXPECT_EQ(all, watchPeer) << "bytes " << bytes;
    }
}

TEST(Wait, FakeClockWithoutAutoAdvanceWaitsForTheTestToMoveIt)
{
    FakeClock clock(1000.0);
    clock.SetAutoAdvance(false);
    int looks = 0;
    QTimer::singleShot(30, [&] { clock.AdvanceSeconds(10); });
    EXPECT_FALSE(WaitUntil(clock, MakeDeadline(clock, 5), [&] { return ++looks < 0; }));
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 1010.0, 1e-3);
}

namespace {

// A peer on a thread of its own, as a simulated unit is, that the machine runs late: it works for
// `late` before its answer is there. Asked by every fake clock for as long as it lives.
class LatePeer final : public ClockPeer {
public:
    explicit LatePeer(std::chrono::milliseconds late)
        : thread_([this, late] {
              std::this_thread::sleep_for(late);
              const std::lock_guard lock(mutex_);
              lastWork_ = std::chrono::steady_clock::now();
              answered_ = true;
          })
    {
        AddClockPeer(*this);
    }
    ~LatePeer() override
    {
        RemoveClockPeer(*this);
        thread_.join();
    }
    LatePeer(const LatePeer&) = delete;
    LatePeer& operator=(const LatePeer&) = delete;

    bool Answered() const
    {
        const std::lock_guard lock(mutex_);
        return answered_;
    }
    std::chrono::steady_clock::time_point LastWork() const override
    {
        const std::lock_guard lock(mutex_);
        return answered_ ? lastWork_ : std::chrono::steady_clock::now();
    }
    void TimeJumped(Clock::Duration ahead) override { jumps.push_back(ahead); }

    std::vector<Clock::Duration> jumps;  // told on the waiting thread

private:
    mutable std::mutex mutex_;
    bool answered_ = false;
    std::chrono::steady_clock::time_point lastWork_{};
    std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace

// A peer the machine runs late is not a silent one: the fake time waits for it, however long its
// thread takes, and jumps only once it has been idle a whole slice. Each jump is told to the
// peers, Advance's too.
TEST(Wait, FakeClockWaitsForAPeerAtWorkAndTellsItsJumps)
{
    FakeClock clock(1000.0);
    const auto start = clock.Now();
    {
        LatePeer peer(100ms);
        EXPECT_TRUE(WaitUntil(clock, MakeDeadline(clock, 2), [&] { return peer.Answered(); }));
        EXPECT_LT(Seconds(clock.Now() - start), 0.5);
        EXPECT_TRUE(peer.jumps.empty());

        EXPECT_FALSE(WaitUntil(clock, MakeDeadline(clock, 5), [] { return false; }));
        ASSERT_EQ(peer.jumps.size(), 1u);
        EXPECT_GT(Seconds(peer.jumps[0]), 4.0);
        clock.Advance(3s);
        ASSERT_EQ(peer.jumps.size(), 2u);
        EXPECT_EQ(peer.jumps[1], 3s);
    }
    // Without peers a silent wait jumps at once.
    RealTimer real;
    EXPECT_FALSE(WaitUntil(clock, MakeDeadline(clock, 5), [] { return false; }));
    EXPECT_LT(real.Elapsed(), 0.1);
}

TEST(Wait, SystemClockSeesAConditionSetByATimerAtOnce)
{
    const Clock& clock = TheSystemClock();
    bool done = false;
    // Started first: the timer's 10 ms count from its own start, whatever a busy machine does between.
    RealTimer real;
    QTimer::singleShot(10, Qt::PreciseTimer, [&] { done = true; });
    EXPECT_TRUE(WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return done; }));
    EXPECT_GE(real.Elapsed(), 0.009);
    EXPECT_LT(real.Elapsed(), 0.5);
}

TEST(Wait, WaitInsideAWaitLetsBothEnd)
{
    const Clock& clock = TheSystemClock();
    bool outerDone = false;
    bool innerDone = false;
    bool innerResult = false;
    QTimer::singleShot(5, Qt::PreciseTimer, [&] {
        QTimer::singleShot(5, Qt::PreciseTimer, [&] { outerDone = true; });
        QTimer::singleShot(15, Qt::PreciseTimer, [&] { innerDone = true; });
        innerResult = WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return innerDone; });
    });
    RealTimer real;
    EXPECT_TRUE(WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return outerDone; }));
    EXPECT_TRUE(innerResult);
    EXPECT_LT(real.Elapsed(), 0.5);
}

TEST(Wait, SystemClockWaitEndsAtTheDeadlineWithoutBurningCpu)
{
    const Clock& clock = TheSystemClock();
    int looks = 0;
    const double cpu = CpuSeconds();
    RealTimer real;
    EXPECT_FALSE(WaitUntil(clock, DeadlineAfter(clock, 300ms), [&] { return ++looks < 0; }));
    EXPECT_GE(real.Elapsed(), 0.3);
    EXPECT_LT(real.Elapsed(), 0.4);
    EXPECT_LT(CpuSeconds() - cpu, 0.02);
    EXPECT_LT(looks, 10);
}

TEST(Wait, CharacterPacingTakesAMicrosecondATurnWithTheCpuIdle)
{
    const Clock& clock = TheSystemClock();
    const double cpu = CpuSeconds();
    RealTimer real;
    CharacterPacing one(clock);
    one.After(2000);
    one.After(-5);
    one.Finish();
    EXPECT_GE(real.Elapsed(), 0.002);

    // A line of 4000 characters at 25 turns: pauses too short for a timer add up to 100 ms, long
    // enough that the fixed cost of the first waits does not count against the idle CPU.
    RealTimer line;
    CharacterPacing pacing(clock);
    for (int i = 0; i < 4000; ++i)
        pacing.After(25);
    pacing.Finish();
    EXPECT_GE(line.Elapsed(), 0.100);
    EXPECT_LT(line.Elapsed(), 0.5);
    EXPECT_LT(CpuSeconds() - cpu, 0.5 * real.Elapsed());  // busy waiting would be all of it
}

TEST(Wait, CharacterPacingKeepsTheSumOfALinesPausesOnTheClock)
{
    const struct {
        int characters;
        std::int32_t turns;
        double seconds;
    } cases[] = {
        {250, 30, 0.0075},  // waited a millisecond at a time, the last half slept
        {3, 20000, 0.060},  // each pause long enough for its own wait
        {7, 0, 0.0},
        {1, 999, 0.000999},  // less than a timer can wait
    };
    for (const auto& c : cases) {
        FakeClock clock;
        const auto start = clock.Now();
        CharacterPacing pacing(clock);
        for (int i = 0; i < c.characters; ++i)
            pacing.After(c.turns);
        pacing.Finish();
        EXPECT_NEAR(Seconds(clock.Now() - start), c.seconds, 1e-9) << c.characters << " x " << c.turns;
    }
}

// A window closed during its exchange closes so: not in a later wait of the same exchange, not in
// a box its caller shows before returning, but once the caller is back in its event loop.
TEST(Wait, AnActionHeldForTheWaitsRunsOnceTheirCallerIsBackInItsLoop)
{
    FakeClock clock;
    std::string phase;
    std::vector<std::string> ranIn;
    auto context = std::make_unique<QObject>();
    const auto note = [&] { ranIn.push_back(phase); };

    // No wait runs: at once.
    phase = "no wait";
    WhenWaitsEnd(context.get(), note);
    EXPECT_EQ(ranIn, std::vector<std::string>{"no wait"});
    ranIn.clear();

    const auto exchange = [&](bool dropContext) {
        bool asked = false;
        phase = "first wait";
        QTimer::singleShot(0, context.get(), [&] {
            WhenWaitsEnd(context.get(), note);
            asked = true;
        });
        EXPECT_TRUE(WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return asked; }));
        phase = "second wait";
        Pause(clock, 0.5);
        phase = "caller's box";
        {
            QEventLoop box;
            QTimer::singleShot(60ms, &box, &QEventLoop::quit);
            box.exec();
        }
        if (dropContext)
            context.reset();
        phase = "back in the loop";
    };
    // As the caller's own loop would, at its level.
    const auto runEvents = [] {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(5ms);
        }
    };

    exchange(false);
    EXPECT_TRUE(ranIn.empty());
    runEvents();
    EXPECT_EQ(ranIn, std::vector<std::string>{"back in the loop"});

    // Its window gone meanwhile: nothing runs.
    ranIn.clear();
    exchange(true);
    runEvents();
    EXPECT_TRUE(ranIn.empty());
}

// What pauses while the program waits is told once, when the outermost wait begins (a wait
// inside it tells nothing), and only while its context stands.
TEST(Wait, TheStartOfTheOutermostWaitIsToldToItsListeners)
{
    FakeClock clock;
    auto context = std::make_unique<QObject>();
    int told = 0;
    bool waitingWhenTold = false;
    WhenWaitsBegin(context.get(), [&] {
        ++told;
        waitingWhenTold = Waiting();
    });
    bool innerDone = false;
    QTimer::singleShot(0, [&] {
        WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return true; });
        innerDone = true;
    });
    EXPECT_TRUE(WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return innerDone; }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(waitingWhenTold);
    Pause(clock, 0.01);
    EXPECT_EQ(told, 2);
    context.reset();
    Pause(clock, 0.01);
    EXPECT_EQ(told, 2);
}

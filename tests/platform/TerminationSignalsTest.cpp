#include "TerminationSignals.h"

#include "Clock.h"
#include "Wait.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace kel;

namespace {

volatile std::sig_atomic_t g_earlierHandlerRan = 0;

void EarlierHandler(int)
{
    g_earlierHandlerRan = 1;
}

}  // namespace

// Each signal that ends the program comes to the event loop as a call with its number, outside the
// handler, and the process lives on to act on it.
TEST(TerminationSignals, EachSignalIsACallOnTheEventLoop)
{
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        std::vector<int> calls;
        TerminationSignals handled([&](int s) { calls.push_back(s); });
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_TRUE(calls.empty());  // the handler itself calls nothing
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.empty(); }, 2000));
        EXPECT_EQ(calls, std::vector<int>{sig});
    }
}

// A signal that comes while a wait runs its own event loop reaches the program inside that wait.
TEST(TerminationSignals, ASignalDuringAWaitIsSeenThere)
{
    int seen = 0;
    TerminationSignals handled([&](int s) { seen = s; });
    SystemClock clock;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(WaitUntil(clock, DeadlineAfter(clock, std::chrono::seconds(2)), [&] { return seen != 0; }));
    EXPECT_EQ(seen, SIGTERM);
}

// When it goes, the handler that was there before is back.
TEST(TerminationSignals, TheEarlierHandlerIsBackWhenItGoes)
{
    struct sigaction earlier {};
    earlier.sa_handler = EarlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGHUP, &earlier, &saved), 0);
    {
        bool called = false;
        TerminationSignals handled([&](int) { called = true; });
        ASSERT_EQ(std::raise(SIGHUP), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 2000));
        EXPECT_EQ(g_earlierHandlerRan, 0);
    }
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(g_earlierHandlerRan, 1);
    sigaction(SIGHUP, &saved, nullptr);
}

// Sending one command line.
#include "CommandLine.h"
#include "ControllerLinkFixture.h"
#include "HoldingTheLink.h"

#include <QElapsedTimer>

#include <sys/resource.h>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

using CommandLine = HoldingTheLink<ControllerLink>;

// The line "1SS" plus its CR is four characters, so with a TxDelay of 20000 (20 ms per character,
// as the next comment says) the send cannot finish in under 80 ms. The Silent fault keeps the
// simulator from answering, so the read side holds only what was written.
TEST_F(CommandLine, WritesTheTextAndCrWithAPauseAfterEachCharacter)
{
    auto& sim = AddController();
    sim.SetFault(sim::ControllerFault::Silent);
    ASSERT_TRUE(link->OpenCommPort());
    state.link.TxDelay = 20000;  // 20 ms of busy waiting per character
    QElapsedTimer timer;
    timer.start();
    SendCommand(*link, "1SS");
    EXPECT_GE(timer.elapsed(), 4 * 20);
    EXPECT_TRUE(ReadExactly(sim, "1SS\r"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(CommandLine, TheCpuIdlesThroughALinesPauses)
{
    const auto threadCpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        // Adds user and system time of the calling thread, with the microsecond parts divided by
        // 1e6, so the result is in seconds.
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    auto& sim = AddController();
    sim.SetFault(sim::ControllerFault::Silent);
    ASSERT_TRUE(link->OpenCommPort());
    state.link.TxDelay = 1000;
    // 299 characters plus the CR make 300 pauses of TxDelay 1000, which gives the 300 ms lower
    // bound checked below.
    const QByteArray text(299, 'A');
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadCpuSeconds();
    SendCommand(*link, QString::fromLatin1(text));
    const double used = threadCpuSeconds() - cpu;
    EXPECT_GE(timer.elapsed(), 300);
    // For example, a send that takes 300 ms of wall time must use less than 90 ms of this thread's
    // CPU, which shows the thread sleeps through the pauses rather than spinning.
    EXPECT_LT(used, 0.3 * timer.elapsed() / 1000.0);  // spinning would use all of it
    EXPECT_TRUE(ReadExactly(sim, text + "\r"));
}

TEST_F(CommandLine, NothingIsWrittenWhileThePortIsClosed)
{
    auto& sim = AddController();
    SendCommand(*link, "1SS");
    EXPECT_FALSE(link->IsOpen());
    EXPECT_TRUE(ReadExactly(sim, ""));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(CommandLine, EverythingReceivedBeforeTheLineIsDiscarded)
{
    auto& sim = AddController();
    sim.SetFault(sim::ControllerFault::Silent);
    ASSERT_TRUE(link->OpenCommPort());
    sim.SendUnsolicited("stale");
    // This waits until all five bytes of "stale" sit in the input buffer, and the next line puts
    // text in ReceiveText. Both places then hold something, so the send is shown to clear each of
    // them.
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 5; }));
    link->ReceiveText() = "older";
    SendCommand(*link, "1IS");
    EXPECT_EQ(link->GetInBufferCount(), 0);
    EXPECT_TRUE(link->ReceiveText().isEmpty());
}

TEST_F(CommandLine, LocalEchoShowsTheSentLineInTheOpenTerminal)
{
    auto& sim = AddController();
    sim.SetFault(sim::ControllerFault::Silent);  // only the sending side can show anything
    ASSERT_TRUE(link->OpenCommPort());
    RecordingSink terminal;

    // Only the third send reaches the terminal. The first has no terminal set, the second has a
    // terminal but LocalEcho is off, and the third has both, so the terminal holds only "1IS\r".
    SendCommand(*link, "1SS");  // terminal closed
    link->SetTerminal(&terminal);
    SendCommand(*link, "1OS");  // RS-232: nothing from the sending side
    state.link.LocalEcho = true;
    SendCommand(*link, "1IS");
    EXPECT_EQ(terminal.shown, "1IS\r");
}

TEST_F(CommandLine, OutputThatDoesNotDrainAsksWhetherToSendAnyway)
{
    auto& sim = AddController();
    sim.SetFault(sim::ControllerFault::Silent);
    ASSERT_TRUE(link->OpenCommPort());
    sim.SetReading(false);
    // The simulator no longer reads, so these 200000 bytes stay in the output queue. After 100 ms
    // of pumping, whatever is still queued is the count that the prompt must quote.
    ASSERT_TRUE(link->WriteBytes(QByteArray(200000, 'x')));
    PumpUntil([] { return false; }, 100ms);
    const qint64 waiting = link->BytesToWrite();
    ASSERT_GT(waiting, 0);

    // Planned answers are used in order. The first No keeps waiting, and the second prompt's Yes
    // sends anyway. Both prompts must quote the same waiting count.
    prompts.plan(PromptAnswer::No);   // wait on
    prompts.plan(PromptAnswer::Yes);  // then send anyway
    SendCommand(*link, "1SS");

    ASSERT_EQ(prompts.shown.size(), 2u);
    for (const RecordedPrompt& p : prompts.shown) {
        EXPECT_EQ(p.title, "Kel Kinvora");
        EXPECT_EQ(p.icon, PromptIcon::Question);
        EXPECT_EQ(p.buttons, PromptButtons::YesNo);
        EXPECT_EQ(p.text,
                  "Kinvora timed out waiting for the comm send buffer to empty.  \r\n"
                  "There are "
                      + QString::number(waiting)
                      + " characters waiting to be sent.  \r\n"
                        "Would you like to send anyway? \r\n"
                        "Select Yes to try to send, or No to continue waiting.");
    }
    // The line went into the queue behind the waiting output; the drain after it asks nothing.
    EXPECT_EQ(link->BytesToWrite(), waiting + 4);
}

TEST_F(CommandLine, AFailedConnectionIsReportedInOneBox)
{
    // No port or controller is set up here, so the state alone is enough to build the warning box.
    ShowCommFailedMessage(state);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Communications failed.  Check the wiring, the comm port and verify the unit address.");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompts.shown[0].title, "Kel Kinvora");
}

TEST(IsEndOfUpload, LooksPastTheUnitNumber)
{
    const struct {
        const char* line;
        bool end;
    } cases[] = {
        {"01EX\r\n", true}, {"EX\r\n", true},    {"12EX", true},     {"01LA\r\n", false},
        {"01\r\n", false},  {"MT:1\r\n", false}, {"1EP\r\n", false}, {"", false},
    };
    // EX counts as the end of an upload with or without leading unit digits and with or without CR
    // LF. Other codes, a bare unit number and the empty string do not count.
    for (const auto& c : cases)
        EXPECT_EQ(IsEndOfUpload(c.line), c.end) << c.line;
}

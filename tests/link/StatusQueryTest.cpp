// Status queries and their decoding: the logic on the in-memory line, the bytes and the port's
// troubles on a pty.
#include "ControllerLineFixture.h"
#include "ControllerLinkFixture.h"
#include "HoldingTheLink.h"
#include "StatusQuery.h"

#include <QElapsedTimer>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

using StatusQueryTest = ControllerLine;
using StatusQueryWire = HoldingTheLink<ControllerLink>;
using sim::ControllerFault;

namespace {

std::array<std::int16_t, 16> Bits(unsigned value)
{
    std::array<std::int16_t, 16> bits{};
    for (unsigned i = 0; i < 16; ++i)
        bits[i] = (value >> i) & 1u ? 1 : 0;
    return bits;
}

std::array<std::int16_t, 16> FirstSixteen(const StatusReply& reply)
{
    std::array<std::int16_t, 16> flags{};
    std::copy_n(reply.Flags.begin(), 16, flags.begin());
    return flags;
}

}  // namespace

// The star's four characters set the sixteen flags, first character highest, so "*a00f" sets bits
// 0-3, 13 and 15. The digit sum adds each character's full value: 10+0+0+15 = 25, and for "*G!0z"
// 16-15+0+3 = 4, although the flags keep only each low nibble. A CR LF in the text is shown as " =
// ", and characters past the fourth are ignored.
TEST(DecodeStatusReply, ReadsTheFourDigitsAfterTheStar)
{
    const struct {
        const char* text;
        unsigned value;
        int digitSum;
        const char* shown;
    } cases[] = {
        {"*a00f\r", 0xa00f, 25, "*a00f\r"},
        {"1SS\r\n*A00F\r", 0xa00f, 25, "1SS = *A00F\r"},
        {"*0000\r", 0, 0, "*0000\r"},
        {"*FFFF", 0xffff, 60, "*FFFF"},
        {"*0005\r\n", 0x0005, 5, "*0005 = "},
        {"*12345678\r", 0x1234, 10, "*12345678\r"},
        // Not hex: each character by the digit rule, its low four bits only ("G" is 16, "!" is -15).
        {"*G!0z\r", 0x0103, 4, "*G!0z\r"},
    };
    for (const auto& c : cases) {
        StatusReply reply;
        // The decoder writes only the first sixteen flags, so a value planted in the seventeenth
        // must survive.
        reply.Flags[16] = 7;
        ASSERT_TRUE(DecodeStatusReply(c.text, reply)) << c.text;
        EXPECT_EQ(FirstSixteen(reply), Bits(c.value)) << c.text;
        EXPECT_EQ(reply.DigitSum, c.digitSum) << c.text;
        EXPECT_EQ(reply.Text, c.shown);
        EXPECT_EQ(reply.Flags[16], 7);  // not the decoder's
    }
}

// Each text either has no star or has fewer than four characters after its first star. "abc*12\r"
// fails even though it holds four characters in all.
TEST(DecodeStatusReply, FewerThanFourCharactersAfterTheStarIsNoReply)
{
    for (const char* text : {"", "\r", "*", "*ab\r", "12\r", "abc*12\r", "0000\r"}) {
        StatusReply reply;
        // These planted values check that a failed decode writes nothing to the reply.
        reply.Text = "before";
        reply.DigitSum = 3;
        reply.Flags[2] = 1;
        EXPECT_FALSE(DecodeStatusReply(text, reply)) << text;
        EXPECT_EQ(reply.Text, "before");
        EXPECT_EQ(reply.DigitSum, 3);
        EXPECT_EQ(reply.Flags[2], 1);
    }
}

// The simulated unit echoes "1SS\r" before its reply, yet Text begins at the star. After the
// query, the input buffer and the received text are both empty, so nothing is left for the next
// exchange.
TEST_F(StatusQueryWire, TheEchoedSystemStatusIsDecodedFromTheStarOn)
{
    auto& sim = AddController();
    sim.SetLowerCaseHex(true);
    sim.SetStatus("SS", 0xa00f);
    ASSERT_TRUE(link->OpenCommPort());
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(*link, reply), 0);
    EXPECT_TRUE(ReadExactly(sim, "1SS\r"));
    EXPECT_EQ(FirstSixteen(reply), Bits(0xa00f));
    EXPECT_EQ(reply.DigitSum, 25);
    EXPECT_EQ(reply.Text, "*a00f\r");
    EXPECT_EQ(windows.waitMessages, QStringList{"Checking for unit..."});
    EXPECT_EQ(link->GetInBufferCount(), 0);
    EXPECT_TRUE(link->ReceiveText().isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
}

// With the unit set to 12 and echo off, each query's command is "12" plus its mnemonic and a CR.
// The axis and drive numbers are appended after the mnemonic.
TEST_F(StatusQueryTest, EachQuerySendsItsCommandToTheUnit)
{
    auto& sim = controller();
    sim.SetUnit(12);
    state.link.UnitAddress = "12";
    sim.SetEcho(false);
    sim.SetStatus("SA1", 0x0102);
    sim.SetStatus("SD2", 0x8001);
    sim.SetStatus("IS", 0x00f0);
    sim.SetStatus("OS", 0x000a);
    sim.SetStatus("SS", 0x0041);
    ASSERT_TRUE(line.OpenCommPort());

    using Query = std::function<std::int16_t(StatusReply&)>;
    const struct {
        Query query;
        const char* sent;
        unsigned value;
    } cases[] = {
        {[&](StatusReply& r) { return QueryAxisStatus(line, r, 1); }, "12SA1\r", 0x0102},
        {[&](StatusReply& r) { return QueryDriveStatus(line, r, 2); }, "12SD2\r", 0x8001},
        {[&](StatusReply& r) { return QueryInputStatus(line, r); }, "12IS\r", 0x00f0},
        {[&](StatusReply& r) { return QueryOutputStatus(line, r); }, "12OS\r", 0x000a},
        {[&](StatusReply& r) { return QueryStatusWord(line, "SS", r); }, "12SS\r", 0x0041},
    };
    for (const auto& c : cases) {
        line.ClearWritten();
        StatusReply reply;
        EXPECT_EQ(c.query(reply), 0) << c.sent;
        EXPECT_EQ(line.Written(), c.sent);
        EXPECT_EQ(FirstSixteen(reply), Bits(c.value)) << c.sent;
    }
}

// The unit (4) and the address (9) differ on purpose: with AllUnits set, the address is left out
// of the sent line entirely.
TEST_F(StatusQueryTest, QueriesToAllUnitsCarryNoUnitNumber)
{
    auto& sim = controller();
    sim.SetUnit(4);
    state.link.UnitAddress = "9";
    state.comm.SendProgramFlags.AllUnits = true;
    sim.SetStatus("SS", 0x0001);
    ASSERT_TRUE(line.OpenCommPort());
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(line, reply), 0);
    EXPECT_EQ(line.Written(), "SS\r");
}

// A query that cannot decode returns 1 and sets the status message. Silent and echo-only faults
// wait out the full 2 s on the fake clock, while a short reply ends as soon as its CR arrives.
TEST_F(StatusQueryTest, ANotDecodableReplyGivesOneAfterAtMostTwoSeconds)
{
    auto& sim = controller();
    ASSERT_TRUE(line.OpenCommPort());
    const struct {
        ControllerFault fault;
        bool waitsFull;  // a reply ending in CR after a "*" ends the wait early
    } cases[] = {
        {ControllerFault::Silent, true},
        {ControllerFault::EchoOnly, true},
        {ControllerFault::ShortReply, false},
    };
    for (const auto& c : cases) {
        sim.SetFault(c.fault);
        state.comm.StatusMessage = "earlier";
        StatusReply reply;
        reply.Flags[0] = 1;
        const auto start = clock.Now();
        QElapsedTimer real;
        real.start();
        EXPECT_EQ(QuerySystemStatus(line, reply), 1);
        EXPECT_EQ(state.comm.StatusMessage, "Could not decode string.");
        EXPECT_EQ(reply.Flags[0], 1);  // a failed query leaves the flags
        if (c.waitsFull) {
            EXPECT_NEAR(FakeSecondsSince(start), 2.0, 0.05);
        } else
            EXPECT_LT(FakeSecondsSince(start), 1.0);
        // Real time stays under 1.5 s while fake time reaches 2 s, so the deadline is measured on
        // the injected clock.
        EXPECT_LT(real.elapsed(), 1500);
    }
}

// The reply is delivered too long, in pieces 3 ms apart, or 30 ms late. Each is still complete
// before the 2 s deadline, so each decodes to 0x1235.
TEST_F(StatusQueryTest, OddButCompleteRepliesAreDecoded)
{
    auto& sim = controller();
    sim.SetStatus("SS", 0x1235);
    ASSERT_TRUE(line.OpenCommPort());
    sim.SetSplitGap(3ms);
    sim.SetReplyDelay(30ms);
    for (const ControllerFault fault :
         {ControllerFault::LongReply, ControllerFault::SplitReply, ControllerFault::LateReply}) {
        sim.SetFault(fault);
        StatusReply reply;
        EXPECT_EQ(QuerySystemStatus(line, reply), 0) << static_cast<int>(fault);
        EXPECT_EQ(FirstSixteen(reply), Bits(0x1235));
    }
}

// The 2500 ms delay puts the reply after the 2 s deadline, so the first query fails with 1.
TEST_F(StatusQueryTest, AReplyAfterTheDeadlineIsDroppedByTheNextExchange)
{
    auto& sim = controller();
    ASSERT_TRUE(line.OpenCommPort());
    sim.SetStatus("SS", 0x0007);
    sim.SetFault(ControllerFault::LateReply);
    sim.SetReplyDelay(2500ms);  // the wait is over first
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(line, reply), 1);

    clock.AdvanceSeconds(1);
    // The late "*0007" now sits unread in the input buffer.
    EXPECT_GT(line.GetInBufferCount(), 0);  // the late reply comes in
    sim.SetFault(ControllerFault::None);
    sim.SetStatus("IS", 0x0300);
    // Getting 0x0300 here rather than 0x0007 shows that the next exchange discards the stale bytes
    // before sending.
    EXPECT_EQ(QueryInputStatus(line, reply), 0);
    EXPECT_EQ(FirstSixteen(reply), Bits(0x0300));
}

// Unit 3 ignores a query addressed to 5, which gives 1. Under the AnyUnit fault, the same query is
// answered and bit 0 of 0x0001 is set.
TEST_F(StatusQueryTest, OnlyTheAddressedUnitAnswers)
{
    auto& sim = controller();
    sim.SetUnit(3);
    sim.SetStatus("SS", 0x0001);
    state.link.UnitAddress = "5";
    ASSERT_TRUE(line.OpenCommPort());
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(line, reply), 1);
    sim.SetFault(ControllerFault::AnyUnit);  // another unit on the line answers
    EXPECT_EQ(QuerySystemStatus(line, reply), 0);
    EXPECT_EQ(reply.Flags[0], 1);
}

// A position query returns 8 when it gets a reply that is not a status word, 2 when nothing
// arrives. Either way it keeps the raw text, and the message names SS even for a PA query.
TEST_F(StatusQueryTest, PositionRepliesAreNotDecoded)
{
    auto& sim = controller();
    sim.SetPosition(2, -1250);
    ASSERT_TRUE(line.OpenCommPort());
    StatusReply reply;
    EXPECT_EQ(QueryPositionReply(line, reply, 2), 8);
    EXPECT_EQ(line.Written(), "1PA2\r");
    EXPECT_EQ(reply.Text, "*-1250\r");
    EXPECT_EQ(state.comm.StatusMessage, "Incorrect Response to SS: *-1250\r");

    // Without a star the text is taken as it is after the full 2 s.
    sim.SetFault(ControllerFault::EchoOnly);
    auto start = clock.Now();
    EXPECT_EQ(QueryPositionReply(line, reply, 1), 8);
    EXPECT_EQ(reply.Text, "1PA1\r\n");
    // The wider 0.3 s tolerance applies only to the echo-only case. With no star, nothing ends the
    // wait early.
    EXPECT_NEAR(FakeSecondsSince(start), 2.0, 0.3);

    sim.SetFault(ControllerFault::Silent);
    start = clock.Now();
    EXPECT_EQ(QueryPositionReply(line, reply, 1), 2);
    EXPECT_EQ(reply.Text, "");
    EXPECT_EQ(state.comm.StatusMessage, "No Response.");
    EXPECT_NEAR(FakeSecondsSince(start), 2.0, 0.05);
}

// 4 MiB of '#' arrives 20 ms after the query is sent, with no status reply behind it. The query
// must still fail with 1 within 5 s of real time rather than working through the flood.
TEST_F(StatusQueryWire, AFloodBeforeTheReplyEndsTheQueryOnTime)
{
    auto& sim = AddController();
    ASSERT_TRUE(link->OpenCommPort());
    sim.SetFault(ControllerFault::Silent);
    StatusReply reply;
    QElapsedTimer real;
    real.start();
    sim.Send(QByteArray(4 << 20, '#'), 20ms);  // lands after the line is sent
    EXPECT_EQ(QuerySystemStatus(*link, reply), 1);
    EXPECT_LT(real.elapsed(), 5000);
}

// The line drops mid-query. The query returns 1, and the link closes afterwards, not inside the
// call, so the test pumps events for up to 2 s. Exactly one device-gone prompt is shown.
TEST_F(StatusQueryWire, ALineDroppedDuringAQueryEndsItQuietly)
{
    auto& sim = AddController();
    ASSERT_TRUE(link->OpenCommPort());
    sim.SetFault(ControllerFault::DropLine);
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(*link, reply), 1);
    PumpUntil([&] { return !link->IsOpen(); }, 2s);
    EXPECT_FALSE(link->IsOpen());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("has gone away"));
}

// The simulated controller answers as the transfers and the unit-number change expect, so that
// later tests can lean on it (its engine, on the in-memory line).
#include "CommandLine.h"
#include "ControllerLineFixture.h"
#include "StatusQuery.h"

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

class ControllerEngineTest : public ControllerLine {
protected:
    // Sends a line and collects what comes back until `done` holds (or 2 s pass on the fake clock).
    QString Exchange(const QString& text, const std::function<bool(const QString&)>& done)
    {
        SendCommand(line, text);
        QString got;
        const Deadline deadline = DeadlineAfter(clock, std::chrono::seconds(2));
        while (!done(got)) {
            if (line.PollReceiveBuffer() > 0)
                got += line.TakeReceivedText();
            else if (!WaitUntil(
                         clock, deadline, [&] { return line.GetInBufferCount() > 0; }, line.ReceivedSignals()))
                break;
        }
        return got;
    }
    static bool EndsWithCr(const QString& s) { return s.endsWith(QChar(13)); }
};

}  // namespace

TEST_F(ControllerEngineTest, AnswersModelAndFirmwareWithEchoSwitchedOff)
{
    auto& sim = controller();
    sim.SetModel("Q3150");
    sim.SetFirmware("1.20B");
    ASSERT_TRUE(line.OpenCommPort());
    EXPECT_EQ(Exchange("1MN", [](const QString& s) { return s.count('\r') == 2; }), "1MN\r\n*Q3150\r");
    SendCommand(line, "1EC0");
    ASSERT_EQ(line.GetInBufferCount(), 6);  // its own echo still comes
    EXPECT_EQ(Exchange("1MN", EndsWithCr), "*Q3150\r");
    EXPECT_EQ(Exchange("1SW", EndsWithCr), "*1.20B\r");
    EXPECT_EQ(Exchange("1SW1", EndsWithCr), "*1.20B\r");
    EXPECT_EQ(sim.Lines(), (QStringList{"1MN", "1EC0", "1MN", "1SW", "1SW1"}));
}

TEST_F(ControllerEngineTest, CapturesADownloadAndSendsItBackOnUpload)
{
    auto& sim = controller();
    sim.SetUnit(3);
    state.link.UnitAddress = "3";
    sim.SetEcho(false);
    ASSERT_TRUE(line.OpenCommPort());
    for (const char* text : {"03LA", "MT:1", "MR:200", "3PR:1 MA100\r\nGO 3EP", "03EX"})
        SendCommand(line, text);
    ASSERT_TRUE(line.Written().endsWith("03EX\r"));
    EXPECT_EQ(sim.Download(), "MT:1\r\nMR:200\r\n3PR:1 MA100\r\nGO 3EP\r\n");

    const QString upload = Exchange("3UA", [](const QString& s) { return s.endsWith("EX\r\n"); });
    EXPECT_EQ(upload, "03LA\r\nMT:1\r\nMR:200\r\n3PR:1 MA100\r\nGO 3EP\r\n03EX\r\n");
}

TEST_F(ControllerEngineTest, TakesANewUnitNumberAndKeepsToIt)
{
    auto& sim = controller();
    sim.SetUnit(5);
    sim.SetStatus("SS", 0x0001);
    state.link.UnitAddress = "5";
    ASSERT_TRUE(line.OpenCommPort());
    SendCommand(line, "5UN7 ");
    ASSERT_TRUE(line.Written().endsWith("5UN7 \r"));
    EXPECT_EQ(sim.Unit(), 7);
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(line, reply), 1);  // unit 5 is gone
    state.link.UnitAddress = "7";
    EXPECT_EQ(QuerySystemStatus(line, reply), 0);

    SendCommand(line, "2AA ");  // automatic numbering reaches every unit
    ASSERT_TRUE(line.Written().endsWith("2AA \r"));
    EXPECT_EQ(sim.Unit(), 2);
}

TEST_F(ControllerEngineTest, AKillStopsTheRunningProgram)
{
    auto& sim = controller();
    sim.SetStatus("SS", 0x0005);
    ASSERT_TRUE(line.OpenCommPort());
    SendCommand(line, "1K ");
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(line, reply), 0);
    EXPECT_EQ(reply.Flags[2], 0);
    EXPECT_EQ(reply.Flags[0], 1);
    EXPECT_EQ(sim.KillCount(), 1);
}

// Its line editor takes Backspace: the line loses its last character, and the echo keeps the
// backspace, so a terminal showing the echo rubs that character out as well.
TEST(ControllerEngineLine, ABackspaceTakesBackTheLastCharacterOfTheLine)
{
    const struct {
        QByteArray in;
        QString line;
        QByteArray echo;
    } cases[] = {
        {"1MA10\b\b\b\b\b1S\r", "1S", "1MA10\b\b\b\b\b1S\r\n"},
        {"1SX\bS\r", "1SS", "1SX\bS\r\n"},
        {"\b\b1S\r", "1S", "1S\r\n"},  // nothing to take back on an empty line
    };
    for (const auto& c : cases) {
        sim::ControllerEngine engine;
        const sim::SimOutput out = engine.Feed(c.in);
        EXPECT_EQ(engine.Lines(), QStringList{c.line}) << c.in.toStdString();
        ASSERT_FALSE(out.Replies.empty()) << c.in.toStdString();
        EXPECT_TRUE(out.Replies.front().Bytes.startsWith(c.echo)) << out.Replies.front().Bytes.toStdString();
    }
}

// Echoing every byte as it comes, its line editor gives each byte back on its own, a pace apart:
// a backspace that takes a character back as a backspace, the CR as CR LF; the answer follows the
// echo. The echo switched off, or a silent controller, gives none.
TEST(ControllerEngineLine, EchoingEveryByteItGivesEachBackAsItComes)
{
    const struct {
        const char* name;
        QByteArray in;
        QByteArray echo;
        QByteArray answer;
        bool echoOn = true;
        sim::ControllerFault fault = sim::ControllerFault::None;
    } cases[] = {
        {"a line", "1MN\r", "1MN\r\n", "*V5150\r"},
        {"a part of a line", "1M", "1M", ""},
        {"backspaces", "1MA10\b\b\b\b\b1S\r", "1MA10\b\b\b\b\b1S\r\n", ""},
        {"backspaces on an empty line", "\b\b1S\r\n", "1S\r\n", ""},
        {"another unit's line", "2MN\r", "2MN\r\n", ""},
        {"echo off", "1MN\r", "", "*V5150\r", false},
        {"silent", "1MN\r", "", "", true, sim::ControllerFault::Silent},
        {"echo only", "1MN\r", "1MN\r\n", "", true, sim::ControllerFault::EchoOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ControllerEngine engine;
        engine.SetEchoEachByte(true, 1ms);
        engine.SetEcho(c.echoOn);
        engine.SetFault(c.fault);
        const sim::SimOutput out = engine.Feed(c.in);
        QByteArray echo;
        QByteArray answer;
        for (const sim::SimReply& reply : out.Replies) {
            if (answer.isEmpty() && reply.Bytes.size() == 1 && reply.Gap == 1ms) {
                echo += reply.Bytes;
            } else {
                EXPECT_EQ(reply.Gap, 0ms);
                answer += reply.Bytes;
            }
        }
        EXPECT_EQ(echo, c.echo);
        EXPECT_EQ(answer, c.answer);
    }
}

// On the in-memory line the echo's pace is taken on the test's clock: the line's answer comes a
// byte's pace after each byte of its echo.
TEST_F(ControllerEngineTest, AnEchoOfEveryByteTakesItsPaceOnTheLine)
{
    controller().SetEchoEachByte(true, 2ms);
    ASSERT_TRUE(line.OpenCommPort());
    const auto start = clock.Now();
    EXPECT_EQ(Exchange("1MN", [](const QString& s) { return s.count('\r') == 2; }), "1MN\r\n*V5150\r");
    EXPECT_GE(FakeSecondsSince(start), 0.008);  // five echo bytes, 2 ms apart
}

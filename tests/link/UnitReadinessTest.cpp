// Whether the controller is ready, the kill line and the unit-busy question: the logic on the
// in-memory line, the kill line's bytes on a pty.
#include "ControllerLineFixture.h"
#include "ControllerLinkFixture.h"
#include "HoldingTheLink.h"
#include "UnitReadiness.h"

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

using UnitReadiness = ControllerLine;
using UnitReadinessWire = HoldingTheLink<ControllerLink>;
using sim::ControllerFault;

// Each status bit maps to a reason. Bit 0 clear gives the power-up text with no line break of its
// own, and bit 1 is reported but does not make the unit busy. Bits 2 to 9 and 11 each add a line
// and make it busy, while bit 10 and the top four bits are ignored. In 0x0b07, bits 0, 1, 2, 8, 9
// and 11 give five lines in bit order.
TEST_F(UnitReadiness, TheSystemStatusFlagsBecomeTheReasons)
{
    auto& sim = controller();
    const QString axis1 = "Axis 1 fault or following error or limit hit. Check Drive status for more information.";
    const QString axis2 = "Axis 2 fault or following error or limit hit. Check Drive status for more information.";
    const struct {
        std::uint16_t status;
        bool notReady;
        QString message;
    } cases[] = {
        {0x0001, false, ""},
        {0x0003, false, "Error: Non volatile memory checksum error.\r\n"},
        {0x0005, true, "Error: Program runnning.\r\n"},
        {0x0000, true, "Initializing from power up reset, or unchecked errors exist."},
        // The first message has no line break of its own.
        {0x0002, true,
         "Initializing from power up reset, or unchecked errors exist.Error: Non volatile memory "
         "checksum error.\r\n"},
        {0x0009, true, "Error: Waiting for a function key.\r\n"},
        {0x0011, true, "Error: Waiting for input condition.\r\n"},
        {0x0021, true, "Error: Paused at a time delay.\r\n"},
        {0x0041, true, "Error: Waiting for variable input.\r\n"},
        {0x0081, true, "Error: RS-232 Buffer 75% full capacity.\r\n"},
        {0x0101, true, "Error: " + axis1 + "\r\n"},
        {0x0201, true, "Error: " + axis2 + "\r\n"},
        {0x0401, false, ""},  // bit 10 is not examined
        {0x0801, true, "Error: BCD Binary program select running.\r\n"},
        {0xf000 | 0x0001, false, ""},
        {0x0b07, true,
         "Error: Non volatile memory checksum error.\r\nError: Program runnning.\r\nError: " + axis1
             + "\r\nError: " + axis2 + "\r\nError: BCD Binary program select running.\r\n"},
    };
    for (const auto& c : cases) {
        sim.SetStatus("SS", c.status);
        line.ClearWritten();
        // Seeding a stale message proves every check overwrites it, with empty text for a ready
        // unit.
        state.comm.StatusMessage = "stale";
        EXPECT_EQ(CheckSystemStatus(line), c.notReady) << std::hex << c.status;
        EXPECT_EQ(state.comm.StatusMessage, c.message) << std::hex << c.status;
        // Every check sends exactly one status request, "1SS\r", whatever the answer.
        EXPECT_EQ(line.Written(), "1SS\r");
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// An unanswered status read counts as not ready and sets the decode-failure text.
TEST_F(UnitReadiness, AUnitWithoutAReadableStatusIsNotReady)
{
    auto& sim = controller();
    sim.SetFault(ControllerFault::Silent);
    EXPECT_TRUE(CheckSystemStatus(line));
    EXPECT_EQ(state.comm.StatusMessage, "Could not decode string.");
}

// A port that fails to open counts as not ready with the power-up reason. The only box shown is
// the port's own.
TEST_F(UnitReadiness, APortThatWillNotOpenReportsThePowerUpReason)
{
    line.SetOpenFails(true);
    EXPECT_TRUE(CheckSystemStatus(line));
    EXPECT_EQ(state.comm.StatusMessage, "Initializing from power up reset, or unchecked errors exist.");
    ASSERT_EQ(prompts.shown.size(), 1u);  // the port's own message
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Cannot open serial port 1"));
}

// In a drive project the status check opens nothing and reports not busy. The open-and-check call
// only opens the port and sends no byte.
TEST_F(UnitReadiness, ADriveProjectIsNeverBusyAndOnlyOpensThePort)
{
    state.project.ControllerFamily = kFamilyTravix;
    EXPECT_FALSE(CheckSystemStatus(line));
    EXPECT_FALSE(line.IsOpen());
    EXPECT_TRUE(OpenPortAndCheckUnit(line));
    EXPECT_TRUE(line.IsOpen());
    EXPECT_EQ(line.Written(), "");
}

// A ready or running unit gets only the status read. A unit that answers but is not ready is
// killed and still gives true, while a silent unit is killed and gives false.
TEST_F(UnitReadiness, OpenPortAndCheckUnitKillsAUnitThatIsNeitherReadyNorRunning)
{
    auto& sim = controller();
    const struct {
        ControllerFault fault;
        std::uint16_t status;
        bool result;
        const char* sent;
    } cases[] = {
        {ControllerFault::None, 0x0001, true, "1SS\r"},
        {ControllerFault::None, 0x0004, true, "1SS\r"},             // running: left alone
        {ControllerFault::None, 0x0000, true, "1SS\r1K 1K 1K \r"},  // answered, not ready
        {ControllerFault::Silent, 0x0001, false, "1SS\r1K 1K 1K \r"},
    };
    for (const auto& c : cases) {
        sim.SetFault(c.fault);
        sim.SetStatus("SS", c.status);
        line.ClearWritten();
        EXPECT_EQ(OpenPortAndCheckUnit(line), c.result) << c.sent;
        EXPECT_EQ(line.Written(), c.sent);
    }
}

// The kill line repeats the unit-prefixed "K " three times, then CR. With AllUnits set, the prefix
// is dropped.
TEST_F(UnitReadinessWire, TheKillLineHoldsThreeKills)
{
    auto& sim = AddController(1, 12);
    state.link.UnitAddress = "12";
    SendKill(*link);
    EXPECT_TRUE(ReadExactly(sim, "12K 12K 12K \r"));
    EXPECT_EQ(sim.KillCount(), 3);

    sim.ClearReceived();
    state.comm.SendProgramFlags.AllUnits = true;
    SendKill(*link);
    EXPECT_TRUE(ReadExactly(sim, "K K K \r"));
}

// A ready unit gives -1, the go-ahead, with no busy window.
TEST_F(UnitReadiness, AReadyUnitGoesAheadWithoutAQuestion)
{
    auto& sim = controller();
    sim.SetStatus("SS", 0x0001);
    EXPECT_EQ(ConfirmUnitIdle(line), -1);
    EXPECT_TRUE(windows.busyShown.empty());
    EXPECT_EQ(line.Written(), "1SS\r");
}

// A running unit (0x0005) shows the busy window with its reason and the retrieve flag. Go ahead
// gives -1 and kills the unit, while Cancel or closing the window gives 0 and sends nothing more.
// CommCheckResult always matches the returned value.
TEST_F(UnitReadiness, ABusyUnitAsksAndTheAnswerDecides)
{
    auto& sim = controller();
    const struct {
        UnitBusyAnswer answer;
        std::int16_t result;
        const char* sent;
    } cases[] = {
        {UnitBusyAnswer::GoAhead, -1, "1SS\r1K 1K 1K \r"},
        {UnitBusyAnswer::Cancel, 0, "1SS\r"},
        {UnitBusyAnswer::Closed, 0, "1SS\r"},  // the close box counts as Cancel
    };
    state.project.RetrieveInProgress = true;
    for (const auto& c : cases) {
        sim.SetStatus("SS", 0x0005);
        line.ClearWritten();
        // Resetting to -1 ensures a 0 can only come from this call.
        state.comm.CommCheckResult = -1;  // an earlier go-ahead must not linger
        windows.busyAnswers = {c.answer};
        EXPECT_EQ(ConfirmUnitIdle(line), c.result);
        EXPECT_EQ(state.comm.CommCheckResult, c.result);
        EXPECT_EQ(line.Written(), c.sent);
        ASSERT_FALSE(windows.busyShown.empty());
        EXPECT_EQ(windows.busyShown.back().details, "Error: Program runnning.\r\n");
        EXPECT_TRUE(windows.busyShown.back().retrieveInProgress);
    }
}

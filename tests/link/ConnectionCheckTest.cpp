// The connection test and commands with a temporary port and unit: which port and device they
// end up on over ptys, the rest on the in-memory line.
#include "ConnectionCheck.h"
#include "ControllerLineFixture.h"
#include "ControllerLinkFixture.h"
#include "HoldingTheLink.h"
#include "LinkMenuCommands.h"

#include <QTest>

using namespace kel;
using namespace kel::test;

using TemporaryPort = HoldingTheLink<ControllerLink>;
using ConnectionCheck = ControllerLine;
using sim::ControllerFault;

// Port 1 holds unit 1, and port 3 holds unit 7 with SS status 0x0001. The test sends 7SS on port
// 3, and the link is left open there. The stored port and unit stay 1 and "1", and the caller's
// port and unit variables keep the tested values.
TEST_F(TemporaryPort, TestConnectionLeavesThePortOpenOnTheTestedNumber)
{
    AddController(1);
    auto& third = AddController(3, 7);
    third.SetStatus("SS", 0x0001);
    ASSERT_TRUE(link->OpenCommPort());  // open on port 1 before the test

    int port = 3;
    QString unit = "7";
    TestConnection(*link, port, unit);

    EXPECT_TRUE(ReadExactly(third, "7SS\r"));
    EXPECT_EQ(link->OpenPortNumber(), 3);
    EXPECT_EQ(state.link.CommPortNumber, 1);
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_EQ(port, 3);
    EXPECT_EQ(unit, "7");
    // A result of 0 goes to the result window together with the tested unit, and no prompt is
    // shown.
    EXPECT_EQ(state.comm.CommCheckResult, 0);
    EXPECT_TRUE(state.comm.SendProgramFlags.GoAhead);
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].first, 0);
    EXPECT_EQ(windows.results[0].second, "7");  // worded for the tested unit
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ConnectionCheck, ASilentControllerFailsTheTest)
{
    auto& sim = controller();
    sim.SetFault(ControllerFault::Silent);
    int port = 2;
    QString unit = "1";
    TestConnection(line, port, unit);
    // A controller that never answers gives result 1, and the window shows that same value.
    EXPECT_EQ(state.comm.CommCheckResult, 1);
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].first, 1);
}

TEST_F(ConnectionCheck, APortThatWillNotOpenShowsOnlyItsOwnMessage)
{
    // CommCheckResult is preset to -5 to show that a failed open leaves it alone. Only the
    // open-failure prompt appears, with no result window, and the stored port and unit are not
    // changed.
    line.SetOpenFails(true);
    state.comm.CommCheckResult = -5;
    int port = 4;
    QString unit = "2";
    TestConnection(line, port, unit);
    EXPECT_TRUE(windows.results.empty());
    EXPECT_EQ(state.comm.CommCheckResult, -5);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Cannot open serial port 4"));
    EXPECT_EQ(state.link.CommPortNumber, 1);
    EXPECT_EQ(state.link.UnitAddress, "1");
}

TEST_F(ConnectionCheck, ADriveTestReadsTheStatusQuietly)
{
    // For the Travix family, the status comes from the given callback. While it runs, comm errors
    // are hidden, short replies are accepted, and the unit address is the tested unit. Afterwards
    // both flags are restored, and the callback's return value, -7 here, becomes the result.
    state.project.ControllerFamily = kFamilyTravix;
    bool quiet = false, shortAccepted = false;
    int port = 2;
    QString unit = "5";
    TestConnection(line, port, unit, [&] {
        quiet = !state.comm.ShowCommErrors;
        shortAccepted = state.comm.AcceptShortReply;
        EXPECT_EQ(state.link.UnitAddress, "5");
        return std::int16_t(-7);
    });
    EXPECT_TRUE(quiet);
    EXPECT_TRUE(shortAccepted);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_FALSE(state.comm.AcceptShortReply);
    EXPECT_EQ(state.comm.CommCheckResult, -7);
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].first, -7);
}

// The port's device going away during Test Connection's status query: the link's one message, and
// no result window after it.
TEST_F(TemporaryPort, APortGoneDuringTheTestGivesOnlyTheLinksMessage)
{
    held.reset();  // the command takes the link itself
    auto& unit = AddController(1);
    const QString gone = "The device of serial port 1 (" + unit.SlavePath()
        + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been closed; "
          "plug the adapter in again and repeat the command.";
    // The DropLine fault makes the port's device vanish during the status query, so the link
    // closes itself.
    unit.SetFault(ControllerFault::DropLine);
    TestConnectionCommand(*link, {}, {}, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !link->IsOpen(); }, 2000));
    // The extra 50 ms gives a late result window or a second prompt time to appear before the test
    // checks that none did. CommBusy must also be cleared.
    QTest::qWait(50);
    EXPECT_TRUE(windows.results.empty());
    EXPECT_EQ(prompts.texts(), QStringList{gone});
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(TemporaryPort, ACommandWithSettingsGoesToTheGivenPortAndUnit)
{
    auto& sim = AddController(2, 9);
    int port = 2;
    QString unit = "9";
    // The command goes out on port 2 as "9EC0" while the stored settings stay at port 1 and unit
    // "1". Echo is false because EC0 switches off the simulator's echo.
    SendCommandWithSettings(*link, port, unit, "EC0");
    EXPECT_TRUE(ReadExactly(sim, "9EC0\r"));
    EXPECT_EQ(link->OpenPortNumber(), 2);
    EXPECT_EQ(state.link.CommPortNumber, 1);
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_FALSE(sim.Echo());
}

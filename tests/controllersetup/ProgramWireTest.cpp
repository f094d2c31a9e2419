// The program and status exchanges as bytes on a pty, against the simulated controller.
#include "IoStatus.h"
#include "ProgramEditor.h"
#include "ProgramSendFlow.h"

#include "ControllerLinkFixture.h"
#include "LookupTables.h"
#include "StatusQuery.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace kel::test {
namespace {

using sim::ControllerFault;

class ProgramWire : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        // The two-axis project with program text "VE5 GO" at index 11 is the starting point every
        // test below assumes. Index 11 goes on the wire as program number 12 ("PR:12", "RN12").
        state.project.AxisCount = 2;
        state.project.CurrentProgramIndex = 11;
        state.project.ProgramTexts[11] = QStringLiteral("VE5 GO");
    }
    // Reads the text the simulated engine holds under number n. The lambda writes into the
    // captured local, which is returned once WithEngine has run it.
    QString program(sim::ControllerSim& s, int n)
    {
        QString text;
        s.WithEngine([&](sim::ControllerEngine& e) { text = e.Program(n); });
        return text;
    }
    // A no-op text callback for DownloadShownProgram, since these tests check the bytes on the
    // wire rather than those texts.
    std::function<void(const QString&)> ignore = [](const QString&) {};
};

TEST_F(ProgramWire, SendToThisUnitAndToAllUnits)
{
    const LinkHold hold(state.comm);  // as the editor's Send holds it around its two dialogs
    auto& sim = AddController(1, 3);
    // With unit address "3", each command in the first half carries the 3 prefix, including the
    // closing "3EP" inside the program line.
    state.link.UnitAddress = QStringLiteral("3");
    sim.SetStatus("SS", 0x0001);
    CheckUnitsForSend(*link, false);
    // Without GoAhead the download below would have nothing cleared to send, so the test stops
    // here.
    ASSERT_TRUE(state.comm.SendProgramFlags.GoAhead);
    EXPECT_EQ(DownloadShownProgram(*link, ignore), DownloadOutcome::Sent);
    // The program line is the last one sent and ends in EP, so waiting for EP waits for the whole
    // download.
    PumpUntil([&] { return !sim.Lines().isEmpty() && sim.Lines().back().contains("EP"); });
    QStringList lines = sim.Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), QStringLiteral("3PR:12 VE5 GO 3EP"));
    lines.removeLast();
    // Every line before the program line is a status query, however many the send made.
    for (const QString& l : lines)
        EXPECT_EQ(l, QStringLiteral("3SS"));
    EXPECT_EQ(program(sim, 12), QStringLiteral("VE5 GO"));

    sim.ClearLines();
    // Index 399 goes out as number 400, the same plus-one mapping as 11 to 12. The text's leading
    // space shows up as one space after the number.
    state.project.CurrentProgramIndex = 399;
    state.project.ProgramTexts[399] = QStringLiteral(" DI100");
    CheckUnitsForSend(*link, true);
    // Asking for all units leaves AllUnits false here. The lines that follow carry no unit prefix,
    // neither "SS" nor the program line.
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);
    DownloadShownProgram(*link, ignore);
    PumpUntil([&] { return !sim.Lines().isEmpty() && sim.Lines().back().contains("EP"); });
    EXPECT_EQ(sim.Lines().back(), QStringLiteral("PR:400 DI100 EP"));
    EXPECT_EQ(sim.Lines().first(), QStringLiteral("SS"));
}

TEST_F(ProgramWire, RunThenStop)
{
    auto& sim = AddController();
    sim.SetStatus("SS", 0x0001);
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(RunProgramFromEditor(*link, 11), CommandOutcome::Sent);
    // Each command ends in a carriage return, and the run is preceded by its own status check
    // "1SS".
    EXPECT_TRUE(ReadExactly(sim, "1SS\r1RN12\r"));
    StatusReply reply;
    {
        const LinkHold hold(state.comm);  // the test's own query
        EXPECT_EQ(QuerySystemStatus(*link, reply), 0);
    }
    // Flag 2 of the reply is expected set after the run and cleared after the stop.
    EXPECT_EQ(reply.Flags[2], 1);
    EXPECT_EQ(SendStopCommand(*link), CommandOutcome::Sent);
    {
        const LinkHold hold(state.comm);  // the test's own query
        EXPECT_EQ(QuerySystemStatus(*link, reply), 0);
    }
    EXPECT_EQ(reply.Flags[2], 0);
    // The stop goes out as a bare "1S" with no status check before it, unlike the run.
    EXPECT_EQ(sim.Lines(), (QStringList{"1SS", "1RN12", "1SS", "1S", "1SS"}));
}

TEST_F(ProgramWire, AStopKeptWhileTheLinkWasBusyGoesOutAheadOfTheNextRun)
{
    auto& sim = AddController();
    sim.SetStatus("SS", 0x0001);
    ASSERT_TRUE(OpenPort());
    // The hold sits in an optional so reset() can release it partway through, as a command
    // finishing would.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    // With the link held the stop cannot go out, so it is kept in state.comm.Stops and reported as
    // LinkBusy.
    EXPECT_EQ(StopProgram(*link), CommandOutcome::LinkBusy);
    EXPECT_EQ(StopProgram(*link), CommandOutcome::LinkBusy);  // the same stop waits once
    linkHeld.reset();
    // Run pressed before the timer's tick: the stop goes first, so it cannot end the new run.
    EXPECT_EQ(RunProgramFromEditor(*link, 11), CommandOutcome::Sent);
    EXPECT_TRUE(ReadExactly(sim, "1S\r1SS\r1RN12\r"));
    // The kept stop is removed once sent, so it is not sent again.
    EXPECT_TRUE(state.comm.Stops.empty());
}

TEST_F(ProgramWire, TwoAxisRefreshInOrderWithEveryValue)
{
    auto& sim = AddController();
    sim.SetStatus("SS", 0x0005);
    sim.SetStatus("SA1", 0x0001);
    sim.SetStatus("SD2", 0x0010);
    sim.SetStatus("OS", 0x0102);
    sim.SetPosition(1, 12500);
    sim.SetPosition(2, -7);
    RecordingSink pane;
    link->SetStatusTerminal(&pane);
    IoStatusRecords records;
    EXPECT_EQ(PollIoStatus(*link, records), PollOutcome::Done);
    // Poll order for two axes: SS, then SA, SD and PA for each axis in turn, then IS and OS, nine
    // queries in all.
    EXPECT_EQ(sim.Lines(), (QStringList{"1SS", "1SA1", "1SD1", "1PA1", "1SA2", "1SD2", "1PA2", "1IS", "1OS"}));
    const StatusText text = BuildStatusText(records, 2, GetTables());
    EXPECT_FALSE(text.commError);
    EXPECT_TRUE(text.text.contains("Axis 1 Status : \r\n    Moving\r\n    Velocity Changing\r\n"));
    EXPECT_TRUE(text.text.contains("Drive 2 Status : \r\n    Drive Enabled\r\n"));
    // Each position lands in its box as a plain decimal string, the negative one with its sign.
    std::array<QString, kPositionBoxes> boxes;
    ApplyPositions(records, 2, boxes);
    EXPECT_EQ(boxes[0], QStringLiteral("12500"));
    EXPECT_EQ(boxes[1], QStringLiteral("-7"));
    const IoLamps lamps = ComputeLamps(records, {});
    EXPECT_TRUE(lamps.output[1]);
    EXPECT_TRUE(lamps.opto[0]);  // output flag 8 for a text not beginning with "I"
    // The echo and replies reach the pane.
    EXPECT_TRUE(pane.shown.contains("1SA1\r\n*0001\r"));
    // The pane is a local that dies at the end of the test while the link lives on in the fixture,
    // so the link's pointer to it is cleared first.
    link->SetStatusTerminal(nullptr);
}

TEST_F(ProgramWire, MisbehavingUnitsEndEveryRefresh)
{
    auto& sim = AddController();
    ASSERT_TRUE(OpenPort());
    // Each fault is paired with whether the built status text should report a comm error. Silent,
    // echo-only and short replies do; a reply split in parts or arriving late is still read whole.
    const struct {
        ControllerFault fault;
        bool error;
    } cases[] = {
        {ControllerFault::Silent, true},      {ControllerFault::EchoOnly, true},   {ControllerFault::ShortReply, true},
        {ControllerFault::SplitReply, false}, {ControllerFault::LateReply, false},
    };
    for (const auto& c : cases) {
        sim.SetFault(c.fault);
        sim.SetReplyDelay(50ms);
        IoStatusRecords records;
        // The refresh finishes as Done even against a faulty unit; only the records show the
        // failure.
        EXPECT_EQ(PollIoStatus(*link, records), PollOutcome::Done) << static_cast<int>(c.fault);
        EXPECT_EQ(BuildStatusText(records, 2, GetTables()).commError, c.error) << static_cast<int>(c.fault);
        // The link must be free again after each faulty refresh, or the next case and any later
        // command would find it busy.
        EXPECT_FALSE(state.comm.CommBusy);
    }
}

TEST_F(ProgramWire, LineDroppedMidRefresh)
{
    auto& sim = AddController();
    ASSERT_TRUE(OpenPort());
    sim.SetFault(ControllerFault::DropLine);
    IoStatusRecords records;
    // The outcome is not checked here: only the comm error in the text and the freed link matter.
    PollIoStatus(*link, records);
    EXPECT_TRUE(BuildStatusText(records, 2, GetTables()).commError);
    EXPECT_FALSE(state.comm.CommBusy);
}

}  // namespace
}  // namespace kel::test

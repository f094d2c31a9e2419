// The I/O status window's refresh against the simulated controller's engine, and what it shows.
#include "IoStatus.h"

#include "ControllerLineFixture.h"
#include "IoSetup.h"
#include "LookupTables.h"

#include <gtest/gtest.h>

#include <optional>

namespace kel::test {
namespace {

// Each test starts with the link addressed to unit 3 and the simulated controller answering as
// unit 3, so every query goes out prefixed "3". Two axes make the refresh ask the per-axis queries
// twice, and SS is given the reply 0x0001 before any test body runs.
class IoStatusTest : public ControllerLine {
protected:
    IoStatusTest()
    {
        state.link.UnitAddress = QStringLiteral("3");
        controller().SetUnit(3);
        state.project.AxisCount = 2;
        controller().SetStatus(QStringLiteral("SS"), 0x0001);
    }
    // PollIoStatus fills these, and ApplyPositions, ComputeLamps and BuildStatusText read them;
    // each test starts from a default-constructed set.
    IoStatusRecords records;
};

// Builds a decoded reply as if the controller had answered: '*', the value as four hex digits,
// then CR. For example, 0x0010 becomes "*0010\r" before DecodeStatusReply parses it.
StatusReply ReplyOf(std::uint16_t value)
{
    StatusReply reply;
    DecodeStatusReply(QStringLiteral("*") + QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')) + u'\r', reply);
    return reply;
}

// With two axes the refresh asks the system status, then SA, SD and PA for each axis in turn, then
// IS and OS: 1 + 2×3 + 2 = 9 lines.
TEST_F(IoStatusTest, TwoAxesAskNineQueriesInOrder)
{
    controller().SetPosition(1, 12500);
    controller().SetPosition(2, -40);
    controller().SetStatus(QStringLiteral("IS"), 0x0101);
    EXPECT_EQ(PollIoStatus(line, records), PollOutcome::Done);
    EXPECT_EQ(controller().Lines(),
              (QStringList{QStringLiteral("3SS"), QStringLiteral("3SA1"), QStringLiteral("3SD1"),
                           QStringLiteral("3PA1"), QStringLiteral("3SA2"), QStringLiteral("3SD2"),
                           QStringLiteral("3PA2"), QStringLiteral("3IS"), QStringLiteral("3OS")}));
    // The refresh hands the link back once its last query ends.
    EXPECT_FALSE(state.comm.CommBusy);
    std::array<QString, kPositionBoxes> boxes;
    // Positions come from the PA replies, so the 12500 and -40 set on axes 1 and 2 land in boxes 0
    // and 1.
    ApplyPositions(records, 2, boxes);
    EXPECT_EQ(boxes[0], QStringLiteral("12500"));
    EXPECT_EQ(boxes[1], QStringLiteral("-40"));
    // IS set to 0x0101 has bits 0 and 8 on, so input lamp 0 lights and input lamp 1 does not. The
    // "I-" or "O-" prefix of each opto text decides whether that lamp reads an input or an output
    // flag; OS is left unset here.
    const IoLamps lamps = ComputeLamps(records, {QStringLiteral("I- Stop"), QStringLiteral("O- Fault")});
    EXPECT_TRUE(lamps.input[0]);
    EXPECT_FALSE(lamps.input[1]);
    EXPECT_TRUE(lamps.opto[0]);   // input flag 8
    EXPECT_FALSE(lamps.opto[1]);  // output flag 9
}

// A silent controller never answers SS. The refresh still ends Done, asks nothing after it, and
// carries the failure result (1) into the later records. Records it never reached, such as
// position[0], keep what they held, and the text becomes the comm-error text.
TEST_F(IoStatusTest, FailedSystemQueryIsCopiedAndNothingMoreIsAsked)
{
    controller().SetFault(sim::ControllerFault::Silent);
    // A reply planted beforehand shows that records not asked are left untouched rather than
    // cleared.
    records.position[0].reply.Text = QStringLiteral("*77\r");
    EXPECT_EQ(PollIoStatus(line, records), PollOutcome::Done);
    EXPECT_EQ(controller().Lines(), QStringList{QStringLiteral("3SS")});
    EXPECT_EQ(records.axis[1].result, 1);
    EXPECT_EQ(records.drive[1].result, 1);
    EXPECT_EQ(records.position[0].reply.Text, QStringLiteral("*77\r"));
    const StatusText status = BuildStatusText(records, 2, GetTables());
    EXPECT_TRUE(status.commError);
    EXPECT_EQ(status.text, kStatusCommErrorText);
}

// While another holder has the link the refresh writes nothing. Once the link is free, the
// callback is asked as the refresh goes and first returns true on its third call. By then SS, SA1
// and SD1 have gone out, and the refresh stops with the link released.
TEST_F(IoStatusTest, BusyLinkOrAWaitingRequestStopsTheRefresh)
{
    // LinkHold marks the link taken for as long as it lives; the optional lets the test release it
    // partway through with reset.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    EXPECT_EQ(PollIoStatus(line, records), PollOutcome::LinkBusy);
    EXPECT_TRUE(line.Written().isEmpty());
    linkHeld.reset();
    int asked = 0;
    EXPECT_EQ(PollIoStatus(line, records, [&] { return ++asked > 2; }), PollOutcome::Interrupted);
    EXPECT_EQ(controller().Lines(),
              (QStringList{QStringLiteral("3SS"), QStringLiteral("3SA1"), QStringLiteral("3SD1")}));
    EXPECT_FALSE(state.comm.CommBusy);
}

// WaitForStatusRefresh queues a command only while a status refresh holds the link. It returns
// false when the link is free or when another exchange holds it.
TEST_F(IoStatusTest, CommandsPressedDuringARefreshRunWhenItsQueryEnds)
{
    int ran = 0;
    // A free link or another exchange: the caller decides itself; nothing waits.
    EXPECT_FALSE(WaitForStatusRefresh(state, [&] { ++ran; }));
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    EXPECT_FALSE(WaitForStatusRefresh(state, [&] { ++ran; }));
    linkHeld.reset();

    bool taken = false;
    bool busyWhenRun = true;
    EXPECT_EQ(PollIoStatus(line, records,
                           [&] {
                               // The command is queued once, on the first check during the
                               // refresh. Later checks only return false, yet the refresh still
                               // reports Interrupted because a command is waiting.
                               if (!taken)
                                   taken = WaitForStatusRefresh(state, [&] {
                                       busyWhenRun = state.comm.CommBusy;
                                       ran += 10;
                                   });
                               return false;
                           }),
              PollOutcome::Interrupted);
    EXPECT_TRUE(taken);
    // Pressed before "SA1" went out: that query ends, then the refresh stops.
    EXPECT_EQ(controller().Lines(), (QStringList{QStringLiteral("3SS"), QStringLiteral("3SA1")}));
    // The queued command does not run inside the refresh. RunCommandsWaitingForRefresh runs it
    // afterwards, and by then it sees the link free.
    EXPECT_EQ(ran, 0);
    RunCommandsWaitingForRefresh(state);
    EXPECT_EQ(ran, 10);
    EXPECT_FALSE(busyWhenRun);
    // Running the commands empties the queue and clears the refresh's hold.
    EXPECT_TRUE(state.comm.WaitingForStatusRefresh.empty());
    EXPECT_FALSE(state.comm.StatusRefreshHolds);
}

// When the port cannot be opened, the refresh reports PortFailed and tells the user with this
// exact prompt.
TEST_F(IoStatusTest, PortThatWillNotOpen)
{
    line.SetOpenFails(true);
    EXPECT_EQ(PollIoStatus(line, records), PollOutcome::PortFailed);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Unable to open the comm port.  Can't get status information."));
}

// Echo-only or short replies give the comm-error text. A reply split across reads, or longer than
// expected, is still taken, so its text carries no error.
TEST_F(IoStatusTest, FaultyRepliesGiveTheErrorLine)
{
    for (const auto fault : {sim::ControllerFault::EchoOnly, sim::ControllerFault::ShortReply}) {
        controller().SetFault(fault);
        // A fresh record set per fault keeps one fault's results from carrying into the next.
        IoStatusRecords r;
        PollIoStatus(line, r);
        EXPECT_TRUE(BuildStatusText(r, 2, GetTables()).commError);
    }
    for (const auto fault : {sim::ControllerFault::SplitReply, sim::ControllerFault::LongReply}) {
        controller().SetFault(fault);
        IoStatusRecords r;
        EXPECT_EQ(PollIoStatus(line, r), PollOutcome::Done);
        EXPECT_FALSE(BuildStatusText(r, 2, GetTables()).commError) << static_cast<int>(fault);
    }
}

// Each kind gets a heading, then one indented line per meaning from the tables. For example, axis
// 0x0001 gives Moving and Velocity Changing, while 0x0002 gives Not Moving and At Velocity.
TEST(IoStatusText, LinesForEachKind)
{
    IoStatusRecords records;
    records.system.reply = ReplyOf(0x0000);
    records.axis[0].reply = ReplyOf(0x0001);
    records.drive[0].reply = ReplyOf(0x0010);
    const QString one = BuildStatusText(records, 1, GetTables()).text;
    EXPECT_EQ(one,
              QStringLiteral("System Status : \r\n    Not Running a Program\r\n"
                             "Axis 1 Status : \r\n    Moving\r\n    Velocity Changing\r\n"
                             "Drive 1 Status : \r\n    Drive Enabled\r\n"));
    records.system.reply = ReplyOf(0x0004);
    records.axis[0].reply = ReplyOf(0x0002);
    records.drive[0].reply = ReplyOf(0x0000);
    EXPECT_EQ(BuildStatusText(records, 1, GetTables()).text,
              QStringLiteral("System Status : \r\n    Program Running\r\n"
                             "Axis 1 Status : \r\n    Not Moving\r\n    At Velocity\r\n"
                             "Drive 1 Status : \r\n    Drive Disabled\r\n"));
}

// The failed record for drive 1 throws away everything built so far, its own heading included. The
// text starts over with the comm-error text and goes on with the second drive, whose default reply
// reads as Drive Disabled.
TEST(IoStatusText, ErrorInALaterRecordReplacesWhatCameBefore)
{
    IoStatusRecords records;
    records.drive[0].result = 1;
    const StatusText status = BuildStatusText(records, 2, GetTables());
    EXPECT_TRUE(status.commError);
    EXPECT_EQ(status.text, kStatusCommErrorText + QStringLiteral("Drive 2 Status : \r\n    Drive Disabled\r\n"));
}

// As the cases show, a reply not starting with '*' empties its box and leaves later boxes as they
// were. Otherwise the box gets the rest with CR and LF removed: "*12\n\r5" gives "125", and a bare
// "*\r" gives an empty box.
TEST(IoStatusPositions, RepliesWithoutValueEmptyTheBoxAndStop)
{
    const struct {
        const char* reply1;
        const char* reply2;
        const char* box1;
        const char* box2;
    } cases[] = {
        {"*12500\r", "*7\r\n", "12500", "7"}, {"", "*7\r", "", "old2"},       {"12500", "*7\r", "", "old2"},
        {"1PA1*", "*7\r", "", "old2"},        {"*12\n\r5", "*\r", "125", ""},
    };
    for (const auto& c : cases) {
        IoStatusRecords records;
        records.position[0].reply.Text = QString::fromLatin1(c.reply1);
        records.position[1].reply.Text = QString::fromLatin1(c.reply2);
        // The boxes start with old texts so that a stop shows up as an old text kept.
        std::array<QString, kPositionBoxes> boxes{QStringLiteral("old1"), QStringLiteral("old2")};
        // Asked for four axes, only the two boxes that exist are filled.
        ApplyPositions(records, 4, boxes);  // more axes than boxes
        EXPECT_EQ(boxes[0], QString::fromLatin1(c.box1)) << c.reply1;
        EXPECT_EQ(boxes[1], QString::fromLatin1(c.box2)) << c.reply1;
    }
}

// For the V5150, each axis's label comes from its comma-separated entry in DU, looked up in the
// tables. As the cases show, an entry that is unknown or not a number gives an empty label, and a
// single entry serves both axes.
TEST(IoStatusLabels, UnitNamesFromDu)
{
    AppState state;
    state.project.ControllerType = QStringLiteral("V5150");
    const struct {
        const char* du;
        const char* axis1;
        const char* axis2;
    } cases[] = {{"1,9", "revs", "degrees"}, {"16,17", "\xb5m", ""}, {"-1,x", "", ""}, {"2", "inches", "inches"}};
    for (const auto& c : cases) {
        state.project.SetupParameterTable[rec::DU].Value = QString::fromLatin1(c.du);
        EXPECT_EQ(PositionUnitText(state.project, 0, GetTables()), QString::fromLatin1(c.axis1)) << c.du;
        EXPECT_EQ(PositionUnitText(state.project, 1, GetTables()), QString::fromLatin1(c.axis2)) << c.du;
    }
}

// Input lamps take their text as given. Each opto lamp gets "I- " or "O- " according to its type,
// followed by its function; this is the form the lamp test above passes to ComputeLamps.
TEST(IoStatusLabels, LampTextsFollowTheOptoType)
{
    IoShownTexts shown;
    shown.input[0] = QStringLiteral("Stop");
    shown.optoType[0] = QStringLiteral("Input");
    shown.optoFunction[0] = QStringLiteral("Kill");
    shown.optoType[1] = QStringLiteral("Output");
    shown.optoFunction[1] = QStringLiteral("Fault");
    const IoLampTexts texts = LampTextsFrom(shown);
    EXPECT_EQ(texts.input[0], QStringLiteral("Stop"));
    EXPECT_EQ(texts.opto[0], QStringLiteral("I- Kill"));
    EXPECT_EQ(texts.opto[1], QStringLiteral("O- Fault"));
}

}  // namespace
}  // namespace kel::test

// The send dialog's checks and the download line against the simulated controller's engine.
#include "ProgramSendFlow.h"

#include "ControllerLineFixture.h"
#include "ControllerTransfers.h"

#include <gtest/gtest.h>

namespace kel::test {
namespace {

// Fixture that puts unit 3 on the link, has the simulated controller answer SS with 0x0001, and
// makes program index 11 the shown program with the text "VE5 GO"; each test starts from this
// state.
class ProgramSendTest : public ControllerLine {
protected:
    ProgramSendTest()
    {
        state.link.UnitAddress = QStringLiteral("3");
        controller().SetUnit(3);
        controller().SetStatus(QStringLiteral("SS"), 0x0001);
        // The index is zero-based, while the line sent and the controller's store both number it
        // one higher, so index 11 appears as program 12.
        state.project.CurrentProgramIndex = 11;
        state.project.ProgramTexts[11] = QStringLiteral("VE5 GO");
    }
    QStringList steps;
    // Collects each progress text the download reports, in order, for comparison with the expected
    // steps.
    std::function<void(const QString&)> record = [this](const QString& s) { steps << s; };
};

TEST(ProgramLineText, UnitPrefixAndLeadingBlank)
{
    // Index 11 becomes PR:12; a unit address prefixes both PR and EP, while an empty address
    // leaves them bare. Index 399 gives PR:400, and the leading blank of " GO" is not doubled
    // after the number.
    EXPECT_EQ(ProgramLine(QStringLiteral("3"), 11, QStringLiteral("VE5 GO")), QStringLiteral("3PR:12 VE5 GO 3EP"));
    EXPECT_EQ(ProgramLine(QString(), 11, QStringLiteral("VE5 GO")), QStringLiteral("PR:12 VE5 GO EP"));
    EXPECT_EQ(ProgramLine(QString(), 399, QStringLiteral(" GO")), QStringLiteral("PR:400 GO EP"));
}

TEST_F(ProgramSendTest, ThisUnitChecksThenDownloadsWithTheUnitNumber)
{
    BeginSendDialog(state);
    // Passing false checks only this unit, so every status query carries the unit number, as in
    // "3SS".
    CheckUnitsForSend(line, false);
    EXPECT_TRUE(state.comm.SendProgramFlags.GoAhead);
    EXPECT_TRUE(state.comm.SendProgramFlags.ThisUnitOnly);
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);
    for (const QString& l : controller().Lines())
        EXPECT_EQ(l, QStringLiteral("3SS"));
    // Both logs are emptied so the checks below see only what the download itself wrote.
    controller().ClearLines();
    line.ClearWritten();

    EXPECT_EQ(DownloadShownProgram(line, record), DownloadOutcome::Sent);
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("Preparing..."), QStringLiteral("Opening comm port..."),
                           QStringLiteral("Downloading program 12 ...")}));
    // The whole program goes out as one line ended by a carriage return.
    EXPECT_EQ(line.Written(), QByteArray("3PR:12 VE5 GO 3EP\r"));
    EXPECT_EQ(controller().Program(12), QStringLiteral("VE5 GO"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProgramSendTest, AllUnitsQueriesWithoutNumberAndClearsTheFlag)
{
    BeginSendDialog(state);
    // Passing true queries without a unit number and ends with AllUnits cleared, even though
    // GoAhead is granted.
    CheckUnitsForSend(line, true);
    EXPECT_TRUE(state.comm.SendProgramFlags.GoAhead);
    EXPECT_FALSE(state.comm.SendProgramFlags.ThisUnitOnly);
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);
    ASSERT_FALSE(controller().Lines().isEmpty());
    for (const QString& l : controller().Lines())
        EXPECT_EQ(l, QStringLiteral("SS"));
    line.ClearWritten();
    DownloadShownProgram(line, record);
    EXPECT_EQ(line.Written(), QByteArray("PR:12 VE5 GO EP\r"));
}

TEST_F(ProgramSendTest, EchoModeOffersTheCurrentUnitOnly)
{
    state.link.LocalEcho = true;
    // With local echo on, all units are not offered, and a request for all units still falls back
    // to this unit only.
    EXPECT_FALSE(AllUnitsOffered(state));
    CheckUnitsForSend(line, true);
    EXPECT_TRUE(state.comm.SendProgramFlags.ThisUnitOnly);
    EXPECT_EQ(ThisUnitOptionText(state.link.UnitAddress), QStringLiteral("Unit 3 (Default)"));
}

TEST_F(ProgramSendTest, BusyUnitStoppedOrFailedCheckGivesNoGoAhead)
{
    // A status of 0x0004 raises the busy box, and the Cancel answer denies the go-ahead.
    controller().SetStatus(QStringLiteral("SS"), 0x0004);
    windows.busyAnswers.push_back(UnitBusyAnswer::Cancel);
    CheckUnitsForSend(line, true);
    EXPECT_FALSE(state.comm.SendProgramFlags.GoAhead);
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);

    // A silent unit fails the check before the queued GoAhead answer can matter, so the failure
    // prompt is shown instead.
    controller().SetFault(sim::ControllerFault::Silent);
    windows.busyAnswers.push_back(UnitBusyAnswer::GoAhead);
    CheckUnitsForSend(line, false);
    EXPECT_FALSE(state.comm.SendProgramFlags.GoAhead);
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Communications failed.  Check the wiring, the comm port and verify the unit address."));
}

TEST_F(ProgramSendTest, CancelLeavesNoGoAhead)
{
    // GoAhead set beforehand proves that cancelling clears a value it did not set itself.
    state.comm.SendProgramFlags.GoAhead = true;
    BeginSendDialog(state);
    state.comm.SendProgramFlags.AllUnits = true;
    CancelSendDialog(state);
    EXPECT_FALSE(state.comm.SendProgramFlags.GoAhead);
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);
}

TEST_F(ProgramSendTest, ClosedPortAbortsWithOneMessage)
{
    // The fixture never opens the port, so the download stops before writing anything.
    EXPECT_EQ(DownloadShownProgram(line, record), DownloadOutcome::Aborted);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Download aborted because comm port not sending."));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(line.Written().isEmpty());
}

TEST_F(ProgramSendTest, DriveProjectSendsNoProgram)
{
    // With a Travix project the send writes nothing, even though the port is open.
    state.project.ControllerFamily = kFamilyTravix;
    ASSERT_TRUE(line.OpenCommPort());
    SendProgram(line, 11, true);
    EXPECT_TRUE(line.Written().isEmpty());
}

}  // namespace
}  // namespace kel::test

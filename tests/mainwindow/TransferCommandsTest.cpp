// The Communications menu's transfer commands: routes, the busy link and the deferred codes, on
// the in-memory line answered by the simulated controller.
#include "TransferCommands.h"

#include "ControllerDefaults.h"
#include "ControllerFlash.h"
#include "DeferredRequests.h"
#include "FakeLine.h"
#include "FakePrompts.h"
#include "LookupTables.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectModel.h"
#include "RecordingLinkWindows.h"
#include "RecordingTransferWindows.h"
#include "TransferTargetChoice.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

// Flash screens that decline the warning, offer no firmware file, drop status text and keep
// progress in bar, so a flash run never waits on a window.
class NoFlashScreens : public FlashScreens {
public:
    bool showFlashWarning(bool) override { return false; }
    QString askFirmwareFile(const QString&, const QString&, const QString&) override { return {}; }
    FlashProgress& flashProgress() override { return bar; }
    void setStatusText(const QString&) override {}
    RecordingFlashProgress bar;
};

// A TransferHost over the fixture's state and in-memory line with no packet port; each hook other
// than the target dialog only counts or records its call, so tests check which hooks the commands
// reached and how often.
class Host : public TransferHost {
public:
    Host(AppState& s, LinePort& l) : state_(s), line_(l) {}
    AppState& state() override { return state_; }
    LinePort* line() override { return &line_; }
    PacketPort* packetPort() override { return nullptr; }
    void chooseKeypadProject() override {}
    void loadDriveFirmware() override { ++firmwareLoads; }
    TransferWindows& transferWindows() override { return screens; }
    FlashScreens& flashScreens() override { return flash; }
    // As the dialog's buttons: a choice also completes the dialog's step.
    void chooseTransferTarget(std::function<void()> chosen) override
    {
        // Counts every time the dialog would be shown, whether or not a choice follows.
        ++targetDialogs;
        // Only kUnit and kKeypad count as a button press; any other value, such as kSend or
        // kRetrieve, stands for the dialog closed without a choice, leaving TransferTarget and
        // DialogCancelled as they were.
        if (chosenTarget == transfer::kUnit || chosenTarget == transfer::kKeypad)
            ChooseTransferTarget(state_, chosenTarget);
        // Called on both paths, so the command itself must notice that nothing was chosen.
        chosen();
    }
    // Holds the action codes in call order; the busy-link tests compare the whole vector.
    void deferRequest(int code) override { deferred.push_back(code); }
    void dropWaitingRequests() override { ++drops; }
    void prepareForDownload() override { ++writeBacks; }
    void updateFormsAfterReceive() override { ++reloads; }

    // The unit by default, so a command run without setting it goes to the unit.
    std::int16_t chosenTarget = transfer::kUnit;
    int targetDialogs = 0;
    std::vector<int> deferred;
    int writeBacks = 0;
    int reloads = 0;
    int drops = 0;
    int firmwareLoads = 0;
    RecordingTransferWindows screens;
    NoFlashScreens flash;

private:
    AppState& state_;
    LinePort& line_;
};

}  // namespace

class TransferCommands : public ::testing::Test {
protected:
    // Builds a Command-family V5150 project at unit address 1 and 9600 baud:
    // ApplyControllerDefaults fills the setup table and writes back the type and axis count
    // through its reference arguments.
    TransferCommands()
    {
        state.settingsPath = dir.filePath("kinvora.ini");
        state.setPrompts(&prompts);
        state.project.ControllerFamily = kFamilyCommand;
        state.link.UnitAddress = "1";
        state.link.BaudRate = "9600";
        InitTables(state);
        ResetProject(state);
        QString type = "V5150";
        std::int16_t axes = 0;
        ApplyControllerDefaults(type, state.project.SetupParameterTable, type, axes);
        state.project.ControllerType = type;
        state.project.AxisCount = axes;
        // The retrieve tests send this text to the simulated unit first and expect it back after a
        // retrieve.
        state.project.ProgramTexts[2] = "MV 5";
    }

    // Members are built in declaration order: state must exist before line and host, which keep
    // references to it, and clock before line.
    QTemporaryDir dir;
    ProgramFolderFor folder{dir.path()};
    FakeClock clock;
    AppState state;
    FakePrompts prompts;
    FakeLine line{state, clock};
    Host host{state, line};
};

TEST_F(TransferCommands, SendAllGoesWhereTheTargetDialogSays)
{
    const struct {
        std::int16_t target;
        bool unitSend;
        bool keypadSend;
    } cases[] = {
        {transfer::kUnit, true, false},
        {transfer::kKeypad, false, true},
        {transfer::kSend, false, false},  // closed without a choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        host.chosenTarget = c.target;
        prompts.shown.clear();
        line.Controller().ClearLines();
        SendAllCommand(host);
        // Only the unit route sends this line; the next check is of a line both unit and keypad
        // routes send.
        EXPECT_EQ(line.Controller().Lines().contains("1MN"), c.unitSend);
        EXPECT_EQ(line.Controller().Lines().contains("01LA"), c.unitSend || c.keypadSend);
        // A transfer that happens ends with a message; a dialog closed without a choice shows
        // nothing.
        EXPECT_EQ(prompts.shown.empty(), !c.unitSend && !c.keypadSend);
        EXPECT_FALSE(state.comm.CommBusy);
    }
    // One write-back for each case that sent: the unit and the keypad, not the closed dialog.
    EXPECT_EQ(host.writeBacks, 2);
}

TEST_F(TransferCommands, ABusyLinkDefersTheTransfer)
{
    // LinkHold keeps the link busy while it lives; the optional lets a test free the link part way
    // with reset().
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    SendStep(host);
    ReceiveStep(host);
    SendToKeypad(host);
    RetrieveFromKeypad(host);  // it has no code of its own: nothing at all
    EXPECT_EQ(host.deferred, (std::vector<int>{action::SendAll, action::RetrieveAll, action::SendToKeypad}));
    EXPECT_TRUE(line.Written().isEmpty());
    EXPECT_TRUE(state.comm.CommBusy);  // not cleared by anyone who did not set it
    EXPECT_EQ(host.writeBacks, 0);
}

TEST_F(TransferCommands, ARetrieveReloadsTheWindowsAndClearsTheMark)
{
    // Puts "MV 5" on the simulated unit so the retrieve has something to bring back.
    SendAllCommand(host);
    SetNotDownloadedMark(state, true);
    state.project.ProgramTexts[2].clear();
    state.project.ProjectModified = false;

    RetrieveAllCommand(host);
    EXPECT_EQ(state.project.ProgramTexts[2], "MV 5");
    EXPECT_FALSE(state.windows.DialogCancelled);
    EXPECT_EQ(host.reloads, 1);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_FALSE(state.project.RetrieveInProgress);
    EXPECT_FALSE(state.comm.CommBusy);

    host.chosenTarget = transfer::kRetrieve;  // the dialog closed
    RetrieveAllCommand(host);
    // With kRetrieve the host applies no choice, so the cancelled flag stays set and no second
    // reload happens.
    EXPECT_TRUE(state.windows.DialogCancelled);
    EXPECT_EQ(host.reloads, 1);
}

TEST_F(TransferCommands, ARetrieveThatStopsEarlyLeavesTheProjectTheWindowsAndTheMark)
{
    SendAllCommand(host);  // the unit holds the project
    RecordingWindows windows;
    line.SetWindows(&windows);
    // Each case stops the retrieve at a different point; every one must leave the local edit, the
    // not-downloaded mark and the windows untouched and free the link.
    const struct {
        const char* name;
        std::int16_t target;
        std::function<void()> arrange;
    } cases[] = {
        {"Cancel at the save question", transfer::kUnit,
         [&] {
             state.project.ProjectModified = true;
             prompts.plan(PromptAnswer::Cancel);
         }},
        {"a port that will not open", transfer::kUnit,
         [&] {
             // Closed first so the command has to open the port again, which SetOpenFails makes
             // fail.
             line.CloseCommPort();
             line.SetOpenFails(true);
         }},
        {"a silent unit", transfer::kKeypad, [&] { line.Controller().SetFault(sim::ControllerFault::Silent); }},
        {"a busy unit", transfer::kUnit,
         [&] {
             line.Controller().SetStatus("SS", 0x0005);
             // The unit reports a busy status, and the busy window is answered with Cancel.
             windows.busyAnswers.push_back(UnitBusyAnswer::Cancel);
         }},
        {"Cancel at the type mismatch", transfer::kUnit,
         [&] {
             line.Controller().SetModel("K140");
             prompts.plan(PromptAnswer::Cancel);
         }},
        {"a time-out", transfer::kUnit, [&] { line.Controller().SetUploadStallAfter(20); }},
        {"a time-out from the Keypad", transfer::kKeypad, [&] { line.Controller().SetUploadStallAfter(20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass so a retrieve that wrongly completes would show as "MV 5" here.
        state.project.ProgramTexts[2] = "MV 7";  // an edit not sent yet
        state.project.ProjectModified = false;
        SetNotDownloadedMark(state, true);
        host.chosenTarget = c.target;
        c.arrange();
        RetrieveAllCommand(host);
        EXPECT_EQ(state.project.ProgramTexts[2], "MV 7");
        EXPECT_EQ(host.reloads, 0);
        EXPECT_TRUE(HasNotDownloadedMark(state));
        EXPECT_TRUE(state.windows.DialogCancelled);  // the start-up dialog would come back
        EXPECT_FALSE(state.comm.CommBusy);
        // The busy window comes up in the busy-unit case alone, once.
        EXPECT_EQ(windows.busyShown.size(), std::string(c.name) == "a busy unit" ? 1u : 0u);
        windows.busyShown.clear();
        // Every fault is undone after each case so the next one meets a ready V5150 that answers
        // in full.
        line.SetOpenFails(false);
        line.Controller().SetFault(sim::ControllerFault::None);
        line.Controller().SetStatus("SS", 0x0001);  // ready
        line.Controller().SetModel("V5150");
        line.Controller().SetUploadStallAfter(-1);
        prompts.shown.clear();
    }

    // The same route with nothing in the way completes.
    state.project.ProjectModified = false;
    host.chosenTarget = transfer::kUnit;
    RetrieveAllCommand(host);
    // The unit still holds what was sent before the loop.
    EXPECT_EQ(state.project.ProgramTexts[2], "MV 5");
    EXPECT_EQ(host.reloads, 1);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_FALSE(state.windows.DialogCancelled);
}

TEST_F(TransferCommands, ACancelledFirmwareLoadStillMarksTheCaption)
{
    // With FlashBaudChoice starting at 3, the checks below show the command setting it and
    // FlashTarget to 1 even though the planned Cancel ends the load before anything goes on the
    // line.
    state.project.ControllerType = "Calyra";
    state.link.FlashBaudChoice = 3;
    prompts.plan(PromptAnswer::Cancel);
    FlashCommand(host);
    EXPECT_TRUE(HasNotDownloadedMark(state));
    EXPECT_EQ(state.link.FlashBaudChoice, 1);
    EXPECT_EQ(state.link.FlashTarget, 1);
    EXPECT_TRUE(line.Written().isEmpty());
}

TEST_F(TransferCommands, TheDriveRoutesWaitForABusyLinkToo)
{
    // The drive family goes through loadDriveFirmware instead of the line.
    state.project.ControllerFamily = kFamilyTravix;
    state.project.ControllerType = "Travix";
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    SendAllCommand(host);
    RetrieveAllCommand(host);
    RetrieveFromKeypad(host);
    FlashCommand(host);
    // RetrieveFromKeypad adds no code here either, so the deferred list has exactly three entries.
    EXPECT_EQ(host.deferred, (std::vector<int>{action::SendAll, action::RetrieveAll, action::Flash}));
    EXPECT_EQ(host.firmwareLoads, 0);
    EXPECT_TRUE(state.comm.CommBusy);
    EXPECT_FALSE(HasNotDownloadedMark(state));  // a deferred load marks nothing yet

    linkHeld.reset();
    // With the link free the same command loads at once and marks the caption.
    FlashCommand(host);
    EXPECT_EQ(host.firmwareLoads, 1);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(HasNotDownloadedMark(state));
}

// The project builder of a Travix project against the simulated drive: the steps and their
// enabling, Next and the Back table, the download's chain with the disable object, the probe with
// its refusals and its 60-second limit on the fake clock, and the page's ends.
#include "TravixBuilder.h"

#include "BuilderDownloadWindow.h"
#include "BuilderProbeWindow.h"
#include "DriveFixture.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "DriveTransfers.h"
#include "NoWizardPages.h"
#include "ProjectFileName.h"
#include "ProgramFolderFor.h"
#include "TravixBuilderDialog.h"
#include "TravixFixture.h"
#include "TravixResolutionPage.h"
#include "WindowPlacement.h"
#include "WizardMapWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// A download view that keeps every call in order, so a test can compare the statuses, bar ranges
// and progress values that SendBuilderSetup produced.
struct RecordedDownload : BuilderDownloadView {
    QStringList statuses;
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> values;
    void setStatus(const QString& text) override { statuses.append(text); }
    void setBarRange(int minimum, int maximum) override { ranges.emplace_back(minimum, maximum); }
    void setProgressValue(int value) override { values.push_back(value); }
};

// A probe view that stands in for both the user and the clock. Each bar update can move the fake
// clock, so the probe's 60-second limit passes in no real time, and the view can report itself
// closed after a set number of updates.
struct RecordedProbe : BuilderProbeView {
    const FakeClock* clock = nullptr;
    double secondsPerTurn = 0;
    int closeAfterTurns = -1;  // the user closes the window after so many bar updates
    QStringList statuses;
    std::vector<int> values;
    bool closeEnabled = false;
    bool isClosed = false;
    // Counts calls made on the view after it reported closed; a probe that stops when its window
    // closes leaves it at 0.
    int touchedAfterClose = 0;

    void setStatus(const QString& text) override
    {
        // The bool adds 1 only once isClosed is set, and the same holds in each method below.
        touchedAfterClose += isClosed;
        statuses.append(text);
    }
    void setBarRange(int, int) override { touchedAfterClose += isClosed; }
    void setBarValue(int value) override
    {
        touchedAfterClose += isClosed;
        values.push_back(value);
        // At one fake second per update, 60 updates reach the limit; the timeout test expects at
        // least 59 values.
        if (clock && secondsPerTurn > 0)
            clock->AdvanceSeconds(secondsPerTurn);
        // With closeAfterTurns at 3, closed() answers true from the third bar value on.
        if (closeAfterTurns >= 0 && static_cast<int>(values.size()) >= closeAfterTurns)
            isClosed = true;
    }
    void enableClose() override
    {
        touchedAfterClose += isClosed;
        closeEnabled = true;
    }
    bool closed() const override { return isClosed; }
};

// The page's modal windows: the download and probe run their sequences on the link, unless a
// test only walks the buttons.
struct FakeScreens : BuilderScreens {
    // Set by the fixture's SetUp; the show methods use it without a check.
    PacketPort* port = nullptr;
    bool commPortOk = true;
    bool downloadSends = true;  // without a port: the download's answer
    RecordedDownload download;
    RecordedProbe probe;
    // Each holds the last run's result, and keeps its starting value when its window is never
    // shown.
    BuilderSend sendOutcome = BuilderSend::Quiet;
    BuilderProbe probeOutcome = BuilderProbe::Closed;
    QStringList shown;

    void showCommPortSetup() override
    {
        shown << "comm";
        // The comm port setup's OK clears DialogCancelled; a cancel, with commPortOk false, leaves
        // it as it was.
        if (commPortOk)
            port->state().windows.DialogCancelled = false;
    }
    bool showDownload() override
    {
        shown << "download";
        // The download answers without a run only when the port is closed and downloadSends is
        // false; an open port always runs the real sequence.
        if (!port->IsOpen() && !downloadSends)
            return false;
        // Only Sent counts as sent; Quiet and Failed both report false to the page.
        sendOutcome = SendBuilderSetup(*port, download);
        return sendOutcome == BuilderSend::Sent;
    }
    void showProbe() override
    {
        shown << "probe";
        probeOutcome = RunBuilderProbe(*port, probe);
    }
    void showWaveformTuning() override { shown << "waveform"; }
    void showQuellixValues() override { shown << "quellix"; }
};

// Starts every test on the builder page of a Travix project that has just left the wizard's
// summary by Finish, with the drive fixture's port, fake clock and prompts.
class Builder : public DriveFixture {
protected:
    void SetUp() override
    {
        // DriveFixture's SetUp runs first, since the state, port and clock used below come from
        // it.
        DriveFixture::SetUp();
        flow.load();
        flow.chooseController(14);  // Travix
        state.drive.setup.MotorName = QStringLiteral("M1");
        // Next until the summary, at most 10 times, so a wizard that stops short fails the
        // assertion instead of looping.
        for (int guard = 0; guard < 10 && flow.CurrentStep != kSummaryStep; ++guard)
            flow.navigate(WizardButton::Next);
        ASSERT_EQ(flow.navigate(WizardButton::Finish), WizardExit::ToBuilder);
        DriveSetup& motor = state.drive.setup;
        // Motor data that the image build accepts; ASetupTheEncodersRefuseIsNotSent shows that a
        // zero operating current is refused.
        motor.RotorInertia = 0.45;
        motor.RatedTorque = 1.2;
        motor.OperatingCurrent = 2;
        motor.RatedCurrent = 3.1;
        motor.SaturationCurrent = 1.5;
        // The fake screens run on the fixture's port, and the probe view moves the fixture's fake
        // clock.
        screens.port = port.get();
        screens.probe.clock = &clock;
        page = std::make_unique<TravixBuilder>(state, *port, screens, flow);
        // The lambda reads userMotor at each call, so a test may set it after SetUp, as the
        // waveform test does.
        page->specialMotor = [this] { return userMotor; };
        page->activate();
    }

    // A drive ready for the builder: enabled, motor not probed, probing for `probeTime`.
    sim::DriveSim& ReadyDrive(std::optional<std::chrono::milliseconds> probeTime = std::chrono::milliseconds(150))
    {
        // The drive is added once per test and reused. A loop that calls ReadyDrive for each case
        // therefore resets its fault, requests, disable object and engine faults instead of adding
        // drives.
        if (!drive_)
            drive_ = &AddDrive();
        sim::DriveSim& drive = *drive_;
        drive.SetFault(DriveFault::None);
        drive.ClearRequests();
        // DriveDisable 0 is an enabled drive; the disable-object test shows that 0 is the value
        // that gets the disabling write and the write back.
        drive.SetValue(drive_object::DriveDisable, 0);
        // The status word that the probe step takes as not probed yet, which lets the probe go
        // ahead.
        drive.SetValue(drive_object::StatusWord, 0x8000);
        drive.WithEngine([probeTime](sim::DriveEngine& e) {
            e.ClearObjectFaults();
            // std::nullopt gives a probe that never ends, as the timeout and close tests use.
            e.SetProbeTime(probeTime);
        });
        return drive;
    }

    // The objects the chain writes, in order (those sent only through the scratch record stay
    // home).
    std::vector<int> ChainObjects()
    {
        // Works on a copy, so filling the parameter table and building the image leave the test's
        // state untouched.
        DriveState copy = state.drive;
        FillDriveParamTable(copy);
        FakePrompts quiet;
        DriveImage image;
        EXPECT_EQ(BuildDriveImageWithProgress(copy, quiet, nullptr, &image), 0);
        std::vector<int> objects;
        // The image's objects form a chain. Starting at entry 2, WalkObject gives each entry's
        // next index, and the walk stops when that index is 0 or below.
        for (int index = 2; index > 0;) {
            const int id = image.Table[static_cast<std::size_t>(index)].ObjectId;
            // Scratch-only objects are left out, since they never appear on the wire as writes of
            // their own.
            if (!IsScratchOnlyObject(id))
                objects.push_back(id);
            index = WalkObject(image.Table, image.Words, index).NextIndex;
        }
        return objects;
    }

    // The writes the drive saw: object and value.
    std::vector<std::pair<int, std::int64_t>> Writes(const sim::DriveSim& drive)
    {
        std::vector<std::pair<int, std::int64_t>> out;
        for (const sim::SimRequest& r : drive.Requests()) {
            if (r.Read)
                continue;
            std::int64_t v = 0;
            // Up to four value bytes, lowest first: bytes 01 00 give 1 and bytes 00 01 give 256.
            for (qsizetype i = std::min<qsizetype>(r.Value.size(), 4) - 1; i >= 0; --i)
                v = (v << 8) | static_cast<std::uint8_t>(r.Value[i]);
            out.emplace_back(r.Object, v);
        }
        return out;
    }

    // At most five Nexts, which covers the four steps before AllDone; a step that does not advance
    // fails the assertion.
    void RunToStep(int step)
    {
        // Each Next runs the current step, which moves on by one.
        for (int guard = 0; guard < 5 && page->currentStep() != step; ++guard)
            page->navClicked(builder_nav::Next);
        ASSERT_EQ(page->currentStep(), step);
    }

    // pages is declared before flow, which is built from it and the fixture's state; page, made in
    // SetUp, uses both.
    NoPages pages;
    WizardFlow flow{state, pages};
    FakeScreens screens;
    std::unique_ptr<TravixBuilder> page;
    bool userMotor = false;
    sim::DriveSim* drive_ = nullptr;
};

}  // namespace

// A fresh page: only the comm port step is on and Finish is off. The nine-dot map copies the
// wizard's colours for dots 0, 1, 2, 4, 6 and 7, and dot 8 is active.
TEST_F(Builder, OpensOnTheCommPortStepWithTheWizardsMap)
{
    EXPECT_EQ(page->currentStep(), builder_step::CommPort);
    EXPECT_EQ(page->focus(), builder_step::CommPort);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->stepEnabled(i), i == builder_step::CommPort) << i;
    EXPECT_TRUE(page->navEnabled(builder_nav::Close));
    EXPECT_TRUE(page->navEnabled(builder_nav::Back));
    EXPECT_TRUE(page->navEnabled(builder_nav::Next));
    EXPECT_FALSE(page->navEnabled(builder_nav::Finish));
    const std::vector<DotColour>& map = page->mapColours();
    ASSERT_EQ(map.size(), 9u);
    for (int dot : {0, 1, 2, 4, 6, 7})
        EXPECT_EQ(map[static_cast<std::size_t>(dot)], flow.dotColours()[static_cast<std::size_t>(dot)]) << dot;
    EXPECT_EQ(map[8], DotColour::Active);
}

// The whole path with a drive that answers. Each Next runs the current step and enables the next
// one; the download writes the chain between a disable and a re-enable, the probe completes, and a
// maker's motor opens the Quellix values.
TEST_F(Builder, ATravixProjectGoesToTheDriveIsProbedAndTuned)
{
    auto& drive = ReadyDrive();
    // Taken before the send, from the same state the download compiles.
    const std::vector<int> chain = ChainObjects();

    page->navClicked(builder_nav::Next);  // the comm port
    EXPECT_EQ(page->currentStep(), builder_step::SendAll);
    EXPECT_EQ(page->focus(), builder_step::SendAll);
    page->navClicked(builder_nav::Next);  // Send All, after its question
    ASSERT_EQ(screens.sendOutcome, BuilderSend::Sent);
    EXPECT_TRUE(flow.SetupDownloaded);
    EXPECT_EQ(page->currentStep(), builder_step::Probe);
    EXPECT_TRUE(page->stepEnabled(builder_step::Probe));
    EXPECT_EQ(screens.download.statuses,
              (QStringList{"Compiling the Setup Data..", "Checking drive status", "Kinvora is disabling the drive",
                           "Kinvora is downloading Setup Parameters"}));
    // The bar first spans the image build's steps; its last value equals the last range's maximum,
    // so the bar ends full.
    EXPECT_EQ(screens.download.ranges.front(), std::make_pair(0, kImageBuildSteps));
    EXPECT_EQ(screens.download.values.back(), static_cast<int>(screens.download.ranges.back().second));

    // The wire: the status, 119 read and set, the chain in its order, 119 back to 0.
    const std::vector<sim::SimRequest> requests = drive.Requests();
    // Two reads come first: the status word, then the disable object.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_TRUE(requests[0].Read);
    EXPECT_EQ(requests[0].Object, drive_object::StatusWord);
    EXPECT_TRUE(requests[1].Read);
    EXPECT_EQ(requests[1].Object, drive_object::DriveDisable);
    const auto writes = Writes(drive);
    // The chain's writes must sit, in the chain's own order, between the write of 1 to the disable
    // object and the write of 0 after it.
    ASSERT_EQ(writes.size(), chain.size() + 2);
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(writes[i + 1].first, chain[i]) << "chain write " << i;
    EXPECT_EQ(writes.front(), std::make_pair(static_cast<int>(drive_object::DriveDisable), std::int64_t{1}));
    EXPECT_EQ(writes.back(), std::make_pair(static_cast<int>(drive_object::DriveDisable), std::int64_t{0}));
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
    drive.ClearRequests();

    page->navClicked(builder_nav::Next);  // the probe: not probed yet (0x8000) goes ahead
    EXPECT_EQ(screens.probeOutcome, BuilderProbe::Complete);
    EXPECT_EQ(screens.probe.statuses,
              (QStringList{"Sending Probe Command", "Waiting for Drive to finish ...", "Motor probe complete"}));
    EXPECT_EQ(screens.probe.values.back(), 60);
    EXPECT_TRUE(screens.probe.closeEnabled);
    // The engine counted exactly one call of special function 66.
    drive.WithEngine([](sim::DriveEngine& e) { EXPECT_EQ(e.SpecialFunctionCount(66), 1); });
    EXPECT_EQ(page->currentStep(), builder_step::Tuning);
    EXPECT_EQ(page->focus(), builder_step::Tuning);
    EXPECT_TRUE(state.comm.ShowCommErrors);

    // userMotor is false, so the tuning step opens the Quellix values, not the waveform window.
    page->navClicked(builder_nav::Next);  // the tuning values: a maker's motor
    EXPECT_EQ(screens.shown, (QStringList{"comm", "download", "probe", "quellix"}));
    EXPECT_EQ(page->currentStep(), builder_step::AllDone);
    EXPECT_TRUE(page->navEnabled(builder_nav::Finish));
    EXPECT_FALSE(page->navEnabled(builder_nav::Next));
    EXPECT_EQ(page->focus(), TravixBuilder::kFocusFinish);
    EXPECT_EQ(flow.dotColours()[kBuilderFinishDot], DotColour::Passed);
    // At AllDone, Next runs nothing, so the count of windows stays at four.
    page->navClicked(builder_nav::Next);  // nothing left to run
    EXPECT_EQ(screens.shown.size(), 4);
    page->navClicked(builder_nav::Finish);
    EXPECT_EQ(page->exit(), BuilderExit::Finish);
    // The prompts: the download's question and the probe's, nothing else.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].title, "Check Motor Connection");
    EXPECT_EQ(prompts.shown[1].icon, PromptIcon::Information);
}

// With specialMotor answering true, the tuning step opens the waveform window.
TEST_F(Builder, AUserMotorIsTunedInTheWaveformWindow)
{
    userMotor = true;
    ReadyDrive();
    RunToStep(builder_step::Tuning);
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.shown.back(), "waveform");
}

// A drive found enabled (0) is disabled with 1 and set back to 0 after the chain: two writes and a
// status line. A drive found at 1 or 7 gets neither.
TEST_F(Builder, TheDisableObjectIsWrittenOnlyWhenTheDriveWasEnabled)
{
    struct Case {
        std::int64_t before;
        bool written;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{7, false}}) {
        auto& drive = ReadyDrive();
        drive.SetValue(drive_object::DriveDisable, c.before);
        RecordedDownload view;
        EXPECT_EQ(SendBuilderSetup(*port, view), BuilderSend::Sent);
        // DriveWasDisabled keeps the value read before the send.
        EXPECT_EQ(state.drive.DriveWasDisabled, c.before);
        int disableWrites = 0;
        for (const auto& w : Writes(drive))
            disableWrites += w.first == drive_object::DriveDisable;
        EXPECT_EQ(disableWrites, c.written ? 2 : 0) << c.before;
        // The drive ends with its disable object as it was found.
        EXPECT_EQ(drive.Value(drive_object::DriveDisable), c.before);
        EXPECT_EQ(view.statuses.contains("Kinvora is disabling the drive"), c.written);
    }
}

// Each case faults one early request. A silent status read ends Quiet on "Checking drive status".
// A silent read of the disable object, or a refused write to it, ends Failed with the reason. No
// case reaches the chain, and ShowCommErrors is true afterwards.
TEST_F(Builder, DownloadFailuresStopBeforeTheChain)
{
    struct Case {
        const char* name;
        int object;
        bool reads;
        DriveFault fault;
        BuilderSend outcome;
        const char* status;  // the last status line
    };
    const Case cases[] = {
        {"status read", drive_object::StatusWord, true, DriveFault::Silent, BuilderSend::Quiet,
         "Checking drive status"},
        {"119 read", drive_object::DriveDisable, true, DriveFault::Silent, BuilderSend::Failed,
         "Send All Failed due to No Response."},
        {"119 write", drive_object::DriveDisable, false, DriveFault::Status4, BuilderSend::Failed,
         "Send All Failed due to Target received a Data Packet with Wrong Checksum"},
    };
    for (const Case& c : cases) {
        auto& drive = ReadyDrive();
        drive.WithEngine([&c](sim::DriveEngine& e) { e.SetObjectFault(c.object, c.reads, c.fault); });
        RecordedDownload view;
        EXPECT_EQ(SendBuilderSetup(*port, view), c.outcome) << c.name;
        EXPECT_EQ(view.statuses.back(), c.status) << c.name;
        EXPECT_TRUE(state.comm.ShowCommErrors) << c.name;
        std::size_t chainWrites = 0;
        for (const auto& w : Writes(drive))
            chainWrites += w.first != drive_object::DriveDisable;
        EXPECT_EQ(chainWrites, 0u) << c.name;
    }
}

// A zero operating current makes the image build fail. The encoder shows its own prompt, the
// status says nothing was downloaded, and no request reaches the drive.
TEST_F(Builder, ASetupTheEncodersRefuseIsNotSent)
{
    auto& drive = ReadyDrive();
    state.drive.setup.OperatingCurrent = 0;
    RecordedDownload view;
    EXPECT_EQ(SendBuilderSetup(*port, view), BuilderSend::Failed);
    EXPECT_EQ(view.statuses.back(), "An error occured in compiling the parameters and data has not been downloaded.");
    ASSERT_EQ(prompts.shown.size(), 1u);  // the encoder's own box
    EXPECT_TRUE(drive.Requests().empty());
}

// With a silent drive, the comm port step passes through the fake screen, but Send All ends Quiet.
// The probe therefore stays off, SetupDownloaded stays false and the page stays on Send All.
TEST_F(Builder, AFailedDownloadLeavesTheProbeAsItWas)
{
    auto& drive = ReadyDrive();
    drive.SetFault(DriveFault::Silent);
    RunToStep(builder_step::SendAll);
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.sendOutcome, BuilderSend::Quiet);
    EXPECT_FALSE(page->stepEnabled(builder_step::Probe));
    EXPECT_FALSE(flow.SetupDownloaded);
    EXPECT_EQ(page->currentStep(), builder_step::SendAll);
}

// The third and fourth chain objects fail their writes, and each prompt gets the same answer.
// Abort stops at the first prompt and leaves the drive disabled at 1. Retry faces records that
// fail once and then succeed. Ignore goes past both. Retry and Ignore re-enable the drive.
TEST_F(Builder, ChainFailuresAskAbortRetryOrIgnore)
{
    const std::vector<int> chain = ChainObjects();
    ASSERT_GE(chain.size(), 4u);
    struct Case {
        PromptAnswer answer;
        int times;  // the failing record fails so often
        BuilderSend outcome;
        bool enabledAgain;
    };
    for (const Case c : {Case{PromptAnswer::Abort, -1, BuilderSend::Failed, false},
                         Case{PromptAnswer::Retry, 1, BuilderSend::Sent, true},
                         Case{PromptAnswer::Ignore, -1, BuilderSend::Sent, true}}) {
        auto& drive = ReadyDrive();
        drive.WithEngine([&](sim::DriveEngine& e) {
            // The first two chain writes come before the failing ones.
            e.SetObjectFault(chain[2], false, DriveFault::Status8, c.times);
            e.SetObjectFault(chain[3], false, DriveFault::Status8, c.times);
        });
        prompts.shown.clear();
        // Two answers, one for each failing record; Abort uses only one.
        prompts.plan(c.answer);
        prompts.plan(c.answer);
        RecordedDownload view;
        EXPECT_EQ(SendBuilderSetup(*port, view), c.outcome);
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown[0].title, "Error on Sending Data");
        EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::AbortRetryIgnore);
        EXPECT_EQ(drive.Value(drive_object::DriveDisable), c.enabledAgain ? 0 : 1);
        if (c.outcome == BuilderSend::Failed) {
            EXPECT_EQ(view.statuses.back(), "Download has been aborted");
            EXPECT_EQ(prompts.shown.size(), 1u);
        } else {
            // A retried record counts once: the bar ends at the chain's length.
            EXPECT_EQ(view.values.back(), static_cast<int>(chain.size()));
        }
        // Clears any answer left over, such as the second one after Abort, before the next case.
        prompts.planned.clear();
    }
}

// With every chain write refused and each failure ignored, the send still counts as Sent and
// enables the probe.
TEST_F(Builder, IgnoringEveryFailedRecordStillEnablesTheProbe)
{
    auto& drive = ReadyDrive();
    for (int object : ChainObjects())
        drive.WithEngine([object](sim::DriveEngine& e) { e.SetObjectFault(object, false, DriveFault::Status8); });
    // Ignore answers for the failing records; the Yes pushed in front answers the download
    // question before any of them.
    for (int i = 0; i < 300; ++i)
        prompts.plan(PromptAnswer::Ignore);
    prompts.planned.push_front(PromptAnswer::Yes);  // the download's question
    RunToStep(builder_step::SendAll);
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.sendOutcome, BuilderSend::Sent);
    EXPECT_TRUE(flow.SetupDownloaded);
    EXPECT_TRUE(page->stepEnabled(builder_step::Probe));
}

// Answering No to the overwrite warning opens no download window and sends nothing.
TEST_F(Builder, NoToTheDownloadQuestionSendsNothing)
{
    auto& drive = ReadyDrive();
    RunToStep(builder_step::SendAll);
    prompts.plan(PromptAnswer::No);
    page->navClicked(builder_nav::Next);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the unit.  Do "
              "you wish to continue?");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
    EXPECT_FALSE(screens.shown.contains("download"));
    EXPECT_TRUE(drive.Requests().empty());
}

// BuilderProbeRefusal reads the status word. 0x0040 gives shutdown, even alongside 0x8000 or
// 0x1000. Otherwise the top four bits name the fault: 0x8000 gives no refusal, while 0x9000 and
// 0xF000 give an undefined fault. The low four bits are ignored, and an empty text lets the probe
// run.
TEST(BuilderProbeRefusal, TheStatusWordDecides)
{
    const QString lead = QStringLiteral("The motor cannot be probed while the drive ");
    const QString tail = QStringLiteral("Clear the fault and retry.");
    const std::vector<std::pair<int, QString>> cases = {
        {0x0000, ""},
        {0x8000, ""},
        {0x800F, ""},  // inputs and output bits do not count
        {0x0040, lead + "is shutdown."},
        {0x8040, lead + "is shutdown."},
        {0x1040, lead + "is shutdown."},
        {0x1000, lead + "has a stalled fault. " + tail},
        {0x2000, lead + "has an undervoltage fault. " + tail},
        {0x3000, lead + "has an overvoltage fault. " + tail},
        {0x4000, lead + "has an overcurrent fault. " + tail},
        {0x5000, lead + "has an interlock fault. " + tail},
        {0x6000, lead + "has an over temperature fault. " + tail},
        {0x7000, lead + "has an EEPROM checksum fault. " + tail},
        {0x9000, lead + "has an undefined fault. " + tail},
        {0xF000, lead + "has an undefined fault. " + tail},
    };
    // The cast turns values from 0x8000 up into negative int16_t values, the type the function
    // takes.
    for (const auto& [status, text] : cases)
        EXPECT_EQ(BuilderProbeRefusal(static_cast<std::int16_t>(status)), text) << std::hex << status;
}

// With an undervoltage status, the probe is refused by a critical prompt: no probe window opens,
// nothing is written, and the page stays on Probe with Tuning off. Once the status is 0, the same
// Next runs the probe.
TEST_F(Builder, AFaultyDriveIsNotProbedUntilTheFaultIsCleared)
{
    // A 200 ms probe, so the drive keeps reporting not probed for a while after the command.
    auto& drive = ReadyDrive(std::chrono::milliseconds(200));
    RunToStep(builder_step::Probe);
    drive.SetValue(drive_object::StatusWord, 0x2000);
    drive.ClearRequests();
    prompts.shown.clear();
    page->navClicked(builder_nav::Next);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].title, "Motor Probe Error");
    EXPECT_EQ(prompts.shown[1].icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown[1].text,
              "The motor cannot be probed while the drive has an undervoltage fault. Clear the fault and retry.");
    EXPECT_FALSE(screens.shown.contains("probe"));
    EXPECT_EQ(page->currentStep(), builder_step::Probe);
    EXPECT_FALSE(page->stepEnabled(builder_step::Tuning));
    EXPECT_TRUE(Writes(drive).empty());

    // The fault cleared: the probe runs, the drive reports "not probed" until it has finished.
    drive.SetValue(drive_object::StatusWord, 0);
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.probeOutcome, BuilderProbe::Complete);
    EXPECT_GE(screens.probe.values.size(), 2u);  // it waited for the drive
    EXPECT_EQ(page->currentStep(), builder_step::Tuning);
}

// With a silent drive at the probe step, the status read fails and a Communication Error prompt
// follows. No probe window opens, and every request the drive saw is a read.
TEST_F(Builder, AFailedStatusReadBeforeTheProbeStops)
{
    auto& drive = ReadyDrive();
    RunToStep(builder_step::Probe);
    drive.SetFault(DriveFault::Silent);
    drive.ClearRequests();
    prompts.shown.clear();
    page->navClicked(builder_nav::Next);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].title, "Communication Error");
    EXPECT_EQ(prompts.shown[1].text,
              "No Response. Cannot communicate with the drive. Please check the wiring, comm "
              "port address and unit address.");
    EXPECT_FALSE(screens.shown.contains("probe"));
    EXPECT_EQ(page->currentStep(), builder_step::Probe);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    for (const sim::SimRequest& r : drive.Requests())
        EXPECT_TRUE(r.Read);
}

// A probe that never ends, at one fake second per bar update. The limit ends it as TimedOut within
// 20 real seconds, after at least 59 updates and a last value no higher than 60, and the Tuning
// step still follows.
TEST_F(Builder, AProbeThatNeverEndsFailsAfterSixtySecondsAndTheTuningFollows)
{
    ReadyDrive(std::nullopt);
    RunToStep(builder_step::Probe);
    screens.probe.secondsPerTurn = 1;
    const auto started = std::chrono::steady_clock::now();
    page->navClicked(builder_nav::Next);
    // Real time is bounded, so the 60 seconds must pass on the fake clock.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(screens.probeOutcome, BuilderProbe::TimedOut);
    EXPECT_EQ(screens.probe.statuses.back(),
              "Motor probe failed. Please contact Kel technical support for further details");
    EXPECT_TRUE(screens.probe.closeEnabled);
    EXPECT_GE(screens.probe.values.size(), 59u);
    EXPECT_LE(screens.probe.values.back(), 60);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_TRUE(page->stepEnabled(builder_step::Tuning));
    EXPECT_TRUE(page->navEnabled(builder_nav::Next));
    EXPECT_EQ(page->currentStep(), builder_step::Tuning);
}

// The view reports closed after its third bar update. The wait stops there, the view is not
// touched again and its status stays on waiting, while the page still moves to Tuning.
TEST_F(Builder, ClosingTheProbeWindowEndsTheWaitAndTouchesItNoMore)
{
    ReadyDrive(std::nullopt);
    RunToStep(builder_step::Probe);
    screens.probe.closeAfterTurns = 3;
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.probeOutcome, BuilderProbe::Closed);
    // No call reached the view after it reported closed.
    EXPECT_EQ(screens.probe.touchedAfterClose, 0);
    EXPECT_EQ(screens.probe.statuses.back(), "Waiting for Drive to finish ...");
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_EQ(page->currentStep(), builder_step::Tuning);
}

// The drive refuses the write to object 120, so the probe ends WriteFailed with that reason. Close
// is enabled, AcceptShortReply is false afterwards and Tuning still opens.
TEST_F(Builder, AProbeCommandTheDriveRefuses)
{
    auto& drive = ReadyDrive();
    RunToStep(builder_step::Probe);
    drive.WithEngine([](sim::DriveEngine& e) { e.SetObjectFault(120, false, DriveFault::Status8); });
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.probeOutcome, BuilderProbe::WriteFailed);
    EXPECT_EQ(screens.probe.statuses.back(),
              "Probe Motor Faild due to Target received a Data Packet with Wrong Packet Length");
    EXPECT_TRUE(screens.probe.closeEnabled);
    EXPECT_FALSE(state.comm.AcceptShortReply);
    EXPECT_TRUE(page->stepEnabled(builder_step::Tuning));
}

// From AllDone, each Back goes one step earlier, with the focus and Next following, and every step
// stays enabled. The Back from the comm port step leaves for the wizard, which then shows the
// summary that Accept was pressed on.
TEST_F(Builder, BackWalksTheStepsAndThenReturnsToTheWizard)
{
    ReadyDrive();
    RunToStep(builder_step::AllDone);
    struct Expect {
        int step;
        bool next;
    };
    for (const Expect e : {Expect{builder_step::Tuning, true}, Expect{builder_step::Probe, true},
                           Expect{builder_step::SendAll, true}, Expect{builder_step::CommPort, true}}) {
        page->navClicked(builder_nav::Back);
        EXPECT_EQ(page->currentStep(), e.step);
        EXPECT_EQ(page->focus(), e.step);
        EXPECT_EQ(page->navEnabled(builder_nav::Next), e.next);
        EXPECT_EQ(page->exit(), BuilderExit::None);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(page->stepEnabled(i));  // Back disables nothing
    }
    // One more Back leaves the page for the wizard.
    page->navClicked(builder_nav::Back);
    EXPECT_EQ(page->currentStep(), builder_step::ToWizard);
    EXPECT_EQ(page->exit(), BuilderExit::Back);
    // The wizard's Back then shows the page Accept was pressed on (the summary).
    flow.navigate(WizardButton::Back);
    EXPECT_EQ(flow.shownPage(), kSummaryStep);
    EXPECT_EQ(flow.CurrentStep, kSummaryStep);
}

// A cancelled comm port setup leaves the page on that step, with Send All off.
TEST_F(Builder, NextRunsTheCurrentStepAndACancelledCommSetupChangesNothing)
{
    screens.commPortOk = false;
    page->navClicked(builder_nav::Next);
    EXPECT_EQ(screens.shown, QStringList{"comm"});
    EXPECT_EQ(page->currentStep(), builder_step::CommPort);
    EXPECT_FALSE(page->stepEnabled(builder_step::SendAll));
    // Accept's answer stands for the wizard's closing: the caption gets its not-downloaded mark.
    EXPECT_FALSE(state.windows.DialogCancelled);
    // Nothing was sent, so the wizard's closing marks the project as not downloaded.
    flow.applyClosingMark();
    EXPECT_TRUE(state.project.NotDownloaded);
}

// The drive holds what the builder sent: input 1's polarity changed after that send (Back to the
// I/O page, Accept) and the wizard closed without sending again leaves the not-downloaded mark.
TEST_F(Builder, AChangeAfterTheBuildersSendIsMarkedAtTheClose)
{
    // Only a send through the builder clears the mark; a later Finish followed by a close without
    // sending must set it again.
    ReadyDrive();
    page->navClicked(builder_nav::Next);  // the comm port
    page->navClicked(builder_nav::Next);  // Send All
    ASSERT_EQ(screens.sendOutcome, BuilderSend::Sent);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    ASSERT_EQ(state.drive.setup.InputPolarity, 12);

    while (page->exit() != BuilderExit::Back)
        page->navClicked(builder_nav::Back);
    flow.navigate(WizardButton::Back);  // the summary
    flow.navigate(WizardButton::Back);  // the I/O page
    ASSERT_EQ(flow.CurrentStep, 27);
    TravixIoPage io(flow);
    io.LoadWIODefinitions();
    io.toggleInput(0);
    ASSERT_EQ(state.drive.setup.InputPolarity, 13);
    ASSERT_EQ(flow.navigate(WizardButton::Finish), WizardExit::ToBuilder);
    flow.applyClosingMark();  // closed without sending
    EXPECT_TRUE(HasNotDownloadedMark(state));
}

// A dot on the builder's map ends the page with MapDot, and the wizard's hand-back shows the
// summary.
TEST_F(Builder, AMapDotHandsBackToThePageOfAccept)
{
    page->dotClicked(2);
    EXPECT_EQ(page->exit(), BuilderExit::MapDot);
    flow.handBackShown();
    EXPECT_EQ(flow.CurrentStep, kSummaryStep);
    EXPECT_EQ(flow.shownPage(), kSummaryStep);
}

// At CommPort the title bar's close is used, and at every other step the Close button; after
// either, clicks change nothing.
TEST_F(Builder, CloseEndsThePageAtAnyStep)
{
    ReadyDrive();
    for (int step : {builder_step::CommPort, builder_step::SendAll, builder_step::Probe, builder_step::Tuning,
                     builder_step::AllDone}) {
        // A new page for each step, since a closed page takes no more clicks.
        page = std::make_unique<TravixBuilder>(state, *port, screens, flow);
        RunToStep(step);
        if (step == builder_step::CommPort)
            page->closeRequested();  // the title bar's close
        else
            page->navClicked(builder_nav::Close);
        EXPECT_EQ(page->exit(), BuilderExit::Close) << step;
        // An ended page takes no more clicks.
        page->navClicked(builder_nav::Next);
        page->dotClicked(0);
        EXPECT_EQ(page->exit(), BuilderExit::Close) << step;
    }
}

namespace {

// Runs `check` every 10 ms while a modal window runs, until it answers true.
void Poll(QObject* owner, const std::function<bool()>& check)
{
    // The timer belongs to owner and is deleted with it. Started before exec, it fires inside the
    // modal loop and stops once check answers true.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, check] {
        if (check())
            timer->stop();
    });
    timer->start(10);
}

// Null when the window has no button of that name.
QPushButton* Button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

QString Status(QWidget& w)
{
    // In the download and probe windows, the label named Label1 holds the status line.
    return w.findChild<QLabel*>(QStringLiteral("Label1"))->text();
}

}  // namespace

// The dialog around the page: its names, title, size with frame, button captions with their
// mnemonics, and which buttons start on. A click on the comm port step runs that step, Escape does
// nothing, and closing the window ends the page as Close with the dialog accepted.
TEST_F(Builder, TheWindowShowsThePageAndTakesItsClicks)
{
    TravixBuilderDialog dialog(state, *port, screens, flow);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "frmTravixFinish");
    EXPECT_EQ(dialog.windowTitle(), "Kel Project Builder");
    // 606 by 320 is the client size plus WindowFrameMargins.
    EXPECT_EQ(dialog.size().grownBy(WindowFrameMargins(dialog)), QSize(606, 320));  // frame included
    const std::vector<std::pair<const char*, const char*>> captions = {{"cmdFinishStep1", "Con&fig Comm Port"},
                                                                       {"cmdFinishStep2", "&Send All"},
                                                                       {"cmdFinishStep3", "&Probe Motor"},
                                                                       {"cmdFinishStep0", "Set &Tuning Values"},
                                                                       {"cmdNav1", "&Close"},
                                                                       {"cmdNav2", "< &Back"},
                                                                       {"cmdNav3", "&Next >"},
                                                                       {"cmdNav4", "&Finish"}};
    for (const auto& [name, caption] : captions) {
        QPushButton* b = Button(dialog, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
    }
    // Set Tuning Values is the default button, though it starts off.
    EXPECT_TRUE(Button(dialog, "cmdFinishStep0")->isDefault());
    EXPECT_TRUE(Button(dialog, "cmdFinishStep1")->isEnabled());
    EXPECT_FALSE(Button(dialog, "cmdFinishStep2")->isEnabled());
    EXPECT_FALSE(Button(dialog, "cmdNav4")->isEnabled());
    // The four step labels read 1 to 4.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label%1").arg(i))->text(), QString::number(i));

    QTest::mouseClick(Button(dialog, "cmdFinishStep1"), Qt::LeftButton);
    EXPECT_EQ(screens.shown, QStringList{"comm"});
    EXPECT_TRUE(Button(dialog, "cmdFinishStep2")->isEnabled());
    EXPECT_EQ(dialog.page().currentStep(), builder_step::SendAll);

    QTest::keyClick(&dialog, Qt::Key_Escape);  // no Cancel on this page
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.page().exit(), BuilderExit::None);

    dialog.close();  // the title bar: Close
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.page().exit(), BuilderExit::Close);
    // Closing through the title bar still counts as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// With the window active, Return goes to the button that has the focus. Each step moves the focus
// to the next step's button while the default, Set Tuning Values, is off. Later, Return still goes
// to a focused step or to Back rather than to the default.
TEST_F(Builder, EnterPressesTheButtonThatHasTheFocus)
{
    ReadyDrive();
    TravixBuilderDialog dialog(state, *port, screens, flow);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Return is sent to whichever widget has the focus at that moment.
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    // Each step focuses the next one, while the default button (Set Tuning Values) is still off.
    ASSERT_EQ(QApplication::focusWidget(), Button(dialog, "cmdFinishStep1"));
    enter();
    EXPECT_EQ(screens.shown, QStringList{"comm"});
    ASSERT_EQ(QApplication::focusWidget(), Button(dialog, "cmdFinishStep2"));
    enter();
    EXPECT_EQ(screens.sendOutcome, BuilderSend::Sent);
    ASSERT_EQ(QApplication::focusWidget(), Button(dialog, "cmdFinishStep3"));
    enter();
    EXPECT_EQ(screens.probeOutcome, BuilderProbe::Complete);
    ASSERT_TRUE(Button(dialog, "cmdFinishStep0")->isEnabled());
    EXPECT_EQ(screens.shown, (QStringList{"comm", "download", "probe"}));

    // With the default enabled, Enter still goes to the focused step or navigation button.
    Button(dialog, "cmdFinishStep1")->setFocus(Qt::TabFocusReason);
    enter();
    EXPECT_EQ(screens.shown.back(), "comm");
    EXPECT_EQ(dialog.page().currentStep(), builder_step::SendAll);
    Button(dialog, "cmdNav2")->setFocus(Qt::TabFocusReason);
    enter();
    EXPECT_EQ(dialog.page().currentStep(), builder_step::CommPort);
    // comm, download, probe and the second comm: Back ran no window.
    EXPECT_EQ(screens.shown.size(), 4);
    // On the default button itself Enter sets the tuning values.
    Button(dialog, "cmdFinishStep0")->setFocus(Qt::TabFocusReason);
    enter();
    EXPECT_EQ(screens.shown.back(), "quellix");
}

// Clicking dot 4 on the dialog's map hands back to the wizard and hides the dialog.
TEST_F(Builder, AClickOnTheWindowsMapHandsBack)
{
    TravixBuilderDialog dialog(state, *port, screens, flow);
    dialog.show();
    auto* map = dialog.findChild<WizardMapWidget*>(QStringLiteral("picMap"));
    ASSERT_NE(map, nullptr);
    // dotCentre gives the click point in the map's own coordinates.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->dotCentre(4));
    EXPECT_EQ(dialog.page().exit(), BuilderExit::MapDot);
    EXPECT_FALSE(dialog.isVisible());
}

// The download window starts its send in exec. close() and Escape during the send leave it open,
// and it closes itself once the send is done, with outcome Sent.
TEST_F(Builder, TheDownloadWindowSendsAndClosesItself)
{
    ReadyDrive();
    BuilderDownloadWindow window(*port);
    bool refusedWhileSending = false;
    // The check waits until the send is under way before it tries to close.
    Poll(&window, [&] {
        if (!window.sending())
            return false;
        window.close();
        // Escape is tried as well; refusedWhileSending takes the window's visibility after both.
        QTest::keyClick(&window, Qt::Key_Escape);
        refusedWhileSending = window.isVisible();
        return true;
    });
    window.exec();
    EXPECT_TRUE(refusedWhileSending);
    EXPECT_EQ(window.outcome(), BuilderSend::Sent);
    EXPECT_EQ(window.objectName(), "frmDownload");
    EXPECT_EQ(window.windowTitle(), "Download Setup");
    EXPECT_FALSE(window.isVisible());
}

// A failed read of the disable object ends the download Failed. The window then stays up with its
// reason and a visible Close until it is dismissed: by the Close button, by Escape, or by the
// window's close, one way in each pass.
TEST_F(Builder, ADownloadFailureStaysOnTheScreenUntilDismissed)
{
    auto& drive = ReadyDrive();
    drive.WithEngine(
        [](sim::DriveEngine& e) { e.SetObjectFault(drive_object::DriveDisable, true, DriveFault::Silent); });
    for (int way = 0; way < 3; ++way) {
        BuilderDownloadWindow window(*port);
        QString shown;
        bool closeShown = false;
        Poll(&window, [&] {
            if (window.sending() || window.outcome() != BuilderSend::Failed)
                return false;
            shown = Status(window);
            closeShown = Button(window, "cmdClose")->isVisible();
            if (way == 0)
                QTest::mouseClick(Button(window, "cmdClose"), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
            return true;
        });
        window.exec();
        EXPECT_EQ(shown, "Send All Failed due to No Response.") << way;
        EXPECT_TRUE(closeShown) << way;
        EXPECT_FALSE(window.isVisible()) << way;
    }
}

// With a probe that never ends, closing the window during the wait stops it as Closed, well within
// 10 seconds; the status stays on waiting and Close stays disabled.
TEST_F(Builder, TheProbeWindowClosedWhileItWaitsStopsWaiting)
{
    ReadyDrive(std::nullopt);
    BuilderProbeWindow window(*port);
    Poll(&window, [&] {
        if (!window.running() || Status(window) != "Waiting for Drive to finish ...")
            return false;
        window.close();
        return true;
    });
    const auto started = std::chrono::steady_clock::now();
    window.exec();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(window.outcome(), BuilderProbe::Closed);
    EXPECT_EQ(Status(window), "Waiting for Drive to finish ...");
    EXPECT_FALSE(Button(window, "cmdClose")->isEnabled());
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

// A 100 ms probe: Close stays disabled while it runs, and clicked after the end it closes on a
// complete probe with the bar at 60.
TEST_F(Builder, TheProbeWindowsCloseWaitsForTheEnd)
{
    ReadyDrive(std::chrono::milliseconds(100));
    BuilderProbeWindow window(*port);
    EXPECT_EQ(window.objectName(), "frmProbeMotor");
    EXPECT_EQ(window.windowTitle(), "Probe Motor");
    bool enabledWhileRunning = true;
    // While the probe runs, the check records Close's state; after the end, it clicks Close.
    Poll(&window, [&] {
        if (window.running()) {
            enabledWhileRunning = Button(window, "cmdClose")->isEnabled();
            return false;
        }
        QTest::mouseClick(Button(window, "cmdClose"), Qt::LeftButton);
        return true;
    });
    window.exec();
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_EQ(window.outcome(), BuilderProbe::Complete);
    EXPECT_EQ(Status(window), "Motor probe complete");
    EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 60);
}

// RunProjectWizard blocks in each dialog's modal loop, so the test arms zero-time timers that act
// inside the next dialog to open. The wizard is walked to the summary and accepted, and the
// builder answers Back, then a map dot, then closes. Three builder runs and two returns to the
// summary must follow, with no wizard left.
TEST_F(Builder, TheWizardAndTheBuilderRunAsOneLoop)
{
    // Accept on the summary, Back on the builder's first step: the summary shows again; then a
    // map dot: the summary again; then the builder's Close ends both.
    // Its program folder holds the motor library the motor page lists.
    test::TravixFixture library;
    TravixProjectBuilder builder(*port, {});
    QPointer<WizardDialog> current;
    std::vector<int> shownAgain;
    int builderRuns = 0;
    std::function<void(int)> onBuilder;
    const auto onWizard = [&](bool first) {
        // A zero timer set before the dialog opens fires in its modal loop, where
        // activeModalWidget is that dialog.
        QTimer::singleShot(0, [&, first] {
            auto* w = qobject_cast<WizardDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            if (first) {
                WizardModel& m = w->model();
                m.flow.chooseController(14);
                w->cmdNav_Click(3);
                // The motor library's K17 entry, from the fixture's program folder.
                m.travixMotor.chooseEntry(library.entry(QStringLiteral("K17"), 0, &m));
                w->cmdNav_Click(3);
                m.travixMechanics.chooseSystem(1);
                for (int guard = 0; guard < 10 && m.flow.CurrentStep != kSummaryStep; ++guard)
                    w->cmdNav_Click(3);
                ASSERT_EQ(m.flow.CurrentStep, kSummaryStep);
            } else {
                shownAgain.push_back(w->model().flow.shownPage());
                EXPECT_EQ(w->model().flow.CurrentStep, w->model().flow.shownPage());
            }
            // The builder's timer is armed before Accept, so it fires inside the builder dialog
            // that Accept opens.
            onBuilder(builderRuns++);
            w->cmdNav_Click(4);  // Accept
        });
    };
    onBuilder = [&](int run) {
        QTimer::singleShot(0, [&, run] {
            auto* b = qobject_cast<TravixBuilderDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->windowTitle(), "Kel Project Builder");
            if (run == 0) {
                // The wizard's handler is armed again before Back, so the wizard shown next is
                // handled too.
                onWizard(false);
                b->cmdNav_Click(builder_nav::Back);
            } else if (run == 1) {
                onWizard(false);
                b->picDriveMap_Click(0);
            } else {
                b->close();
            }
        });
    };
    onWizard(true);
    state.project.ProjectIsNew = true;
    state.windows.DialogCancelled = true;
    RunProjectWizard(state, nullptr, &builder, current);
    EXPECT_EQ(builderRuns, 3);
    EXPECT_EQ(shownAgain, (std::vector<int>{kSummaryStep, kSummaryStep}));
    // current, a QPointer, is null once the wizard dialog is gone.
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(state.project.ControllerType, "Travix");
}

namespace {

// Records which tuning dialog opened and the parent it was given.
struct FakeTuning : BuilderTuningDialogs {
    QStringList shown;
    QWidget* parent = nullptr;
    void showWaveformTuning(QWidget* p) override
    {
        shown << "waveform";
        parent = p;
    }
    void showQuellixValues(QWidget* p) override
    {
        shown << "quellix";
        parent = p;
    }
};

}  // namespace

// QtBuilderScreens opens nothing while no tuning dialogs are hooked in; once they are, each opens
// with the screens' parent. The comm port hook's OK clears DialogCancelled, and its Cancel leaves
// it set.
TEST_F(Builder, TheTuningDialogsAreTheMainWindowsToFillIn)
{
    FakeTuning tuning;
    BuilderHooks hooks;
    QtBuilderScreens screens(*port, hooks);
    QWidget owner;
    screens.parent = &owner;
    screens.showQuellixValues();  // no dialogs given yet: nothing opens
    hooks.tuning = &tuning;
    screens.showWaveformTuning();
    screens.showQuellixValues();
    EXPECT_EQ(tuning.shown, (QStringList{"waveform", "quellix"}));
    EXPECT_EQ(tuning.parent, &owner);

    // The comm port setup's OK clears DialogCancelled; its Cancel leaves it.
    for (const bool ok : {false, true}) {
        // The hook checks that it gets the screens' parent and answers OK or Cancel as ok says.
        hooks.commPortSetup = [ok, &owner](QWidget* parent) {
            EXPECT_EQ(parent, &owner);
            return ok;
        };
        state.windows.DialogCancelled = true;
        screens.showCommPortSetup();
        EXPECT_EQ(state.windows.DialogCancelled, !ok);
    }
}

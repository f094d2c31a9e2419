// The drive information window's reads and its factory restore against the simulated drive.
#include "DriveFixture.h"
#include "DriveInformation.h"
#include "DriveInformationWindow.h"
#include "DriveCommands.h"
#include "WindowRegistry.h"

#include <QLabel>

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// The status window as the restore sees it: it notes how much the drive had been asked when its
// Poll button was clicked.
struct PollingStatus : RegisteredWindow, StatusPolling {
    // PollingStatus is the window the restore finds through the registry to stop and restart
    // polling; it reports itself as the DriveStatus kind.
    explicit PollingStatus(sim::DriveSim& d) : drive(d) {}
    WindowKind windowKind() const override { return WindowKind::DriveStatus; }
    bool isPolling() const override { return polling; }
    void pollClicked() override
    {
        polling = !polling;
        // Each click records how many requests the drive had received by then, so the restore test
        // can tell whether the stop came before any traffic and the restart after all of it.
        requestsAtClick.push_back(drive.Requests().size());
    }
    void setPollButtonEnabled(bool) override {}

    sim::DriveSim& drive;
    // Starts true: one click leaves it false and two leave it true, which the restore test
    // compares with whether polling restarts.
    bool polling = true;
    std::vector<std::size_t> requestsAtClick;
};

class DriveInformationRead : public DriveFixture {
protected:
    DriveInformation info()
    {
        // Each DriveInformation built here uses the fixture's port and appends any code it defers
        // to deferred, so tests can assert which code a busy link produced.
        return DriveInformation(*port, [this](int code) { deferred.push_back(code); });
    }
    std::vector<int> deferred;
};

// Packs each value as two bytes, low byte first; for example, 0x0A0C becomes 0x0C then 0x0A.
QByteArray Words(std::initializer_list<int> words)
{
    QByteArray bytes;
    for (int w : words) {
        bytes.append(static_cast<char>(w & 0xFF));
        bytes.append(static_cast<char>((w >> 8) & 0xFF));
    }
    return bytes;
}

}  // namespace

TEST_F(DriveInformationRead, ShowsTypeFirmwareAndBoardsAndKeepsThemInTheProject)
{
    auto& drive = AddDrive();
    drive.SetValue(114, 0x0123);
    drive.SetObjectBytes(109, Words({0x0A0C, 0x0B03}));
    // The drive type comes back as the project's ControllerType, since only objects 114 and 109
    // are read.
    state.project.ControllerType = "Travix - Orvane";
    DriveInformation i = info();
    EXPECT_EQ(i.refresh(), DriveInformation::Result::Shown);
    EXPECT_EQ(i.driveType, "Travix - Orvane");
    EXPECT_EQ(i.firmware, "v01.23");
    EXPECT_EQ(i.ioBoard, "B3");
    EXPECT_EQ(i.ampBoard, "A12");
    // A successful refresh also copies the three revisions into the project.
    EXPECT_EQ(state.project.FirmwareRevision, "v01.23");
    EXPECT_EQ(state.project.IOBoardRevision, "B3");
    EXPECT_EQ(state.project.AmpBoardRevision, "A12");
    // Exactly two reads, 114 before 109, and the link is free again afterwards.
    EXPECT_EQ(ReadObjects(), (std::vector<int>{114, 109}));
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveInformationRead, ABusyLinkDefersSevenAndAFailedReadTellsOnceAndFails)
{
    auto& drive = AddDrive();
    DriveInformation i = info();
    // The optional lets the hold end partway through the test at reset() rather than at scope
    // exit; while it lives, the link is busy.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    // A busy link sends nothing: refresh returns Deferred and hands code 7 to the defer callback.
    EXPECT_EQ(i.refresh(), DriveInformation::Result::Deferred);
    EXPECT_EQ(deferred, std::vector<int>{7});
    EXPECT_TRUE(drive.Requests().empty());
    linkHeld.reset();

    // A silent drive makes the read fail. The project's earlier firmware value must survive, the
    // window's field stays empty, and exactly one error box appears.
    drive.SetFault(DriveFault::Silent);
    state.project.FirmwareRevision = "v02.00";
    EXPECT_EQ(i.refresh(), DriveInformation::Result::Failed);
    EXPECT_TRUE(i.firmware.isEmpty());
    EXPECT_EQ(state.project.FirmwareRevision, "v02.00");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Communication Failed due to "));
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

// Restore Factory Settings: the question, the write of 74 to object 120, the wait for a status
// answer at unit 1, and the polling stopped meanwhile and started again however it ends.
struct RestoreCase {
    const char* name;
    PromptAnswer answer;
    DriveFault fault;
    DriveInformation::Restore outcome;
    // The project's unit address expected once the restore has returned.
    const char* unitAfter;
    const char* message;  // the box after the question; "" none
};

// Parameterised over RestoreCase, reusing the information fixture and its deferred codes.
class FactoryRestore : public DriveInformationRead, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(FactoryRestore, WritesWaitsAndRestartsPollingUnlessTheUnitWasNotFound)
{
    const RestoreCase& c = GetParam();
    // The drive starts at unit 5, so the Restored case can show the address moving to 1.
    auto& drive = AddDrive(5);
    drive.SetValue(1, 1234);  // a value the restore forgets
    state.link.UnitAddress = "5";
    // The question's expected text embeds this line break.
    state.link.LineBreak = "\r\n";
    if (c.fault != DriveFault::None)
        drive.SetFault(c.fault);
    PollingStatus status(drive);
    const WindowRegistration registered(state.windows.registry, status);
    // The question, the first box shown, gets c.answer.
    prompts.plan(c.answer);
    DriveInformation i = info();

    EXPECT_EQ(i.restoreFactory(), c.outcome);

    ASSERT_GE(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Kel Kinvora");
    EXPECT_EQ(prompts.shown[0].text,
              "This operation will clear the current memory contents and \r\nrestore the "
              "factory default configuration.\r\n\r\nDo you wish to continue?");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
    // A non-empty message means a second box whose text must begin with it.
    if (*c.message) {
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_TRUE(prompts.shown[1].text.startsWith(c.message)) << prompts.shown[1].text.toStdString();
    } else {
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
    EXPECT_EQ(state.link.UnitAddress, c.unitAfter);
    // Polling was stopped before anything went out and started again afterwards, except after a
    // unit that was not found.
    const bool restarts = c.outcome != DriveInformation::Restore::UnitNotFound;
    // One click when polling stops and a second when it restarts; UnitNotFound records only the
    // first.
    ASSERT_EQ(status.requestsAtClick.size(), restarts ? 2u : 1u);
    // The stop came before the drive had received any request.
    EXPECT_EQ(status.requestsAtClick[0], 0u);
    if (restarts) {
        // The restart came after every request the restore made.
        EXPECT_EQ(status.requestsAtClick[1], drive.Requests().size());
    }
    EXPECT_EQ(status.polling, restarts);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_FALSE(state.comm.AcceptShortReply);

    if (c.answer != PromptAnswer::Yes) {
        EXPECT_TRUE(drive.Requests().empty());
        return;
    }
    const std::vector<sim::SimRequest> requests = drive.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].Object, 120);
    EXPECT_FALSE(requests[0].Read);
    // The first request is the write to unit 5: object 120, value 74, in one packet.
    EXPECT_EQ(requests[0].Raw, Packet({5, 120, 74, 0}));
    if (c.outcome == DriveInformation::Restore::Restored) {
        // Answered at the unit the restored drive has.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].Object, 116);
        EXPECT_EQ(requests[1].Unit, 1);
        // The value set at object 1 before the restore is back to 0.
        EXPECT_EQ(drive.Value(1), 0);
    }
}

// Each case's name field becomes its test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryRestore,
    ::testing::Values(
        RestoreCase{"Found", PromptAnswer::Yes, DriveFault::None, DriveInformation::Restore::Restored, "1", ""},
        RestoreCase{"Declined", PromptAnswer::No, DriveFault::None, DriveInformation::Restore::Declined, "5", ""},
        RestoreCase{"UnitNotFound", PromptAnswer::Yes, DriveFault::EchoOnly, DriveInformation::Restore::UnitNotFound,
                    "5", "Unit is not found"},
        RestoreCase{"NoStatusAnswer", PromptAnswer::Yes, DriveFault::Silent, DriveInformation::Restore::NoAnswer, "5",
                    "Communication with drive failed due to "}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(DriveInformationRead, TheRestoreWaitEndsOnTheClockAndABusyLinkDefersFortyTwo)
{
    auto& drive = AddDrive();
    // The write is acknowledged; no status read is answered.
    drive.WithEngine([](sim::DriveEngine& e) {
        e.SetFault(DriveFault::Silent);
        e.SetFaultAfter(1);
    });
    DriveInformation i = info();
    const auto start = clock.Now();
    EXPECT_EQ(i.restoreFactory(), DriveInformation::Restore::NoAnswer);
    // Time on the fixture clock between the call and its return.
    const double waited = std::chrono::duration<double>(clock.Now() - start).count();
    EXPECT_GE(waited, 5.5);
    // The wait lasts about six seconds; the upper bound allows one more reply timeout.
    EXPECT_LE(waited, 6.5 + kReplyTimeoutSeconds);  // the last read may start just before the deadline
    const std::size_t reads = ReadObjects().size();
    // That span holds three or four status reads.
    EXPECT_GE(reads, 3u);
    EXPECT_LE(reads, 4u);

    // A held link defers the restore before anything is asked: code 42, no new box and no request.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    drive.ClearRequests();
    // Box count before the call, so the check shows the question was not asked again.
    const std::size_t asked = prompts.shown.size();
    EXPECT_EQ(i.restoreFactory(), DriveInformation::Restore::Deferred);
    EXPECT_EQ(deferred, std::vector<int>{42});
    EXPECT_EQ(prompts.shown.size(), asked);
    EXPECT_TRUE(drive.Requests().empty());
}

TEST_F(DriveInformationRead, WindowShowsTheReadAndWithdrawsItsCodesAtClose)
{
    auto& drive = AddDrive();
    drive.SetValue(114, 0x0207);
    drive.SetObjectBytes(109, Words({0x0A03, 0x0B01}));
    state.project.ControllerType = "Travix";
    std::vector<int> withdrawn;
    {
        DriveInformationWindow w(
            *port, [](int) {}, [&](std::vector<int> c) { withdrawn = c; });
        w.show();
        EXPECT_EQ(w.windowTitle(), "Drive Information");
        // A Refresh click reads the drive and fills the four labels.
        EXPECT_TRUE(w.cmdRefresh_Click());
        EXPECT_EQ(w.findChild<QLabel*>("lblType")->text(), "Travix");
        EXPECT_EQ(w.findChild<QLabel*>("lblFirmwareInfo1")->text(), "v02.07");
        EXPECT_EQ(w.findChild<QLabel*>("lblHwInfo1")->text(), "B1");
        EXPECT_EQ(w.findChild<QLabel*>("lblAmpInfo1")->text(), "A3");
    }
    // Destroying the window withdraws both codes an information window can defer: 7 from refresh
    // and 42 from restore.
    EXPECT_EQ(withdrawn, (std::vector<int>{7, 42}));
}

// The drive commands and the operator windows' reads, byte for byte against the simulated drive.
#include "DriveCommands.h"
#include "DriveFixture.h"
#include "KeypadSim.h"

#include <thread>

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Adds to the drive fixture only a wait for the port to finish writing what a send left queued.
class DriveCommands : public DriveFixture {
protected:
    // The window events that hand a sent packet to the device, as the program's event loop runs
    // them after a send that waits for nothing.
    void drainOutput()
    {
        // Waits up to one second of the test clock until nothing is left to write, and wakes on
        // the port's written signals.
        WaitUntil(
            clock, DeadlineAfter(clock, std::chrono::seconds(1)), [&] { return port->BytesToWrite() == 0; },
            port->WrittenSignals());
    }
};

}  // namespace

TEST_F(DriveCommands, MotionCommandsOnTheWire)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    auto& drive = AddDrive();
    EXPECT_EQ(RunStoredMove(*port, 3), comm::Ok);
    // The four request bytes plus the two checksum bytes that Packet appends make the six bytes
    // compared.
    EXPECT_EQ(WireBytes(6), Packet({1, 75, 3, 0}));
    drive.ClearReceived();
    EXPECT_EQ(StopMotor(*port), comm::Ok);
    EXPECT_EQ(WireBytes(8), Packet({1, 31, 0, 0, 0, 0}));
    drive.ClearReceived();
    EXPECT_EQ(SetDrivePosition(*port, -2), comm::Ok);
    // -2 as a 32-bit little-endian value is FE FF FF FF, and the drive stores it back as -2.
    EXPECT_EQ(WireBytes(8), Packet({1, 113, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(drive.Value(113), -2);
    // The command leaves the scratch record's Next link at 0.
    EXPECT_EQ(table()[kScratchRecord].Next, 0);

    drive.SetFault(DriveFault::Status4, 1);
    // With the drive's Status4 fault set, the same command reports TargetBadChecksum instead of
    // Ok.
    EXPECT_EQ(RunStoredMove(*port, 1), comm::TargetBadChecksum);
}

TEST_F(DriveCommands, ResetDrive)
{
    auto& drive = AddDrive();
    std::vector<int> deferred;
    // The callback only records the codes it gets, so the test can tell a stored request from a
    // sent one.
    const DeferRequest defer = [&](int code) { deferred.push_back(code); };
    ResetDrive(*port, defer);
    EXPECT_EQ(WireBytes(6), Packet({1, 120, 76, 0}));
    EXPECT_TRUE(deferred.empty());
    // The reset leaves the link no longer busy.
    EXPECT_FALSE(state.comm.CommBusy);
    // The engine's count for special function 76 shows that the drive acted on the packet, not
    // just received it.
    drive.WithEngine([](sim::DriveEngine& e) { EXPECT_EQ(e.SpecialFunctionCount(76), 1); });

    // A busy link: only the request is stored, nothing goes out.
    drive.ClearReceived();
    // The hold is optional so that it can be released partway through with reset().
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    ResetDrive(*port, defer);
    EXPECT_EQ(deferred, std::vector<int>{drive_action::ResetDrive});
    EXPECT_TRUE(drive.Received().isEmpty());

    // A drive that does not acknowledge: nothing is told.
    linkHeld.reset();
    state.comm.ShowCommErrors = false;
    drive.SetFault(DriveFault::Silent);
    // With ShowCommErrors off, a silent drive leads to no prompt at all.
    ResetDrive(*port, defer);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveCommands, SendEntryNoReplyDoesNotWait)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    auto& drive = AddDrive();
    // The jog window's velocity command: object 31 as two words.
    SetScratchRecord(table(), 31, 4, 2);
    LinkScratchWords(words(), 2);
    words()[0].Value = 2;
    // Each word goes out as two little-endian bytes: 2 becomes 02 00 and 0x8000 becomes 00 80.
    words()[1].Value = 0x8000;
    const auto before = clock.Now();
    SendEntryNoReply(*port, kScratchRecord);
    // SendEntryNoReply returns without moving the test clock, which shows that no acknowledge was
    // waited for.
    EXPECT_EQ(clock.Now(), before);  // no wait for the acknowledge
    // The send only queues the bytes, so without this drain WireBytes could find the wire still
    // empty.
    drainOutput();
    EXPECT_EQ(WireBytes(8), Packet({1, 31, 2, 0, 0, 0x80}));
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{2, 0x8000}));
    // A single value of its size.
    drive.ClearReceived();
    // One value of 5 in four bytes goes out as 05 00 00 00.
    SetScratchRecord(table(), 113, 4, 1, 5);
    SendEntryNoReply(*port, kScratchRecord);
    drainOutput();
    EXPECT_EQ(WireBytes(8), Packet({1, 113, 5, 0, 0, 0}));
}

TEST_F(DriveCommands, ConnectedTarget)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    auto& drive = AddDrive();
    EXPECT_EQ(CheckConnectedTarget(*port, target::Drive), 0);
    EXPECT_TRUE(prompts.shown.empty());
    // The status written to object 116 decides what the check sees. A status of 0x0080 is taken as
    // a keypad and 0x0000 as a drive. An expected target of 2 fails quietly with result 1.
    const struct {
        int status;
        std::int16_t expected;
        std::int16_t result;
        const char* title;
        const char* text;
    } cases[] = {
        {0x0080, target::Drive, 1, "Wrong Target", "Kinvora is currently connected to a Keypad"},
        {0x0000, target::Keypad, 1, "Wrong Target", "Kinvora is currently connected to a drive"},
        {0x0080, target::Keypad, 0, nullptr, nullptr},
        {0x0000, 2, 1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        prompts.shown.clear();
        drive.SetValue(116, c.status);
        EXPECT_EQ(CheckConnectedTarget(*port, c.expected), c.result) << c.status << " " << c.expected;
        // An ASSERT rather than an EXPECT, so that shown[0] is only read when a prompt exists.
        ASSERT_EQ(prompts.shown.size(), c.title ? 1u : 0u);
        if (c.title) {
            EXPECT_EQ(prompts.shown[0].title, c.title);
            EXPECT_EQ(prompts.shown[0].text, c.text);
            EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
        }
    }
    prompts.shown.clear();
    drive.SetFault(DriveFault::Silent);
    EXPECT_EQ(CheckConnectedTarget(*port, target::Drive), 1);
    ASSERT_EQ(prompts.shown.size(), 1u);  // the link itself stays quiet
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[0].text, "Kinvora failed to communicate with the target  due to No Response.");
    // After the failed exchange, ShowCommErrors is on and AcceptShortReply is off.
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_FALSE(state.comm.AcceptShortReply);
}

TEST_F(DriveCommands, AKeypadsShortStatusAnswerIsTakenAtOnce)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    AddKeypad();
    // A keypad passes the keypad check and fails the drive check with the Wrong Target text.
    EXPECT_EQ(CheckConnectedTarget(*port, target::Keypad), 0);
    EXPECT_EQ(CheckConnectedTarget(*port, target::Drive), 1);
    EXPECT_EQ(prompts.shown.back().text, "Kinvora is currently connected to a Keypad");
}

TEST_F(DriveCommands, ResolutionScanTimeAndStoredMoves)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    auto& drive = AddDrive();
    drive.SetValue(15, 50);
    drive.SetObjectBytes(2, Bytes({4, 0, 64, 0, 0, 0}));
    EXPECT_EQ(ReadDriveResolution(*port), 200);
    drive.SetValue(39, 40);
    EXPECT_EQ(ReadMoveScanTime(*port), 40);

    // Profile words 40, 62881, 1, 16384, 40, 62881 at 25000 steps: 10 rev/s², 1 rev/s.
    drive.SetObjectBytes(63, Bytes({40, 0, 0xA1, 0xF5, 1, 0, 0, 0x40, 40, 0, 0xA1, 0xF5}));
    // FE FF gives move type -2 and E8 03 00 00 gives distance 1000. Status returns the 25000 steps
    // that were passed in.
    drive.SetObjectBytes(70, Bytes({0xFE, 0xFF, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}));
    StoredMoveInfo move = FetchStoredMove(*port, 2, 25000);
    EXPECT_NEAR(move.Accel, 10, 1e-4);
    EXPECT_NEAR(move.Velocity, 1, 1e-4);
    EXPECT_NEAR(move.Decel, 10, 1e-4);
    EXPECT_EQ(move.MoveType, -2);
    EXPECT_EQ(move.Distance, 1000);
    EXPECT_EQ(move.Status, 25000);
    // FF FF FF FF in the distance bytes reads back as -1.
    drive.SetObjectBytes(70, Bytes({0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FetchStoredMove(*port, 2, 25000).Distance, -1);

    state.comm.ShowCommErrors = false;
    drive.SetFault(DriveFault::Silent);
    // A silent drive makes each read return NoResponse, and the fetched move keeps Accel at 0.
    EXPECT_EQ(ReadMoveScanTime(*port), comm::NoResponse);
    EXPECT_EQ(ReadDriveResolution(*port), comm::NoResponse);
    move = FetchStoredMove(*port, 2, 25000);
    EXPECT_EQ(move.Status, comm::NoResponse);
    EXPECT_EQ(move.Accel, 0);
}

TEST_F(DriveCommands, MoveUnitAndRatio)
{
    const LinkHold hold(state.comm);  // the test's own exchanges
    auto& drive = AddDrive();
    // 02 00 gives unit 2; 70 11 01 00 is 0x11170, which is 70000 revolutions; 05 00 00 00 gives
    // distance 5.
    drive.SetObjectBytes(1, Bytes({2, 0, 0x70, 0x11, 1, 0, 5, 0, 0, 0}));
    std::int16_t unit = 0;
    double revs = 0, distance = 0;
    EXPECT_EQ(ReadDriveMoveUnitAndRatio(*port, unit, revs, distance), 0);
    // A read asks for object 1 with bit 128 set, which is 129 on the wire.
    EXPECT_EQ(WireBytes(4), Packet({1, 1 | 128}));
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(revs, 70000);
    EXPECT_EQ(distance, 5);

    state.comm.ShowCommErrors = false;
    // One silent reply followed by Retry: the second try reads the new bytes, so unit becomes 3.
    drive.SetFault(DriveFault::Silent, 1);
    prompts.plan(PromptAnswer::Retry);
    drive.SetObjectBytes(1, Bytes({3, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(ReadDriveMoveUnitAndRatio(*port, unit, revs, distance), 0);
    EXPECT_EQ(unit, 3);
    drive.SetFault(DriveFault::Silent);
    prompts.plan(PromptAnswer::Ignore);
    // With the drive silent, Ignore still returns 0 and unit stays 3.
    EXPECT_EQ(ReadDriveMoveUnitAndRatio(*port, unit, revs, distance), 0);
    EXPECT_EQ(unit, 3);
    prompts.plan(PromptAnswer::Abort);
    // Abort is the only answer that makes the read return -1.
    EXPECT_EQ(ReadDriveMoveUnitAndRatio(*port, unit, revs, distance), -1);
}

TEST_F(DriveCommands, SuspendingTheStatusWindowsPolling)
{
    // With no status window registered, there is nothing to suspend and the result is 0.
    EXPECT_EQ(SuspendStatusPolling(state), 0);
    struct StatusWindow : RegisteredWindow, StatusPolling {
        bool polling = true;
        bool buttonEnabled = true;
        int clicks = 0;
        WindowKind windowKind() const override { return WindowKind::DriveStatus; }
        bool isPolling() const override { return polling; }
        void pollClicked() override
        {
            ++clicks;
            polling = !polling;
        }
        void setPollButtonEnabled(bool enabled) override { buttonEnabled = enabled; }
    } window;
    WindowRegistration registration(state.windows.registry, window);
    // A polling window gets one click, which stops it, and its poll button disabled, and the call
    // returns -1.
    EXPECT_EQ(SuspendStatusPolling(state), -1);
    EXPECT_FALSE(window.polling);
    EXPECT_FALSE(window.buttonEnabled);
    // Not polling: no click, which would start it.
    EXPECT_EQ(SuspendStatusPolling(state), -1);
    // The count stays at 1 from the first call.
    EXPECT_EQ(window.clicks, 1);
}

// The Quellix page against the simulated drive: entry, the component reads and writes byte for
// byte, Restore, the test run and the stop, with a Keypad, a silent unit, an echoing line and a
// busy link.
#include "DriveParamTable.h"
#include "DriveTestSupport.h"
#include "QuellixExchange.h"

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Runs the Quellix page's functions against a simulated drive on the fixture's port. Each test
// adds its own unit, and the fixture's prompts record what the user is shown and answer what a
// test plans.
class QuellixExchange : public DriveLinkFixture {
protected:
    void SetUp() override
    {
        DriveLinkFixture::SetUp();
        FillDriveParamTable(state.drive);
        SetScratchRecord(table(), kIdleScratchObject, 0, 1);
        // Postponed requests are not run here. The callback only records each action code, so a
        // test can check what the page left for later.
        defer = [this](int code) { deferred.push_back(code); };
    }

    sim::DriveSim& TunedDrive()
    {
        auto& drive = AddDrive(1);
        drive.SetValue(28, 0xFFFF);                    // H1 -1
        drive.SetValue(29, 5);                         // H2 5
        // Object 40 holds the whole M pair in one value. 40000 sits in the low 16 bits and 0xFF01
        // in the high ones; read as a signed word, 0xFF01 is 65281 - 65536 = -255.
        drive.SetValue(40, (0xFF01LL << 16) | 40000);  // M1 40000, M2 -255
        // Object 35 packs L1 2457 in the low word and L2 75 in the high one. Object 28's 0xFFFF is
        // H1 read as a signed word, -1.
        drive.SetValue(35, (75LL << 16) | 2457);       // L1 2457, L2 75
        return drive;
    }

    std::vector<int> deferred;
    DeferRequest defer;
    QuellixLink link;
};

TEST_F(QuellixExchange, EntryReadsTheSixComponents)
{
    TunedDrive();
    EXPECT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Entered);
    EXPECT_TRUE(link.tuningLive);
    const QuellixValues expected{-1, 5, 40000, -255, 2457, 75};
    EXPECT_EQ(QuellixValuesOf(state.drive.setup), expected);
    // The snapshot taken at entry is what Restore later writes back.
    EXPECT_EQ(link.restore, expected);
    // The entry releases the link once its reads are done.
    EXPECT_FALSE(state.comm.CommBusy);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Ensure that the motor is disconnected from any load or mechanical system prior "
              "to tuning. Click OK to continue.");
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::OkCancel);
}

TEST_F(QuellixExchange, EntryThatCannotGoOn)
{
    // Cancelled: nothing on the wire.
    auto& drive = TunedDrive();
    drive.ClearReceived();
    prompts.plan(PromptAnswer::Cancel);
    EXPECT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Cancelled);
    // The link busy: code 15, nothing on the wire, the busy flag left as it was.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    // With the link held by the LinkHold, the entry asks nothing of the drive and hands the tuning
    // tab's code to the defer callback instead.
    EXPECT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Deferred);
    EXPECT_TRUE(state.comm.CommBusy);
    EXPECT_EQ(deferred, std::vector<int>{quellix_action::TuningTab});
    EXPECT_TRUE(drive.Received().isEmpty());
    // Releasing the hold clears the busy flag, so the later entries reach the drive again.
    linkHeld.reset();

    // A silent unit: no message beyond the question.
    prompts.shown.clear();
    drive.SetFault(DriveFault::Silent);
    EXPECT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Failed);
    EXPECT_FALSE(link.tuningLive);
    // Only the safety question is shown; a silent unit adds no message of its own.
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(state.comm.CommBusy);

    // An echoing line: the unit is not found.
    prompts.shown.clear();
    drive.SetFault(DriveFault::EchoOnly);
    EXPECT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Failed);
    // The safety question plus the not-found message.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Kinvora cannot find the unit. Please check the unit number.");
}

TEST_F(QuellixExchange, AKeypadIsNotTuned)
{
    AddKeypad(1);
    EXPECT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Keypad);
    EXPECT_FALSE(link.tuningLive);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Kinvora is currently connected to a Keypad");
    // Nothing is written while no drive answered the entry.
    unit->ClearReceived();
    // tuningLive stayed false after the Keypad entry, so the component write sends nothing.
    SendQuellixComponent(*port, link, QuellixComponent::H1);
    EXPECT_TRUE(unit->Received().isEmpty());
}

TEST_F(QuellixExchange, ComponentWritesOnTheWire)
{
    auto& drive = TunedDrive();
    ASSERT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Entered);
    SetQuellixValue(state.drive.setup, QuellixComponent::M1, 100);
    SetQuellixValue(state.drive.setup, QuellixComponent::M2, -1);
    drive.ClearReceived();
    // M2 shares object 40 with M1, so sending it writes the whole pair. 0x28 is object 40, and 64
    // 00 FF FF is PackQuellixPair(100, -1) low byte first, which leaves the drive holding
    // 0xFFFF0064, that is -65436.
    SendQuellixComponent(*port, link, QuellixComponent::M2);
    EXPECT_EQ(WireBytes(8), Bytes({0x01, 0x28, 0x64, 0x00, 0xFF, 0xFF, 0x8B, 0x02}));
    EXPECT_EQ(drive.Value(40), -65436);

    SetQuellixValue(state.drive.setup, QuellixComponent::H1, -2457);
    SendQuellixComponent(*port, link, QuellixComponent::H1);
    // A negative H value goes out as its 16-bit word: 65536 - 2457 = 63079.
    EXPECT_EQ(drive.Value(28), 0x10000 - 2457);

    // A busy link drops the write.
    drive.ClearReceived();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    SendQuellixComponent(*port, link, QuellixComponent::L1);
    EXPECT_TRUE(drive.Received().isEmpty());
    // The dropped write shows no message; only the entry's question is recorded.
    EXPECT_TRUE(prompts.shown.size() == 1u);
}

TEST_F(QuellixExchange, RestoreWritesTheValuesReadAtEntry)
{
    auto& drive = TunedDrive();
    ASSERT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Entered);
    SetQuellixValue(state.drive.setup, QuellixComponent::M1, 7);
    SendQuellixComponent(*port, link, QuellixComponent::M1);
    EXPECT_EQ(drive.Value(40) & 0xFFFF, 7);

    std::optional<LinkHold> linkHeld(std::in_place, state.comm);  // another exchange under way: nothing happens
    // Pair 1 is the M pair. With the link held, Restore reports false and leaves the setup's M1 at
    // the 7 just sent.
    EXPECT_FALSE(RestoreQuellixPair(*port, link, 1));
    EXPECT_EQ(state.drive.setup.Component2M1, 7);
    linkHeld.reset();

    EXPECT_TRUE(RestoreQuellixPair(*port, link, 1));
    EXPECT_EQ(state.drive.setup.Component2M1, 40000);
    // Both halves of the pair go back in one value, 40000 low and -255 high.
    EXPECT_EQ(drive.Value(40), PackQuellixPair(40000, -255));
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(QuellixExchange, TestRunAndStop)
{
    auto& drive = TunedDrive();
    EXPECT_TRUE(SendTestRunVelocity(*port, TestRunVelocity(10000, 1.5)));
    // Object 31 gets the velocity as two words, whole part then fraction: 0.75 gives 0 and 49151.
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 49151}));
    EXPECT_TRUE(SendTestRunVelocity(*port, TestRunVelocity(25000, 2.0)));
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{2, 32768}));

    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    EXPECT_FALSE(SendTestRunVelocity(*port, 1.0));
    // The stop can't go out while the link is held, so it is deferred and the drive keeps its 2.5
    // velocity words.
    TurnOffQuellixMotor(*port, defer);
    EXPECT_EQ(deferred, std::vector<int>{quellix_action::TurnOffMotor});
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{2, 32768}));
    linkHeld.reset();

    // Leaving the page writes zero velocity, even though the stop above was only deferred.
    LeaveQuellixPage(*port, defer);
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(QuellixExchange, AFailedReadKeepsThePreviousValue)
{
    auto& drive = TunedDrive();
    ASSERT_EQ(EnterQuellixPage(*port, link, defer), QuellixEntry::Entered);
    // The unit falls silent: every read fails and each component keeps what the entry read.
    drive.SetFault(DriveFault::Silent);
    {
        // Marks the link busy around this direct read, released when the block ends.
        const LinkHold hold(state.comm);  // the test's own reads
        ReadQuellixComponents(*port, link);
    }
    EXPECT_EQ(state.drive.setup.Component1A, -1);
    EXPECT_EQ(state.drive.setup.Component1B, 5);
    EXPECT_EQ(state.drive.setup.Component3L1, 2457);
    // A failed read clears the update flag and shows a message beginning "Failed to Read from
    // Drive due to ". The loop looks for it among everything shown.
    EXPECT_FALSE(state.drive.UpdateStepOk);
    bool told = false;
    for (const auto& p : prompts.shown)
        told = told || p.text.startsWith(QLatin1String("Failed to Read from Drive due to "));
    EXPECT_TRUE(told);
}

}  // namespace

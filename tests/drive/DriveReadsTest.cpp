// The single-object reads of a drive's state and identity, against the simulated drive.
#include "DriveFixture.h"
#include "HoldingTheLink.h"
#include "DriveReads.h"

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Adds nothing to HoldingTheLink over DriveFixture.
class DriveReads : public HoldingTheLink<DriveFixture> {};

// The text of the "Communication Error" prompt that every failed identity read shows.
const QString kNoResponse = "Communication Failed due to No Response.";

}  // namespace

TEST_F(DriveReads, StatusWordAsASigned16BitNumber)
{
    auto& drive = AddDrive();
    // The word is read as a signed 16-bit value: 0xFFFF gives -1 and 0x8000 gives -32768, while
    // words below 0x8000 come out unchanged.
    const std::pair<int, int> cases[] = {{0xFFFF, -1}, {0x8000, -32768}, {0x1234, 4660}, {0x0080, 0x80}};
    for (auto [word, status] : cases) {
        drive.SetValue(116, word);
        EXPECT_EQ(ReadDriveStatusQuiet(*port), comm::Ok);
        EXPECT_EQ(state.drive.DriveStatus, status);
        EXPECT_EQ(table()[kScratchRecord].Value, word);  // the scratch record keeps it unsigned
    }
    // The quiet read leaves ShowCommErrors on after it.
    EXPECT_TRUE(state.comm.ShowCommErrors);

    // A failed read after a position read: DriveStatus takes what the scratch record held.
    drive.SetValue(113, 1000);
    QString position;
    ASSERT_EQ(ReadDrivePosition(*port, position), comm::Ok);
    drive.SetFault(DriveFault::Silent);
    EXPECT_EQ(ReadDriveStatusQuiet(*port), comm::NoResponse);
    EXPECT_EQ(state.drive.DriveStatus, 1000);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveReads, PositionAndVelocityCounters)
{
    auto& drive = AddDrive();
    // The position is kept signed as -123456, and the velocity counter 65535 is printed as it
    // stands.
    drive.SetValue(113, -123456);
    drive.SetValue(104, 65535);
    QString position = "x", velocity = "y";
    EXPECT_EQ(ReadDrivePosition(*port, position), comm::Ok);
    EXPECT_EQ(WireBytes(4), Packet({1, 113 | 128}));
    EXPECT_EQ(position, "-123456");
    EXPECT_EQ(ReadDriveVelocity(*port, velocity), comm::Ok);
    EXPECT_EQ(velocity, "65535");

    // A failure shows nothing and leaves the texts.
    drive.SetFault(DriveFault::Silent);
    EXPECT_EQ(ReadDrivePosition(*port, position), comm::NoResponse);
    EXPECT_EQ(ReadDriveVelocity(*port, velocity), comm::NoResponse);
    EXPECT_EQ(position, "-123456");
    EXPECT_EQ(velocity, "65535");
}

TEST_F(DriveReads, IdentityAndHistoryTexts)
{
    auto& drive = AddDrive();
    drive.SetValue(105, 0x21);
    drive.SetValue(106, 120);
    drive.SetValue(107, 17);
    // The firmware revision request goes to object 114, as the wire shows.
    EXPECT_EQ(ReadFirmwareRevision(*port), "v02.07");
    EXPECT_EQ(WireBytes(4), Packet({1, 114 | 128}));
    EXPECT_EQ(ReadBoardRevisions(*port), "B1&A3");
    // 0x21 gives two named faults, and six filler lines make up eight in all. A value of 0 gives
    // the no-fault sentence.
    EXPECT_EQ(ReadFaultHistory(*port),
              "     Stall Detection Fault\r\n     Undervoltage Fault\r\n" + QString("     *****\r\n").repeated(6));
    // The count divided by 12, with two decimals: 120 gives 10.00, and the unsigned 0xFFFFFFFF
    // gives 357913941.25.
    EXPECT_EQ(ReadOperatingHours(*port), "10.00");
    EXPECT_EQ(ReadPowerCycleCount(*port), "17");
    drive.SetValue(105, 0);
    drive.SetValue(106, -1);  // the top bit set: a large unsigned count
    EXPECT_EQ(ReadFaultHistory(*port), "No fault has been recorded");
    EXPECT_EQ(ReadOperatingHours(*port), "357913941.25");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveReads, AFailedTextReadIsToldOnce)
{
    auto& drive = AddDrive();
    drive.SetFault(DriveFault::Silent);
    // Unlike the quiet reads, each of these shows one Critical prompt on failure and returns an
    // empty text.
    QString (*reads[])(PacketPort&) = {ReadFirmwareRevision, ReadBoardRevisions, ReadFaultHistory, ReadOperatingHours,
                                       ReadPowerCycleCount};
    for (auto read : reads) {
        prompts.shown.clear();
        EXPECT_TRUE(read(*port).isEmpty());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].title, "Communication Error");
        EXPECT_EQ(prompts.shown[0].text, kNoResponse);
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    }
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

TEST_F(DriveReads, ObjectWords)
{
    auto& drive = AddDrive();
    drive.SetValue(40, 0xFFFD03E8);  // M2 -3, M1 1000
    state.drive.UpdateStepOk = true;
    // A 4-byte object splits into 16-bit words, low word first and each kept unsigned: 1000 and
    // then 0xFFFD.
    ReadDriveObjectWords(*port, 40, 4);
    EXPECT_EQ(WireBytes(4), Packet({1, 40 | 128}));
    ASSERT_GE(words().size(), 2u);
    EXPECT_EQ(words()[0].Value, 1000);
    EXPECT_EQ(words()[1].Value, 0xFFFD);
    drive.SetValue(28, 0xFFFB);
    ReadDriveObjectWords(*port, 28, 2);
    // A 2-byte object lands in the scratch record.
    EXPECT_EQ(table()[kScratchRecord].Value, 0xFFFB);
    EXPECT_TRUE(state.drive.UpdateStepOk);

    drive.SetFault(DriveFault::Silent);
    ReadDriveObjectWords(*port, 28, 2);
    // A failed read clears UpdateStepOk and shows the prompt, even though the earlier reads had
    // left it true.
    EXPECT_FALSE(state.drive.UpdateStepOk);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "Communication Error");
    EXPECT_EQ(prompts.shown.back().text, "Failed to Read from Drive due to No Response.");
}

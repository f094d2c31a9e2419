// The download image on the wire: the send chain walked from the transfer's private copy, so that a
// save or a printout during the transfer cannot change the bytes.
#include "DriveFixture.h"
#include "HoldingTheLink.h"
#include "DriveProtocol.h"

using namespace kel;
using namespace kel::test;

namespace {

class ImageTransfer : public HoldingTheLink<DriveFixture> {
protected:
    // Builds the image of the project and walks its chain to the drive; `between` runs after each
    // object, as window events do while an acknowledge is awaited.
    QByteArray sendImage(const std::function<void()>& between = {})
    {
        DriveImage image;
        EXPECT_EQ(BuildDriveImageWithProgress(state.drive, prompts, nullptr, &image), 0);
        unit->ClearReceived();
        int objects = 0;
        for (std::int16_t index = image.Start; index > 0; ++objects) {
            EXPECT_EQ(WriteDriveParamFrom(*port, image.Table, image.Words, index), comm::Ok);
            if (between)
                between();
        }
        EXPECT_EQ(objects, 25);
        WaitUntilUnitQuiet();
        return unit->Received();
    }
};

}  // namespace

TEST_F(ImageTransfer, TheChainOnTheWire)
{
    auto& drive = AddDrive();
    state.drive.setup.StepDirection = 1;
    FillDriveParamTable(state.drive);
    const QByteArray wire = sendImage();
    // Object 2 first: 500 steps per tooth, 1 and 786 for 25000 steps at 50 teeth.
    EXPECT_EQ(wire.left(10), Packet({1, 2, 0xF4, 0x01, 0x01, 0x00, 0x12, 0x03}));
    // Then the direction as bit 15.
    EXPECT_EQ(wire.mid(10, 6), Packet({1, 3, 0x00, 0x80}));
    EXPECT_EQ(drive.Value(3), 32768);
    EXPECT_EQ(drive.Words(2), (std::vector<std::uint32_t>{500, 1, 786}));
    EXPECT_EQ(drive.Words(5), (std::vector<std::uint32_t>{2621, 0, 41938}));
    EXPECT_EQ(drive.Value(121), 12);
    // Record 8 is object 9 and record 9 object 8; the components are not in the chain.
    std::vector<int> objects;
    for (const sim::SimRequest& r : drive.Requests())
        objects.push_back(r.Object);
    EXPECT_EQ(objects, (std::vector<int>{2,  3,  5, 6,  7,  9,  8,  10, 12,  15,  18,  19, 21,
                                         20, 26, 1, 16, 30, 32, 33, 34, 121, 122, 123, 124}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ImageTransfer, ASaveDuringTheTransferChangesNoByte)
{
    AddDrive();
    state.drive.setup.StepDirection = 1;
    FillDriveParamTable(state.drive);
    const QByteArray undisturbed = sendImage();
    FillDriveParamTable(state.drive);
    const QByteArray disturbed = sendImage([this] {
        // What Save and Print do: the listing rebuilt, its links and values put back.
        FillDriveParamTable(state.drive);
    });
    EXPECT_EQ(disturbed, undisturbed);
}

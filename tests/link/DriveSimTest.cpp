// The simulated drive's packet engine on its own: framing, addressing, the unit-number change.
#include "DriveEngine.h"
#include "DrivePacket.h"
#include "DriveTestSupport.h"

using namespace kel;
using namespace kel::test;
using sim::DriveEngine;

TEST(DriveEngine, FramesRequestsThatComeInPiecesOrTogether)
{
    DriveEngine drive(1);
    const QByteArray write = Summed(Bytes({1, 13, 5, 0}));
    const auto t0 = DriveEngine::Clock::now();
    EXPECT_TRUE(drive.Feed(write.left(3), t0).Replies.empty());
    EXPECT_EQ(Joined(drive.Feed(write.mid(3), t0)), Summed(Bytes({1, 0, 0, 0})));
    EXPECT_EQ(drive.Value(13), 5);
    // Two requests in one chunk: both answered, in order.
    const QByteArray two = Summed(Bytes({1, 13, 6, 0})) + Summed(Bytes({1, 13 | 128}));
    EXPECT_EQ(Joined(drive.Feed(two, t0)), Summed(Bytes({1, 0, 0, 0})) + Summed(Bytes({1, 13, 6, 0})));
    // A piece left over for longer than the frame gap is dropped.
    drive.Feed(Bytes({1, 13}), t0);
    EXPECT_EQ(Joined(drive.Feed(Summed(Bytes({1, 13 | 128})), t0 + std::chrono::milliseconds(200))),
              Summed(Bytes({1, 13, 6, 0})));
    // So is one left over while a test's fake time jumped past the gap.
    drive.Feed(Bytes({1, 13}), t0);
    drive.LineQuiet(std::chrono::seconds(2));
    EXPECT_EQ(Joined(drive.Feed(Summed(Bytes({1, 13 | 128})), t0)), Summed(Bytes({1, 13, 6, 0})));
}

TEST(DriveEngine, AddressingChecksumAndUnitChange)
{
    DriveEngine drive(3);
    const auto t0 = DriveEngine::Clock::now();
    // Another unit's request is read and ignored; unit 0 reaches every unit.
    EXPECT_TRUE(drive.Feed(Summed(Bytes({4, 116 | 128})), t0).Replies.empty());
    EXPECT_EQ(Joined(drive.Feed(Summed(Bytes({0, 118 | 128})), t0)), Summed(Bytes({3, 118, 3, 0})));
    // A wrong checksum is refused with status 4 and not stored.
    EXPECT_EQ(Joined(drive.Feed(Bytes({3, 13, 9, 0, 0, 0}), t0)), Summed(Bytes({3, 0, 4, 0})));
    EXPECT_EQ(drive.Value(13), 0);
    // Object 118: the acknowledge comes from the new number.
    EXPECT_EQ(Joined(drive.Feed(Summed(Bytes({3, 118, 12, 0})), t0)), Summed(Bytes({12, 0, 0, 0})));
    EXPECT_EQ(drive.Unit(), 12);
    ASSERT_EQ(drive.Requests().size(), 4u);
    EXPECT_TRUE(drive.Requests()[0].Read);
    EXPECT_EQ(drive.Requests()[0].Object, 116);
    EXPECT_EQ(drive.Requests()[3].Value, Bytes({12, 0}));
}

TEST(DriveEngine, MultiByteObjectNumbers)
{
    DriveEngine drive(1);
    drive.SetObjectSize(300, 2);
    const auto t0 = DriveEngine::Clock::now();
    EXPECT_EQ(Joined(drive.Feed(Summed(Bytes({1, 255, 45, 7, 0})), t0)), Summed(Bytes({1, 0, 0, 0})));
    EXPECT_EQ(Joined(drive.Feed(Summed(Bytes({1, 255, 45 | 128})), t0)), Summed(Bytes({1, 255, 45, 7, 0})));
}

TEST_F(DriveLinkFixture, KeypadProjectLocations)
{
    auto& keypad = AddKeypad(1);
    keypad.SetProjectNames({QStringLiteral("ABC"), QStringLiteral("DEF")});
    // The names come back as text: CR between them, LF at the end.
    const QByteArray request =
        BuildDrivePacket(std::vector<std::int32_t>{0}, std::vector<std::int16_t>{0}, 41 | kReadFlag, 1, 1);
    EXPECT_EQ(request, Bytes({1, 169, 170, 0}));
    const LinkHold hold(state.comm);  // the test's own exchange
    SendPacket(*port, request);
    QByteArray names;
    WaitUntil(clock, MakeDeadline(clock, 2),
              [&] {
                  names += link->TakeReceivedBytes();
                  return names.endsWith('\n');
              },
              {link->ReceivedSignal()});
    EXPECT_EQ(names, QByteArray("ABC\rDEF\r\n"));
    // Location 3 for a retrieve.
    EXPECT_EQ(WriteScratch(42, 2, 130), comm::Ok);
    EXPECT_EQ(keypad.SelectedLocation(), 130);
}

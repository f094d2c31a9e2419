// What the simulated drive does with the special-function object, as the drive tests rely on it.
#include "DriveEngine.h"
#include "DrivePacket.h"
#include "DriveTestSupport.h"

using namespace kel;
using namespace kel::test;
using sim::DriveEngine;

namespace {

// Builds a checksummed special-function request: unit, object 120, function code, then 0.
QByteArray Special(int unit, int code)
{
    return WithChecksum(Bytes({unit, 120, code, 0}));
}

}  // namespace

TEST(SimulatedDrive, ProbeFactoryRestoreAndFirmwareMode)
{
    DriveEngine drive(3);
    const auto t0 = DriveEngine::Clock::now();
    drive.SetValue(116, 0x0025);
    drive.SetProbeTime(std::chrono::milliseconds(500));
    // Code 66 starts a 500 ms probe at t0, and the drive answers with a short acknowledgement.
    EXPECT_EQ(Joined(drive.Feed(Special(3, 66), t0)), WithChecksum(Bytes({3, 0, 0, 0})));
    EXPECT_TRUE(drive.Probing(t0));
    // The status carries fault 8 until the probe time has passed.
    EXPECT_EQ(Joined(drive.Feed(WithChecksum(Bytes({3, 116 | 128})), t0)), WithChecksum(Bytes({3, 116, 0x25, 0x80})));
    const auto later = t0 + std::chrono::milliseconds(600);
    // At 600 ms, past the 500 ms probe time, the second status byte is back to 0.
    EXPECT_EQ(Joined(drive.Feed(WithChecksum(Bytes({3, 116 | 128})), later)), WithChecksum(Bytes({3, 116, 0x25, 0})));

    drive.SetProbeTime(std::nullopt);
    drive.Feed(Special(3, 66), later);
    // With no probe time the probe never ends, even an hour later.
    EXPECT_TRUE(drive.Probing(later + std::chrono::hours(1)));

    drive.SetValue(13, 1);
    // Code 74 sets the unit back to 1 and value 13 to 0, so the next request must address unit 1.
    drive.Feed(Special(3, 74), later);
    EXPECT_EQ(drive.Unit(), 1);
    EXPECT_EQ(drive.Value(13), 0);
    EXPECT_EQ(drive.Value(114), 0x0207);  // the firmware stays
    drive.Feed(Special(1, 76), later);
    EXPECT_EQ(drive.SpecialFunctionCount(76), 1);

    // Code 70 puts the drive in firmware mode, where a status read gets no reply.
    EXPECT_FALSE(Joined(drive.Feed(Special(1, 70), later)).isEmpty());
    EXPECT_TRUE(drive.InFirmwareMode());
    EXPECT_TRUE(drive.Feed(WithChecksum(Bytes({1, 116 | 128})), later).Replies.empty());
}

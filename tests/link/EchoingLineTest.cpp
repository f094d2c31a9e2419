// A controller whose line editor echoes every byte as it comes (as an RS-485 line echoes all it
// carries): the echo of a drive's packet is no drive's answer, so what the packet left in the
// controller's line is erased before the next command line; and the erase's own echo, however
// long it takes, is not taken for the next exchange's answer. Read at the simulated controller.
#include "ControllerLinkFixture.h"

#include "CommErrors.h"
#include "CommandLine.h"
#include "ConnectionCheck.h"
#include "DriveObjects.h"
#include "DrivePacket.h"
#include "OwedStops.h"

#include <chrono>

namespace kel::test {
namespace {

using namespace std::chrono_literals;

class EchoingLine : public ControllerLink {
protected:
    void TravixSettings() { UseLine(QStringLiteral("Travix"), kFamilyTravix, QStringLiteral("19200")); }
    void V5150Settings() { UseLine(QStringLiteral("V5150"), kFamilyCommand, QStringLiteral("9600")); }
};

// A jog's stop owed to port 1 goes out to what is there now, a controller that echoes it byte by
// byte. The echo is not the drive's acknowledge: the eight bytes stay in the controller's line,
// and the next command line erases them first, so the controller reads "1SS" whole.
TEST_F(EchoingLine, AfterADriveStopTheNextLineReachesTheControllerWhole)
{
    sim::ControllerSim& unit = AddController(1, 1);
    unit.SetEchoEachByte(true);
    LinkSettings at = state.link;
    at.CommPortNumber = 1;
    at.UnitAddress = QStringLiteral("1");
    at.BaudRate = QStringLiteral("19200");
    state.comm.Motions.owe(MotorStop::Jog, at);
    const QByteArray stop = StopBytesOf({MotorStop::Jog, at, StopProtocol::DrivePacket, true});
    link->SendOwedStops();
    ASSERT_TRUE(PumpUntil([&] { return unit.Received().startsWith(stop); })) << unit.Received().toHex(' ').toStdString();
    EXPECT_FALSE(state.comm.Motions.anyOwed());

    V5150Settings();
    {
        const LinkHold hold(state.comm);
        ASSERT_TRUE(link->OpenCommPort());
        SendCommand(*link, QStringLiteral("1SS"));
    }
    ASSERT_TRUE(PumpUntil([&] { return !unit.Lines().isEmpty(); }));
    EXPECT_EQ(unit.Lines().front(), QStringLiteral("1SS"));
    EXPECT_EQ(unit.Received(), stop + QByteArray(stop.size(), '\b') + "1SS\r")
        << unit.Received().toHex(' ').toStdString();
}

// 32 drive packets nobody answered fill the controller's line with 256 bytes; the controller
// echoes a byte a millisecond, so the erase's echo lasts about as long as the erase at 9600.
// Test Connection after it reads the controller's own answer: the connection is good.
TEST_F(EchoingLine, AfterAFullLineAndASlowEchoTestConnectionSucceeds)
{
    sim::ControllerSim& unit = AddController(1, 1);
    unit.SetEchoEachByte(true, 1ms);
    TravixSettings();
    const std::int32_t values[] = {0, 0};
    const std::int16_t sizes[] = {2, 2};
    const QByteArray packet = BuildDrivePacket(values, sizes, drive_object::VelocityCommand, 1, 2);
    {
        const LinkHold hold(state.comm);
        ASSERT_TRUE(link->OpenCommPort());
        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE(link->WriteBytes(packet));
    }
    ASSERT_TRUE(PumpUntil([&] { return unit.Received().size() >= 32 * packet.size(); }));

    V5150Settings();
    int port = 1;
    QString unitAddress = QStringLiteral("1");
    {
        const LinkHold hold(state.comm);
        TestConnection(*link, port, unitAddress);
    }
    EXPECT_EQ(state.comm.CommCheckResult, comm::Ok) << prompts.texts().join(u'|').toStdString();
    ASSERT_FALSE(unit.Lines().isEmpty());
    EXPECT_EQ(unit.Lines().back(), QStringLiteral("1SS"));
}

}  // namespace
}  // namespace kel::test

// What a port's line still holds to send when the next exchange needs other settings: bytes a
// handshake held are dropped, never sent at the next exchange's speed; a device that goes while
// the line drains is told once. Read at the simulated controller.
#include "ControllerLinkFixture.h"

#include "DrivePacket.h"
#include "DriveObjects.h"

#include <QTest>
#include <QTimer>

#include <chrono>

namespace kel::test {
namespace {

using namespace std::chrono_literals;

class LineQueue : public ControllerLink {
protected:
    // A Calyra's line: 9600 with XON/XOFF.
    void CalyraSettings() { UseLine(QStringLiteral("Calyra23"), kFamilyCommand, QStringLiteral("9600"), 1); }
    // A drive project's line: 19200 without handshake.
    void DriveSettings() { UseLine(QStringLiteral("Travix"), kFamilyTravix, QStringLiteral("19200")); }
    // An exchange of a Calyra project leaves `size` bytes that its unit's XOFF holds (the unit
    // reads no more), and the project becomes a drive's.
    bool LeaveHeldBytes(sim::ControllerSim& unit, int size)
    {
        CalyraSettings();
        if (!OpenPort())
            return false;
        unit.SetFault(sim::ControllerFault::Silent);
        unit.Send(QByteArray(1, '\x13'));
        // The line discipline takes the XOFF itself; give it the time to arrive.
        QTest::qWait(50);
        {
            const LinkHold hold(state.comm);
            if (!link->WriteBytes(QByteArray(size, 'x')))
                return false;
        }
        DriveSettings();
        return true;
    }
};

// An exchange at 9600 with XON/XOFF left 64 KB that the unit's XOFF held; the project is a
// drive's now, and its exchange's packet is the first thing the unit reads at 19200.
TEST_F(LineQueue, BytesAHandshakeHeldNeverLeaveAtTheNextExchangesSettings)
{
    sim::ControllerSim& unit = AddController(1, 1);
    ASSERT_TRUE(LeaveHeldBytes(unit, 65536));
    // What left before the XOFF took hold was sent at the Calyra's settings; the unit may read it
    // late on a busy machine.
    for (qsizetype read = -1; read != unit.Received().size();) {
        read = unit.Received().size();
        QTest::qWait(100);
    }
    unit.ClearReceived();

    const std::int32_t values[] = {0};
    const std::int16_t sizes[] = {2};
    const QByteArray packet = BuildDrivePacket(values, sizes, drive_object::VelocityCommand, 1, 1);
    {
        const LinkHold hold(state.comm);
        ASSERT_TRUE(link->OpenCommPort());
        ASSERT_TRUE(link->WriteBytes(packet));
    }
    ASSERT_TRUE(PumpUntil([&] { return unit.Received().contains(packet); }));
    QTest::qWait(50);
    EXPECT_FALSE(unit.Received().contains('x')) << unit.Received().size() << " bytes held before went out";
    EXPECT_TRUE(unit.Received().startsWith(packet)) << unit.Received().left(40).toHex(' ').toStdString();
}

// The line drops while the link waits for it to send what it holds before new settings: the
// device-gone box, and no second box about a port that will not open.
TEST_F(LineQueue, ADeviceLostWhileTheLineDrainsIsToldOnce)
{
    sim::ControllerSim& unit = AddController(1, 1);
    ASSERT_TRUE(LeaveHeldBytes(unit, 4096));
    // The drain lasts real time, as on the line.
    clock.SetRealSlice(2s);
    QTimer::singleShot(300, [&unit] { unit.DropLine(); });
    prompts.shown.clear();
    {
        const LinkHold hold(state.comm);
        EXPECT_FALSE(link->OpenCommPort());
    }
    QTest::qWait(200);
    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.front().contains(QStringLiteral("has gone away"))) << texts.front().toStdString();
}

}  // namespace
}  // namespace kel::test

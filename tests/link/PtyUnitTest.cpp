// The simulated units' line as the link's tests lean on it: how a unit the machine runs late keeps
// a fake clock's wait open while one that is late on purpose still times out.
#include "DriveSim.h"
#include "DriveTestSupport.h"
#include "PtyUnit.h"
#include "Wait.h"

#include <QSerialPort>

#include <gtest/gtest.h>

#include <thread>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

// A unit that answers every chunk with the chunk itself, after `handling` on its own thread (a
// loaded machine runs it late) or `delay` later on purpose.
class EchoUnit final : public sim::PtyUnit {
public:
    ~EchoUnit() override { Stop(); }

    std::chrono::milliseconds handling{0};
    std::chrono::milliseconds delay{0};

protected:
    void OnReceive(const QByteArray& bytes) override
    {
        std::this_thread::sleep_for(handling);
        Send(bytes, delay);
    }
};

// The program's side of the line, as the link opens it.
bool OpenAt(QSerialPort& port, qint32 baud)
{
    return port.open(QIODevice::ReadWrite) && port.setBaudRate(baud) && port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace

// A fake clock's wait does not take a unit the machine runs late for a silent one: the answer is
// heard however long the unit's thread takes. A unit that answers late on purpose, or reads
// nothing, still times the wait out at once.
TEST(PtyUnit, AUnitTheMachineRunsLateIsHeardAndOneLateOnPurposeIsNot)
{
    const struct Case {
        const char* name;
        std::chrono::milliseconds handling, delay;
        bool reading;
        bool heard;
    } cases[] = {
        {"busy for 200 ms", 200ms, 0ms, true, true},
        {"answers 200 ms late", 0ms, 200ms, true, false},
        {"reads nothing", 0ms, 0ms, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EchoUnit unit;
        unit.handling = c.handling;
        unit.delay = c.delay;
        unit.SetReading(c.reading);
        unit.Start();
        FakeClock clock;
        QSerialPort port(unit.SlavePath());
        ASSERT_TRUE(OpenAt(port, 9600));
        const auto realStart = std::chrono::steady_clock::now();
        port.write("ping");
        const bool heard = WaitUntil(
            clock, DeadlineAfter(clock, 2s), [&] { return port.bytesAvailable() >= 4; },
            {WakeSignal(&port, &QSerialPort::readyRead)});
        EXPECT_EQ(heard, c.heard);
        if (!c.heard)
            EXPECT_LT(std::chrono::steady_clock::now() - realStart, 1s);  // the real time of a few slices
    }
}

// A drive drops a stray piece (a controller's stop line) once a fake clock's wait has jumped past
// its frame gap, as it would after that long on a real line: the request right after is answered.
TEST(PtyUnit, ADriveDropsAStrayPieceOnceTheFakeClockJumpedPastItsFrameGap)
{
    sim::DriveSim drive(1);
    drive.Start();
    FakeClock clock;
    QSerialPort port(drive.SlavePath());
    ASSERT_TRUE(OpenAt(port, 19200));
    const std::vector<WakeSignal> wake{WakeSignal(&port, &QSerialPort::readyRead)};
    port.write("1S\r");
    EXPECT_FALSE(WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return port.bytesAvailable() > 0; }, wake));

    port.write(Summed(Bytes({1, 116 | 128})));
    EXPECT_TRUE(WaitUntil(clock, DeadlineAfter(clock, 2s), [&] { return port.bytesAvailable() >= 6; }, wake));
    EXPECT_EQ(port.readAll(), Summed(Bytes({1, 116, 0, 0})));
}


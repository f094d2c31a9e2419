// The simulated units' line as the link's tests lean on it: when a chunk's line settings are taken,
// how a unit the machine runs late keeps a fake clock's wait open while one that is late on
// purpose still times out, and a controller that echoes every byte as it comes.
#include "ControllerSim.h"
#include "DriveSim.h"
#include "DriveTestSupport.h"
#include "PtyUnit.h"
#include "Wait.h"

#include <QSerialPort>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

// A unit that answers every chunk with the chunk itself (when `answer`), after `handling` on its
// own thread (a loaded machine runs it late) or `delay` later on purpose.
class EchoUnit final : public sim::PtyUnit {
public:
    ~EchoUnit() override { Stop(); }

    bool answer = true;
    std::chrono::milliseconds handling{0};
    std::chrono::milliseconds delay{0};
    std::function<void()> onReceive;

protected:
    void OnReceive(const QByteArray& bytes) override
    {
        if (onReceive)
            onReceive();
        std::this_thread::sleep_for(handling);
        if (answer)
            Send(bytes, delay);
    }
};

// The program's side of the line, as the link opens it.
bool OpenAt(QSerialPort& port, qint32 baud)
{
    return port.open(QIODevice::ReadWrite) && port.setBaudRate(baud) && port.setFlowControl(QSerialPort::NoFlowControl);
}

// 96 bytes take 100 ms on the line at 9600 baud.
const QByteArray kHundredMsAt9600(96, 'x');
// 192 bytes take 800 ms at 2400 baud: the unit takes their settings 400 ms after they came.
const QByteArray kEightHundredMsAt2400(192, 'x');

bool ReadWhole(const sim::PtyUnit& unit, const QByteArray& bytes)
{
    return unit.WaitForReceived([&](const QByteArray& r) { return r.size() == bytes.size(); });
}

}  // namespace

// A chunk's settings are those of its line half its line time after it came: a program that
// changes the speed, or closes the port (which gives it back the settings it had before), as soon
// as the unit has its bytes is caught; one that lets the line time pass on its clock is not.
TEST(PtyUnit, AChunksLineSettingsAreThoseWhileTheLineStillSendsIt)
{
    enum class Then { ChangeSpeed, Close, WaitLineTimeThenChangeSpeed };
    const struct Case {
        Then then;
        int recorded;
    } cases[] = {
        {Then::ChangeSpeed, 19200},
        {Then::Close, 1200},  // what the unit's side had before the port was opened
        {Then::WaitLineTimeThenChangeSpeed, 2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.then));
        EchoUnit unit;
        unit.answer = false;
        unit.Start();
        FakeClock clock;
        QSerialPort port(unit.SlavePath());
        ASSERT_TRUE(OpenAt(port, 2400));
        ASSERT_EQ(port.write(kEightHundredMsAt2400), kEightHundredMsAt2400.size());
        ASSERT_TRUE(port.waitForBytesWritten(1000));
        ASSERT_TRUE(ReadWhole(unit, kEightHundredMsAt2400));
        switch (c.then) {
        case Then::ChangeSpeed: port.setBaudRate(19200); break;
        case Then::Close: port.close(); break;
        case Then::WaitLineTimeThenChangeSpeed:
            WaitUntil(clock, DeadlineAfter(clock, 800ms), [] { return false; });
            port.setBaudRate(19200);
            break;
        }
        QByteArray all;
        for (const sim::PtyUnit::Chunk& chunk : unit.ReceivedChunks()) {
            all += chunk.bytes;
            EXPECT_EQ(chunk.speed, c.recorded) << chunk.bytes.size() << " bytes";
            EXPECT_FALSE(chunk.softwareFlowControl);
        }
        EXPECT_EQ(all, kEightHundredMsAt2400);
    }
}

// The program's word that its line has sent what it wrote (told before its settings change)
// stands for the line time: a unit the machine runs so late that it has not read the bytes yet
// still takes them at the settings they left at.
TEST(PtyUnit, ALineSentIsTakenAtItsSettingsByAUnitTheMachineRunsLate)
{
    EchoUnit unit;
    unit.answer = false;
    unit.Start();
    QSerialPort port(unit.SlavePath());
    ASSERT_TRUE(OpenAt(port, 2400));
    {
        // The unit's thread reads nothing while the test holds its lock.
        const std::lock_guard late(unit.Lock());
        ASSERT_EQ(port.write(kEightHundredMsAt2400), kEightHundredMsAt2400.size());
        ASSERT_TRUE(port.waitForBytesWritten(1000));
        TellPeersLineSent(static_cast<int>(port.handle()));
        port.setBaudRate(19200);
    }
    QByteArray all;
    for (const sim::PtyUnit::Chunk& chunk : unit.ReceivedChunks()) {
        all += chunk.bytes;
        EXPECT_EQ(chunk.speed, 2400) << chunk.bytes.size() << " bytes";
    }
    EXPECT_EQ(all, kEightHundredMsAt2400);
}

// The unit's own handling gets the chunk at once: what it does then (here: the speed changed on
// the program's side) comes before the chunk's settings are taken.
TEST(PtyUnit, AChunkReachesItsUnitBeforeItsLineSettingsAreTaken)
{
    EchoUnit unit;
    const int program = open(unit.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(program, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(program, &t), 0);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    ASSERT_EQ(tcsetattr(program, TCSANOW, &t), 0);
    unit.answer = false;
    unit.onReceive = [program, t]() mutable {
        cfsetspeed(&t, B19200);
        tcsetattr(program, TCSANOW, &t);
    };
    unit.Start();
    ASSERT_EQ(write(program, kHundredMsAt9600.constData(), kHundredMsAt9600.size()), kHundredMsAt9600.size());
    EXPECT_TRUE(ReadWhole(unit, kHundredMsAt9600));
    const std::vector<sim::PtyUnit::Chunk> chunks = unit.ReceivedChunks();
    ASSERT_FALSE(chunks.empty());
    for (const sim::PtyUnit::Chunk& chunk : chunks)
        EXPECT_EQ(chunk.speed, 19200);
    unit.Stop();
    close(program);
}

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

// A controller echoing every byte as it comes, a byte every 10 ms: the echo of a line comes
// before its CR, and its answer after the echo.
TEST(PtyUnit, AControllerEchoesEveryByteAtItsPaceAndAnswersAfterTheEcho)
{
    sim::ControllerSim controller(1);
    controller.SetEchoEachByte(true, 10ms);
    controller.Start();
    QSerialPort port(controller.SlavePath());
    ASSERT_TRUE(OpenAt(port, 9600));
    const auto written = std::chrono::steady_clock::now();
    port.write("1MN");
    ASSERT_TRUE(port.waitForBytesWritten(1000));
    QByteArray got;
    const auto readUntil = [&](const QByteArray& end) {
        while (!got.contains(end) && port.waitForReadyRead(2000))
            got += port.readAll();
        return got.contains(end);
    };
    EXPECT_TRUE(readUntil("1MN"));  // no CR yet
    port.write("\r");
    ASSERT_TRUE(port.waitForBytesWritten(1000));
    EXPECT_TRUE(readUntil("\r\n"));
    // Five echo bytes at least 10 ms apart.
    EXPECT_GE(std::chrono::steady_clock::now() - written, 40ms);
    EXPECT_TRUE(readUntil("*V5150\r"));
    EXPECT_EQ(got, "1MN\r\n*V5150\r");
}

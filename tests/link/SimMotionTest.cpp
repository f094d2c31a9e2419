// The simulated units as they are tried by hand: the motor of the drive and the program run of the
// controller move on a clock the test steps, and the drive's stored-move option.
#include "ControllerMotion.h"
#include "DriveMotion.h"
#include "DriveTestSupport.h"

#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

QByteArray VelocityCommand(int whole, int fraction)
{
    return Summed(Bytes({1, 31, whole & 0xFF, (whole >> 8) & 0xFF, fraction & 0xFF, fraction >> 8}));
}

// The value of a one-object read answered as unit, object, value bytes, checksum.
std::int64_t ReadValue(sim::DriveMotion& motion, sim::DriveEngine& drive, int object,
                       sim::DriveEngine::Clock::time_point at)
{
    const QByteArray answer = Joined(motion.Feed(drive, Summed(Bytes({1, object | 128})), at));
    if (answer.size() < 5)
        return -1;
    const QByteArray value = answer.mid(2, answer.size() - 4);
    std::uint32_t raw = 0;
    for (qsizetype i = value.size() - 1; i >= 0; --i)
        raw = (raw << 8) | static_cast<std::uint8_t>(value[i]);
    return value.size() == 4 ? static_cast<std::int32_t>(raw) : static_cast<std::int64_t>(raw);
}

}  // namespace

TEST(DriveMotion, AJogMovesThePositionAtItsSpeedUntilTheStop)
{
    struct Case {
        int whole, fraction;      // the words of the velocity command
        std::int64_t after100ms;  // position counter 100 ms later
        std::int64_t counter;     // velocity counter at 200 steps a revolution
    };
    const Case cases[] = {
        {1, 0, 2000, 16384},        // 20000 steps/s = 100 rev/s
        {0, 0x8000, 1000, 8192},    // half a step each 50 us
        {-1, 0x8000, -1000, 8192},  // the other way: the counter is the speed's magnitude
        {0, 0x0100, 7, 64},         // 78.125 steps/s: whole steps only, the rest carried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole * 65536 + c.fraction);
        sim::DriveEngine drive(1);
        drive.SetValue(2, 200);  // 200 steps a revolution
        drive.SetValue(15, 1);
        sim::DriveMotion motion;
        const auto t0 = sim::DriveEngine::Clock::now();
        EXPECT_EQ(ReadValue(motion, drive, 113, t0), 0);
        EXPECT_EQ(Joined(motion.Feed(drive, VelocityCommand(c.whole, c.fraction), t0)), Summed(Bytes({1, 0, 0, 0})));
        EXPECT_EQ(ReadValue(motion, drive, 113, t0 + 100ms), c.after100ms);
        EXPECT_EQ(ReadValue(motion, drive, 104, t0 + 100ms), c.counter);
        // Stopped: the position stays where it got to, the speed reads 0.
        motion.Feed(drive, VelocityCommand(0, 0), t0 + 200ms);
        const std::int64_t stoppedAt = ReadValue(motion, drive, 113, t0 + 200ms);
        EXPECT_EQ(stoppedAt, 2 * c.after100ms + (c.fraction == 0x0100 ? 1 : 0));
        EXPECT_EQ(ReadValue(motion, drive, 113, t0 + 5s), stoppedAt);
        EXPECT_EQ(ReadValue(motion, drive, 104, t0 + 5s), 0);
    }
}

TEST(DriveMotion, ARefusedCommandOrAnotherUnitsLeavesTheMotorAsItWas)
{
    sim::DriveEngine drive(1);
    sim::DriveMotion motion;
    const auto t0 = sim::DriveEngine::Clock::now();
    drive.SetFault(sim::DriveFault::Status4, 1);
    motion.Feed(drive, VelocityCommand(1, 0), t0);
    motion.Feed(drive, Summed(Bytes({2, 31, 1, 0, 0, 0})), t0);
    EXPECT_EQ(ReadValue(motion, drive, 113, t0 + 1s), 0);
    EXPECT_EQ(motion.StepsPerSecond(), 0);
}

TEST(DriveEngine, StoredMoveOptionShowsInEveryStatusWordOfADrive)
{
    const auto t0 = sim::DriveEngine::Clock::now();
    const QByteArray statusRead = Summed(Bytes({1, 116 | 128}));
    sim::DriveEngine plain(1);
    EXPECT_EQ(Joined(plain.Feed(statusRead, t0)), Summed(Bytes({1, 116, 0x00, 0})));

    sim::DriveEngine drive(1);
    drive.SetStoredMoveOption(true);
    drive.SetValue(116, 0x0041);
    EXPECT_EQ(Joined(drive.Feed(statusRead, t0)), Summed(Bytes({1, 116, 0x61, 0})));
    // During a motor probe, and after a factory restore that forgot what was written.
    drive.SetProbeTime(1s);
    drive.Feed(Summed(Bytes({1, 120, 66, 0})), t0);
    EXPECT_EQ(Joined(drive.Feed(statusRead, t0)), Summed(Bytes({1, 116, 0x61, 0x80})));
    drive.Feed(Summed(Bytes({1, 120, 74, 0})), t0 + 2s);
    EXPECT_EQ(Joined(drive.Feed(statusRead, t0 + 2s)), Summed(Bytes({1, 116, 0x20, 0})));

    // A Keypad has no such option: its status stays as it was.
    sim::DriveEngine keypad(1, true);
    keypad.SetStoredMoveOption(true);
    EXPECT_EQ(Joined(keypad.Feed(statusRead, t0)), Bytes({1, 116, 0x80, 0}));
}

TEST(ControllerMotion, AProgramRunsForItsTimeAndMovesAxisOne)
{
    sim::ControllerEngine controller(1);
    controller.SetEcho(false);
    sim::ControllerMotion motion(2s, 4000);
    const auto t0 = sim::ControllerMotion::Clock::now();
    const auto ask = [&](const char* command, std::chrono::milliseconds at) {
        return Joined(motion.Feed(controller, QByteArray(command) + '\r', t0 + at));
    };
    ask("1RN5", 0ms);
    EXPECT_EQ(ask("1SS", 500ms), "*0005\r");
    EXPECT_EQ(ask("1PA1", 500ms), "*2000\r");
    EXPECT_EQ(ask("1PA2", 500ms), "*0\r");
    // It ends by itself: the position stops where the run ended.
    EXPECT_EQ(ask("1SS", 1999ms), "*0005\r");
    EXPECT_EQ(ask("1SS", 2000ms), "*0001\r");
    EXPECT_EQ(ask("1PA1", 9s), "*8000\r");
    // A kill ends the next run at once; a run after that is timed afresh.
    ask("1RN1", 10s);
    ask("1K", 10500ms);
    EXPECT_EQ(ask("1SS", 10600ms), "*0001\r");
    EXPECT_EQ(ask("1PA1", 11s), "*10000\r");
    ask("1RN1", 20s);
    EXPECT_EQ(ask("1SS", 21s), "*0005\r");
    EXPECT_EQ(ask("1SS", 22s), "*0001\r");
}

TEST(ControllerMotion, AProgramSetRunningByTheTestIsLeftRunning)
{
    sim::ControllerEngine controller(1);
    controller.SetEcho(false);
    controller.SetStatus("SS", 0x0005);
    sim::ControllerMotion motion(2s, 4000);
    const auto t0 = sim::ControllerMotion::Clock::now();
    EXPECT_EQ(Joined(motion.Feed(controller, "1SS\r", t0 + 1h)), "*0005\r");
    EXPECT_EQ(Joined(motion.Feed(controller, "1PA1\r", t0 + 1h)), "*0\r");
}

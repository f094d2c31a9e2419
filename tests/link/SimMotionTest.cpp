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

TEST(ControllerMotion, AProgramRunsForItsTimeAndMovesAxisOneAsItsMovesSay)
{
    sim::ControllerEngine controller(1);
    controller.SetEcho(false);
    sim::ControllerMotion motion(2s);
    const auto t0 = sim::ControllerMotion::Clock::now();
    const auto ask = [&](const char* command, std::chrono::milliseconds at) {
        return Joined(motion.Feed(controller, QByteArray(command) + '\r', t0 + at));
    };
    ask("1PR:5 VE5 DI8000 GO EP", 0ms);
    ask("1RN5", 0ms);
    EXPECT_EQ(ask("1SS", 500ms), "*0005\r");
    EXPECT_EQ(ask("1PA1", 500ms), "*2000\r");
    EXPECT_EQ(ask("1PA2", 500ms), "*0\r");
    // It ends by itself, where its move took it.
    EXPECT_EQ(ask("1SS", 1999ms), "*0005\r");
    EXPECT_EQ(ask("1SS", 2000ms), "*0001\r");
    EXPECT_EQ(ask("1PA1", 9s), "*8000\r");
    // Run again: another 8000 on from there; a kill leaves the axis where it got to.
    ask("1RN5", 10s);
    ask("1K", 10500ms);
    EXPECT_EQ(ask("1SS", 10600ms), "*0001\r");
    EXPECT_EQ(ask("1PA1", 11s), "*10000\r");
    // A program never sent runs for its time and moves nothing.
    ask("1RN7", 20s);
    EXPECT_EQ(ask("1SS", 21s), "*0005\r");
    EXPECT_EQ(ask("1SS", 22s), "*0001\r");
    EXPECT_EQ(ask("1PA1", 23s), "*10000\r");
}

TEST(ControllerMotion, ProgramsFromADownloadMoveAsTheirCommandsSay)
{
    struct Case {
        const char* program;
        std::int64_t from;
        std::int64_t to;
    };
    const Case cases[] = {
        {"VE5 DI4000 GO", 100, 4100},           {"DA-2500 GO", 100, -2500},
        {"DI1000 GO GO DI-500 GO", 0, 1500},    {"SP0 DA300 GO", 7000, 300},
        {"DI1000 VE5 AC2 TD1", 50, 50},         {"MS\"hello\" EN", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(sim::ProgramEndPosition(QString::fromLatin1(c.program), c.from), c.to);
    }

    // Send All's download: the programs between LA and EX are kept and run.
    sim::ControllerEngine controller(1);
    controller.SetEcho(false);
    sim::ControllerMotion motion(1s);
    const auto t0 = sim::ControllerMotion::Clock::now();
    motion.Feed(controller, "01LA\rMT:1\rPR:2 DA-4000 GO EP\r01EX\r", t0);
    EXPECT_EQ(controller.Program(2), "DA-4000 GO");
    motion.Feed(controller, "1RN2\r", t0);
    EXPECT_EQ(Joined(motion.Feed(controller, "1PA1\r", t0 + 250ms)), "*-1000\r");
    EXPECT_EQ(Joined(motion.Feed(controller, "1PA1\r", t0 + 5s)), "*-4000\r");
}

TEST(ControllerMotion, AProgramOfManyLinesRunsAllOfThemAsOnOneLine)
{
    // Send All sends a program's text with its line breaks; each way below moves axis 1 as far.
    struct Case {
        const char* sent;
        const char* kept;
    };
    const Case cases[] = {
        {"1PR:2 VE1 DI8000 GO 1EP\r", "VE1 DI8000 GO"},
        {"1PR:2 VE1\r\nDI8000\r\nGO 1EP\r", "VE1\r\nDI8000\r\nGO"},
        {"1PR:2 VE1\r\nDI8000\r\nGO\r\n 1EP\r", "VE1\r\nDI8000\r\nGO\r\n"},
        {"01LA\rPR:2 VE1\r\nDI8000\r\nGO EP\r01EX\r", "VE1\r\nDI8000\r\nGO"},
        // Another unit's program passes by whole: none of its lines is taken as a command.
        {"2PR:2 DI-100\r\nGO\r\nRN2 2EP\r1PR:2 VE1\r\nDI8000\r\nGO 1EP\r", "VE1\r\nDI8000\r\nGO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        sim::ControllerEngine controller(1);
        controller.SetEcho(false);
        sim::ControllerMotion motion(1s);
        const auto t0 = sim::ControllerMotion::Clock::now();
        EXPECT_TRUE(Joined(motion.Feed(controller, c.sent, t0)).isEmpty());
        EXPECT_EQ(controller.Program(2), QString::fromLatin1(c.kept));
        EXPECT_EQ(Joined(motion.Feed(controller, "1PA1\r", t0)), "*0\r");
        EXPECT_EQ(Joined(motion.Feed(controller, "1SS\r", t0)), "*0001\r");
        motion.Feed(controller, "1RN2\r", t0);
        EXPECT_EQ(Joined(motion.Feed(controller, "1PA1\r", t0 + 5s)), "*8000\r");
    }
}

TEST(DriveMotion, AStoredMoveGoesItsDistanceAtItsSpeedAndStops)
{
    // Profile 61 + k: the velocity in words 2 and 3; distance 68 + k: type, high and low word.
    const auto words = [](std::initializer_list<int> list) {
        QByteArray b;
        for (int w : list) {
            b.append(static_cast<char>(w & 0xFF));
            b.append(static_cast<char>((w >> 8) & 0xFF));
        }
        return b;
    };
    struct Case {
        const char* name;
        int type;
        std::int32_t distance;
        std::int64_t start;
        std::int64_t after100ms;
        std::int64_t end;
    };
    const Case cases[] = {
        {"incremental", 0, 5000, 1000, 3000, 6000},  // 1 step per 50 us: 2000 steps in 100 ms
        {"incremental back", 0, -3000, 1000, -1000, -2000},
        {"absolute", 16384, 100000, -500, 1500, 100000},
        {"absolute, a short way", 30000, 1200, 1000, 1200, 1200},
        {"home", 65535, 0, 700, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::DriveEngine drive(1);
        sim::DriveMotion motion;
        const auto t0 = sim::DriveEngine::Clock::now();
        drive.SetValue(113, c.start);
        drive.SetObjectBytes(63, words({0, 0, 1, 0, 0, 0}));  // move 3: one step per 50 us
        const auto distance = static_cast<std::uint32_t>(c.distance);
        drive.SetObjectBytes(70, words({c.type, static_cast<int>(distance >> 16), static_cast<int>(distance & 0xFFFF),
                                        0, 0, 0, 0}));
        motion.Feed(drive, Summed(Bytes({1, 75, 3, 0})), t0);
        EXPECT_EQ(ReadValue(motion, drive, 113, t0 + 100ms), c.after100ms);
        EXPECT_EQ(ReadValue(motion, drive, 113, t0 + 10s), c.end);
        EXPECT_EQ(ReadValue(motion, drive, 104, t0 + 10s), 0);  // stopped there
    }
    // A velocity command ends a stored move where it has got to.
    sim::DriveEngine drive(1);
    sim::DriveMotion motion;
    const auto t0 = sim::DriveEngine::Clock::now();
    drive.SetObjectBytes(61, words({0, 0, 1, 0, 0, 0}));
    drive.SetObjectBytes(68, words({0, 0, 9000, 0, 0, 0, 0}));
    motion.Feed(drive, Summed(Bytes({1, 75, 1, 0})), t0);
    motion.Feed(drive, VelocityCommand(0, 0), t0 + 100ms);
    EXPECT_EQ(ReadValue(motion, drive, 113, t0 + 1s), 2000);
}

TEST(ControllerMotion, AProgramSetRunningByTheTestIsLeftRunning)
{
    sim::ControllerEngine controller(1);
    controller.SetEcho(false);
    controller.SetStatus("SS", 0x0005);
    sim::ControllerMotion motion(2s);
    const auto t0 = sim::ControllerMotion::Clock::now();
    EXPECT_EQ(Joined(motion.Feed(controller, "1SS\r", t0 + 1h)), "*0005\r");
    EXPECT_EQ(Joined(motion.Feed(controller, "1PA1\r", t0 + 1h)), "*0\r");
}

// What a port's line holds: the controller's line editor as the bytes sent build it up and take it
// back, and when the last byte written has left the device.
#include "PortLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace kel::test {
namespace {

using namespace std::chrono_literals;
using From = PortLine::From;

struct Write {
    QByteArray bytes;
    From from;
};

struct EditorCase {
    const char* name;
    std::vector<Write> writes;
    qsizetype held;
    qsizetype typed;
    qsizetype programTail;
};

class LineEditorCases : public ::testing::TestWithParam<EditorCase> {};

TEST_P(LineEditorCases, HoldsWhatWasSentAndNotEnded)
{
    const EditorCase& c = GetParam();
    PortLine line;
    for (const Write& w : c.writes)
        line.wrote(w.bytes, w.from, std::chrono::steady_clock::now(), 9600);
    EXPECT_EQ(line.held(), c.held);
    EXPECT_EQ(line.typed(), c.typed);
    EXPECT_EQ(line.programTail(), c.programTail);
}

const QByteArray kStopPacket("\x01\x1f\x00\x00\x00\x00\x20\x00", 8);

INSTANTIATE_TEST_SUITE_P(
    PortLine, LineEditorCases,
    ::testing::Values(
        EditorCase{"a whole line leaves nothing", {{"1SS\r", From::Program}}, 0, 0, 0},
        EditorCase{"keys typed and not entered", {{"1MA10", From::User}}, 5, 5, 0},
        EditorCase{"a backspace takes one back, an LF is none", {{"1MA10\b\n", From::User}}, 4, 4, 0},
        EditorCase{"a line cut short", {{"1", From::Program}}, 1, 0, 1},
        // Its 0x0D-free bytes stay in a controller's line until something ends it.
        EditorCase{"a drive packet nobody answered", {{kStopPacket, From::Program}}, 8, 0, 8},
        EditorCase{"a packet after the user's keys is behind them", {{"1MA", From::User}, {kStopPacket, From::Program}}, 11, 3, 8},
        EditorCase{"the user's keys after a packet keep nothing behind them", {{kStopPacket, From::Program}, {"1", From::User}}, 9, 1, 0},
        EditorCase{"the program's backspaces take the user's keys too", {{"1MA", From::User}, {"\b\b", From::Program}}, 1, 1, 0},
        EditorCase{"a CR in the middle ends the line there", {{"1MA\r1S", From::User}}, 2, 2, 0}),
    [](const ::testing::TestParamInfo<EditorCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(PortLine, AnEditorHoldsNoMoreThanItsLimitAndAReplyOfADriveEmptiesIt)
{
    PortLine line;
    const auto now = std::chrono::steady_clock::now();
    for (int i = 0; i < 40; ++i)
        line.wrote(kStopPacket, From::Program, now, 19200);
    EXPECT_EQ(line.held(), kLineEditorLimit);
    line.forget();
    EXPECT_EQ(line.held(), 0);
}

TEST(PortLine, BackspacesThatTakeTheUsersKeysAreCounted)
{
    PortLine line;
    const auto now = std::chrono::steady_clock::now();
    line.wrote("1MA10", From::User, now, 9600);
    EXPECT_EQ(line.wrote(QByteArray(5, '\b'), From::Program, now, 9600), 5);
    EXPECT_EQ(line.held(), 0);
}

TEST(PortLine, TheLastByteLeavesAtTheLinesPaceAndAnAdaptersBufferAtMost)
{
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    // A drive stop at 19200: 8 bytes of 10 bits, about 4.2 ms.
    PortLine stop;
    stop.wrote(kStopPacket, From::Program, t0, 19200);
    EXPECT_EQ(stop.LastByteOut(t0), t0 + LineTime(8, 19200));
    const double stopMs = std::chrono::duration<double, std::milli>(LineTime(8, 19200)).count();
    EXPECT_NEAR(stopMs, 4.17, 0.01);

    // Bytes written one after the other queue on the wire, each from its own write.
    PortLine paced;
    paced.wrote("1", From::Program, t0, 9600);
    paced.wrote("S", From::Program, t0 + 10ms, 9600);
    EXPECT_EQ(paced.LastByteOut(t0 + 10ms), t0 + 10ms + LineTime(1, 9600));

    // Long after the last write, nothing is left to wait for.
    EXPECT_LE(paced.LastByteOut(t0 + 1s), t0 + 1s);

    // A burst far larger than an adapter holds: once the system's queue is empty, only what an
    // adapter can still hold remains.
    PortLine burst;
    burst.wrote(QByteArray(100000, 'x'), From::Program, t0, 9600);
    EXPECT_EQ(burst.LastByteOut(t0 + 5s), t0 + 5s + LineTime(kAdapterBuffer, 9600));
}

}  // namespace
}  // namespace kel::test

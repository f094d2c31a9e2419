// The motors' stops at an exit that no event loop follows (the toolkit's exit() when its display
// connection breaks): the stops the close would send go out by the link's own rules, the units
// no stop reached are named on standard error. Read at the simulated units.
#include "ExitStops.h"

#include "ControllerLinkFixture.h"
#include "DriveSim.h"
#include "HoldingTheLink.h"
#include "OwedStops.h"

#include <QFile>

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kel::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

MotionRecord Motion(MotorStop kind, int port, const QString& unit, const QString& baud, std::int16_t handshake = 0)
{
    LinkSettings link;
    link.CommPortNumber = port;
    link.UnitAddress = unit;
    link.BaudRate = baud;
    link.Handshaking = handshake;
    link.TxDelay = 1000;
    return {kind, link, ProtocolOf(kind), false};
}

// A controller on port 1, which the link has open at the project's 9600 baud; a drive on port 2,
// closed; nothing on port 3.
class ExitStopsTest : public HoldingTheLink<ControllerLink> {
protected:
    void SetUp() override
    {
        HoldingTheLink<ControllerLink>::SetUp();
        controller = &AddController(1, 1);
        drive.Start();
        NamePort(2, drive.SlavePath());
        NamePort(3, dir.filePath(QStringLiteral("no-such-device")));
        ASSERT_TRUE(link->OpenCommPort());
    }

    // What the unit has read once `marker` follows it: a pty passes bytes on in order, so
    // whatever an exit wrote before the marker is there by then.
    static QByteArray ReadBefore(sim::PtyUnit& unit, const QByteArray& marker)
    {
        const int fd = ::open(QFile::encodeName(unit.SlavePath()).constData(), O_WRONLY | O_NOCTTY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, marker.constData(), static_cast<size_t>(marker.size())), marker.size());
        ::close(fd);
        EXPECT_TRUE(unit.WaitForReceived([&](const QByteArray& r) { return r.endsWith(marker); }));
        return unit.Received().chopped(marker.size());
    }

    sim::ControllerSim* controller = nullptr;
    sim::DriveSim drive{3};
};

// The end sends what the close would: a window's close stop (a jog window open, on a closed
// port), an owed program stop (through the link's open port), and names the unit of an owed stop
// whose port has no device. A program
// that merely runs in a controller goes on, as after Exit.
TEST_F(ExitStopsTest, AnExitSendsTheClosesStopsAndNamesTheUnitsNoStopReached)
{
    const MotionRecord program = Motion(MotorStop::Program, 1, QStringLiteral("1"), QStringLiteral("9600"), 1);
    const MotionRecord running = Motion(MotorStop::Program, 1, QStringLiteral("2"), QStringLiteral("9600"), 1);
    const MotionRecord jog = Motion(MotorStop::Jog, 2, QStringLiteral("3"), QStringLiteral("19200"));
    const MotionRecord test = Motion(MotorStop::QuellixTest, 3, QStringLiteral("2"), QStringLiteral("19200"));
    EXPECT_EXIT(
        {
            state.comm.Motions.owe(program.kind, program.link);
            state.comm.Motions.began(running.kind, running.link);
            state.comm.Motions.owe(test.kind, test.link);
            const CloseStopEntry jogWindow(state.comm, this, [&jog] { return std::optional<MotionRecord>(jog); });
            const ExitStops stops(*link, [] { return false; });
            std::exit(1);
        },
        ::testing::ExitedWithCode(1),
        HasSubstr("No stop could reach these units; their motors may still run:\nUnit 2 on Comm 3 (Quellix test)\n"));
    EXPECT_TRUE(controller->WaitForReceived([](const QByteArray& r) { return r == "1S\r"; }))
        << controller->Received().toStdString();

    EXPECT_TRUE(drive.WaitForReceived([&](const QByteArray& r) { return r == StopBytesOf(jog); }))
        << drive.Received().toHex(' ').toStdString();
}

// The program's close sent the stops and named the rest, or main has returned: an exit then
// writes nothing and names nothing.
TEST_F(ExitStopsTest, AnExitAfterTheProgramsCloseOrItsEndWritesNothing)
{
    const MotionRecord jog = Motion(MotorStop::Jog, 2, QStringLiteral("3"), QStringLiteral("19200"));
    const MotionRecord test = Motion(MotorStop::QuellixTest, 3, QStringLiteral("2"), QStringLiteral("19200"));
    state.comm.Motions.owe(jog.kind, jog.link);
    state.comm.Motions.owe(test.kind, test.link);
    EXPECT_EXIT(
        {
            const ExitStops stops(*link, [] { return true; });
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), Not(HasSubstr("No stop could reach")));
    EXPECT_EXIT(
        {
            std::optional<ExitStops> stops;
            stops.emplace(*link, [] { return false; });
            stops.reset();
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), Not(HasSubstr("No stop could reach")));
    EXPECT_EQ(ReadBefore(drive, "marker"), QByteArray());
}

// A line that takes nothing more (its unit reads nothing, a handshake holds it) does not hold the
// end: what it would not send is dropped, so the port closes at once, and its stop did not go.
TEST_F(ExitStopsTest, ALineThatTakesNothingHoldsTheEndNoLongerThanItsLimitAndItsStopIsNamed)
{
    const MotionRecord jog = Motion(MotorStop::Jog, 2, QStringLiteral("3"), QStringLiteral("19200"));
    drive.SetReading(false);
    const int fd = ::open(QFile::encodeName(drive.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Full once the kernel has passed on what it could and takes no more.
    const QByteArray filler(4096, '\0');
    pollfd writable{fd, POLLOUT, 0};
    do {
        while (::write(fd, filler.constData(), static_cast<size_t>(filler.size())) > 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
    } while (::poll(&writable, 1, 20) != 0);
    state.comm.Motions.owe(jog.kind, jog.link);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<MotionRecord> missed = link->WriteStopsAtExit();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    ASSERT_EQ(missed.size(), 1U);
    EXPECT_EQ(OwedStopLine(missed.front()), QStringLiteral("Unit 3 on Comm 2 (jog)"));
    EXPECT_FALSE(link->IsPortOpen(2));
    ::tcflush(fd, TCOFLUSH);
    ::close(fd);
}

}  // namespace
}  // namespace kel::test

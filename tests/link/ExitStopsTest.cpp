// The motors' stops at an exit that no event loop follows (the toolkit's exit() when its display
// connection breaks): the stops the close would send go out by the link's own rules, the units
// no stop reached are named on standard error. Read at the simulated units.
#include "ExitStops.h"

#include "ControllerLinkFixture.h"
#include "DriveSim.h"
#include "HoldingTheLink.h"
#include "OwedStops.h"
#include "CommandLine.h"

#include <QFile>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
        if (!unit.WaitForReceived([&](const QByteArray& r) { return r.endsWith(marker); })) {
            ADD_FAILURE() << "the marker never came";
            return unit.Received();
        }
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

// The states the end may find a line in, and what the end writes from each: the same whether
// the display broke (the end without the close, no event loop) or the close ran its link steps
// (what the main window's close does once its windows are gone: the waiting stops, the owed
// stops, the status pane's unfinished line erased, every port closed).
class EndStates : public ExitStopsTest {
protected:
    enum class End { DisplayBroken, Close };

    // Runs `state` and ends in `end` in a process of its own; what it wrote on standard error.
    void EndIn(End end, const std::function<void()>& arrange)
    {
        EXPECT_EXIT(
            {
                arrange();
                if (end == End::DisplayBroken) {
                    const ExitStops stops(*link, [] { return false; });
                    std::exit(1);
                }
                SendWaitingStops(state.comm);
                link->SendOwedStops();
                link->EraseTypedKeys();
                link->CloseAllPorts();
                const QString owed = OwedStopsText(state.comm.Motions);
                std::fprintf(stderr, "%s\n", qPrintable(owed));
                std::exit(1);
            },
            ::testing::ExitedWithCode(1), ::testing::_);
    }

    // The unit's bytes in both ends, from the same start each time.
    void ExpectBothEndsWrite(sim::PtyUnit& unit, const std::function<void()>& arrange, const QByteArray& bytes)
    {
        for (const End end : {End::DisplayBroken, End::Close}) {
            SCOPED_TRACE(end == End::DisplayBroken ? "the display broken" : "the close");
            unit.ClearReceived();
            EndIn(end, arrange);
            EXPECT_TRUE(unit.WaitForReceived([&](const QByteArray& r) { return r == bytes; }, 3s))
                << unit.Received().toHex(' ').toStdString();
        }
    }
};

// Keys typed into the status pane and not entered, and a program stop the user asked for while
// the link was busy: the stop erases the keys first, so the controller reads "1S", not "1MA101S".
TEST_F(EndStates, AHalfTypedLineIsErasedBeforeTheStopTheUserAskedFor)
{
    ExpectBothEndsWrite(
        *controller,
        [this] {
            link->SetTypedKeysErased([](qsizetype) {});
            {
                const LinkHold hold(state.comm);
                ASSERT_TRUE(link->SendTypedKeys("1MA10"));
            }
            state.comm.Stops.keep(MotorStop::Program, [this] {
                const LinkHold hold(state.comm, MotorStop::Program);
                SendStopLine(*link, QStringLiteral("1S"));
            });
            held.reset();
        },
        "1MA10" + QByteArray(5, '\b') + "1S\r");
    EXPECT_EQ(controller->Lines().back(), QStringLiteral("1S"));
}

// A program stop paced out half way ("1" of "1S", the rest still to come) when the display
// breaks: the end erases the "1" and writes the stop whole, so unit 1 reads its own stop, not
// unit 11's. (The close waits for that stop to finish instead.)
TEST_F(EndStates, AStopPacedOutHalfWayIsErasedAndWrittenWhole)
{
    controller->ClearReceived();
    EndIn(End::DisplayBroken, [this] {
        held.reset();
        state.comm.Motions.began(MotorStop::Program, state.link);
        static std::optional<LinkHold> stopping;
        stopping.emplace(state.comm, MotorStop::Program);
        if (!stopping->held() || !link->OpenCommPort() || !link->WriteBytes("1"))
            std::abort();
    });
    EXPECT_TRUE(controller->WaitForReceived([](const QByteArray& r) { return r == "1\b1S\r"; }, 3s))
        << controller->Received().toHex(' ').toStdString();
    EXPECT_EQ(controller->Lines().back(), QStringLiteral("1S"));
}

// The end comes while the link waits for the answer to a stop it wrote: that stop went out, and
// is not written again.
TEST_F(EndStates, AStopWaitingForItsAnswerIsNotWrittenAgain)
{
    const MotionRecord jog = Motion(MotorStop::Jog, 2, QStringLiteral("3"), QStringLiteral("19200"));
    drive.SetFault(sim::DriveFault::LateReply);
    drive.SetReplyDelay(1500ms);
    EXPECT_EXIT(
        {
            held.reset();
            state.comm.Motions.owe(jog.kind, jog.link);
            const ExitStops stops(*link, [] { return false; });
            // The answer's wait lasts real time, as on the line.
            clock.SetRealSlice(5s);
            QTimer::singleShot(300, [] { std::exit(1); });
            link->SendOwedStops();
            std::exit(2);
        },
        ::testing::ExitedWithCode(1), Not(HasSubstr("No stop could reach")));
    QTest::qWait(200);
    EXPECT_EQ(drive.Received(), StopBytesOf(jog)) << drive.Received().toHex(' ').toStdString();
}

// The port of an owed stop is held by another program: the end writes nothing there and names
// the unit, as the close does.
TEST_F(EndStates, APortAnotherProgramHoldsIsLeftAloneAndItsUnitNamed)
{
    const MotionRecord jog = Motion(MotorStop::Jog, 2, QStringLiteral("3"), QStringLiteral("19200"));
    QSerialPort other;
    other.setPortName(drive.SlavePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    for (const End end : {End::DisplayBroken, End::Close}) {
        SCOPED_TRACE(end == End::DisplayBroken ? "the display broken" : "the close");
        EXPECT_EXIT(
            {
                held.reset();
                state.comm.Motions.owe(jog.kind, jog.link);
                if (end == End::DisplayBroken) {
                    const ExitStops stops(*link, [] { return false; });
                    std::exit(1);
                }
                link->SendOwedStops();
                link->CloseAllPorts();
                std::fprintf(stderr, "%s\n", qPrintable(OwedStopsText(state.comm.Motions)));
                std::exit(1);
            },
            ::testing::ExitedWithCode(1), HasSubstr("Unit 3 on Comm 2 (jog)"));
    }
    // Its port is exclusive while the other program has it (for anyone but root).
    other.close();
    EXPECT_EQ(ReadBefore(drive, "marker"), QByteArray());
}

}  // namespace
}  // namespace kel::test

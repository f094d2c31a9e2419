// Opening, closing and losing the port.
#include "ControllerLinkFixture.h"
#include "HoldingTheLink.h"
#include "NumberText.h"
#include "PortOpenFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

using SerialPort = HoldingTheLink<ControllerLink>;

namespace {

// Adds the user and system CPU time of the calling thread, seconds plus microseconds. The
// vanished-device test uses it to measure how much the link's handling of the lost device costs,
// whatever the wall time.
double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Where this process's descriptors point.
QStringList OpenDescriptors()
{
    // Resolves each entry of /proc/self/fd to the path it points at and sorts the list, so two
    // snapshots compare equal when the same things are open, in whatever order the descriptors
    // were numbered.
    QStringList targets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        targets << QFileInfo(fds.filePath(fd)).symLinkTarget();
    targets.sort();
    return targets;
}

}  // namespace

// With units on ports 1 and 3, setting port number 3 must open the third unit's pty. A raw write
// must then reach that unit alone, with no warning shown.
TEST_F(SerialPort, OpensTheDeviceThatThePortNumberNames)
{
    auto& first = AddController(1);
    auto& third = AddController(3);
    state.link.CommPortNumber = 3;
    ASSERT_TRUE(link->OpenCommPort());
    EXPECT_TRUE(link->IsOpen());
    EXPECT_EQ(link->OpenPortNumber(), 3);
    EXPECT_EQ(link->OpenDevicePath(), third.SlavePath());
    link->WriteRawToPort("x\r");
    EXPECT_TRUE(ReadExactly(third, "x\r"));
    EXPECT_TRUE(first.Received().isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
}

// Reopening an open port keeps the same device (the sim counts one open) and only empties what
// came in before.
TEST_F(SerialPort, OpenOnAnOpenPortOnlyDiscardsWhatWasReceived)
{
    auto& sim = AddController(1);
    ASSERT_TRUE(link->OpenCommPort());
    sim.SendUnsolicited("stale");
    // Waits until all five bytes of "stale" sit in the input buffer, so the reopen has something
    // to discard.
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 5; }));
    // Puts text in the link's receive text as well, so the reopen can be seen to clear both the
    // buffer and the text.
    link->ReceiveText() = "old";

    EXPECT_TRUE(link->OpenCommPort());
    EXPECT_EQ(link->OpenPortNumber(), 1);
    EXPECT_EQ(sim.Opens(), 1);
    EXPECT_EQ(link->GetInBufferCount(), 0);
    EXPECT_TRUE(link->ReceiveText().isEmpty());
}

// The port that happens to be open is nobody's setting: the next exchange opens the port the
// settings name now, and the one left behind closes.
TEST_F(SerialPort, TheNextOpenGoesToThePortTheSettingsNameNow)
{
    auto& first = AddController(1);
    auto& second = AddController(2);
    ASSERT_TRUE(link->OpenCommPort());
    first.SendUnsolicited("stale");
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 5; }));

    // Port 1 is still open when the setting moves to 2. The open must follow the setting, close
    // port 1, and bring none of port 1's stale bytes along.
    state.link.CommPortNumber = 2;
    EXPECT_TRUE(link->OpenCommPort());
    EXPECT_EQ(link->OpenPortNumber(), 2);
    EXPECT_FALSE(link->IsPortOpen(1));
    EXPECT_EQ(link->GetInBufferCount(), 0);
    link->WriteRawToPort("x\r");
    EXPECT_TRUE(ReadExactly(second, "x\r"));
    EXPECT_TRUE(first.Received().isEmpty());
}

TEST_F(SerialPort, APortThatWillNotOpenSaysWhyAndStaysClosed)
{
    // A path inside the test folder that was never created; NamePort makes it the device of port
    // 2.
    const QString missing = dir.filePath("ttyUSB9");
    NamePort(2, missing);
    state.link.CommPortNumber = 2;
    EXPECT_FALSE(link->OpenCommPort());
    EXPECT_FALSE(link->IsOpen());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Kel Kinvora");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
    // The message gives the port number, the path, the reason, and where to name the device: key
    // Port2 of section [Kinvora Ports] in the settings file.
    EXPECT_EQ(prompts.shown[0].text,
              "Cannot open serial port 2 (" + missing
                  + "): the device does not exist. Check that the serial adapter is plugged in, or name the "
                    "device of this port as Port2 in section [Kinvora Ports] of "
                  + state.settingsPath + ".");

    // Port 0 names no device, so the message has no path in parentheses.
    state.link.CommPortNumber = 0;
    EXPECT_FALSE(link->OpenCommPort());
    EXPECT_EQ(prompts.shown.back().text, "Cannot open serial port 0: there is no port with that number.");
}

TEST_F(SerialPort, APortHeldByAnotherProgramIsReportedBusy)
{
    auto& sim = AddController(1);
    // A second link on the same state opens port 1 first, so this link's open finds the device
    // held and reports it busy.
    SerialLink other(state, clock);
    ASSERT_TRUE(other.OpenCommPort());
    EXPECT_FALSE(link->OpenCommPort());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Cannot open serial port 1 (" + sim.SlavePath()
                  + "): the port is busy. Another program holds it (a terminal program, a modem manager or "
                    "another copy of Kinvora); close that program and try again.");
}

TEST_F(SerialPort, APathThatIsNoSerialDeviceSaysSoAndLeavesNothingOpen)
{
    const QString fifo = dir.filePath("fifo");
    // A named pipe with mode 0600, a plain file and a folder: three paths that exist but are not
    // serial devices.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = dir.filePath("file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));

    for (const QString& path : {fifo, file, folder}) {
        SCOPED_TRACE(path.toStdString());
        prompts.shown.clear();
        NamePort(1, path);
        // Snapshots the open descriptors before each attempt, so a failed open is checked to leave
        // the process's descriptors as they were.
        const QStringList before = OpenDescriptors();
        EXPECT_FALSE(link->OpenCommPort());
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_FALSE(link->IsOpen());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
        EXPECT_EQ(prompts.shown[0].text,
                  "Cannot open serial port 1 (" + path
                      + "): the path is not a serial device. Name the serial device of this port as Port1 in "
                        "section [Kinvora Ports] of "
                      + state.settingsPath + ".");
    }
}

// Each case feeds a DeviceAccess with exists true and a group. With no read-write access, group
// dialout and the last flag false, the text says to join the group. With the last flag true and
// group uucp, it says to log out and in. Group root gets only the access line. A device that is
// readable and writable still failing with a permission error is reported busy.
TEST(PortOpenFailure, NamesTheGroupThatOwnsTheDevice)
{
    const QString dev = "/dev/ttyUSB0";
    const QString ini = "/home/u/.config/kinvora.ini";
    struct Case {
        DeviceAccess access;
        QString text;
    } cases[] = {
        {{true, false, "dialout", false},
         "Cannot open serial port 1 (/dev/ttyUSB0): permission denied. Your user must be a member of the group "
         "\"dialout\" that owns the device: run \"sudo usermod -a -G dialout $USER\", then log out and in again."},
        {{true, false, "uucp", true},
         "Cannot open serial port 1 (/dev/ttyUSB0): permission denied. The device belongs to the group \"uucp\", "
         "which this program does not have: log out and in again so that your membership of \"uucp\" takes "
         "effect."},
        {{true, false, "root", false},
         "Cannot open serial port 1 (/dev/ttyUSB0): permission denied. Your user needs read and write access to "
         "the device."},
        {{true, true, "dialout", true},
         "Cannot open serial port 1 (/dev/ttyUSB0): the port is busy. Another program holds it (a terminal "
         "program, a modem manager or another copy of Kinvora); close that program and try again."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortOpenFailureText(1, dev, c.access, QSerialPort::PermissionError, "Permission error", ini), c.text);
    // No access to a fifo or a file is still no serial line: what it is comes first.
    DeviceAccess fifo{true, false, "dialout", false};
    fifo.notCharDevice = true;
    EXPECT_EQ(PortOpenFailureText(1, dev, fifo, QSerialPort::PermissionError, "Permission error", ini),
              "Cannot open serial port 1 (/dev/ttyUSB0): the path is not a serial device. Name the serial device "
              "of this port as Port1 in section [Kinvora Ports] of /home/u/.config/kinvora.ini.");
    // An error other than a permission error takes the system's error string as given, followed by
    // a period.
    EXPECT_EQ(PortOpenFailureText(1, dev, {true, true, "dialout", true}, QSerialPort::UnknownError,
                                  "Input/output error", ini),
              "Cannot open serial port 1 (/dev/ttyUSB0): Input/output error.");
}

TEST(PortOpenFailure, ProbeReadsTheDeviceGroup)
{
    // ProbeDevice reports existence, read-write access, owning group and whether the path is a
    // character device. /dev/null is one, the directory /dev is not, and a missing path does not
    // exist.
    const DeviceAccess null = ProbeDevice("/dev/null");
    EXPECT_TRUE(null.exists);
    EXPECT_TRUE(null.readWrite);
    EXPECT_EQ(null.group, "root");
    EXPECT_FALSE(null.notCharDevice);
    EXPECT_TRUE(ProbeDevice("/dev").notCharDevice);
    EXPECT_FALSE(ProbeDevice("/dev/no-such-tty").exists);
}

TEST_F(SerialPort, RefusedLineSettingsLeaveThePortOpen)
{
    AddController(1);
    // A baud rate that is not a number is refused only when the line settings are applied. The
    // device itself has opened by then, so the port stays open. The message spells the settings as
    // rate, parity, data bits, stop bits: "fast,n,8,1".
    state.link.BaudRate = "fast";
    EXPECT_FALSE(link->OpenCommPort());
    EXPECT_TRUE(link->IsOpen());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Cannot set serial port 1 (")) << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(prompts.shown[0].text.contains(") to fast,n,8,1: "));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
}

TEST_F(SerialPort, AVanishedDeviceClosesThePortOnceAndTellsTheUser)
{
    auto& sim = AddController(1);
    ASSERT_TRUE(link->OpenCommPort());
    const QString device = link->OpenDevicePath();
    // Releasing held before the drop means no exchange holds the link when the device goes. It is
    // emplaced again before the next open.
    held.reset();  // the device goes between exchanges
    const double cpuBefore = ThreadCpuSeconds();
    sim.DropLine();
    EXPECT_TRUE(PumpUntil([&] { return !link->IsOpen(); }, 2s));
    // Nothing more comes of it: no second box, no spinning on read errors.
    PumpUntil([] { return false; }, 200ms);
    // Pumping lasts up to 2 s plus 200 ms of wall time, yet the thread may use less than 0.15 s of
    // CPU in all.
    EXPECT_LT(ThreadCpuSeconds() - cpuBefore, 0.15);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "The device of serial port 1 (" + device
                  + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been "
                    "closed; plug the adapter in again and repeat the command.");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
    // An open port number of 0 means no port is open after the loss.
    EXPECT_EQ(link->OpenPortNumber(), 0);

    // The next exchange opens the port again, here on a new device.
    auto& replacement = AddController(1);
    held.emplace(state.comm);
    // Port 1 now names the replacement's pty, so a fresh open reaches the new device.
    ASSERT_TRUE(link->OpenCommPort());
    EXPECT_EQ(link->OpenDevicePath(), replacement.SlavePath());
}

// The port of a pulled adapter names no device until it is plugged in again: a unit that comes
// meanwhile, and may be given the pty the pulled one let go of, is not reached through it.
TEST_F(SerialPort, APulledAdaptersPortReachesNoUnitThatCameSince)
{
    auto& pulled = AddController(1);
    ASSERT_TRUE(link->OpenCommPort());
    held.reset();
    pulled.DropLine();
    ASSERT_TRUE(PumpUntil([&] { return !link->IsOpen(); }, 2s));
    prompts.shown.clear();

    auto& since = AddController(2);
    held.emplace(state.comm);
    // The pulled unit's path is still what port 1 names. The open must fail as "does not exist"
    // rather than land on the pty the new unit on port 2 may have been given. Zero opens on that
    // unit confirm it.
    EXPECT_FALSE(link->OpenCommPort());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Cannot open serial port 1 (" + pulled.SlavePath()
                                                 + "): the device does not exist."))
        << prompts.shown[0].text.toStdString();
    EXPECT_EQ(since.Opens(), 0);
}

TEST_F(SerialPort, CloseWaitsForTheOutputToDrainUntilItsDeadline)
{
    auto& sim = AddController(1);
    ASSERT_TRUE(link->OpenCommPort());
    // The sim stops reading, so output backs up in the port instead of draining.
    sim.SetReading(false);
    // More than the line holds, so some stays waiting.
    ASSERT_TRUE(link->WriteBytes(QByteArray(200000, 'x')));
    PumpUntil([] { return false; }, 100ms);
    const qint64 waiting = link->BytesToWrite();
    ASSERT_GT(waiting, 0);

    // The fake clock starts at 1000.2 s past midnight. If 3000 bytes were waiting, the deadline
    // would be 1000.2 + 2 + 3 = 1005.2, rounded half-even to 1005. Close would then spend 4.8 s of
    // fake time, and the check allows 0.3 s either way.
    clock.SetSecondsSinceMidnight(1000.2);
    const auto start = clock.Now();
    link->CloseCommPort();
    EXPECT_FALSE(link->IsOpen());
    // Deadline: 1000.2 + 2 + waiting / 1000, rounded to a whole second.
    const double expected = RoundHalfEven(1000.2 + 2 + waiting / 1000.0) - 1000.2;
    EXPECT_NEAR(FakeSecondsSince(start), expected, 0.3);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SerialPort, CloseOfAClosedPortDoesNothing)
{
    // Closing a port that was never opened spends no fake time and shows nothing.
    const auto start = clock.Now();
    link->CloseCommPort();
    EXPECT_EQ(FakeSecondsSince(start), 0.0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SerialPort, RawWritesGoOutUnchangedAndOnlyWhenOpen)
{
    auto& sim = AddController(1);
    // Written before any open, "lost" goes nowhere. ReadExactly later expects only the bytes
    // written after the open.
    link->WriteRawToPort("lost");
    ASSERT_TRUE(link->OpenCommPort());
    // Byte 0xB5, above ASCII, must arrive as that single byte, unchanged.
    link->WriteRawToPort(QString::fromLatin1("UF1\xb5"));
    EXPECT_TRUE(ReadExactly(sim, "UF1\xb5"));
    EXPECT_TRUE(prompts.shown.empty());
}

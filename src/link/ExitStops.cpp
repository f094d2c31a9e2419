#include "ExitStops.h"

#include "OwedStops.h"
#include "PortHandle.h"
#include "ProfileFile.h"
#include "SerialLink.h"
#include "Settings.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kel {

namespace {

using Steady = std::chrono::steady_clock;

bool SpeedCode(std::int64_t baud, speed_t& code)
{
    static constexpr std::pair<std::int64_t, speed_t> kSpeeds[] = {
        {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},     {4800, B4800},     {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const auto& [rate, c] : kSpeeds) {
        if (rate == baud) {
            code = c;
            return true;
        }
    }
    return false;
}

// The motion's line settings on `fd`, as the link puts them on a port (8N1, its speed and
// handshake).
bool PutLineSettings(int fd, const LinkSettings& link)
{
    const LineSettings line = LineSettingsOf(link);
    speed_t speed{};
    termios t{};
    if (!SpeedCode(line.baud, speed) || ::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (line.flow == QSerialPort::SoftwareControl)
        t.c_iflag |= IXON | IXOFF;
    return ::cfsetispeed(&t, speed) == 0 && ::cfsetospeed(&t, speed) == 0 && ::tcsetattr(fd, TCSANOW, &t) == 0;
}

bool WriteAll(int fd, const char* bytes, qsizetype size, Steady::time_point giveUp)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, static_cast<size_t>(size));
        if (n > 0) {
            bytes += n;
            size -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The link's descriptors do not block: a full output queue is waited for, within limits.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Steady::now()).count();
        pollfd writable{fd, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && left > 0 && ::poll(&writable, 1, static_cast<int>(left)) > 0
            && (writable.revents & POLLOUT) != 0)
            continue;
        return false;
    }
    return true;
}

// The stop in its protocol: a command line paced as the link paces it, a packet at once.
bool WriteStop(int fd, const MotionRecord& motion, Steady::time_point giveUp)
{
    const QByteArray bytes = StopBytesOf(motion);
    if (motion.protocol != StopProtocol::CommandLine)
        return WriteAll(fd, bytes.constData(), bytes.size(), giveUp);
    for (const char c : bytes) {
        if (!WriteAll(fd, &c, 1, giveUp))
            return false;
        if (motion.link.TxDelay > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(motion.link.TxDelay));
    }
    return true;
}

// Waits until the port's output queue is empty, then for the device to send what it holds; a
// queue a handshake holds back past `giveUp` is not waited for.
bool Drain(int fd, Steady::time_point giveUp)
{
    for (;;) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0)
            return false;
        if (queued == 0)
            return ::tcdrain(fd) == 0;
        if (Steady::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

std::vector<MotionRecord> WriteStopsNow(const std::vector<MotionRecord>& motions,
                                        const std::function<int(int port)>& openHandle,
                                        const std::function<QString(int port)>& devicePath,
                                        std::chrono::milliseconds limit)
{
    struct Port {
        int fd = -1;
        bool own = false;  // opened here, closed here
        Steady::time_point giveUp;
        std::vector<std::size_t> written;  // the motions whose stops it took
    };
    std::map<int, Port> ports;
    std::vector<bool> stopped(motions.size(), false);
    for (std::size_t i = 0; i < motions.size(); ++i) {
        const MotionRecord& motion = motions[i];
        const auto [at, first] = ports.try_emplace(motion.port());
        Port& port = at->second;
        if (first) {
            port.fd = openHandle(motion.port());
            if (port.fd < 0) {
                const QString device = devicePath(motion.port());
                if (!device.isEmpty()) {
                    port.fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
                    port.own = port.fd >= 0;
                }
            }
            port.giveUp = Steady::now() + limit;
        }
        // A stop written before goes out at its own speed, before the line's settings change.
        if (port.fd >= 0 && (port.written.empty() || Drain(port.fd, port.giveUp))
            && PutLineSettings(port.fd, motion.link) && WriteStop(port.fd, motion, port.giveUp))
            port.written.push_back(i);
    }
    for (auto& [number, port] : ports) {
        if (port.fd < 0)
            continue;
        if (Drain(port.fd, port.giveUp)) {
            for (const std::size_t i : port.written)
                stopped[i] = true;
        } else if (port.own) {
            // What a handshake holds back would hold the close as well.
            ::tcflush(port.fd, TCOFLUSH);
        }
        if (port.own)
            ::close(port.fd);
    }
    std::vector<MotionRecord> missed;
    for (std::size_t i = 0; i < motions.size(); ++i)
        if (!stopped[i])
            missed.push_back(motions[i]);
    return missed;
}

namespace {

// The one hook armed; exit() runs it.
const ExitStops* g_armed = nullptr;

}  // namespace

ExitStops::ExitStops(const AppState& state, const SerialLink& link, std::function<bool()> endedThroughClose)
    : state_(state), link_(link), endedThroughClose_(std::move(endedThroughClose))
{
    if (g_armed)
        throw std::logic_error("the exit stops are armed already");
    // A function given to atexit stays for the process: it is given once.
    static const bool registered = std::atexit(&ExitStops::AtExit) == 0;
    if (!registered)
        throw std::runtime_error("no exit hook for the motors' stops");
    g_armed = this;
}

ExitStops::~ExitStops()
{
    g_armed = nullptr;
}

void ExitStops::AtExit()
{
    if (const ExitStops* armed = std::exchange(g_armed, nullptr))
        armed->writeStops();
}

void ExitStops::writeStops() const
{
    if (endedThroughClose_ && endedThroughClose_())
        return;
    const std::vector<MotionRecord>& motions = state_.comm.Motions.all();
    if (motions.empty())
        return;
    const QString settings = SettingsFilePath(state_);
    const std::vector<MotionRecord> missed = WriteStopsNow(
        motions, [this](int port) { return link_.NativeHandleOf(port); },
        [&settings](int port) { return SerialDevicePath(settings, port); });
    RunningMotions left;
    for (const MotionRecord& motion : missed)
        left.owe(motion.kind, motion.link);
    const QString text = OwedStopsText(left);
    if (text.isEmpty())
        return;
    std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    std::fflush(stderr);
}

}  // namespace kel

#include "PtyUnit.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace kel::sim {

namespace {

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

std::runtime_error SystemError(const char* what)
{
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PtyUnit::PtyUnit()
{
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    // A speed no unit talks at, so that a test sees the speed the program sets.
    static_assert(kIdleSpeed == 1200);
    cfsetispeed(&raw, B1200);
    cfsetospeed(&raw, B1200);
    if (openpty(&master_, &ownSlave_, name, &raw, nullptr) != 0)
        throw SystemError("openpty");
    // Raw on both sides before any byte moves: no echo, no CR/LF translation, no signals.
    tcsetattr(ownSlave_, TCSANOW, &raw);
    SetNonBlocking(master_);
    struct stat slave {};
    if (fstat(ownSlave_, &slave) != 0)
        throw SystemError("fstat");
    slaveDevice_ = slave.st_rdev;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(ownSlave_, F_SETFD, FD_CLOEXEC);
    // Watched once the unit's own handle is open, so only later opens count.
    opensWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (opensWatch_ < 0 || inotify_add_watch(opensWatch_, name, IN_OPEN) < 0)
        throw SystemError("inotify");

    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw SystemError("pipe");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];

    // The program's name for the line: the /dev/pts number goes to another pty once this one is
    // closed, a node in a folder of the unit's own never does.
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kel-unit-XXXXXX"));
    if (!mkdtemp(folder.data()))
        throw SystemError("mkdtemp");
    const QByteArray node = folder + "/tty";
    if (symlink(name, node.constData()) != 0) {
        const auto error = SystemError("symlink");
        rmdir(folder.constData());
        throw error;
    }
    nodeFolder_ = folder;
    slavePath_ = QFile::decodeName(node);
}

PtyUnit::~PtyUnit()
{
    Stop();
    CloseMaster();
    if (ownSlave_ >= 0)
        close(ownSlave_);
    close(wakeRead_);
    close(wakeWrite_);
    close(opensWatch_);
    unlink(QFile::encodeName(slavePath_).constData());
    rmdir(nodeFolder_.constData());
}

void PtyUnit::Start()
{
    if (thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    process_ = getpid();
    thread_ = std::thread([this] { Run(); });
    AddClockPeer(*this);
}

void PtyUnit::Stop()
{
    RemoveClockPeer(*this);
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
    thread_.join();
}

QByteArray PtyUnit::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void PtyUnit::ClearReceived()
{
    std::lock_guard lock(mutex_);
    received_.clear();
    chunks_.clear();
    unsettled_.clear();
}

std::vector<PtyUnit::Chunk> PtyUnit::ReceivedChunks() const
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Taken here as the unit's thread would: a stopped unit still settles its chunks.
        SettleChunks(std::chrono::steady_clock::now());
        const std::optional<std::chrono::steady_clock::time_point> next = NextSettle();
        if (!next)
            return chunks_;
        receivedChanged_.wait_until(lock, *next);
    }
}

std::vector<PtyUnit::Chunk> PtyUnit::ChunksCarrying(const QByteArray& bytes) const
{
    const std::vector<Chunk> chunks = ReceivedChunks();
    QByteArray all;
    for (const Chunk& chunk : chunks)
        all += chunk.bytes;
    std::vector<bool> carried(chunks.size(), false);
    for (qsizetype at = all.indexOf(bytes); at >= 0 && !bytes.isEmpty(); at = all.indexOf(bytes, at + 1)) {
        qsizetype start = 0;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const qsizetype end = start + chunks[i].bytes.size();
            if (start < at + bytes.size() && at < end)
                carried[i] = true;
            start = end;
        }
    }
    std::vector<Chunk> found;
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (carried[i])
            found.push_back(chunks[i]);
    return found;
}

bool PtyUnit::WaitForReceived(const std::function<bool(const QByteArray&)>& done,
                              std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return receivedChanged_.wait_for(lock, timeout, [&] { return done(received_); });
}

void PtyUnit::Send(const QByteArray& bytes, std::chrono::milliseconds delay, std::chrono::milliseconds gap)
{
    std::lock_guard lock(mutex_);
    const auto due = std::max(std::chrono::steady_clock::now() + delay, lastDue_ + gap);
    lastDue_ = due;
    pending_.push_back({due, bytes, false});
    Wake();
}

bool PtyUnit::Sending() const
{
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

void PtyUnit::SetReading(bool on)
{
    std::lock_guard lock(mutex_);
    reading_ = on;
    Wake();
}

void PtyUnit::DropLine()
{
    int ownSlave = -1;
    {
        std::lock_guard lock(mutex_);
        dropped_ = true;
        pending_.clear();
        // The name goes first, as a pulled adapter's device does: once the program's port sees
        // the line hang up, the path is missing.
        unlink(QFile::encodeName(slavePath_).constData());
        CloseMaster();
        // The unit's own slave handle must not keep the line alive; it goes too, once it has seen
        // the hang-up.
        std::swap(ownSlave, ownSlave_);
        Wake();
    }
    if (ownSlave < 0)
        return;
    // A master closed while the unit's thread polls it goes only when that poll lets go of it:
    // the line is dead for the program when this returns.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    pollfd hungUp{ownSlave, POLLIN, 0};
    while (std::chrono::steady_clock::now() < giveUp) {
        if (poll(&hungUp, 1, 10) > 0 && (hungUp.revents & POLLHUP))
            break;
    }
    close(ownSlave);
}

namespace {

int SpeedOf(const termios& t)
{
    static constexpr std::pair<speed_t, int> kSpeeds[] = {
        {B1200, 1200},   {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    const speed_t speed = cfgetospeed(&t);
    for (const auto& [code, baud] : kSpeeds)
        if (code == speed)
            return baud;
    return -1;
}

bool SoftwareFlowOf(const termios& t)
{
    return (t.c_iflag & (IXON | IXOFF)) != 0;
}

// Half the time `bytes` take on the line at `baud`, 10 bits a byte; none at an unknown speed.
std::chrono::steady_clock::duration HalfLineTime(qsizetype bytes, int baud)
{
    if (baud <= 0)
        return {};
    return std::chrono::microseconds(bytes * 5'000'000 / baud);
}

}  // namespace

void PtyUnit::SettleChunks(std::chrono::steady_clock::time_point now) const
{
    if (unsettled_.empty())
        return;
    termios t{};
    const bool known = ownSlave_ >= 0 && tcgetattr(ownSlave_, &t) == 0;
    std::erase_if(unsettled_, [&](const Unsettled& u) {
        if (u.due > now)
            return false;
        Chunk& chunk = chunks_[u.chunk];
        chunk.speed = known ? SpeedOf(t) : -1;
        chunk.softwareFlowControl = known && SoftwareFlowOf(t);
        return true;
    });
}

std::optional<std::chrono::steady_clock::time_point> PtyUnit::NextSettle() const
{
    if (unsettled_.empty())
        return std::nullopt;
    auto next = unsettled_.front().due;
    for (const Unsettled& u : unsettled_)
        next = std::min(next, u.due);
    return next;
}

std::chrono::steady_clock::time_point PtyUnit::LastWork() const
{
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return now;  // the unit's thread is at work
    if (master_ < 0)
        return lastWork_;
    // A poll, unlike FIONREAD, also sees bytes the kernel has not yet handed over to the line's
    // reading side: right after the program's write they are still on their way.
    pollfd unread{master_, POLLIN, 0};
    if (reading_ && poll(&unread, 1, 0) > 0 && (unread.revents & POLLIN))
        return now;
    // A reply due now is work until it is on its way: once part of it went out, or the line is
    // full, the program has bytes to read and its wait wakes for them (a flood holds nothing up).
    if (!pending_.empty() && pending_.front().due <= now && !pending_.front().started && !lineFull_)
        return now;
    return lastWork_;
}

void PtyUnit::TimeJumped(Clock::Duration ahead)
{
    std::lock_guard lock(mutex_);
    const auto by = std::chrono::duration_cast<std::chrono::steady_clock::duration>(ahead);
    for (Unsettled& u : unsettled_)
        u.due -= by;
    SettleChunks(std::chrono::steady_clock::now());
    OnLineQuiet(by);
}

void PtyUnit::OnLineQuiet(std::chrono::steady_clock::duration) {}

int PtyUnit::LineSpeed() const
{
    termios t{};
    if (tcgetattr(ownSlave_, &t) != 0)
        return -1;
    return SpeedOf(t);
}

int PtyUnit::Opens() const
{
    std::lock_guard lock(mutex_);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(opensWatch_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) != 0)
                ++opens_;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return opens_;
}

bool PtyUnit::SoftwareFlowControl() const
{
    termios t{};
    return tcgetattr(ownSlave_, &t) == 0 && SoftwareFlowOf(t);
}

bool PtyUnit::LineDropped() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

void PtyUnit::Wake() const
{
    const char c = 1;
    [[maybe_unused]] const auto n = write(wakeWrite_, &c, 1);
}

void PtyUnit::CloseMaster()
{
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

void PtyUnit::FlushDue()
{
    const auto now = std::chrono::steady_clock::now();
    while (!pending_.empty() && pending_.front().due <= now && master_ >= 0) {
        QByteArray& bytes = pending_.front().bytes;
        const ssize_t n = write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            lineFull_ = true;
            return;  // the line is full (EAGAIN): poll says when it takes more
        }
        lastWork_ = std::chrono::steady_clock::now();
        lineFull_ = false;
        pending_.front().started = true;
        bytes.remove(0, n);
        if (!bytes.isEmpty())
            return;
        pending_.pop_front();
    }
}

bool PtyUnit::ReadChunk()
{
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    const QByteArray chunk(buffer, static_cast<qsizetype>(n));
    received_ += chunk;
    // The settings are taken once the chunk is half out on the line, at the speed it came at.
    termios t{};
    const bool known = tcgetattr(ownSlave_, &t) == 0;
    chunks_.push_back({chunk, known ? SpeedOf(t) : -1, known && SoftwareFlowOf(t)});
    unsettled_.push_back(
        {chunks_.size() - 1, std::chrono::steady_clock::now() + HalfLineTime(chunk.size(), chunks_.back().speed)});
    receivedChanged_.notify_all();
    OnReceive(chunk);
    lastWork_ = std::chrono::steady_clock::now();
    return true;
}

void PtyUnit::LineSent(dev_t device)
{
    // A test's forked child has the unit's line as well, but not its thread: the bytes are the
    // unit's to read, in the process that runs it.
    if (getpid() != process_)
        return;
    std::lock_guard lock(mutex_);
    if (device != slaveDevice_ || master_ < 0 || !reading_)
        return;
    // Read here, on the program's thread, before its settings change: whatever the unit's thread
    // has not read yet left the program's line at the settings in force now.
    pollfd unread{master_, POLLIN, 0};
    while (poll(&unread, 1, 0) > 0 && (unread.revents & POLLIN) && ReadChunk()) {
    }
    SettleChunks(std::chrono::steady_clock::time_point::max());
}

void PtyUnit::Run()
{
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {-1, 0, 0}};
        int timeoutMs = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            FlushDue();
            const auto now = std::chrono::steady_clock::now();
            SettleChunks(now);
            const auto wakeAt = [&](std::chrono::steady_clock::time_point at) {
                const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(at - now).count());
                timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
            };
            if (const auto next = NextSettle())
                wakeAt(*next);
            if (master_ >= 0) {
                fds[1].fd = master_;
                fds[1].events = static_cast<short>((reading_ ? POLLIN : 0));
                if (!pending_.empty()) {
                    if (pending_.front().due <= now)
                        fds[1].events = static_cast<short>(fds[1].events | POLLOUT);
                    else
                        wakeAt(pending_.front().due);
                }
            }
        }
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            while (read(wakeRead_, buffer, sizeof buffer) > 0) {
            }
        }
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (master_ < 0 || !reading_ || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (!ReadChunk() && (fds[1].revents & POLLHUP)) {
            // Nobody has the slave open but our own handle cannot hang up, so this is only
            // the moment between the program's close and its next open.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace kel::sim

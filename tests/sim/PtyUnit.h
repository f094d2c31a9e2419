#pragma once
// A simulated unit on the master side of a pseudo-terminal. The program opens SlavePath() like
// any serial device (put it into the settings file as [Kinvora Ports] Port<n>=<path>).
//
// SlavePath() is a node of the unit's own, a link to its /dev/pts device in a folder of its own
// under the temporary folder: a /dev/pts number the unit lets go of may go to any other pty, but
// this name never names another unit's line. DropLine takes the node away, as a pulled adapter's
// device goes; a unit plugged in "again" is a new unit with a name of its own.
//
// The unit runs on its own thread (Start/Stop). For every chunk the program writes, the thread
// calls OnReceive with the unit's lock held; the unit answers with Send, which queues bytes for
// the program, optionally after a delay (chunks always go out in the order they were queued).
// Everything the program wrote is kept for the test (Received, WaitForReceived).
//
// A subclass guards its own settings with Lock(): its setters take it, OnReceive already holds it.
// The lock is recursive, so a setter may call Send.
//
// While it runs, the unit is a peer of every FakeClock (Clock.h): a fake clock's wait does not jump
// to its deadline while the unit has bytes of the program unread, handles a chunk, or has a reply
// due now or written just now, so a test does not depend on how fast the machine runs the unit's
// thread; and the unit's sense of line time jumps with the fake clock (OnLineQuiet).
//
// The pty is put in raw mode before anything is written, and the unit keeps its own handle on the
// slave side, so its reads do not fail with EIO while the program has the port closed. DropLine
// closes the master: the program's port then sees its device vanish, as with a pulled adapter.
#include "Clock.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kel::sim {

class PtyUnit : private ClockPeer {
public:
    PtyUnit();  // throws std::runtime_error when no pty can be had
    virtual ~PtyUnit();
    PtyUnit(const PtyUnit&) = delete;
    PtyUnit& operator=(const PtyUnit&) = delete;

    // The device the program opens, such as /tmp/kel-unit-Ab12Cd/tty (a link to /dev/pts/7).
    QString SlavePath() const { return slavePath_; }

    void Start();
    // Stops the thread. The subclass's destructor must call it before its members go.
    void Stop();

    // Everything the program has written since the last ClearReceived.
    QByteArray Received() const;
    void ClearReceived();
    // Waits in real time, without running Qt events, until `done(Received())` holds.
    bool WaitForReceived(const std::function<bool(const QByteArray&)>& done,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Queues bytes for the program after `delay`, and at least `gap` after the bytes queued before
    // them (queued bytes always go out in order, even those already sent).
    void Send(const QByteArray& bytes, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
              std::chrono::milliseconds gap = std::chrono::milliseconds(0));
    // True while queued bytes wait to go out.
    bool Sending() const;

    // While false the unit reads nothing: what the program writes backs up in the line.
    void SetReading(bool on);
    // The line goes dead, for the program by the time this returns: SlavePath() is gone and the
    // master is closed, the program's port reports its device gone.
    void DropLine();
    bool LineDropped() const;

    // The line settings as the program last set them on its side: the speed in baud and whether
    // XON/XOFF flow control is on. Until the program sets them: 1200 baud, no flow control.
    // The program's close gives the line back its 1200 too: a chunk read at that speed was
    // read after the program had let go of the port.
    static constexpr int kIdleSpeed = 1200;
    int LineSpeed() const;
    bool SoftwareFlowControl() const;
    // What the program wrote, chunk by chunk as the unit read it (since the last ClearReceived),
    // with the line settings the program's side had half the chunk's line time after it arrived:
    // on a serial line the bytes are still leaving then (10 bits a byte at the speed in force when
    // they arrived), so a program that changes the settings or closes the port (which gives the
    // port back the settings it had before) sooner is caught. A fake clock's jump counts as line
    // time, and so does the program's word that its line has sent what it wrote (LineSent, told
    // after the drain before new settings): what the unit had not read by then it reads at once,
    // so a unit the machine runs late still sees the settings the bytes left at. ReceivedChunks
    // waits until every chunk read so far has its settings (at most half its line time, in real
    // time).
    struct Chunk {
        QByteArray bytes;
        int speed = 0;
        bool softwareFlowControl = false;
    };
    std::vector<Chunk> ReceivedChunks() const;
    // The chunks that carry a byte of some occurrence of `bytes`: the unit may read a short
    // write in two pieces on a busy machine.
    std::vector<Chunk> ChunksCarrying(const QByteArray& bytes) const;
    // How often the device was opened since the unit was made (the program's opens: the unit's
    // own handle is not counted).
    int Opens() const;

    std::recursive_mutex& Lock() const { return mutex_; }

protected:
    // Called on the unit's thread with Lock() held, once per chunk read from the line.
    virtual void OnReceive(const QByteArray& bytes) = 0;
    // Called with Lock() held when the line was quiet `ahead` longer than the real time that
    // passed (a test's fake clock jumped while the unit was idle). Nothing by default.
    virtual void OnLineQuiet(std::chrono::steady_clock::duration ahead);

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
        bool started = false;  // part of it went out
    };

    void Run();
    void Wake() const;
    void FlushDue();
    void CloseMaster();
    // Takes the line settings of the chunks whose time has come.
    void SettleChunks(std::chrono::steady_clock::time_point now) const;
    std::optional<std::chrono::steady_clock::time_point> NextSettle() const;

    // ClockPeer.
    std::chrono::steady_clock::time_point LastWork() const override;
    void TimeJumped(Clock::Duration ahead) override;
    void LineSent(dev_t device) override;
    // Reads one chunk the program wrote and hands it to OnReceive; false when there was none.
    bool ReadChunk();

    int master_ = -1;
    int ownSlave_ = -1;
    dev_t slaveDevice_ = 0;
    pid_t process_ = 0;  // the process whose thread runs the unit
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int opensWatch_ = -1;  // inotify on the slave's device
    mutable int opens_ = 0;
    QString slavePath_;
    QByteArray nodeFolder_;  // holds the node SlavePath() names

    mutable std::recursive_mutex mutex_;
    mutable std::condition_variable_any receivedChanged_;
    QByteArray received_;
    mutable std::vector<Chunk> chunks_;  // settled by ReceivedChunks too
    // The chunks whose line settings are still to be taken, and when.
    struct Unsettled {
        std::size_t chunk;
        std::chrono::steady_clock::time_point due;
    };
    mutable std::vector<Unsettled> unsettled_;
    std::chrono::steady_clock::time_point lastWork_{};  // the last read handled or bytes written
    std::chrono::steady_clock::time_point lastDue_{};   // when the bytes queued last were due
    bool lineFull_ = false;                             // the last write found no room
    std::deque<Pending> pending_;
    bool reading_ = true;
    bool dropped_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kel::sim

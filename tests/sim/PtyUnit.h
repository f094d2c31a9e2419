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
// The pty is put in raw mode before anything is written, and the unit keeps its own handle on the
// slave side, so its reads do not fail with EIO while the program has the port closed. DropLine
// closes the master: the program's port then sees its device vanish, as with a pulled adapter.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kel::sim {

class PtyUnit {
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

    // Queues bytes for the program after `delay` (and after every chunk queued before them).
    void Send(const QByteArray& bytes, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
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
    int LineSpeed() const;
    bool SoftwareFlowControl() const;
    // What the program wrote, chunk by chunk as the unit read it, with the line settings the
    // program's side had then (since the last ClearReceived).
    struct Chunk {
        QByteArray bytes;
        int speed = 0;
        bool softwareFlowControl = false;
    };
    std::vector<Chunk> ReceivedChunks() const;
    // How often the device was opened since the unit was made (the program's opens: the unit's
    // own handle is not counted).
    int Opens() const;

    std::recursive_mutex& Lock() const { return mutex_; }

protected:
    // Called on the unit's thread with Lock() held, once per chunk read from the line.
    virtual void OnReceive(const QByteArray& bytes) = 0;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };

    void Run();
    void Wake() const;
    void FlushDue();
    void CloseMaster();

    int master_ = -1;
    int ownSlave_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int opensWatch_ = -1;  // inotify on the slave's device
    mutable int opens_ = 0;
    QString slavePath_;
    QByteArray nodeFolder_;  // holds the node SlavePath() names

    mutable std::recursive_mutex mutex_;
    mutable std::condition_variable_any receivedChanged_;
    QByteArray received_;
    std::vector<Chunk> chunks_;
    std::deque<Pending> pending_;
    bool reading_ = true;
    bool dropped_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kel::sim

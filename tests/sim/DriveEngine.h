#pragma once
// The packet side of a simulated drive or Keypad, without the line: bytes in, replies out.
//
// Requests are framed by the object's size: unit, code bytes, the value (writes) and the 16-bit
// checksum. A request for another unit is read and ignored; unit 0 reaches every unit. A write
// stores the value bytes and is acknowledged (unit, 0, status word, checksum); a write of object
// 118 changes the unit number first, so its acknowledge comes from the new number. A read is
// answered with unit, code bytes, the stored value (zeros when never written) and the checksum.
// A request with a wrong checksum is answered with status word 4. Bytes left over from a request
// that never completed are dropped when the next bytes come more than a frame gap later.
//
// Writes of the special-function object 120 act as a drive does: 66 starts the motor probe (the
// status word carries fault 8, "motor not probed", until the probe time has passed, or for ever,
// and a fault 8 it held before is gone afterwards),
// 70 enters the firmware-load mode (nothing is answered any more), 74 restores the factory settings
// (written values forgotten, unit 1), 76 resets the drive. Each is acknowledged first.
//
// The Keypad answers the status read (object 116) with four bytes (unit, 116, the status word
// with bit 0x80 set, no checksum), and may answer every one-word read so; object 41 reads as the
// names of its eight projects (CR between them, LF at the end), object 42 takes the location of
// the next transfer (every other object is kept per location, and a project name written names
// the location), and the two-byte packet 00 00 is acknowledged. It takes an object of several
// words also as one word (acknowledged, the object kept as it was).
#include "SimOutput.h"

#include <QByteArray>

#include <array>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kel::sim {

enum class DriveFault {
    None,
    Silent,          // reads everything, answers nothing
    EchoOnly,        // sends the request back, as a line without a unit does
    OtherUnit,       // answers with another unit byte (checksum right)
    BadChecksum,     // the answer's checksum is one off
    ShortReply,      // the answer lacks its last ShortBy bytes
    LongReply,       // the answer has LongBy bytes more
    SplitReply,      // the answer in two pieces, SplitGap apart
    LateReply,       // the answer after ReplyDelay
    Status4,         // acknowledges with status word 4 (wrong checksum seen)
    Status8,         // acknowledges with status word 8 (wrong length seen)
    NonZeroAckByte,  // the acknowledge's second byte is 1
    WrongObject,     // a read reply names the next object number
    DropLine,        // the line goes dead at the next request
};

struct SimRequest {
    int Unit = 0;
    int Object = 0;
    bool Read = false;
    QByteArray Value;  // the value bytes of a write
    QByteArray Raw;    // the request as it came
};

class DriveEngine {
public:
    using Clock = std::chrono::steady_clock;

    explicit DriveEngine(int unit = 1, bool keypad = false);

    SimOutput Feed(const QByteArray& bytes, Clock::time_point now = Clock::now());
    // The line was quiet `d` longer than the clock given to Feed shows (a test's fake time jumped):
    // a request left incomplete is dropped at the next bytes when that makes a frame gap.
    void LineQuiet(Clock::duration d) { lastByte_ -= d; }

    int Unit() const { return unit_; }
    void SetUnit(int unit) { unit_ = unit; }
    bool IsKeypad() const { return keypad_; }

    // Value bytes of an object on the wire (2 when the object is not in the table).
    int ObjectSize(int object) const;
    void SetObjectSize(int object, int bytes);
    // The stored value bytes (zeros of the object's size when never written).
    QByteArray ObjectBytes(int object) const;
    void SetObjectBytes(int object, const QByteArray& bytes);
    // The stored value read little-endian: 4 bytes signed, fewer unsigned.
    std::int64_t Value(int object) const;
    void SetValue(int object, std::int64_t value);
    // The stored words of a multi-word object, unsigned, `wordBytes` each.
    std::vector<std::uint32_t> Words(int object, int wordBytes = 2) const;

    // The fault applies to the next `times` answers (-1: until cleared).
    void SetFault(DriveFault fault, int times = -1);
    // The same for the requests of one object only, its reads or its writes (a Status4 or Status8
    // write is refused); DriveFault::None clears it.
    void SetObjectFault(int object, bool reads, DriveFault fault, int times = -1);
    void ClearObjectFaults() { objectFaults_.clear(); }
    // The fault begins after this many more answers have gone out as they should.
    void SetFaultAfter(int answers) { faultAfter_ = answers; }
    DriveFault Fault() const { return fault_; }
    void SetShortBy(int bytes) { shortBy_ = bytes; }
    void SetLongBy(int bytes) { longBy_ = bytes; }
    void SetSplitAt(int bytes) { splitAt_ = bytes; }
    void SetSplitGap(std::chrono::milliseconds gap) { splitGap_ = gap; }
    void SetReplyDelay(std::chrono::milliseconds delay) { replyDelay_ = delay; }
    void SetOtherUnit(int unit) { otherUnit_ = unit; }
    void SetFrameGap(std::chrono::milliseconds gap) { frameGap_ = gap; }

    // Keypad: every one-word read answered with four bytes, not only the status read.
    void SetShortRepliesForAll(bool on) { shortForAll_ = on; }
    void SetProjectNames(const QStringList& names) { projectNames_ = names; }
    // The raw text object 41 reads as, in place of the joined names.
    void SetProjectNameText(const QByteArray& text) { projectNameText_ = text; }
    int SelectedLocation() const { return static_cast<int>(Value(42)); }

    // Special functions: how long the next probe runs (nullopt: it never finishes), how often each
    // code was written, and whether the firmware-load mode was entered.
    void SetProbeTime(std::optional<std::chrono::milliseconds> time) { probeTime_ = time; }
    bool Probing(Clock::time_point now = Clock::now()) const;
    int SpecialFunctionCount(int code) const;
    bool InFirmwareMode() const { return firmwareMode_; }

    // The stored-move option: bit 0x20 of every status word the drive (not a Keypad) answers,
    // whatever was written to the status object and after a factory restore too.
    void SetStoredMoveOption(bool on) { storedMoveOption_ = on; }

    const std::vector<SimRequest>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

private:
    bool KnownObject(int object) const;
    std::map<int, QByteArray>& StoreOf(int object);
    const std::map<int, QByteArray>& StoreOf(int object) const;
    // A project name written to the Keypad names its current location.
    void NameLocation(const QByteArray& nameWords);
    // Length of the request at the start of the buffer, 0 when more bytes are needed; sets the
    // parsed request.
    qsizetype Frame(SimRequest& request) const;
    void Handle(const SimRequest& request, SimOutput& out);
    void HandleRequest(const SimRequest& request, SimOutput& out);
    QByteArray Answer(const SimRequest& request) const;
    QByteArray Ack(int unit, int status) const;
    void Emit(const SimRequest& request, QByteArray answer, bool isAck, SimOutput& out);

    int unit_;
    bool keypad_;
    std::map<int, int> sizes_;
    std::map<int, QByteArray> store_;
    // The Keypad's projects, one store per location (object 42 chooses).
    std::array<std::map<int, QByteArray>, 8> locations_;

    DriveFault fault_ = DriveFault::None;
    int faultTimes_ = 0;
    std::map<std::pair<int, bool>, std::pair<DriveFault, int>> objectFaults_;
    int faultAfter_ = 0;
    int shortBy_ = 1;
    int longBy_ = 1;
    int splitAt_ = 3;
    int otherUnit_ = 2;
    std::chrono::milliseconds splitGap_{20};
    std::chrono::milliseconds replyDelay_{300};
    std::chrono::milliseconds frameGap_{50};

    bool shortForAll_ = false;
    QStringList projectNames_;
    QByteArray projectNameText_;

    std::optional<std::chrono::milliseconds> probeTime_{std::chrono::milliseconds(0)};
    std::optional<Clock::time_point> probeEnds_;
    bool probeForEver_ = false;
    std::map<int, int> specialFunctions_;
    bool firmwareMode_ = false;
    bool storedMoveOption_ = false;
    void SpecialFunction(int code, Clock::time_point now);

    QByteArray buffer_;
    Clock::time_point lastByte_{};
    std::vector<SimRequest> requests_;
};

}  // namespace kel::sim

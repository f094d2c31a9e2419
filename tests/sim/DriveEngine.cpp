/*
 * Simulates a drive that speaks a binary protocol. Feed buffers the bytes, and Frame cuts out each
 * complete request: unit byte, object code, the value on a write, and a two-byte sum. Handle lets
 * a per-object fault stand in, then HandleRequest checks the unit and the sum, stores writes,
 * acknowledges them and runs special functions; Answer builds the replies to reads. Every reply
 * goes through Emit, which applies the general fault once faultAfter_ has run out. Objects are raw
 * little-endian bytes sized by sizes_, and on the Keypad most of them live in a store per location
 * chosen by object 42.
 */
#include "DriveEngine.h"

#include <algorithm>
#include <utility>

namespace kel::sim {

namespace {

// The objects a drive holds and their value bytes on the wire.
constexpr std::pair<int, int> kObjectSizes[] = {
    {1, 10},  {2, 6},   {3, 2},   {5, 6},   {6, 2},   {7, 4},   {8, 4},   {9, 2},   {10, 8},  {11, 10}, {12, 2},
    {13, 2},  {15, 2},  {16, 8},  {18, 2},  {19, 4},  {20, 2},  {21, 4},  {22, 2},  {23, 2},  {24, 2},  {25, 2},
    {26, 2},  {28, 2},  {29, 2},  {30, 6},  {31, 4},  {32, 4},  {33, 4},  {34, 4},  {35, 4},  {37, 2},  {38, 2},
    {39, 2},  {40, 4},  {75, 2},  {104, 2}, {105, 4}, {106, 4}, {107, 2}, {109, 4}, {113, 4}, {114, 2}, {116, 2},
    {118, 2}, {119, 2}, {120, 2}, {121, 2}, {122, 2}, {123, 2}, {124, 2},
};

constexpr int kStatusObject = 116;
constexpr int kSpecialFunctionObject = 120;
constexpr int kProbe = 66, kFirmwareMode = 70, kFactoryRestore = 74;
constexpr int kMotorNotProbed = 0x8000;
constexpr int kStoredMoveOption = 0x0020;

// The Object value that Frame gives the packet of two zero bytes, which no real object uses.
constexpr int kEmptyPacket = -1;  // the two bytes 00 00

int At(const QByteArray& bytes, qsizetype i)
{
    return static_cast<std::uint8_t>(bytes[i]);
}

// The drive's own sum, kept apart from the program's so a fault there shows.
QByteArray Summed(QByteArray bytes)
{
    // A 16-bit sum of every byte, appended low byte first: 01 02 gets 03 00.
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    bytes.append(static_cast<char>(sum & 0xFF));
    bytes.append(static_cast<char>((sum >> 8) & 0xFF));
    return bytes;
}

QByteArray Resummed(const QByteArray& packet)
{
    // After a fault has changed a reply, its last two bytes are replaced by the right sum for the
    // new content; a packet under two bytes stays as it is.
    return packet.size() < 2 ? packet : Summed(packet.first(packet.size() - 2));
}

bool ChecksumRight(const QByteArray& raw)
{
    return raw.size() >= 2 && Summed(raw.first(raw.size() - 2)) == raw;
}

QByteArray CodeBytes(int object)
{
    QByteArray code;
    // Codes above 255 go as runs of 255 followed by the rest: 300 becomes FF 2D, which Frame adds
    // back up.
    for (int left = object; left > 0; left -= 255)
        code.append(static_cast<char>(std::min(left, 255)));
    return code;
}

}  // namespace

DriveEngine::DriveEngine(int unit, bool keypad) : unit_(unit), keypad_(keypad)
{
    for (const auto& [object, bytes] : kObjectSizes)
        sizes_[object] = bytes;
    // Objects 41 to 60 hold 16 bytes, 61 to 67 hold 12 and 68 to 74 hold 14; none of them is in
    // the table above.
    for (int object = 41; object <= 60; ++object)
        sizes_[object] = 16;
    for (int k = 0; k < 7; ++k) {
        sizes_[61 + k] = 12;
        sizes_[68 + k] = 14;
    }
    if (keypad_)
        sizes_[42] = 2;
    SetValue(114, 0x0207);
    // Object 118 holds the unit number; HandleRequest follows it when it is written.
    SetValue(118, unit);
    SetValue(109, 0x0B010A03);  // amplifier board "A3", I/O board "B1"
    projectNames_ = QStringList{QStringLiteral("PROJ1"), QStringLiteral("PROJ2")};
}

bool DriveEngine::KnownObject(int object) const
{
    return sizes_.count(object) > 0;
}

int DriveEngine::ObjectSize(int object) const
{
    const auto it = sizes_.find(object);
    return it == sizes_.end() ? 2 : it->second;
}

void DriveEngine::SetObjectSize(int object, int bytes)
{
    sizes_[object] = bytes;
}

QByteArray DriveEngine::ObjectBytes(int object) const
{
    const std::map<int, QByteArray>& store = StoreOf(object);
    QByteArray bytes = store.count(object) ? store.at(object) : QByteArray();
    const int size = ObjectSize(object);
    // The value is padded with zero bytes or cut to the object's size, so a value set short or
    // long still reads at the right length.
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes.left(size);
}

void DriveEngine::SetObjectBytes(int object, const QByteArray& bytes)
{
    StoreOf(object)[object] = bytes;
}

std::map<int, QByteArray>& DriveEngine::StoreOf(int object)
{
    return const_cast<std::map<int, QByteArray>&>(std::as_const(*this).StoreOf(object));
}

const std::map<int, QByteArray>& DriveEngine::StoreOf(int object) const
{
    // The Keypad keeps a project per location; its status, names and location are its own.
    if (!keypad_ || object == 116 || object == 41 || object == 42)
        return store_;
    // The location is the low seven bits of object 42; a location past the stores falls back to
    // location 0.
    const auto location = static_cast<std::size_t>(Value(42) & 0x7F);
    return locations_[location < locations_.size() ? location : 0];
}

void DriveEngine::NameLocation(const QByteArray& nameWords)
{
    // Two characters a word, the first in the high byte; a zero byte ends the name.
    QString name;
    // Bytes 'R','P' read as "PR": the high byte, stored second, comes first, and a zero byte stops
    // the name.
    for (qsizetype i = 0; i + 1 < nameWords.size(); i += 2) {
        for (const char c : {nameWords[i + 1], nameWords[i]}) {
            if (c == 0)
                break;
            name += QChar::fromLatin1(c);
        }
        if (nameWords[i + 1] == 0 || nameWords[i] == 0)
            break;
    }
    const auto location = static_cast<qsizetype>(Value(42) & 0x7F);
    // A location with no store names nothing; otherwise the name list grows with empty names up to
    // the location.
    if (location >= static_cast<qsizetype>(locations_.size()))
        return;
    while (projectNames_.size() <= location)
        projectNames_ << QString();
    projectNames_[location] = name;
}

std::int64_t DriveEngine::Value(int object) const
{
    const QByteArray bytes = ObjectBytes(object);
    std::uint64_t raw = 0;
    // Little-endian over at most the first eight bytes; only a four-byte object is sign-extended,
    // so a two-byte FFFF reads 65535.
    for (qsizetype i = std::min<qsizetype>(bytes.size(), 8) - 1; i >= 0; --i)
        raw = (raw << 8) | static_cast<std::uint8_t>(bytes[i]);
    if (bytes.size() == 4)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    return static_cast<std::int64_t>(raw);
}

void DriveEngine::SetValue(int object, std::int64_t value)
{
    QByteArray bytes;
    // Writes exactly ObjectSize bytes, low byte first; bits beyond them are dropped, so 0x12345 in
    // a two-byte object keeps 45 23.
    for (int i = 0; i < ObjectSize(object); ++i) {
        bytes.append(static_cast<char>(value & 0xFF));
        value >>= 8;
    }
    StoreOf(object)[object] = bytes;
}

std::vector<std::uint32_t> DriveEngine::Words(int object, int wordBytes) const
{
    const QByteArray bytes = ObjectBytes(object);
    std::vector<std::uint32_t> words;
    for (qsizetype pos = 0; pos + wordBytes <= bytes.size(); pos += wordBytes) {
        std::uint32_t w = 0;
        for (int i = wordBytes - 1; i >= 0; --i)
            w = (w << 8) | static_cast<std::uint8_t>(bytes[pos + i]);
        words.push_back(w);
    }
    return words;
}

void DriveEngine::SetFault(DriveFault fault, int times)
{
    fault_ = fault;
    // A negative count never runs down in Emit, so the fault then lasts until it is set again.
    faultTimes_ = fault == DriveFault::None ? 0 : times;
}

void DriveEngine::SetObjectFault(int object, bool reads, DriveFault fault, int times)
{
    if (fault == DriveFault::None)
        objectFaults_.erase({object, reads});
    else
        objectFaults_[{object, reads}] = {fault, times};
}

qsizetype DriveEngine::Frame(SimRequest& request) const
{
    const qsizetype size = buffer_.size();
    // Returns 0 while no complete request is buffered, and Feed then waits for more bytes.
    if (size < 2)
        return 0;
    if (At(buffer_, 0) == 0 && At(buffer_, 1) == 0) {
        request.Unit = 0;
        request.Object = kEmptyPacket;
        request.Raw = buffer_.left(2);
        return 2;
    }
    request.Unit = At(buffer_, 0);
    qsizetype i = 1;
    int code = 0;
    // Example: 83 is a read of object 3; FF 2D reads on, since 255 is no object, and gives 300. At
    // most four code bytes are read.
    for (;;) {
        if (i >= size)
            return 0;
        const int b = At(buffer_, i++);
        code += b;
        // 255 continues the number unless the number so far is an object of its own.
        if (b != 255 || KnownObject(code) || KnownObject(code & ~128) || i > 4)
            break;
    }
    // Bit 128 marks a read, unless the whole code is a known object and the code without that bit
    // is not.
    request.Read = (code & 128) != 0 && (KnownObject(code & ~128) || !KnownObject(code));
    request.Object = request.Read ? (code & ~128) : code;
    const qsizetype valueBytes = request.Read ? 0 : ObjectSize(request.Object);
    // The unit and code bytes, the value on a write, and the two sum bytes.
    const qsizetype length = i + valueBytes + 2;
    // The Keypad also takes an object of several words as one word (object 5 a second time, as
    // the profiling mode): a complete one-word request is that, when its checksum is right.
    if (keypad_ && !request.Read && valueBytes > 2 && size < length && size >= i + 4
        && ChecksumRight(buffer_.left(i + 4))) {
        // This branch is reached only while the longer form has not fully arrived and the short
        // form sums right; otherwise Frame waits for the full length.
        request.Value = buffer_.mid(i, 2);
        request.Raw = buffer_.left(i + 4);
        return i + 4;
    }
    if (size < length)
        return 0;
    request.Value = buffer_.mid(i, valueBytes);
    request.Raw = buffer_.left(length);
    return length;
}

SimOutput DriveEngine::Feed(const QByteArray& bytes, Clock::time_point now)
{
    SimOutput out;
    // Bytes that arrive after more than frameGap_ of silence start a new request.
    if (!buffer_.isEmpty() && now - lastByte_ > frameGap_)
        buffer_.clear();  // a request that never completed
    buffer_ += bytes;
    lastByte_ = now;
    for (;;) {
        SimRequest request;
        const qsizetype length = Frame(request);
        if (length == 0)
            break;
        buffer_.remove(0, length);
        requests_.push_back(request);
        Handle(request, out);
        // After a dropped line, any further complete requests stay in the buffer unhandled.
        if (out.DropLine)
            break;
    }
    if (buffer_.size() > 4096)
        buffer_.clear();
    return out;
}

QByteArray DriveEngine::Ack(int unit, int status) const
{
    QByteArray ack;
    ack.append(static_cast<char>(unit & 0xFF));
    ack.append('\0');
    ack.append(static_cast<char>(status & 0xFF));
    ack.append(static_cast<char>((status >> 8) & 0xFF));
    // The unit, a zero byte, the status word low byte first, then the sum.
    return Summed(ack);
}

bool DriveEngine::Probing(Clock::time_point now) const
{
    return probeForEver_ || (probeEnds_ && now < *probeEnds_);
}

int DriveEngine::SpecialFunctionCount(int code) const
{
    const auto it = specialFunctions_.find(code);
    return it == specialFunctions_.end() ? 0 : it->second;
}

void DriveEngine::SpecialFunction(int code, Clock::time_point now)
{
    ++specialFunctions_[code];
    if (code == kProbe) {
        // A drive that reported its motor not probed no longer does once the probe has run.
        const std::int64_t status = Value(kStatusObject);
        // A top nibble of 8 in the status word is the not-probed flag; the other twelve bits are
        // kept.
        if (((status >> 12) & 0xF) == 8)
            SetValue(kStatusObject, status & 0x0FFF);
        probeForEver_ = !probeTime_;
        probeEnds_ = now + probeTime_.value_or(std::chrono::milliseconds(0));
    } else if (code == kFirmwareMode) {
        firmwareMode_ = true;
    } else if (code == kFactoryRestore) {
        // Objects 114 and 109 survive the restore; everything else in store_ is cleared and the
        // unit returns to 1.
        const QByteArray firmware = ObjectBytes(114);
        const QByteArray boards = ObjectBytes(109);
        store_.clear();
        store_[114] = firmware;
        store_[109] = boards;
        unit_ = 1;
        SetValue(118, 1);
    }
}

QByteArray DriveEngine::Answer(const SimRequest& request) const
{
    const int object = request.Object;
    // While probing, or with the stored-move option on, status reads as one code byte and the
    // word; probing turns 0x1234 into 0x8234.
    if (object == kStatusObject && !keypad_ && (Probing(lastByte_) || storedMoveOption_)) {
        int status = static_cast<int>(Value(kStatusObject)) | (storedMoveOption_ ? kStoredMoveOption : 0);
        if (Probing(lastByte_))
            status = (status & 0x0FFF) | kMotorNotProbed;
        QByteArray head;
        head.append(static_cast<char>(unit_ & 0xFF));
        head.append(static_cast<char>(object));
        head.append(static_cast<char>(status & 0xFF));
        head.append(static_cast<char>((status >> 8) & 0xFF));
        return Summed(head);
    }
    QByteArray head;
    head.append(static_cast<char>(unit_ & 0xFF));
    if (keypad_) {
        if (object == 41) {
            if (!projectNameText_.isEmpty())
                return projectNameText_;
            // The names come as text separated by CR, the list ended by CR LF and without a sum:
            // PROJ1 CR PROJ2 CR LF.
            return projectNames_.join(QLatin1Char('\r')).toLatin1() + '\r' + '\n';
        }
        if (object == 0)
            return Summed(head + QByteArray(1, '\0'));
        // The Keypad's status and, with shortForAll_, every one-word object come without a sum;
        // the status also gets the high bit of its first byte set.
        if (object == 116 || (shortForAll_ && ObjectSize(object) == 2)) {
            QByteArray value = ObjectBytes(object);
            if (object == 116)
                value[0] = static_cast<char>(At(value, 0) | 0x80);
            return head + static_cast<char>(object) + value;
        }
    }
    return Summed(head + CodeBytes(object) + ObjectBytes(object));
}

void DriveEngine::Emit(const SimRequest& request, QByteArray answer, bool isAck, SimOutput& out)
{
    DriveFault fault = DriveFault::None;
    // faultAfter_ lets that many answers through untouched before the fault count starts.
    if (faultAfter_ > 0) {
        --faultAfter_;
    } else {
        fault = faultTimes_ != 0 ? fault_ : DriveFault::None;
        if (faultTimes_ > 0)
            --faultTimes_;
    }
    std::chrono::milliseconds delay{0};
    switch (fault) {
    case DriveFault::Silent: return;
    case DriveFault::DropLine: out.DropLine = true; return;
    case DriveFault::EchoOnly: answer = request.Raw; break;
    case DriveFault::OtherUnit:
        answer[0] = static_cast<char>(otherUnit_);
        answer = Resummed(answer);
        break;
    case DriveFault::BadChecksum:
        // Only the low sum byte changes, by one, wrapping at 255.
        answer[answer.size() - 2] = static_cast<char>(At(answer, answer.size() - 2) + 1);
        break;
    case DriveFault::ShortReply: answer.chop(shortBy_); break;
    case DriveFault::LongReply: answer.append(QByteArray(longBy_, '\x55')); break;
    case DriveFault::LateReply: delay = replyDelay_; break;
    case DriveFault::Status4: answer = Ack(unit_, 4); break;
    case DriveFault::Status8: answer = Ack(unit_, 8); break;
    case DriveFault::NonZeroAckByte:
        if (isAck) {
            answer[1] = 1;
            answer = Resummed(answer);
        }
        break;
    case DriveFault::WrongObject:
        if (!isAck) {
            answer[1] = static_cast<char>(At(answer, 1) + 1);
            answer = Resummed(answer);
        }
        break;
    case DriveFault::SplitReply: {
        // The split point is clamped into the reply; the second piece follows the first by
        // splitGap_.
        const qsizetype at = std::clamp<qsizetype>(splitAt_, 0, answer.size());
        out.Replies.push_back({answer.left(at), delay});
        out.Replies.push_back({answer.mid(at), splitGap_});
        return;
    }
    case DriveFault::None: break;
    }
    out.Replies.push_back({answer, delay});
}

void DriveEngine::Handle(const SimRequest& request, SimOutput& out)
{
    const auto it = objectFaults_.find({request.Object, request.Read});
    // A per-object fault whose count has reached zero is spent; a negative count never runs down.
    if (it == objectFaults_.end() || it->second.second == 0) {
        HandleRequest(request, out);
        return;
    }
    // The object's fault stands in for the general one for this request.
    const DriveFault fault = fault_;
    const int times = faultTimes_;
    fault_ = it->second.first;
    // The swapped-in fault still waits out faultAfter_, because Emit checks that first; the
    // general fault and its count come back afterwards.
    faultTimes_ = 1;
    if (it->second.second > 0)
        --it->second.second;
    HandleRequest(request, out);
    fault_ = fault;
    faultTimes_ = times;
}

void DriveEngine::HandleRequest(const SimRequest& request, SimOutput& out)
{
    if (request.Object == kEmptyPacket) {
        // The empty packet is answered only by the Keypad, with status 0, and before any unit or
        // firmware-mode check.
        if (keypad_)
            Emit(request, Ack(unit_, 0), true, out);
        return;
    }
    if (firmwareMode_)
        return;
    if (request.Unit != unit_ && request.Unit != 0)
        return;
    if (!ChecksumRight(request.Raw)) {
        // A wrong sum gets status 4 and changes nothing.
        Emit(request, Ack(unit_, 4), true, out);
        return;
    }
    // This is the same test Emit makes, so a write that will be answered with status 4 or 8 is not
    // stored.
    const bool refused =
        faultAfter_ == 0 && faultTimes_ != 0 && (fault_ == DriveFault::Status4 || fault_ == DriveFault::Status8);
    if (request.Read) {
        Emit(request, Answer(request), false, out);
        return;
    }
    // A one-word write of a longer object is acknowledged and keeps the object as it was.
    const bool partial = request.Value.size() < ObjectSize(request.Object);
    if (!refused && !partial) {
        StoreOf(request.Object)[request.Object] = request.Value;
        if (keypad_ && request.Object == 11)
            NameLocation(request.Value);
        if (request.Object == 118)
            unit_ = static_cast<int>(Value(118) & 0xFF);
    }
    Emit(request, Ack(unit_, 0), true, out);
    // The special function runs after its ack is queued, with the time of the request's last byte.
    if (!refused && request.Object == kSpecialFunctionObject && !keypad_)
        SpecialFunction(static_cast<int>(Value(kSpecialFunctionObject)), lastByte_);
}

}  // namespace kel::sim

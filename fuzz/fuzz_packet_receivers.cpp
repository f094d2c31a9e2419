// The drive packet receivers over arbitrary bytes arriving at arbitrary times: no crash, no hang,
// no growth beyond the receive buffer.
//
// Input: five bytes of set-up (flags, object number, size, word count, unit), then chunks of
// [delay in 50 ms steps][length][bytes] that the line delivers one after the other.
#include "DrivePacket.h"
#include "DriveProtocol.h"
#include "DriveReplies.h"
#include "AppState.h"
#include "Prompts.h"

#include <cstddef>
#include <cstdint>
#include <deque>

using namespace kel;

namespace {

// The receive buffer's capacity in bytes. Deliver appends only what fits below it and traps if the
// buffer ever ends up larger.
constexpr int kRxLimit = 16384;

// Answers Retry a few times, then Abort, so a retrying read always ends.
class ScriptedPrompts : public Prompts {
public:
    // One counter for every question of any kind. A Yes/No question asked in between also moves a
    // later retry prompt toward Abort.
    int asked = 0;
    PromptAnswer ask(const QString&, const QString&, PromptIcon, PromptButtons buttons) override
    {
        ++asked;
        if (buttons == PromptButtons::AbortRetryIgnore)
            return asked < 3 ? PromptAnswer::Retry : (asked == 3 ? PromptAnswer::Ignore : PromptAnswer::Abort);
        return PromptAnswer::Yes;
    }
};

// A line whose clock moves only when a wait sleeps, straight to the next arrival or the deadline.
class ScriptedLine final : public Clock, public PacketPort {
public:
    struct Chunk {
        Duration due;
        QByteArray bytes;
    };

    ScriptedLine(AppState& state, std::deque<Chunk> chunks) : state_(state), chunks_(std::move(chunks)) {}

    // Clock
    double SecondsSinceMidnight() const override { return 1000.0 + std::chrono::duration<double>(elapsed_).count(); }
    std::chrono::steady_clock::time_point Now() const override
    {
        return std::chrono::steady_clock::time_point{} + elapsed_;
    }
    // The clock jumps by the whole wait, or stops short at the next chunk's arrival. Example: at
    // 100 ms, waiting 500 ms with a chunk due at 250 ms, the step is 150 ms and the chunk is
    // delivered.
    void Sleep(Duration remaining, const Block&) const override
    {
        Duration step = remaining;
        if (!chunks_.empty() && chunks_.front().due > elapsed_)
            step = std::min(step, chunks_.front().due - elapsed_);
        elapsed_ += step;
        Deliver();
    }

    // PacketPort
    AppState& state() override { return state_; }
    const Clock& clock() const override { return *this; }
    // Opening clears what was received but keeps the chunks still to come.
    bool OpenCommPort() override
    {
        rx_.clear();
        return true;
    }
    bool IsOpen() const override { return true; }
    qint64 BytesToWrite() const override { return 0; }
    bool WriteBytes(const QByteArray& bytes) override
    {
        // A single write of more than 1 MiB (1 << 20 bytes) traps. Each write also delivers every
        // chunk due by now.
        if (bytes.size() > 1 << 20)
            __builtin_trap();
        sent_ += static_cast<std::size_t>(bytes.size());
        Deliver();
        return true;
    }
    QString PortErrorText() const override { return {}; }
    void ClearReceiveBuffer() override { rx_.clear(); }
    int GetInBufferCount() const override { return static_cast<int>(rx_.size()); }
    // The chunks due by now come first, then the whole buffer is handed out and left empty.
    QByteArray TakeReceivedBytes() override
    {
        Deliver();
        QByteArray out;
        out.swap(rx_);
        return out;
    }
    std::vector<WakeSignal> ReceivedSignals() const override { return {}; }
    std::vector<WakeSignal> WrittenSignals() const override { return {}; }

private:
    void Deliver() const
    {
        // Chunks arrive in due order. Example: with 16380 bytes held and a 10-byte chunk, 4 bytes
        // are appended and 6 dropped, and a full buffer appends nothing.
        while (!chunks_.empty() && chunks_.front().due <= elapsed_) {
            const QByteArray& bytes = chunks_.front().bytes;
            // What does not fit the receive buffer is dropped, as the port layer does.
            rx_.append(bytes.left(std::max<qsizetype>(0, kRxLimit - rx_.size())));
            chunks_.pop_front();
        }
        if (rx_.size() > kRxLimit)
            __builtin_trap();
    }

    AppState& state_;
    // These are mutable because the Clock interface's Sleep is const, yet a sleep moves time and
    // delivers bytes.
    mutable std::deque<Chunk> chunks_;
    mutable QByteArray rx_;
    mutable Duration elapsed_{0};
    // Only counted. Nothing in this file reads it back.
    std::size_t sent_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t flags = data[0];
    // Bit 6 of the flags adds 0x100, so object runs from 0 to 511.
    const int object = data[1] | ((flags & 0x40) ? 0x100 : 0);
    // The record size is kept to 0..23 and the word count to 0..8.
    const std::int16_t recordSize = static_cast<std::int16_t>(data[2] % 24);
    const std::int16_t wordCount = static_cast<std::int16_t>(data[3] % 9);
    const int unit = data[4];

    std::deque<ScriptedLine::Chunk> chunks;
    Clock::Duration due{0};
    // Each chunk's delay adds to the last, so due times never go down, and its length is cut to
    // the bytes left. Example: bytes 2,3,'a','b','c',0,1,'d' give "abc" at 100 ms and "d" at 100
    // ms. A lone trailing byte is ignored, and at most 64 chunks are made.
    for (std::size_t i = 5; i + 1 < size && chunks.size() < 64;) {
        due += std::chrono::milliseconds(50) * data[i];
        const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
        chunks.push_back(
            {due, QByteArray(reinterpret_cast<const char*>(data + i + 2), static_cast<qsizetype>(length))});
        i += 2 + length;
    }

    AppState state;
    ScriptedPrompts prompts;
    state.setPrompts(&prompts);
    state.link.UnitAddress = QString::number(unit);
    // Flag bit 0 accepts short replies, bit 1 shows communication errors and bit 7 sets the keypad
    // select flag.
    state.comm.AcceptShortReply = (flags & 0x01) != 0;
    state.comm.ShowCommErrors = (flags & 0x02) != 0;
    state.drive.KeypadSelectFlag = (flags & 0x80) ? -1 : 0;
    StepParamArray& table = state.drive.StepParamTable;
    SetScratchRecord(table, static_cast<std::int16_t>(object), recordSize, wordCount, data[3]);
    // Linking needs at least two words. Flag bit 5 then points the last word's Next at data[2].
    if (wordCount >= 2) {
        LinkScratchWords(state.drive.StepParamWords, wordCount, static_cast<std::int16_t>(1 + (data[2] & 3)));
        if (flags & 0x20)
            state.drive.StepParamWords.back().Next = static_cast<std::int16_t>(data[2]);  // may lead nowhere
    }

    ScriptedLine line(state, std::move(chunks));
    std::int16_t index = kScratchRecord;
    // Flag bits 2 to 4 pick the receiver: 0 to 3 run a drive exchange, and 4 to 7 fall to the pure
    // checks.
    switch ((flags >> 2) & 0x07) {
    case 0: WriteDriveParam(line, index); break;
    case 1: ReadDriveParam(line, index); break;
    case 2: ReadDriveParamWithRetry(line, index); break;
    case 3: {
        // Between 0 and 15 value bytes are expected.
        std::int16_t valueBytes = static_cast<std::int16_t>(data[2] % 16);
        const AckReplyArray reply = ReceiveAckWithLength(line, valueBytes);
        CheckReplyUnitAddress(reply, unit);
        GetReplyWordValue(reply);
        CheckReplyChecksum(reply);
        break;
    }
    default: {
        // The pure checks over everything the line would bring.
        const QByteArray all = line.TakeReceivedBytes();
        const QByteArray sent =
            BuildDrivePacket(std::vector<std::int32_t>{0}, std::vector<std::int16_t>{0}, object | kReadFlag, unit, 1);
        CheckAck(all, sent, unit);
        const std::int64_t expected =
            ExpectedReplyLength(table, state.drive.StepParamWords, kScratchRecord, recordSize);
        const ReadReplyVerdict verdict = CheckReadReply(all, sent, expected, object);
        // The reply is decoded only when the read check allows it, with the expected length taken
        // from the scratch record.
        if (verdict.Decode)
            DecodeReadReply(table, state.drive.StepParamWords, index, recordSize, all);
        break;
    }
    }
    return 0;
}

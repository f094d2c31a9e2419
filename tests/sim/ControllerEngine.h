#pragma once
// The command-language side of a simulated controller, without the line: text in, answers out.
//
// It reads command lines ended by CR (an LF is ignored); a backspace takes back the line's last
// character (none on an empty line), and the echo of the line keeps it, so a terminal that shows
// the echo rubs that character out too. A line may begin with a unit number; the
// controller takes lines for its own number and lines without a number, and ignores the rest. A
// line may hold several commands separated by blanks ("1K 1K 1K "). It answers:
//   SS, SAn, SDn, IS, OS   "*" and the four hex digits of the status word, CR
//   PAn                    "*" and the axis position in decimal, CR
//   MN                     "*" and the model name, CR
//   SW, SW1                "*" and the firmware text, CR
//   UA                     the stored project text (lines ended by CR LF, the last one "nnEX")
//   EC0 / EC1              echo off / on (on at start: every line comes back with CR LF first)
//   K, S                   stops the program: clears the running bit of SS
//   RNn                    runs program n: sets the running bit of SS
//   PR:n ... EP            a program line, in a download or outside one: kept as program n
//   UNn                    takes unit number n
//   nAA                    takes unit number n (automatic numbering, whatever its own number)
//   LA ... EX              captures the download between the two lines; it becomes the text
//                          that the next UA sends back ("SW" is answered in between)
//   UF1, UF0               enters firmware loading (when SetFlashCapable): answers the entry
//                          reply, later one "ready" byte, and from the host's first "@" on answers
//                          every byte with "@" and keeps it (FlashBytes()) up to the end
//                          bytes 3, 255, 255, 255
// Anything else is taken without an answer. Every line is recorded (Lines()).
//
// The echo comes as the whole line at its CR, or, as a real line editor gives it, byte by byte as
// the bytes come (SetEchoEachByte): a character as itself, a backspace that takes one back as a
// backspace, the CR as CR LF (an LF, and a backspace on an empty line, are taken without an echo),
// whichever unit the line is for, optionally paced; the answer to a complete line follows its echo.
//
// Misbehaviour on demand (SetFault): silence, the echo only, answers to every unit number (as if
// another unit answered), a reply cut short or made longer, a reply split into pieces, a late
// reply, and the line dropped at the next command. The upload may come in chunks with pauses
// between them, or stall after a number of bytes; the firmware load may stop acknowledging or
// answer with two "@".
#include "SimOutput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace kel::sim {

enum class ControllerFault {
    None,
    Silent,      // reads everything, answers nothing (no echo either)
    EchoOnly,    // echoes the line, never replies
    AnyUnit,     // also answers lines addressed to other unit numbers
    ShortReply,  // a status reply with two digits only
    LongReply,   // a status reply with six digits and extra text
    SplitReply,  // the reply in one-character pieces, SplitGap apart
    LateReply,   // the reply after ReplyDelay
    DropLine,    // the line goes dead when the next command comes
};

enum class FlashFault {
    None,
    SilentEntry,  // no answer to the entry command
    NoAckAfter,   // stops acknowledging after FlashAckLimit bytes (the "@" included)
    DoubleAck,    // acknowledges with "@@"
    DropAfter,    // the line goes dead at the byte after FlashAckLimit bytes (the "@" included)
};

class ControllerEngine {
public:
    explicit ControllerEngine(int unit = 1);

    // The bytes the program wrote; the answers to every line they complete. Once the line is
    // dropped, the rest is not read.
    SimOutput Feed(const QByteArray& bytes);

    void SetUnit(int unit) { unit_ = unit; }
    int Unit() const { return unit_; }
    void SetEcho(bool on) { echo_ = on; }
    bool Echo() const { return echo_; }
    // Echoes every byte as it comes in place of the whole line at its CR, at most one byte every
    // `pace` (0: each at once), as long as the echo is on (EC0 and the Silent fault stop it too).
    void SetEchoEachByte(bool on, std::chrono::milliseconds pace = std::chrono::milliseconds(0))
    {
        bytePace_ = on ? std::optional(pace) : std::nullopt;
    }
    bool EchoesEachByte() const { return bytePace_.has_value(); }
    void SetFault(ControllerFault fault) { fault_ = fault; }
    // The fault begins after `lines` more lines have been handled as usual.
    void SetFaultAfter(ControllerFault fault, int lines)
    {
        comingFault_ = fault;
        linesBeforeFault_ = lines;
    }
    void SetReplyDelay(std::chrono::milliseconds delay) { replyDelay_ = delay; }
    void SetSplitGap(std::chrono::milliseconds gap) { splitGap_ = gap; }
    void SetLowerCaseHex(bool on) { lowerHex_ = on; }

    // The status words: "SS", "SA1", "SD2", "IS", "OS" ...; a query not set answers 0.
    void SetStatus(const QString& query, std::uint16_t value) { status_[query] = value; }
    void SetPosition(int axis, std::int64_t position) { position_[axis] = position; }
    std::uint16_t Status(const QString& query) const
    {
        const auto it = status_.find(query);
        return it == status_.end() ? 0 : it->second;
    }
    std::int64_t Position(int axis) const
    {
        const auto it = position_.find(axis);
        return it == position_.end() ? 0 : it->second;
    }
    void SetModel(const QString& model) { model_ = model; }
    void SetFirmware(const QString& firmware) { firmware_ = firmware; }
    // The project text that "UA" sends (lines ended by CR LF).
    void SetUploadText(const QByteArray& text) { uploadText_ = text; }
    // The upload in pieces of `bytes`, each `gap` after the one before.
    void SetUploadChunks(int bytes, std::chrono::milliseconds gap)
    {
        uploadChunk_ = bytes;
        uploadGap_ = gap;
    }
    // The upload stops after `bytes` (-1: sends all).
    void SetUploadStallAfter(int bytes) { uploadStallAfter_ = bytes; }

    // Firmware loading.
    void SetFlashCapable(bool on) { flashCapable_ = on; }
    // The answer to the entry command; empty: the command and CR LF ("UF1" CR LF).
    void SetFlashEntryReply(const QByteArray& reply) { flashEntryReply_ = reply; }
    void SetFlashFault(FlashFault fault, int ackLimit = 0)
    {
        flashFault_ = fault;
        flashAckLimit_ = ackLimit;
    }
    // The "ready" byte sent this long after the entry reply.
    void SetFlashReadyDelay(std::chrono::milliseconds delay) { flashReadyDelay_ = delay; }
    bool InFlashMode() const { return flashState_ != FlashState::Off; }
    // Back to command lines, as after a restart (the end bytes 3, 255, 255, 255 do it too).
    void LeaveFlashMode() { flashState_ = FlashState::Off; }
    // Every byte received from the host's first "@" on.
    const QByteArray& FlashBytes() const { return flashBytes_; }

    // Every command line received, without its CR (and without LFs).
    const QStringList& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }
    // The raw text of the last download, from the line after "LA" up to the line before "EX".
    const QByteArray& Download() const { return lastDownload_; }
    int KillCount() const { return killCount_; }
    // The text of program n as the last "PR:n ... EP" gave it (between the number and " EP",
    // without the unit numbers, its line breaks CR LF); empty when none came.
    QString Program(int n) const
    {
        const auto it = programs_.find(n);
        return it == programs_.end() ? QString() : it->second;
    }
    // The program number of the last "RN" line; 0 when none came.
    int LastRun() const { return lastRun_; }

private:
    // At a line's CR: the fault that was to begin after so many lines begins.
    void CountLine();
    // A byte's echo when the echo comes byte by byte.
    void EchoByte(char c, SimOutput& out) const;
    // False when the line went dead. `typed` is the line as it came, backspaces included (the echo).
    bool HandleLine(const QByteArray& line, const QByteArray& typed, SimOutput& out);
    void HandleCommand(const QString& command, QByteArray& reply);
    // A "PR:" command: kept at once when it ends on its line, else gathered up to its "EP".
    void TakeProgram(const QString& command, bool ours);
    void KeepProgram(const QString& command);
    QByteArray StatusReply(std::uint16_t value) const;
    void Reply(const QByteArray& echo, const QByteArray& reply, SimOutput& out) const;
    void ReplyUpload(const QByteArray& echo, SimOutput& out) const;
    bool HandleFlashEntry(const QString& command, SimOutput& out);
    void FeedFlash(char c, SimOutput& out);

    int unit_;
    bool echo_ = true;
    std::optional<std::chrono::milliseconds> bytePace_;  // set while every byte is echoed as it comes
    ControllerFault fault_ = ControllerFault::None;
    ControllerFault comingFault_ = ControllerFault::None;
    int linesBeforeFault_ = -1;
    std::chrono::milliseconds replyDelay_{300};
    std::chrono::milliseconds splitGap_{5};
    bool lowerHex_ = false;
    std::map<QString, std::uint16_t> status_;
    std::map<int, std::int64_t> position_;
    QString model_ = QStringLiteral("V5150");
    QString firmware_ = QStringLiteral("2.10A");
    QByteArray uploadText_;
    int uploadChunk_ = 0;
    std::chrono::milliseconds uploadGap_{0};
    int uploadStallAfter_ = -1;

    enum class FlashState { Off, Entered, Loading };
    bool flashCapable_ = false;
    QByteArray flashEntryReply_;
    FlashFault flashFault_ = FlashFault::None;
    int flashAckLimit_ = 0;
    std::chrono::milliseconds flashReadyDelay_{2500};
    FlashState flashState_ = FlashState::Off;
    QByteArray flashBytes_;

    QByteArray partial_;
    QByteArray typed_;
    QStringList lines_;
    bool downloading_ = false;
    QByteArray download_;
    QByteArray lastDownload_;
    int killCount_ = 0;
    std::map<int, QString> programs_;
    std::optional<QString> program_;  // a program's lines so far, joined by CR LF
    bool programOurs_ = false;
    int lastRun_ = 0;
};

}  // namespace kel::sim

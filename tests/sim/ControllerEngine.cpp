/*
 * A simulated serial controller for tests. Feed takes the bytes sent, builds a line up to each CR,
 * echoes it and answers it, and returns the replies with their delays in a SimOutput. HandleLine
 * sends program text to TakeProgram and KeepProgram, collects a download from "LA" to "EX" into
 * the text a later "UA" returns, and passes each token addressed to this unit to HandleCommand.
 * The partial line, an open program, the download, the flash mode and the status words carry over
 * between Feed calls, so a line or program may span several calls. Fault settings change the echo
 * and replies to imitate a unit that misbehaves, and a line counter can switch one on partway
 * through.
 */
#include "ControllerEngine.h"

namespace kel::sim {

namespace {

const QByteArray kCr("\r");
const QByteArray kCrLf("\r\n");

// The unit number in front of a command and the command itself; -1 when there is none.
int SplitUnit(const QString& token, QString& command)
{
    qsizetype i = 0;
    while (i < token.size() && token.at(i).isDigit())
        ++i;
    command = token.mid(i);
    return i == 0 ? -1 : token.left(i).toInt();
}

bool IsEndLine(const QString& line)
{
    QString command;
    SplitUnit(line.trimmed(), command);
    return command == QLatin1String("EX");
}

// A program's text keeps its line breaks: its command goes on over lines until one ends with
// "EP" (or "nEP" with the unit number).
bool EndsProgram(const QString& line)
{
    // Only the last space-separated token is checked, so "PR:4 VE5 GO EP" and "... 3EP" end a
    // program, while "EPX" does not.
    const QStringList tokens = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return false;
    QString command;
    SplitUnit(tokens.last(), command);
    return command == QLatin1String("EP");
}

bool IsImmediateQuery(const QString& line, int ownUnit)
{
    QString command;
    const int unit = SplitUnit(line.trimmed(), command);
    return command == QLatin1String("SW") && (unit < 0 || unit == ownUnit);
}

}  // namespace

ControllerEngine::ControllerEngine(int unit) : unit_(unit)
{
    // The RN, S and K commands later set and clear bit 0x0004 in this word.
    status_[QStringLiteral("SS")] = 0x0001;  // ready
}

SimOutput ControllerEngine::Feed(const QByteArray& bytes)
{
    SimOutput out;
    // In flash mode every byte is data, CR and LF included.
    for (const char c : bytes) {
        if (flashState_ != FlashState::Off) {
            FeedFlash(c, out);
            if (out.DropLine)
                break;
            continue;
        }
        // Only CR ends a line, so lines ending in CRLF and in CR alone both work.
        if (c == '\n')
            continue;
        if (c == '\b') {
            // The line editor takes back the last character; the echo keeps the backspace, which
            // rubs that character out on a terminal.
            if (!partial_.isEmpty()) {
                // typed_ keeps both the character and the backspace, so an echo of the whole line
                // gives back exactly what was typed.
                partial_.chop(1);
                typed_ += c;
                EchoByte(c, out);
            }
            continue;
        }
        if (c != '\r') {
            partial_ += c;
            typed_ += c;
            EchoByte(c, out);
            continue;
        }
        // The buffers are cleared before handling, so the next line starts empty even when
        // HandleLine stops the loop.
        const QByteArray line = partial_;
        const QByteArray typed = typed_;
        partial_.clear();
        typed_.clear();
        // Counted first, so a fault that comes due on this line already governs its echo.
        CountLine();
        if (fault_ != ControllerFault::DropLine) {
            EchoByte('\r', out);
            EchoByte('\n', out);
        }
        // False only for DropLine, which leaves the rest of the bytes unread.
        if (!HandleLine(line, typed, out))
            break;
    }
    return out;
}

void ControllerEngine::CountLine()
{
    // -1 means no fault is pending. With 2, the third line counted switches fault_ to
    // comingFault_, and the counter is then -1.
    if (linesBeforeFault_ >= 0 && linesBeforeFault_-- == 0)
        fault_ = comingFault_;
}

void ControllerEngine::EchoByte(char c, SimOutput& out) const
{
    // Each byte is its own reply, carrying *bytePace_ as its third value.
    if (bytePace_ && echo_ && fault_ != ControllerFault::Silent)
        out.Replies.push_back({QByteArray(1, c), std::chrono::milliseconds(0), *bytePace_});
}

bool ControllerEngine::HandleLine(const QByteArray& raw, const QByteArray& typed, SimOutput& out)
{
    const QString line = QString::fromLatin1(raw);
    // Every line is recorded, even one then dropped or ignored.
    lines_ << line;
    if (fault_ == ControllerFault::DropLine) {
        out.DropLine = true;
        return false;
    }
    if (fault_ == ControllerFault::Silent)
        return true;
    // Echoed byte by byte, the line has come back already.
    const QByteArray echo = echo_ && !bytePace_ ? typed + kCrLf : QByteArray();

    if (program_) {
        // A further line of a program's text, not a command of its own; another unit's program
        // is passed over whole.
        *program_ += QLatin1String("\r\n") + line;
        // During a download the continuation line also goes into the download text, in whichever
        // unit's program it is.
        if (downloading_)
            download_ += raw + kCrLf;
        // Read before the reset, so the closing line of our program still gets its echo.
        const bool ours = programOurs_;
        if (EndsProgram(line)) {
            if (ours)
                KeepProgram(*program_);
            program_.reset();
        }
        if (ours)
            Reply(echo, {}, out);
        return true;
    }

    if (downloading_) {
        if (IsEndLine(line)) {
            downloading_ = false;
            lastDownload_ = download_;
            // The unit is padded to two digits: unit 3 wraps the download in "03LA" and "03EX"
            // lines.
            const QByteArray unit = QByteArray::number(unit_).rightJustified(2, '0');
            uploadText_ = unit + "LA" + kCrLf + download_ + unit + "EX" + kCrLf;
        } else if (IsImmediateQuery(line, unit_)) {
            // The firmware query of the program step is answered in the middle of a download.
            QByteArray reply;
            HandleCommand(QStringLiteral("SW"), reply);
            Reply(echo, reply, out);
            return true;
        } else {
            download_ += raw + kCrLf;
            // The programs of a download are kept as those sent one by one are.
            QString command;
            // A PR: line keeps its unit digits in front, which decide whether the program is this
            // unit's.
            const int unit = SplitUnit(line.trimmed(), command);
            if (command.startsWith(QLatin1String("PR:")))
                TakeProgram(command, unit < 0 || unit == unit_);
        }
        Reply(echo, {}, out);
        return true;
    }

    QByteArray reply;
    const QString trimmed = line.trimmed();
    QString command;
    const int unit = SplitUnit(trimmed, command);
    // A unit from 1 to 99 is taken whatever the current unit; "AA" with no number falls through.
    if (command == QLatin1String("AA") && unit >= 1 && unit <= 99) {
        // Automatic numbering: the first unit of the chain takes the start number.
        unit_ = unit;
        Reply(echo, {}, out);
        return true;
    }
    // The AnyUnit fault makes this unit answer commands addressed to others.
    const bool forUs = unit < 0 || unit == unit_ || fault_ == ControllerFault::AnyUnit;
    if (command.startsWith(QLatin1String("PR:"))) {
        // A program sent outside a download is taken whole and kept under its number.
        TakeProgram(command, forUs);
        if (forUs)
            Reply(echo, {}, out);
        return true;
    }
    // A line for another unit gets neither echo nor reply.
    if (!forUs)
        return true;
    if (HandleFlashEntry(command, out))
        return true;
    // Without chunking or a stall, "UA" is answered whole by HandleCommand.
    if (command == QLatin1String("UA") && (uploadChunk_ > 0 || uploadStallAfter_ >= 0)) {
        ReplyUpload(echo, out);
        return true;
    }
    if (command == QLatin1String("LA")) {
        downloading_ = true;
        download_.clear();
    } else {
        // Each token's unit is checked on its own, so "1SS 2SS" answers only this unit's part;
        // answers follow token order.
        for (const QString& token : trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QString tokenCommand;
            const int tokenUnit = SplitUnit(token, tokenCommand);
            if (tokenUnit < 0 || tokenUnit == unit_ || fault_ == ControllerFault::AnyUnit)
                HandleCommand(tokenCommand, reply);
        }
    }
    // EchoOnly keeps the echo and drops the answer.
    if (fault_ == ControllerFault::EchoOnly)
        reply.clear();
    Reply(echo, reply, out);
    return true;
}

void ControllerEngine::TakeProgram(const QString& command, bool ours)
{
    // A program without its end stays open in program_ for the lines that follow.
    if (!EndsProgram(command)) {
        program_ = command;
        programOurs_ = ours;
    } else if (ours) {
        KeepProgram(command);
    }
}

void ControllerEngine::KeepProgram(const QString& command)
{
    // "PR:4 VE5 GO EP" gives number 4 and text "VE5 GO": the cut steps back from the last "EP"
    // over unit digits and one space, so "VE5 GO 3EP" gives "VE5 GO" as well.
    const QString body = command.mid(3);
    qsizetype digits = 0;
    while (digits < body.size() && body[digits].isDigit())
        ++digits;
    const int number = body.left(digits).toInt();
    QString text = body.mid(digits);
    if (text.startsWith(u' '))
        text.remove(0, 1);
    // The end: " EP", or " nEP" with the unit number.
    const qsizetype end = text.lastIndexOf(QLatin1String("EP"));
    if (end >= 0) {
        qsizetype cut = end;
        while (cut > 0 && text[cut - 1].isDigit())
            --cut;
        if (cut > 0 && text[cut - 1] == u' ')
            --cut;
        text.truncate(cut);
    }
    // With no digits the number is 0 and nothing is kept.
    if (number > 0)
        programs_[number] = text;
}

QByteArray ControllerEngine::StatusReply(std::uint16_t value) const
{
    // The value 5 gives "0005"; ShortReply sends only its first two digits, and LongReply adds
    // text after all four.
    QByteArray digits = QByteArray::number(value, 16).rightJustified(4, '0');
    digits = lowerHex_ ? digits.toLower() : digits.toUpper();
    if (fault_ == ControllerFault::ShortReply)
        return "*" + digits.left(2) + kCr;
    if (fault_ == ControllerFault::LongReply)
        return "*" + digits + "00 and more" + kCr;
    return "*" + digits + kCr;
}

void ControllerEngine::HandleCommand(const QString& command, QByteArray& reply)
{
    static const QStringList statusQueries = {QStringLiteral("SS"), QStringLiteral("IS"), QStringLiteral("OS")};
    // An unknown status name is answered as 0.
    if (statusQueries.contains(command)
        || ((command.startsWith(QLatin1String("SA")) || command.startsWith(QLatin1String("SD")))
            && command.size() > 2)) {
        const auto it = status_.find(command);
        reply += StatusReply(it == status_.end() ? 0 : it->second);
    } else if (command.startsWith(QLatin1String("PA")) && command.size() > 2) {
        // "PA" is followed by an axis number; an axis with no stored position reads 0.
        const auto it = position_.find(command.mid(2).toInt());
        reply += "*" + QByteArray::number(static_cast<qlonglong>(it == position_.end() ? 0 : it->second)) + kCr;
    } else if (command == QLatin1String("MN")) {
        reply += "*" + model_.toLatin1() + kCr;
    } else if (command == QLatin1String("SW") || command == QLatin1String("SW1")) {
        reply += "*" + firmware_.toLatin1() + kCr;
    } else if (command == QLatin1String("UA")) {
        reply += uploadText_;
    } else if (command == QLatin1String("EC0")) {
        echo_ = false;
    } else if (command == QLatin1String("EC1")) {
        echo_ = true;
    } else if (command.startsWith(QLatin1String("RN")) && command.size() > 2) {
        // RN sets the running bit 0x0004; S and K clear it, and K is also counted.
        lastRun_ = command.mid(2).toInt();
        status_[QStringLiteral("SS")] = static_cast<std::uint16_t>(status_[QStringLiteral("SS")] | 0x0004u);
    } else if (command == QLatin1String("S")) {
        status_[QStringLiteral("SS")] = static_cast<std::uint16_t>(status_[QStringLiteral("SS")] & ~0x0004u);
    } else if (command == QLatin1String("K")) {
        ++killCount_;
        status_[QStringLiteral("SS")] = static_cast<std::uint16_t>(status_[QStringLiteral("SS")] & ~0x0004u);
    } else if (command.startsWith(QLatin1String("UN")) && command.size() > 2) {
        // Numbers outside 1 to 99 leave the unit as it is.
        const int unit = command.mid(2).toInt();
        if (unit >= 1 && unit <= 99)
            unit_ = unit;
    }
}

bool ControllerEngine::HandleFlashEntry(const QString& command, SimOutput& out)
{
    if (!flashCapable_ || (command != QLatin1String("UF1") && command != QLatin1String("UF0")))
        return false;
    flashState_ = FlashState::Entered;
    flashBytes_.clear();
    // SilentEntry enters flash mode but sends no reply.
    if (flashFault_ == FlashFault::SilentEntry)
        return true;
    // The command comes back with CRLF unless a reply has been set, then "?" after
    // flashReadyDelay_.
    const QByteArray reply = flashEntryReply_.isEmpty() ? command.toLatin1() + kCrLf : flashEntryReply_;
    out.Replies.push_back({reply, std::chrono::milliseconds(0)});
    out.Replies.push_back({"?", flashReadyDelay_});
    return true;
}

void ControllerEngine::FeedFlash(char c, SimOutput& out)
{
    // The second CR of the entry command and anything before the first "@" is not data.
    if (flashState_ == FlashState::Entered) {
        // The first '@' is kept as the first data byte.
        if (c != '@')
            return;
        flashState_ = FlashState::Loading;
    }
    // Once flashAckLimit_ bytes are held, the next byte drops the line.
    if (flashFault_ == FlashFault::DropAfter && flashBytes_.size() >= flashAckLimit_) {
        out.DropLine = true;
        return;
    }
    flashBytes_ += c;
    // Bytes past the limit are kept but get no acknowledgement.
    if (flashFault_ == FlashFault::NoAckAfter && flashBytes_.size() > flashAckLimit_)
        return;
    out.Replies.push_back(
        {flashFault_ == FlashFault::DoubleAck ? QByteArray("@@") : QByteArray("@"), std::chrono::milliseconds(0)});
    // This four-byte trailer ends flash mode.
    if (flashBytes_.endsWith(QByteArray("\x03\xff\xff\xff", 4)))
        flashState_ = FlashState::Off;
}

void ControllerEngine::ReplyUpload(const QByteArray& echo, SimOutput& out) const
{
    // The stall limit counts bytes after the echo.
    QByteArray all = echo + uploadText_;
    if (uploadStallAfter_ >= 0)
        all.truncate(echo.size() + uploadStallAfter_);
    const qsizetype chunk = uploadChunk_ > 0 ? uploadChunk_ : all.size();
    int n = 0;
    // Piece n waits uploadGap_ times n: ten bytes in chunks of 4 go as 4, 4 and 2 bytes at 0, one
    // gap and two gaps.
    for (qsizetype i = 0; i < all.size(); i += chunk, ++n)
        out.Replies.push_back({all.mid(i, chunk), uploadGap_ * n});
}

void ControllerEngine::Reply(const QByteArray& echo, const QByteArray& reply, SimOutput& out) const
{
    const QByteArray all = echo + reply;
    // Nothing at all is sent when both parts are empty.
    if (all.isEmpty())
        return;
    switch (fault_) {
    case ControllerFault::SplitReply:
        // The first byte goes at once, each later byte with splitGap_.
        for (qsizetype i = 0; i < all.size(); ++i)
            out.Replies.push_back({all.mid(i, 1), i == 0 ? std::chrono::milliseconds(0) : splitGap_});
        break;
    case ControllerFault::LateReply:
        // The echo goes at once and the answer after replyDelay_.
        if (!echo.isEmpty())
            out.Replies.push_back({echo, std::chrono::milliseconds(0)});
        if (!reply.isEmpty())
            out.Replies.push_back({reply, replyDelay_});
        break;
    default: out.Replies.push_back({all, std::chrono::milliseconds(0)}); break;
    }
}

}  // namespace kel::sim

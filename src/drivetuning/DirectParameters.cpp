/*
 * Holds the direct parameter window's three texts and enabling flags, and turns them into drive
 * exchanges through a scratch record. readRequest() checks the index and length and shapes the
 * scratch record, linking its words when there is more than one. send() fills the words from the
 * comma-separated values and writes them; retrieve() reads the record and writes it back into the
 * texts. Both defer with 11 or 12 while the link is busy and leave buttonsEnabled off until
 * checkWaiting() sees another pending action. unit_ keeps the unit and port used by exchanges,
 * which the velocity stop at close goes to.
 */
#include "DirectParameters.h"

#include "AppState.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "EntryRules.h"
#include "JogControl.h"
#include "NumberText.h"
#include "PacketPort.h"
#include "StepParam.h"

#include <QStringList>

#include <optional>

namespace kel {

namespace {

const QString kCommTitle = QStringLiteral("Communication Error");

// Rounds half to even, then keeps the low 16 bits of the two's-complement value: 2.5 gives 2, -1
// gives 65535 and 70000 gives 4464.
std::int32_t Low16(double v)
{
    const std::int64_t whole = RoundHalfEvenToInt(v);
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(whole) & 0xFFFF);
}

// The stop of a velocity written by number: that of a jog, to the unit the window read. The port
// is the program's drive link, which outlives the window.
void StopDirectVelocityWhenFree(PacketPort& port, const LinkSettings* to)
{
    // The link settings are copied into the optional, so the stop does not rely on the window's
    // unit object once the window is gone.
    SendStopWhenFree(
        port.state().comm, MotorStop::DirectVelocity, [&port] { SendJogStop(port); },
        to ? std::optional<LinkSettings>(*to) : std::nullopt);
}

}  // namespace

DirectParameters::DirectParameters(PacketPort& port, DeferRequest defer) : port_(port), defer_(std::move(defer)) {}

void DirectParameters::changed()
{
    // If either the index or the length box is empty, both buttons go off.
    if (text[Index].isEmpty() || text[Length].isEmpty()) {
        sendEnabled = false;
        retrieveEnabled = false;
        return;
    }
    retrieveEnabled = true;
    // With values present, Send needs exactly Length minus one commas; a length of 3 needs
    // "1,2,3". An unreadable length reads as 0, so it needs -1 commas and Send stays off.
    if (!text[Values].isEmpty())
        sendEnabled = text[Values].count(u',') == ReadEntryNumber(text[Length]).value_or(0) - 1;
}

void DirectParameters::normalise(int box)
{
    QString& t = text[box];
    // Index and Length above 32767 are capped, so "99999" becomes "32767".
    if ((box == Index || box == Length) && !t.isEmpty()) {
        if (const auto x = ReadEntryNumber(t); x && *x > 32767)
            t = QStringLiteral("32767");
    }
    // In every box, the text from the first '.' on is dropped without rounding: "12.7" becomes
    // "12".
    if (const qsizetype point = t.indexOf(u'.'); point >= 0)
        t.truncate(point);
    changed();
}

bool DirectParameters::readRequest(std::int16_t& id, int& n)
{
    Prompts& prompts = port_.state().prompts();
    const auto index = ReadEntryNumber(text[Index]);
    const auto length = ReadEntryNumber(text[Length]);
    // Both checks accept whole values only; a length of 48 passes and 49 is refused.
    if (!index || *index < 0 || *index > 32767 || *index != std::trunc(*index)) {
        prompts.tell(QString(), QStringLiteral("The parameter index must be a whole number from 0 to 32767."),
                     PromptIcon::Warning);
        return false;
    }
    if (!length || *length < 1 || *length > kDirectMaxWords || *length != std::trunc(*length)) {
        prompts.tell(
            QString(),
            QStringLiteral("The parameter length must be a whole number from 1 to %1 words.").arg(kDirectMaxWords),
            PromptIcon::Warning);
        return false;
    }
    id = static_cast<std::int16_t>(*index);
    n = static_cast<int>(*length);
    DriveState& drive = port_.state().drive;
    // Size is given in bytes and count in words: 3 words set size 6 and count 3.
    SetScratchRecord(drive.StepParamTable, id, static_cast<std::int16_t>(2 * n), static_cast<std::int16_t>(n));
    if (n > 1)
        LinkScratchWords(drive.StepParamWords, n);
    return true;
}

void DirectParameters::send()
{
    LinkState& comm = port_.state().comm;
    buttonsEnabled = false;
    // On a busy link the request is deferred with its code, and the buttons stay off until
    // checkWaiting() sees it replaced.
    if (comm.CommBusy) {
        waitingCode = 11;
        defer_(11);
        return;
    }
    waitingCode = 0;
    std::int16_t id = 0;
    int n = 0;
    const QStringList fields = text[Values].split(u',');
    bool valuesOk = true;
    // Blank fields are allowed and write 0; any other field must read as a number.
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty() && !ReadEntryNumber(f))
            valuesOk = false;
    if (!valuesOk) {
        port_.state().prompts().tell(
            QString(), QStringLiteral("The parameter values must be numbers separated by \",\"."), PromptIcon::Warning);
        buttonsEnabled = true;
        return;
    }
    if (!readRequest(id, n)) {
        buttonsEnabled = true;
        return;
    }
    // The hold is taken on unit_'s link, so a Send follows the unit and port of the last Retrieve.
    LinkHold hold(comm, unit_.link());
    if (!hold.held()) {
        waitingCode = 11;
        defer_(11);
        return;
    }
    unit_.exchanged(comm);
    DriveState& drive = port_.state().drive;
    const auto word = [&](int i) {
        // When there are fewer fields than words, the last field fills the rest: "5" for 3 words
        // writes 5,5,5.
        const QString& f = fields[std::min<qsizetype>(i, fields.size() - 1)];
        return f.trimmed().isEmpty() ? 0 : Low16(ReadEntryNumber(f).value_or(0));
    };
    bool moves = false;
    if (n == 1) {
        drive.StepParamTable[kScratchRecord].Value = word(0);
        moves = word(0) != 0;
    } else {
        for (int i = 0; i < n; ++i) {
            drive.StepParamWords[static_cast<size_t>(i)].Value = word(i);
            moves = moves || word(i) != 0;
        }
    }
    std::int16_t record = kScratchRecord;
    CommResult r;
    {
        // AcceptShortReply is set only for this write and then put back to what it was.
        const bool before = comm.AcceptShortReply;
        comm.AcceptShortReply = true;
        r = WriteDriveParam(port_, record);
        comm.AcceptShortReply = before;
    }
    // A velocity runs the motor until a stop: kept as a motion whatever the answer was, since a
    // lost answer does not mean a lost command.
    if (id == drive_object::VelocityCommand && moves) {
        startedMotion_ = true;
        BeganMotion(comm, MotorStop::DirectVelocity);
    }
    // The hold is released before any error box, so the link is free while the box is shown.
    hold.release();
    if (r != comm::Ok)
        port_.state().prompts().tell(kCommTitle, QStringLiteral("Communication Failed due to ") + CommErrorText(r),
                                     PromptIcon::Critical);
    buttonsEnabled = true;
}

void DirectParameters::retrieve()
{
    LinkState& comm = port_.state().comm;
    buttonsEnabled = false;
    if (comm.CommBusy) {
        waitingCode = 12;
        defer_(12);
        return;
    }
    waitingCode = 0;
    std::int16_t id = 0;
    int n = 0;
    if (!readRequest(id, n)) {
        buttonsEnabled = true;
        return;
    }
    // Unlike Send, Retrieve holds the link as the user set it now; unit_.read then records it.
    LinkHold hold(comm);
    if (!hold.held()) {
        waitingCode = 12;
        defer_(12);
        return;
    }
    unit_.read(comm);
    std::int16_t record = kScratchRecord;
    CommResult r;
    {
        const bool before = comm.AcceptShortReply;
        comm.AcceptShortReply = true;
        r = ReadDriveParamWithRetry(port_, record);
        comm.AcceptShortReply = before;
    }
    hold.release();
    if (r != comm::Ok) {
        port_.state().prompts().tell(kCommTitle, QStringLiteral("Communication Failed due to ") + CommErrorText(r),
                                     PromptIcon::Critical);
    } else {
        const DriveState& drive = port_.state().drive;
        const StepParamRec& rec = drive.StepParamTable[kScratchRecord];
        text[Index] = QString::number(rec.ObjectId);
        // Length is shown in words: a Size of 6 bytes shows 3.
        text[Length] = QString::number(rec.Size / 2);
        if (n == 1) {
            // Words are shown as unsigned 16-bit values: a word holding -1 shows 65535.
            text[Values] = QString::number(Low16(rec.Value));
        } else {
            QStringList words;
            for (int i = 0; i < n; ++i)
                words << QString::number(Low16(drive.StepParamWords[static_cast<size_t>(i)].Value));
            text[Values] = words.join(u',');
        }
    }
    buttonsEnabled = true;
    // changed() recomputes Send and Retrieve from the texts just written.
    changed();
}

void DirectParameters::stopOnClose()
{
    // Only a velocity that this window started is stopped.
    if (startedMotion_)
        StopDirectVelocityWhenFree(port_, unit_.link());
}

std::optional<MotionRecord> DirectParameters::closeStop() const
{
    if (!startedMotion_)
        return std::nullopt;
    return StopRecordAt(port_.state().comm, MotorStop::DirectVelocity, unit_.link());
}

void DirectParameters::help()
{
    port_.state().prompts().tell(QString(), QStringLiteral("Help files will be implemented soon"));
}

void DirectParameters::checkWaiting()
{
    // The wait ends once the link's pending action is anything but this window's code, including
    // no action at all.
    if (waitingCode != 0 && port_.state().comm.PendingAction != waitingCode) {
        waitingCode = 0;
        buttonsEnabled = true;
    }
}

}  // namespace kel

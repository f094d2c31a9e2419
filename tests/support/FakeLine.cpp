/*
 * An in-memory serial line for tests. Each write is handed to the controller engine, and every
 * reply it gives is queued with a due time on the test's clock. Replies are not pushed anywhere
 * when they fall due. Deliver moves the due ones into rx_ only when the receive buffer is queried,
 * cleared or polled, so what the program sees depends on the clock at that moment. lastDue_ keeps
 * all queued bytes in order, and is reset when the engine drops the line.
 */
#include "FakeLine.h"

#include "AppState.h"
#include "PortOpenFailure.h"

#include <algorithm>
#include <climits>

namespace kel::test {

FakeLine::FakeLine(AppState& state, const Clock& clock) : state_(state), clock_(clock) {}

void FakeLine::SendUnsolicited(const QByteArray& bytes)
{
    // Unsolicited text never overtakes a reply already queued: if one is due at 120 ms and now is
    // 100 ms, this text is due at 120 ms too.
    const auto due = std::max(clock_.Now(), lastDue_);
    lastDue_ = due;
    pending_.push_back({due, bytes});
}

bool FakeLine::OpenCommPort()
{
    // Opening a port that is already open counts no open. It erases what the unit's line holds and
    // empties the buffers, as an exchange's start does.
    if (open_) {
        EraseLine();
        ClearReceiveBuffer();
        return true;
    }
    // The failure shows the same missing-device text that a real port gives, through the state's
    // prompts.
    if (openFails_) {
        state_.prompts().tell(QString(),
                              PortOpenFailureText(state_.link.CommPortNumber, QString(), {},
                                                  QSerialPort::DeviceNotFoundError, {}, state_.settingsPath),
                              PromptIcon::Warning);
        return false;
    }
    open_ = true;
    ++opens_;
    return true;
}

bool FakeLine::SendTypedKeys(const QByteArray& keys)
{
    if (!OpenForTyping())
        return false;
    // While this is set, WriteBytes records the bytes in line_ as the user's rather than the
    // program's.
    typing_ = true;
    const bool sent = WriteBytes(keys);
    typing_ = false;
    return sent;
}

void FakeLine::EraseTypedKeys()
{
    if (open_)
        EraseLine();
}

void FakeLine::EraseLine()
{
    // One backspace goes out for each character the line holds, so 3 held gives "\b\b\b". The
    // backspaces go through WriteBytes, so the engine sees them too.
    const qsizetype held = line_.held();
    if (held > 0)
        WriteBytes(QByteArray(held, '\b'));
}

bool FakeLine::WriteBytes(const QByteArray& bytes)
{
    if (!open_)
        return false;
    // This counts writes made while no exchange has marked the link busy.
    if (!state_.comm.CommBusy)
        ++unheldWrites_;
    written_ += bytes;
    TellTypedKeysErased(line_.wrote(bytes, typing_ ? PortLine::From::User : PortLine::From::Program,
                                    std::chrono::steady_clock::now(), 9600));
    const sim::SimOutput out = controller_.Feed(bytes);
    // In order, as a line delivers them: none before the one queued ahead of it.
    for (const sim::SimReply& reply : out.Replies) {
        // A reply is due after its delay from now, and at least its gap after the previous reply.
        // With now at 100 ms, a delay of 50, lastDue_ at 120 and a gap of 40, it is due at
        // max(150, 160) = 160 ms.
        const auto due = std::max(clock_.Now() + reply.Delay, lastDue_ + reply.Gap);
        lastDue_ = due;
        pending_.push_back({due, reply.Bytes});
    }
    // A dropped line discards the queued replies and closes the port. lastDue_ is reset, so
    // replies after a reopen are not held back by old due times.
    if (out.DropLine) {
        pending_.clear();
        lastDue_ = {};
        open_ = false;
        state_.prompts().tell(QString(), PortLostText(state_.link.CommPortNumber, QString()), PromptIcon::Warning);
    }
    return true;
}

void FakeLine::Deliver() const
{
    const auto now = clock_.Now();
    // Only replies that are due now are taken, front first. A later reply is never moved ahead of
    // an earlier one that is not yet due.
    while (!pending_.empty() && pending_.front().due <= now) {
        const QString text = QString::fromLatin1(pending_.front().bytes);
        pending_.pop_front();
        rx_ += text;
        if (terminal_)
            terminal_->ShowData(text);
    }
}

void FakeLine::ClearReceiveBuffer()
{
    // Due replies are delivered first so that they are cleared now and cannot show up after the
    // clear.
    Deliver();
    rx_.clear();
    receiveText_.clear();
}

int FakeLine::GetInBufferCount() const
{
    Deliver();
    // The count is clamped to INT_MAX to fit the int return.
    return static_cast<int>(std::min<qsizetype>(rx_.size(), INT_MAX));
}

int FakeLine::PollReceiveBuffer()
{
    // Everything delivered is moved into the receive text, and the count taken before the move is
    // returned.
    const int n = GetInBufferCount();
    if (n > 0) {
        AppendToReceiveText(receiveText_, rx_);
        rx_.clear();
    }
    return n;
}

}  // namespace kel::test

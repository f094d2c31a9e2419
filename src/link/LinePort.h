#pragma once
// What the ASCII side needs of the serial link: command lines out (SendCommand, CommandLine.h),
// received text in, the waits between them, and the windows the exchanges speak through.
// SerialLink is the one the program uses; logic tests put an in-memory line behind it that a
// simulated controller answers (tests/support/FakeLine.h).
//
// How a status query uses it:
//   SendCommand(line, "1SS");                   // discards what came before; text and CR
//   const Deadline deadline = DeadlineAfter(line.clock(), std::chrono::seconds(2));
//   while (WaitUntil(line.clock(), deadline, [&] { return line.GetInBufferCount() > 0; },
//                  line.ReceivedSignals())) {
//       line.PollReceiveBuffer();               // received text onto ReceiveText
//       reply += line.TakeReceivedText();       // or TakeReceivedLine() for one line
//       ...
//   }
#include "LinkWindows.h"
#include "PortCore.h"
#include "ReceivedLine.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace kel {

struct AppState;

// PollReceiveBuffer cuts ReceiveText when it is longer than this: its first kReceiveTextCut
// characters go before the new text is appended.
inline constexpr qsizetype kReceiveTextLimit = 16384;
inline constexpr qsizetype kReceiveTextCut = 8195;

inline void AppendToReceiveText(QString& receiveText, const QString& received)
{
    if (receiveText.size() > kReceiveTextLimit)
        receiveText.remove(0, kReceiveTextCut);
    receiveText += received;
}

class LinePort : public PortCore {
public:
    // Lets the output drain, then closes.
    virtual void CloseCommPort() = 0;
    // Sets the open port's speed in baud (a custom rate where the device takes one); false with
    // PortErrorText() when the device refuses it. The port keeps its other settings.
    virtual bool SetLineSpeed(qint32 baud) = 0;

    // --- received text (ClearReceiveBuffer also empties ReceiveText) ---
    // Appends what was received to ReceiveText (AppendToReceiveText); returns how much that was.
    virtual int PollReceiveBuffer() = 0;
    // The pulled text, kept until taken.
    virtual QString& ReceiveText() = 0;
    // ReceiveText, emptied.
    QString TakeReceivedText()
    {
        QString text;
        text.swap(ReceiveText());
        return text;
    }
    // The first complete line of ReceiveText, cut off with its end; empty while none is complete.
    QString TakeReceivedLine() { return kel::TakeReceivedLine(ReceiveText()); }

    // The user's typing goes to the port of the exchange in use: opened for it when closed, with
    // the link held by the caller. False when it is not open then: the keys stay the window's.
    virtual bool OpenForTyping() { return IsOpen(); }

    // --- what the user types straight to the unit (the terminal, the I/O status pane) ---
    // The keys go out on the port OpenForTyping gives, the link held by the caller. A write the
    // port refuses is told once, as a command line's failed write is; false then, or when the
    // port cannot be had, and the keys count nowhere.
    virtual bool SendTypedKeys(const QByteArray& keys) { return OpenForTyping() && WriteBytes(keys); }
    // The unit starts afresh (a firmware load ended): its line editor holds nothing.
    virtual void UnitRestarted() {}
    // Keys the user typed there that the unit's line editor holds, unfinished: a line the
    // program sends erases them first.
    virtual qsizetype TypedKeysHeld() const { return 0; }
    // Erases them now (the window that typed them closes), the link held by the caller.
    virtual void EraseTypedKeys() {}
    // The window that types, told how many of its keys a line the program sent took back.
    void SetTypedKeysErased(std::function<void(qsizetype)> told) { typedKeysErased_ = std::move(told); }

    // --- who else takes part ---
    // The terminal window while it is open (a sent line is echoed there with local echo on).
    virtual ReceivedTextSink* Terminal() const = 0;
    // The wait window's line, the unit-busy question, the connection result, the beep.
    virtual LinkWindows& Windows() = 0;

protected:
    // A window that types is open (the I/O status pane): its close erases what it left.
    bool TypedKeysWatched() const { return static_cast<bool>(typedKeysErased_); }
    void TellTypedKeysErased(qsizetype keys) const
    {
        if (typedKeysErased_ && keys > 0)
            typedKeysErased_(keys);
    }

private:
    std::function<void(qsizetype)> typedKeysErased_;
};

}  // namespace kel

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
#include "TypedLine.h"

#include <QByteArray>
#include <QString>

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
    // the link held by the caller. False when it is not open then.
    virtual bool OpenForTyping() { return IsOpen(); }

    // --- who else takes part ---
    // The terminal window while it is open (a sent line is echoed there with local echo on).
    virtual ReceivedTextSink* Terminal() const = 0;
    // The wait window's line, the unit-busy question, the connection result, the beep.
    virtual LinkWindows& Windows() = 0;

    // --- what the user typed ---
    // The line typed into the I/O status pane that the unit holds unfinished; a line the program
    // sends rubs it out first (EraseTypedLine, CommandLine.h).
    TypedLine& StatusPaneLine() { return statusPaneLine_; }

private:
    TypedLine statusPaneLine_;
};

}  // namespace kel

/*
 * Keeps, for one port, when the bytes written so far leave the wire and one mark per character the
 * controller's line editor holds, telling whose it was; every write updates both.
 */
#include "PortLine.h"

#include <algorithm>

namespace kel {

Clock::Duration LineTime(qsizetype bytes, qint32 baud)
{
    if (baud <= 0 || bytes <= 0)
        return Clock::Duration(0);
    // Ten bits per byte: 96 bytes at 9600 baud is 960 bits, 0.1 s.
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(bytes * 10.0 / baud));
}

qsizetype PortLine::wrote(QByteArrayView bytes, From from, TimePoint at, qint32 baud)
{
    // A write after the wire went idle starts at `at`; one made while bytes are still leaving
    // queues behind them.
    lineFree_ = std::max(lineFree_, at) + LineTime(bytes.size(), baud);
    baud_ = baud;
    const char mark = from == From::User ? kUser : kProgram;
    qsizetype userKeysTaken = 0;
    for (const char c : bytes) {
        if (c == '\r') {
            editor_.clear();
        } else if (c == '\b') {
            if (!editor_.isEmpty()) {
                // A backspace takes back the newest mark and counts it when it was the user's; on
                // an empty editor it does nothing. CR empties the editor and LF is ignored.
                userKeysTaken += editor_.back() == kUser ? 1 : 0;
                editor_.chop(1);
            }
        } else if (c != '\n') {
            editor_.append(mark);
        }
    }
    // Past the limit the oldest marks go, keeping the newest 256.
    if (editor_.size() > kLineEditorLimit)
        editor_.remove(0, editor_.size() - kLineEditorLimit);
    return userKeysTaken;
}

qsizetype PortLine::programTail() const
{
    qsizetype n = 0;
    for (qsizetype i = editor_.size(); i > 0 && editor_.at(i - 1) == kProgram; --i)
        ++n;
    return n;
}

// baud_ is the speed of the latest write, so the adapter's 384 bytes are timed at that speed.
PortLine::TimePoint PortLine::LastByteOut(TimePoint queueEmpty) const
{
    // Once the system's queue is empty, what the adapter may still hold leaves within its line time.
    return std::min(lineFree_, queueEmpty + LineTime(kAdapterBuffer, baud_));
}

}  // namespace kel

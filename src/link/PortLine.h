#pragma once
// What a port's line holds: the bytes still on their way out, and what a command-language
// controller's line editor keeps of what was sent there without a CR to end it. Every port has one
// (PortHandle::line); the serial link tells it every byte it writes (SerialLinkLine.cpp, where
// the rules that read it are: the drain before a settings change or a close, the erase before a
// command line, the stops).
//
// On the way out: a byte is out when the line has sent it, not when the program handed it over.
// The link asks the system's output queue itself; behind that queue a USB adapter keeps a buffer
// the system does not see, and a pseudo-terminal takes everything at once, so the line also
// keeps when its last bytes leave at the port's speed (LastByteOut).
//
// The line editor: a controller takes characters into its line until a CR ends it, and a
// backspace takes back the character before. What the program sent and did not end there (keys
// the user typed and did not enter, the part of a command line the link paced out before it
// stopped, the bytes of drive packets no drive answered) would become the start of the next line,
// so a command line or a command-language stop first erases it, one backspace each.
#include "Clock.h"

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>

namespace kel {

// The most characters a controller's line is erased by: more than any line it keeps.
inline constexpr qsizetype kLineEditorLimit = 256;
// The most bytes a serial adapter may hold beyond the system's queue (a USB adapter's buffer).
inline constexpr qsizetype kAdapterBuffer = 384;

// The time `bytes` take on a line at `baud`: 10 bits each (start bit, 8 data bits, stop bit).
// Nothing for a speed that is no speed.
Clock::Duration LineTime(qsizetype bytes, qint32 baud);

class PortLine {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Who sent the bytes: the user's keys, or the program (a command line, a stop, a drive packet).
    enum class From { User, Program };

    // `bytes` were handed to the device at `at`, at `baud`. Returns how many of the user's keys
    // they took back from the line editor (backspaces).
    qsizetype wrote(QByteArrayView bytes, From from, TimePoint at, qint32 baud);
    // The line editor holds nothing: a reply of a drive that checks arrived (the line has a
    // drive at its end, not an editor), or the unit started afresh.
    void forget() { editor_.clear(); }

    // Characters the line editor holds, oldest first cut when it would pass the limit.
    qsizetype held() const { return editor_.size(); }
    // Of them, the user's keys.
    qsizetype typed() const { return editor_.count(kUser); }
    // How many backspaces erase what the program put behind the user's last key; the user's own
    // keys stay (a typed key's start only clears what does not belong to the user's line).
    qsizetype programTail() const;

    // When the last byte written has left the device at the latest, the system's own queue
    // having been found empty at `queueEmpty`.
    TimePoint LastByteOut(TimePoint queueEmpty) const;

private:
    static constexpr char kUser = 'u';
    static constexpr char kProgram = 'p';
    // One mark per character the editor holds: who sent it.
    QByteArray editor_;
    // When the wire has sent everything written so far, counting from each write at its speed.
    TimePoint lineFree_{};
    qint32 baud_ = 0;
};

}  // namespace kel

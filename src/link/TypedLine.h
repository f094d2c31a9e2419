#pragma once
// A command line the user types straight to a command-language unit (the I/O status window's
// terminal pane): the characters that went out since the last CR. The unit keeps them in its line
// editor, so a line the program sends must rub them out first (EraseTypedLine, CommandLine.h), or
// the two would reach the unit as one line it cannot take. The line to the unit keeps it
// (LinePort::StatusPaneLine).
#include <QByteArray>

#include <functional>
#include <utility>

namespace kel {

class TypedLine {
public:
    // Keys as they went out to the unit: CR ends the line, a backspace takes back the character
    // before it, an LF is no character of the line.
    void sent(const QByteArray& keys)
    {
        for (const char c : keys) {
            if (c == '\r')
                count_ = 0;
            else if (c == '\b')
                count_ = count_ > 0 ? count_ - 1 : 0;
            else if (c != '\n')
                ++count_;
        }
    }
    // Characters of the line the unit holds, unfinished.
    qsizetype unfinished() const { return count_; }

    // The unit has been sent `backspaces`, one for each of them: the line is empty again, and
    // the window that typed it hears so.
    void erased(const QByteArray& backspaces)
    {
        count_ = 0;
        if (onErased_)
            onErased_(backspaces);
    }
    // The window typing the line, while it is open.
    void setOnErased(std::function<void(const QByteArray&)> onErased) { onErased_ = std::move(onErased); }

private:
    qsizetype count_ = 0;
    std::function<void(const QByteArray&)> onErased_;
};

}  // namespace kel

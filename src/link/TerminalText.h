#pragma once
// The text of the terminal's box and how received text is added to it: the oldest 4096
// characters go when the box holds 16384 or more, backspaces rub out, LFs are dropped and every
// CR becomes CR LF. The box never holds more than its newest 32768 characters, however much
// text comes at once.
#include <QString>

namespace kel {

inline constexpr qsizetype kTerminalTextLimit = 16384;
inline constexpr qsizetype kTerminalTextDrop = 4096;
inline constexpr qsizetype kTerminalTextMax = 32768;

// One change of the box as a text widget shows it (TerminalDisplayText), for a view that mirrors
// it without taking the whole text again: first `chopBack` characters go from the end, then
// `insert` is added there, then `dropFront` characters go from the start.
struct TerminalEdit {
    qsizetype chopBack = 0;
    QString insert;
    qsizetype dropFront = 0;

    bool isEmpty() const { return chopBack == 0 && insert.isEmpty() && dropFront == 0; }
    // `next`, made after this change, becomes part of it. (Old text goes from the start only
    // from a box of thousands of characters, so it never reaches the end that `next` rubs out.)
    void append(const TerminalEdit& next);
};

class TerminalText {
public:
    const QString& text() const { return text_; }
    // The user edited the box (possible while the port is closed).
    void setText(const QString& text) { text_ = text; }

    // Adds received text. `data` becomes the text as shown (backspaces and LFs worked in, CRs
    // followed by LF); the change is returned for the view. Takes time in proportion to the data
    // (and, when old text goes, to what goes).
    TerminalEdit showData(QString& data);

private:
    QString text_;
};

// The box's text as a text widget shows it: each CR LF, and a CR or LF left alone, one line break.
QString TerminalDisplayText(const QString& text);
// The widget's text back in the box's form: each line break a CR LF.
QString TerminalTextFromDisplay(const QString& display);

}  // namespace kel

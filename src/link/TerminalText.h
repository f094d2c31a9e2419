#pragma once
// The text of the terminal's box and how received text is added to it: the oldest 4096
// characters go when the box holds 16384 or more, backspaces rub out, LFs are dropped and every
// CR becomes CR LF.
#include <QString>

namespace kel {

inline constexpr qsizetype kTerminalTextLimit = 16384;
inline constexpr qsizetype kTerminalTextDrop = 4096;

// One change of the box, for a view that mirrors it.
struct TerminalEdit {
    qsizetype dropFront = 0;   // characters removed from the start first
    bool replaceLast = false;  // the box's last character is replaced by `insert`
    QString insert;            // added at the end
};

class TerminalText {
public:
    const QString& text() const { return text_; }
    // The user edited the box (possible while the port is closed).
    void setText(const QString& text) { text_ = text; }

    // Adds received text. `data` becomes the text as shown (backspaces and LFs worked in, CRs
    // followed by LF); the change is returned for the view.
    TerminalEdit showData(QString& data);

private:
    QString text_;
};

// The box's text as a text widget shows it: each CR LF, and a CR or LF left alone, one line break.
QString TerminalDisplayText(const QString& text);
// The widget's text back in the box's form: each line break a CR LF.
QString TerminalTextFromDisplay(const QString& display);

}  // namespace kel

#include "TerminalText.h"

#include <algorithm>
#include <utility>

namespace kel {

namespace {

constexpr QChar kBackspace(8);
constexpr QChar kLf(10);
constexpr QChar kCr(13);

// The length of the first `count` characters of `text` as the widget shows them; a CR LF cut in
// two by `count` leaves its LF to the rest, which shows it as the line break.
qsizetype ShownLength(const QString& text, qsizetype count)
{
    qsizetype shown = count;
    for (qsizetype i = 1; i < count; ++i) {
        if (text[i - 1] == kCr && text[i] == kLf)
            --shown;
    }
    if (count > 0 && count < text.size() && text[count - 1] == kCr && text[count] == kLf)
        --shown;
    return shown;
}

}  // namespace

void TerminalEdit::append(const TerminalEdit& next)
{
    const qsizetype fromInsert = std::min(next.chopBack, insert.size());
    insert.chop(fromInsert);
    chopBack += next.chopBack - fromInsert;
    insert += next.insert;
    dropFront += next.dropFront;
}

TerminalEdit TerminalText::showData(QString& data)
{
    TerminalEdit edit;
    qsizetype drop = text_.size() >= kTerminalTextLimit ? kTerminalTextDrop : 0;

    // Backspaces, first to last: one with nothing of the data before it rubs out the box's last
    // character (the data takes its place), any other rubs out the data's character before it.
    QString kept;
    kept.reserve(data.size());
    bool rubBox = false;
    for (const QChar c : std::as_const(data)) {
        if (c != kBackspace)
            kept += c;
        else if (kept.isEmpty())
            rubBox = true;
        else
            kept.chop(1);
    }
    QString shown;
    shown.reserve(kept.size() + kept.count(kCr));
    for (const QChar c : std::as_const(kept)) {
        if (c == kLf)
            continue;
        shown += c;
        if (c == kCr)
            shown += kLf;
    }
    data = shown;

    if (rubBox && text_.size() > drop) {
        // The LF of a CR LF is no character of its own on the screen.
        const qsizetype n = text_.size();
        edit.chopBack = n >= 2 && text_[n - 1] == kLf && text_[n - 2] == kCr ? 0 : 1;
        text_.chop(1);
    }
    text_ += data;
    edit.insert = TerminalDisplayText(data);
    drop = std::max(drop, text_.size() - kTerminalTextMax);
    if (drop > 0) {
        edit.dropFront = ShownLength(text_, drop);
        text_.remove(0, drop);
    }
    return edit;
}

QString TerminalDisplayText(const QString& text)
{
    QString display = text;
    display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    display.replace(kCr, kLf);
    return display;
}

QString TerminalTextFromDisplay(const QString& display)
{
    QString text = display;
    text.replace(kLf, QStringLiteral("\r\n"));
    return text;
}

}  // namespace kel

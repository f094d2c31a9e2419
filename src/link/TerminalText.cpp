#include "TerminalText.h"

namespace kel {

TerminalEdit TerminalText::showData(QString& data)
{
    TerminalEdit edit;
    if (text_.size() >= kTerminalTextLimit) {
        edit.dropFront = kTerminalTextDrop;
        text_.remove(0, kTerminalTextDrop);
    }
    const qsizetype n = text_.size();

    // A backspace at the start of the data rubs out the box's last character (the inserted text
    // replaces it); one further on rubs out the data's character before it.
    for (qsizetype p = data.indexOf(QChar(8)); p >= 0; p = data.indexOf(QChar(8))) {
        if (p == 0) {
            edit.replaceLast = edit.replaceLast || n > 0;
            data.remove(0, 1);
        } else {
            data.remove(p - 1, 2);
        }
    }
    data.remove(QChar(10));
    data.replace(QChar(13), QStringLiteral("\r\n"));

    if (edit.replaceLast)
        text_.chop(1);
    text_ += data;
    edit.insert = data;
    return edit;
}

QString TerminalDisplayText(const QString& text)
{
    QString display = text;
    display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    display.replace(QChar(13), QChar(10));
    return display;
}

QString TerminalTextFromDisplay(const QString& display)
{
    QString text = display;
    text.replace(QChar(10), QStringLiteral("\r\n"));
    return text;
}

}  // namespace kel

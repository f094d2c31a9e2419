/*
 * Cuts one CR-ended line, with an optional LF, off the front of received text.
 */
#include "ReceivedLine.h"

namespace kel {

QString TakeReceivedLine(QString& text)
{
    const qsizetype cr = text.indexOf(QChar(13));
    if (cr < 0)
        return {};
    // "OK\r\nX" gives "OK\r\n" and leaves "X"; "OK\r" alone gives "OK\r".
    const qsizetype end = cr + 1 < text.size() && text.at(cr + 1) == QChar(10) ? cr + 2 : cr + 1;
    const QString line = text.left(end);
    text.remove(0, end);
    return line;
}

}  // namespace kel

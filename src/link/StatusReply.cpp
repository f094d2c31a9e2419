/*
 * Decodes a status reply into sixteen flag bits, taken from the four characters after the first
 * "*", and copies the text with its first CR LF shown as " = ".
 */
#include "StatusReply.h"

namespace kel {

bool DecodeStatusReply(const QString& text, StatusReply& reply)
{
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (star < 0 || text.size() < star + 1 + 4)
        return false;

    const QString lineBreak = QStringLiteral("\r\n");
    const qsizetype br = text.indexOf(lineBreak);
    reply.Text = br < 0 ? text : text.left(br) + QStringLiteral(" = ") + text.mid(br + 2);

    reply.DigitSum = 0;
    int flag = 0;
    // Digits are read from the last one back, low bit first. For example, "*0A3F" gives
    // Flags[0..3] from F (all 1) and DigitSum 0+10+3+15 = 28.
    for (qsizetype i = star + 4; i > star; --i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        int v = static_cast<int>(c) - 48;
        if (v > 9)
            v -= 7;
        for (int weight = 1; weight <= 8; weight <<= 1) {
            reply.DigitSum = static_cast<std::int16_t>(reply.DigitSum + (v & weight));
            reply.Flags[static_cast<size_t>(flag++)] = (v & weight) ? 1 : 0;
        }
    }
    return true;
}

}  // namespace kel

// The status-reply decoder and the line cutter over arbitrary received bytes: no crash, and a
// decoded reply always holds sixteen 0/1 flags whose weights add up to its digit sum.
#include "ReceivedLine.h"
#include "StatusReply.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    StatusReply reply;
    reply.Flags[16] = 5;
    if (DecodeStatusReply(text, reply)) {
        int sum = 0;
        for (int bit = 0; bit < 16; ++bit) {
            const std::int16_t flag = reply.Flags[static_cast<std::size_t>(bit)];
            if (flag != 0 && flag != 1)
                std::abort();
            sum += flag << (bit % 4);
        }
        if (sum != reply.DigitSum || reply.DigitSum < 0 || reply.DigitSum > 60 || reply.Flags[16] != 5)
            std::abort();
        if (!reply.Text.contains(QLatin1Char('*')))
            std::abort();
    }

    // Cutting lines off the same text ends, and gives back every character once.
    QString rest = text;
    QString joined;
    for (;;) {
        const QString line = TakeReceivedLine(rest);
        if (line.isEmpty())
            break;
        joined += line;
    }
    if (joined + rest != text || rest.contains(QChar(13)))
        std::abort();
    return 0;
}

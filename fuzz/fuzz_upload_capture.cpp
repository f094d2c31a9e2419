// The "UA" capture and the Keypad's project-name list over arbitrary received bytes: no crash;
// the capture writes exactly the received text up to the end line (or its limit), in order, and
// the name list never holds a name of more than ten characters.
#include "KeypadTransfers.h"
#include "UploadCapture.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte sets the size of the pieces the text arrives in, the second the limit.
    const qsizetype piece = data[0] % 16 + 1;
    const qsizetype limit = data[1] < 16 ? 64 + data[1] : kUploadCaptureLimit;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    UploadCapture capture(limit);
    QString written;
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); i += piece)
        capture.Add(
            text.mid(i, piece), [&](const QString& line) { written += line; },
            [&](int count) {
                if (count != ++lines)
                    std::abort();
            });
    if (!text.startsWith(written) || capture.Taken() > limit)
        std::abort();
    if (capture.Ended() && capture.Overflowed())
        std::abort();
    if (!capture.Ended() && written + capture.Pending() != text.left(capture.Taken()))
        std::abort();
    if (capture.LineCount() != lines)
        std::abort();

    for (const QString& name : SplitKeypadProjectNames(text)) {
        if (name.size() > kKeypadNameLength)
            std::abort();
    }
    return 0;
}

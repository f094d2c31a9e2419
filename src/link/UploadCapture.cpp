/*
 * Splits received upload text into lines, passes each one to the writer, and stops at the end line
 * or at the character limit.
 */
#include "UploadCapture.h"

#include "CommandLine.h"
#include "ReceivedLine.h"

namespace kel {

void UploadCapture::Add(const QString& text, const LineWriter& write, const std::function<void(int count)>& onLine)
{
    if (ended_ || overflowed_ || text.isEmpty())
        return;
    QString piece = text;
    // For example, with a limit of 10, 8 characters taken and a 5-character piece, only 2
    // characters are kept and the capture is marked as overflowed. Lines completed by those 2
    // characters are still written.
    if (taken_ + piece.size() > limit_) {
        piece.truncate(limit_ - taken_);
        overflowed_ = true;
    }
    taken_ += piece.size();
    pending_ += piece;
    for (;;) {
        const QString line = TakeReceivedLine(pending_);
        if (line.isEmpty())
            break;
        if (write)
            write(line);
        if (IsEndOfUpload(line)) {
            ended_ = true;
            // An end line found inside the truncated piece clears the overflow, so the capture
            // counts as ended normally.
            overflowed_ = false;
            pending_.clear();
            return;
        }
        ++count_;
        if (onLine)
            onLine(count_);
    }
}

}  // namespace kel

#pragma once
// The text of an "UA" upload cut into lines as it arrives: each complete line (with the CR and LF
// it came with) goes to the capture file unchanged, the end line ("nnEX") ends the capture, and
// what is left without a line end waits for the next piece. Pure: no port, no file.
#include <QString>

#include <functional>

namespace kel {

// A capture that has not ended after this many characters is cut off as if it had timed out.
inline constexpr qsizetype kUploadCaptureLimit = 4 * 1024 * 1024;

class UploadCapture {
public:
    // Called for every complete line, the end line included.
    using LineWriter = std::function<void(const QString& line)>;

    explicit UploadCapture(qsizetype limit = kUploadCaptureLimit) : limit_(limit) {}

    // Adds received text and writes the lines it completes; after `onLine` has been called for a
    // line that is not the end line, the count of lines has grown by one. Nothing is taken once
    // the capture has ended or passed its limit.
    void Add(const QString& text, const LineWriter& write, const std::function<void(int count)>& onLine = {});

    bool Ended() const { return ended_; }
    // The limit was reached before the end line.
    bool Overflowed() const { return overflowed_; }
    // Lines written before the end line.
    int LineCount() const { return count_; }
    // The unfinished line held for the next piece.
    const QString& Pending() const { return pending_; }
    // Characters taken so far.
    qsizetype Taken() const { return taken_; }

private:
    qsizetype limit_;
    QString pending_;
    qsizetype taken_ = 0;
    int count_ = 0;
    bool ended_ = false;
    bool overflowed_ = false;
};

}  // namespace kel

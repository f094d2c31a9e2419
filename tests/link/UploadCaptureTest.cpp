// The upload cut into lines as it arrives.
#include "UploadCapture.h"

#include <gtest/gtest.h>

using namespace kel;

// Piece sizes from 1 to 7 split the upload at every possible place. Lines are joined across
// pieces, the "01EX" line ends the capture, and "after" is never written. Line counts reach 4.
TEST(UploadCapture, LinesSplitAcrossPiecesAreJoinedAndTheEndLineEndsIt)
{
    const QString all = "01LA\r\nMT:1\r\nMR:8\r\n\r\n01EX\r\nafter\r\n";
    for (int piece = 1; piece <= 7; ++piece) {
        SCOPED_TRACE(piece);
        UploadCapture capture;
        QString written;
        std::vector<int> counts;
        // Feeding stops once the capture has ended, so later pieces are never offered.
        for (qsizetype i = 0; i < all.size() && !capture.Ended(); i += piece)
            capture.Add(
                all.mid(i, piece), [&](const QString& l) { written += l; }, [&](int n) { counts.push_back(n); });
        EXPECT_TRUE(capture.Ended());
        // A piece that ends between the end line's CR and LF leaves the LF unread.
        const QString expected = "01LA\r\nMT:1\r\nMR:8\r\n\r\n01EX\r\n";
        EXPECT_TRUE(written == expected || written == expected.chopped(1)) << written.toStdString();
        EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(capture.LineCount(), 4);
    }
}

// A line without its CR LF is held as pending and not written.
TEST(UploadCapture, AnUnfinishedLineWaitsForTheRest)
{
    UploadCapture capture;
    QString written;
    capture.Add("MT:1\r\nMR", [&](const QString& l) { written += l; });
    EXPECT_EQ(written, "MT:1\r\n");
    EXPECT_EQ(capture.Pending(), "MR");
    EXPECT_FALSE(capture.Ended());
}

// With a limit of 100, each nine-character add counts against it. Taken stops at exactly 100, and
// once the capture overflows even an end line no longer ends it.
TEST(UploadCapture, AnUploadThatNeverEndsStopsAtTheLimit)
{
    UploadCapture capture(100);
    qsizetype written = 0;
    for (int i = 0; i < 50 && !capture.Overflowed(); ++i)
        capture.Add("0123456\r\n", [&](const QString& l) { written += l.size(); });
    EXPECT_TRUE(capture.Overflowed());
    EXPECT_FALSE(capture.Ended());
    EXPECT_EQ(capture.Taken(), 100);
    EXPECT_LE(written, 100);
    capture.Add("01EX\r\n", [&](const QString& l) { written += l.size(); });
    EXPECT_FALSE(capture.Ended());
}

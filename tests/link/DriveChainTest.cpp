// Walking a chain of records with WriteDriveParam, and the packet log of a Send All.
#include "DrivePacket.h"
#include "DriveTestSupport.h"
#include "HoldingTheLink.h"
#include "ProgramFolder.h"
#include "SendLog.h"

#include <QFile>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Fixture that lays out a four-record chain in the parameter table and word list, points the
// program folder at the test's directory so the send log lands there, and walks the chain the way
// Send All does.
class DriveChain : public HoldingTheLink<DriveLinkFixture> {
protected:
    void SetUp() override
    {
        HoldingTheLink<DriveLinkFixture>::SetUp();
        previousFolder_ = ProgramFolder();
        // The send log follows the program folder, which is why the missing-folder test can make
        // opening it fail; TearDown puts the previous folder back.
        SetProgramFolderForTesting(dir.path());
        // 13 (one value) -> 2 (three words) -> 41 (held back: scratch-only) -> 3 (one value) -> end.
        Define(13, 13, 2, 1, 1, 2);
        // Record 2's own Next is 0, but its three words carry the walk on: the last word's Next of
        // 41 is what leads to record 41.
        Define(2, 2, 6, 3, 0, 0);
        Define(41, 41, 16, 1, 0, 3);
        // Value -1 goes out in two bytes as FF FF, and Next 0 ends the walk here.
        Define(3, 3, 2, 1, -1, 0);
        words().resize(3);
        for (int i = 0; i < 3; ++i) {
            StepParamRec& w = words()[static_cast<std::size_t>(i)];
            w.Size = 2;
            w.Value = 100 + i;
            // Words link 0 -> 1 -> 2, and the last one hands the walk back to record 41.
            w.Next = static_cast<std::int16_t>(i < 2 ? i + 1 : 41);
        }
    }
    void TearDown() override
    {
        SetProgramFolderForTesting(previousFolder_);
        HoldingTheLink<DriveLinkFixture>::TearDown();
    }
    QString previousFolder_;
    // Fills one table slot; index and object are passed separately even though every call here
    // gives them the same value.
    void Define(int index, int object, int size, int wordCount, double value, int next)
    {
        StepParamRec& rec = table()[static_cast<std::size_t>(index)];
        rec.ObjectId = static_cast<std::int16_t>(object);
        rec.Size = static_cast<std::int16_t>(size);
        rec.WordCount = static_cast<std::int16_t>(wordCount);
        rec.Value = value;
        rec.Next = static_cast<std::int16_t>(next);
    }
    // Walks the chain from `start` as the Send All does, without questions.
    std::vector<std::int16_t> Walk(std::int16_t start, std::vector<CommResult>* results = nullptr)
    {
        std::vector<std::int16_t> visited;
        // The loop has no step of its own: WriteDriveParam rewrites index to the next record, and
        // any value below 1 ends the walk.
        for (std::int16_t index = start; index >= 1;) {
            visited.push_back(index);
            const CommResult r = WriteDriveParam(*port, index);
            if (results)
                results->push_back(r);
        }
        return visited;
    }
    QByteArray LogText() const
    {
        QFile file(SendLogPath());
        // A file that cannot be read compares as "<missing>", so a log that was never written
        // fails the check instead of matching empty text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

}  // namespace

TEST_F(DriveChain, WalksRecordsAndWordsInChainOrder)
{
    auto& drive = AddDrive(1);
    std::vector<CommResult> results;
    EXPECT_EQ(Walk(13, &results), (std::vector<std::int16_t>{13, 2, 41, 3}));
    EXPECT_EQ(results, (std::vector<CommResult>{0, 0, 0, 0}));
    // Record 41 never reaches the wire; it is scratch-only. Record 2 is sent as a single packet
    // carrying all three words.
    const QByteArray expected = WithChecksum(Bytes({1, 13, 1, 0})) + WithChecksum(Bytes({1, 2, 100, 0, 101, 0, 102, 0}))
        + WithChecksum(Bytes({1, 3, 0xFF, 0xFF}));
    EXPECT_EQ(WireBytes(expected.size()), expected);
    EXPECT_EQ(drive.Words(2), (std::vector<std::uint32_t>{100, 101, 102}));
}

TEST_F(DriveChain, LogHoldsEveryChainPacketWhileOpen)
{
    AddDrive(1);
    ASSERT_TRUE(OpenSendLog(state));
    EXPECT_EQ(state.comm.TransferStatus, kSendLogOpen);
    Walk(13);
    // Writes through the scratch record outside the walk are logged too while the log is open,
    // except the scratch-only objects.
    EXPECT_EQ(WriteScratch(41, 16, 1), comm::Ok);
    CloseSendLog(state, 0);
    EXPECT_EQ(state.comm.TransferStatus, 0);
    EXPECT_FALSE(state.comm.SendLog);
    // Each checksum is the byte sum, low byte first: for example, 1+2+100+101+102 = 306 = 0x132,
    // which gives 32,01.
    EXPECT_EQ(LogText(),
              QByteArray(",01,0D,01,00,0F,00\r\n"
                         ",01,02,64,00,65,00,66,00,32,01\r\n"
                         ",01,03,FF,FF,02,02\r\n"));

    // Closed: nothing more is logged, and a new log replaces the old one.
    Walk(3);
    ASSERT_TRUE(OpenSendLog(state));
    Walk(3);
    // The second argument becomes the TransferStatus after the log closes.
    CloseSendLog(state, -1);
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(LogText(), QByteArray(",01,03,FF,FF,02,02\r\n"));
}

TEST_F(DriveChain, LogIsWrittenOnlyWhileTransferStatusSaysOpen)
{
    AddDrive(1);
    ASSERT_TRUE(OpenSendLog(state));
    state.comm.TransferStatus = -1;
    Walk(3);
    state.comm.TransferStatus = 0;
    Walk(3);
    state.comm.TransferStatus = 7;
    Walk(3);
    CloseSendLog(state, 0);
    // Only one line was logged although three walks ran, so only one of those three status values
    // counts as open.
    EXPECT_EQ(LogText(), QByteArray(",01,03,FF,FF,02,02\r\n"));
}

TEST_F(DriveChain, LogThatCannotBeOpenedIsReported)
{
    SetProgramFolderForTesting(dir.filePath(QStringLiteral("missing/folder")));
    state.comm.TransferStatus = 0;
    EXPECT_FALSE(OpenSendLog(state));
    // A failed open leaves TransferStatus where it was.
    EXPECT_EQ(state.comm.TransferStatus, 0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("File Error"));
}

TEST_F(DriveChain, BrokenWordLinkEndsTheWalk)
{
    AddDrive(1);
    words()[1].Next = 40;  // beyond the word list
    // The packet keeps the two words it reached, plus its checksum, and the walk stops because the
    // bad link leaves index below 1.
    EXPECT_EQ(Walk(2), (std::vector<std::int16_t>{2}));
    // The two words that exist went out.
    EXPECT_EQ(WireBytes(8), WithChecksum(Bytes({1, 2, 100, 0, 101, 0})));
}

// ReadDriveParamWithRetry and the questions of the send path.
#include "DrivePacket.h"
#include "DriveTestSupport.h"
#include "HoldingTheLink.h"

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

class DriveRetry : public HoldingTheLink<DriveLinkFixture> {
protected:
    // Points the scratch record at object with one 2-byte word and passes the record's own Value
    // back in, so whatever the test stored there stays until a reply is decoded.
    CommResult ReadWithRetry(int object, const ListingLineWriter& writeLine = {})
    {
        SetScratchRecord(table(), static_cast<std::int16_t>(object), 2, 1, table()[kScratchRecord].Value);
        std::int16_t index = kScratchRecord;
        // writeLine receives the record index when a value was read.
        return ReadDriveParamWithRetry(*port, index, writeLine);
    }
};

}  // namespace

TEST_F(DriveRetry, EachAnswerOfTheQuestion)
{
    auto& drive = AddDrive(1);
    drive.SetValue(116, 0x25);
    struct Case {
        std::vector<PromptAnswer> answers;
        int failures;
        CommResult result;
        double value;
        int questions;
    };
    // Ignore ends with Ok although nothing was read, so the value stays -1. The five-failure case
    // asks three questions before Abort.
    const Case cases[] = {
        {{}, 0, comm::Ok, 0x25, 0},
        {{PromptAnswer::Abort}, 1, comm::Aborted, -1, 1},
        {{PromptAnswer::Ignore}, 1, comm::Ok, -1, 1},
        {{PromptAnswer::Retry}, 1, comm::Ok, 0x25, 1},
        {{PromptAnswer::Retry, PromptAnswer::Retry, PromptAnswer::Abort}, 5, comm::Aborted, -1, 3},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        for (PromptAnswer a : c.answers)
            prompts.plan(a);
        drive.SetFault(DriveFault::Silent, c.failures);
        // -1 marks a record that no reply has decoded into.
        table()[kScratchRecord].Value = -1;
        std::vector<std::int16_t> written;
        EXPECT_EQ(ReadWithRetry(116, [&](std::int16_t i) { written.push_back(i); }), c.result);
        EXPECT_EQ(table()[kScratchRecord].Value, c.value);
        ASSERT_EQ(static_cast<int>(prompts.shown.size()), c.questions);
        for (const auto& shown : prompts.shown) {
            // The read itself is quiet: only the question, never the "No Response" box.
            EXPECT_EQ(shown.title, QStringLiteral("Error on Sending Data"));
            EXPECT_EQ(shown.text, QStringLiteral("No Response."));
            EXPECT_EQ(shown.buttons, PromptButtons::AbortRetryIgnore);
        }
        // ShowCommErrors is still set after each read, whatever the answer.
        EXPECT_TRUE(state.comm.ShowCommErrors);
        // The listing line is written for a value that was read, not after Ignore or Abort.
        EXPECT_EQ(written.size(), c.value == 0x25 ? 1u : 0u);
        // Clears the fault so the next case starts with a drive that answers.
        drive.SetFault(DriveFault::None);
    }
}

TEST_F(DriveRetry, QuietCallerGetsTheCodeWithoutAQuestion)
{
    auto& drive = AddDrive(1);
    state.comm.ShowCommErrors = false;
    drive.SetFault(DriveFault::BadChecksum, 1);
    // With ShowCommErrors off, the first failure's code comes straight back. There is no question
    // and no second attempt, which would have succeeded with only one fault, and the flag stays
    // off.
    EXPECT_EQ(ReadWithRetry(116), comm::BadChecksum);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(state.comm.ShowCommErrors);
}

TEST_F(DriveRetry, FullOutputBufferAsksWhetherToSendAnyway)
{
    auto& drive = AddDrive(1);
    // The drive stops reading, so a large request backs up in the line.
    drive.SetReading(false);
    // A 16000-byte write to a drive that does not read leaves bytes waiting in the output buffer.
    SetScratchRecord(table(), 13, 16000, 1, 1);
    std::int16_t index = kScratchRecord;
    EXPECT_EQ(WriteDriveParam(*port, index), comm::NoResponse);
    ASSERT_GT(link->BytesToWrite(), 0);
    prompts.shown.clear();
    // The answers are No then Yes, and exactly two prompts are shown before NoResponse; the first
    // is the buffer question.
    prompts.plan(PromptAnswer::No);
    prompts.plan(PromptAnswer::Yes);
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::NoResponse);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("Kinvora has attempted to send new data with the old data in the output buffer.\r\n"
                             "Select Yes to send anyway or No to wait for buffer to clear."));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.shown[0].title, kProgramTitle);
    // Turns reading back on so the drive answers again.
    drive.SetReading(true);
}

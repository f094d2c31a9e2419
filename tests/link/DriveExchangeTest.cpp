// Packet exchanges with a simulated drive over a pty, byte for byte, and every result code.
#include "DrivePacket.h"
#include "DriveTestSupport.h"
#include "HoldingTheLink.h"
#include "ProfileFile.h"

#include <thread>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

const QByteArray kWrite13 = Bytes({0x01, 0x0D, 0x01, 0x00, 0x0F, 0x00});
const QByteArray kRead116 = Bytes({0x01, 0xF4, 0xF5, 0x00});

class DriveExchange : public HoldingTheLink<DriveLinkFixture> {};

}  // namespace

TEST_F(DriveExchange, ExamplesHoldOnTheWire)
{
    auto& drive = AddDrive(1);
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::Ok);
    EXPECT_EQ(WireBytes(6), kWrite13);
    EXPECT_EQ(drive.Value(13), 1);

    drive.ClearReceived();
    drive.SetValue(116, 0x25);
    EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
    EXPECT_EQ(WireBytes(4), kRead116);
    EXPECT_EQ(table()[kScratchRecord].Value, 0x25);

    // Unit 2, object 21 as the two words 1000 and 0.
    drive.SetUnit(2);
    drive.ClearReceived();
    state.link.UnitAddress = QStringLiteral("2");
    SetScratchRecord(table(), 21, 4, 2);
    LinkScratchWords(words(), 2);
    words()[0].Value = 1000;
    words()[1].Value = 0;
    std::int16_t index = kScratchRecord;
    EXPECT_EQ(WriteDriveParam(*port, index), comm::Ok);
    EXPECT_EQ(WireBytes(8), Bytes({0x02, 0x15, 0xE8, 0x03, 0x00, 0x00, 0x02, 0x01}));
    EXPECT_EQ(drive.Words(21), (std::vector<std::uint32_t>{1000, 0}));
    EXPECT_EQ(index, 0);  // the last word's Next
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveExchange, ValuesAreRoundedHalfToEvenAndSentInTheirSize)
{
    auto& drive = AddDrive(1);
    const struct {
        double value;
        int size;
        QByteArray wire;
    } cases[] = {
        {-1, 2, Bytes({0xFF, 0xFF})},
        {2.5, 2, Bytes({2, 0})},
        {3.5, 2, Bytes({4, 0})},
        {-2.5, 4, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {70000, 4, Bytes({0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        drive.ClearReceived();
        const int object = c.size == 2 ? 13 : 113;
        ASSERT_EQ(WriteScratch(object, c.size, c.value), comm::Ok) << c.value;
        EXPECT_EQ(WireBytes(4 + c.size).mid(2, c.size), c.wire) << c.value;
    }
    // A value read back in 4 bytes is signed, in 2 bytes unsigned.
    EXPECT_EQ(ReadScratch(113, 4), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 70000);
    drive.SetValue(113, -123456);
    EXPECT_EQ(ReadScratch(113, 4), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, -123456);
    drive.SetValue(13, 0xFFFF);
    EXPECT_EQ(ReadScratch(13, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 65535);
}

TEST_F(DriveExchange, AcknowledgeResultCodes)
{
    auto& drive = AddDrive(1);
    const struct {
        DriveFault fault;
        int amount;
        CommResult result;
    } cases[] = {
        {DriveFault::None, 0, comm::Ok},
        {DriveFault::Silent, 0, comm::NoResponse},
        {DriveFault::EchoOnly, 0, comm::UnitNotFound},
        {DriveFault::OtherUnit, 2, comm::InvalidUnit},
        {DriveFault::BadChecksum, 0, comm::BadChecksum},
        {DriveFault::ShortReply, 1, comm::ShortResponse},
        {DriveFault::ShortReply, 2, comm::ShortResponse},
        {DriveFault::ShortReply, 3, comm::InvalidLength},
        {DriveFault::LongReply, 1, comm::InvalidLength},
        {DriveFault::SplitReply, 3, comm::Ok},
        {DriveFault::Status4, 0, comm::TargetBadChecksum},
        {DriveFault::Status8, 0, comm::TargetBadLength},
        {DriveFault::NonZeroAckByte, 0, comm::InvalidResponse},
    };
    for (const auto& c : cases) {
        drive.SetShortBy(c.amount);
        drive.SetLongBy(c.amount);
        drive.SetOtherUnit(c.amount);
        drive.SetSplit(c.amount, std::chrono::milliseconds(20));
        drive.SetFault(c.fault, 1);
        EXPECT_EQ(WriteScratch(13, 2, 7), c.result) << static_cast<int>(c.fault) << "/" << c.amount;
        WaitUntilUnitQuiet();
    }
    // Acknowledge failures are never shown by the exchange itself.
    EXPECT_TRUE(prompts.shown.empty());
    // A refused write is not stored.
    drive.SetFault(DriveFault::Status4, 1);
    EXPECT_EQ(WriteScratch(13, 2, 99), comm::TargetBadChecksum);
    EXPECT_EQ(drive.Value(13), 7);
}

TEST_F(DriveExchange, EchoOfAnEightByteWriteIsUnitNotFound)
{
    auto& drive = AddDrive(1);
    drive.SetFault(DriveFault::EchoOnly, 1);
    EXPECT_EQ(WriteScratch(113, 4, 5), comm::UnitNotFound);
}

TEST_F(DriveExchange, UnitAddressIsComparedAsANumber)
{
    AddDrive(7);
    state.link.UnitAddress = QStringLiteral("07");
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::Ok);
    EXPECT_EQ(WireBytes(6).at(0), 7);
}

TEST_F(DriveExchange, ReadReplyResultCodesAndWhatTheUserSees)
{
    auto& drive = AddDrive(1);
    drive.SetValue(116, 0x25);
    const QString dump = QStringLiteral("017425009A00");
    const struct {
        DriveFault fault;
        int amount;
        CommResult result;
        QString shown;
    } cases[] = {
        {DriveFault::None, 0, comm::Ok, {}},
        {DriveFault::Silent, 0, comm::NoResponse, QStringLiteral("No Response")},
        {DriveFault::EchoOnly, 0, comm::UnitNotFound, {}},
        {DriveFault::BadChecksum, 0, comm::BadChecksum, QStringLiteral("Checksum is incorrect( 017425009B00 )")},
        {DriveFault::ShortReply, 1, comm::ShortResponse, dump.left(10)},
        {DriveFault::ShortReply, 3, comm::InvalidLength, dump.left(6)},
        {DriveFault::LongReply, 1, comm::InvalidLength, dump + QStringLiteral("55")},
        {DriveFault::WrongObject, 0, comm::InvalidResponse, QStringLiteral("017525009B00")},
        {DriveFault::SplitReply, 2, comm::Ok, {}},
        // A read is not checked for the answering unit (the address query reads through unit 0).
        {DriveFault::OtherUnit, 5, comm::Ok, {}},
    };
    for (const auto& c : cases) {
        prompts.shown.clear();
        drive.SetShortBy(c.amount);
        drive.SetLongBy(c.amount);
        drive.SetOtherUnit(c.amount);
        drive.SetSplit(c.amount, std::chrono::milliseconds(20));
        drive.SetFault(c.fault, 1);
        table()[kScratchRecord].Value = -1;
        EXPECT_EQ(ReadScratch(116, 2), c.result) << static_cast<int>(c.fault) << "/" << c.amount;
        EXPECT_EQ(table()[kScratchRecord].Value, c.result == comm::Ok ? 0x25 : -1);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(prompts.shown.empty()) << static_cast<int>(c.fault);
        } else {
            ASSERT_EQ(prompts.shown.size(), 1u) << static_cast<int>(c.fault);
            EXPECT_EQ(prompts.shown[0].text, c.shown);
            EXPECT_EQ(prompts.shown[0].title, kProgramTitle);
            EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
        }
        WaitUntilUnitQuiet();
    }
    // Quiet reads show nothing.
    state.comm.ShowCommErrors = false;
    prompts.shown.clear();
    drive.SetFault(DriveFault::BadChecksum, 1);
    EXPECT_EQ(ReadScratch(116, 2), comm::BadChecksum);
    drive.SetFault(DriveFault::Silent, 1);
    EXPECT_EQ(ReadScratch(116, 2), comm::NoResponse);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveExchange, MultiWordReadFillsTheWords)
{
    auto& drive = AddDrive(1);
    drive.SetObjectBytes(109, Bytes({0x03, 0x0A, 0x07, 0x0B}));
    EXPECT_EQ(ReadScratch(109, 4, 2), comm::Ok);
    EXPECT_EQ(WireBytes(4), WithChecksum(Bytes({1, 109 | 128})));
    ASSERT_EQ(words().size(), 2u);
    EXPECT_EQ(words()[0].Value, 0x0A03);
    EXPECT_EQ(words()[1].Value, 0x0B07);
}

TEST_F(DriveExchange, LateReplyTimesOutAndIsClearedByTheNextExchange)
{
    auto& drive = AddDrive(1);
    drive.SetValue(116, 0x25);
    drive.SetReplyDelay(std::chrono::milliseconds(300));
    drive.SetFault(DriveFault::LateReply, 1);
    EXPECT_EQ(ReadScratch(116, 2), comm::NoResponse);
    WaitUntilUnitQuiet();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    drive.SetValue(116, 0x26);
    EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 0x26);
}

TEST_F(DriveExchange, LateReplyWithinTheTimeOutIsTaken)
{
    // Real time: the reply comes 300 ms late, well inside the 2 s and 5 s.
    link = std::make_unique<SerialLink>(state, TheSystemClock());
    port = std::make_unique<SerialPacketPort>(*link);
    auto& drive = AddDrive(1);
    drive.SetValue(116, 0x25);
    drive.SetReplyDelay(std::chrono::milliseconds(300));
    drive.SetFault(DriveFault::LateReply, 2);
    EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 0x25);
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::Ok);
}

// A packet sent without waiting for its answer (a jog's velocity command): the answer the drive
// still owes is taken off the line before the next request, not read as that request's reply,
// and one that never comes holds the request back only for as long as a reply may take.
TEST_F(DriveExchange, AnAnswerOwedForAPacketSentWithoutWaitingIsNeverTakenAsAReply)
{
    const struct Case {
        const char* name;
        sim::DriveFault stopAnswer;
    } cases[] = {
        {"late", DriveFault::LateReply},
        {"never", DriveFault::Silent},
    };
    clock.SetRealSlice(std::chrono::seconds(1));
    auto& drive = AddDrive(1);
    drive.SetReplyDelay(std::chrono::milliseconds(150));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.SetValue(116, 0x25);
        drive.WithEngine([&](sim::DriveEngine& e) { e.SetObjectFault(31, false, c.stopAnswer, 1); });
        SendPacketNoReply(*port, Summed(Bytes({0x01, 0x1F, 0, 0, 0, 0})));
        const auto sent = clock.Now();
        EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
        EXPECT_EQ(table()[kScratchRecord].Value, 0x25);
        EXPECT_LE(clock.Now() - sent, std::chrono::milliseconds(2000 + 2000 + 100));
        WaitUntilUnitQuiet();
    }
}

TEST_F(DriveExchange, DroppedLineGivesNoResponse)
{
    held.reset();  // each write is an exchange of its own (WriteScratch holds the link)
    auto& drive = AddDrive(1);
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::Ok);
    drive.SetFault(DriveFault::DropLine, 1);
    EXPECT_EQ(WriteScratch(13, 2, 2), comm::NoResponse);
    // The exchange that lost the device has ended once events have run.
    WaitUntil(TheSystemClock(), DeadlineAfter(TheSystemClock(), std::chrono::milliseconds(100)), [] { return false; });
    // The next exchange cannot open the port again: the user is told, nothing is sent.
    prompts.shown.clear();
    EXPECT_EQ(WriteScratch(13, 2, 3), comm::NoResponse);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Unable to open the comm port."));
    EXPECT_EQ(prompts.shown.back().title, kProgramTitle);
}

TEST_F(DriveExchange, PortThatDoesNotOpenSendsNothing)
{
    EXPECT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port1"),
                                   dir.filePath(QStringLiteral("no-such-device"))));
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::NoResponse);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);  // the port's own reason
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("Unable to open the comm port."));
    EXPECT_EQ(prompts.shown[1].icon, PromptIcon::None);
}

TEST_F(DriveExchange, UnitNumberChangeOfObject118)
{
    auto& drive = AddDrive(3);
    state.link.UnitAddress = QStringLiteral("3");
    // Written without waiting; the acknowledge comes from the new number and is read apart.
    EXPECT_EQ(WriteScratch(118, 2, 9), comm::Ok);
    std::int16_t valueBytes = 2;
    const AckReplyArray ack = ReceiveAckWithLength(*port, valueBytes);
    EXPECT_EQ(valueBytes, 6);
    EXPECT_EQ(ack.Received, 6);
    EXPECT_EQ(CheckReplyUnitAddress(ack, 9), 0);
    EXPECT_EQ(GetReplyWordValue(ack), 0);
    EXPECT_EQ(CheckReplyChecksum(ack), 0);
    EXPECT_EQ(drive.Unit(), 9);

    // The address query reads object 118 through unit 0.
    state.link.UnitAddress = QStringLiteral("0");
    EXPECT_EQ(ReadScratch(118, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 9);

    // A drive that answers five bytes.
    state.link.UnitAddress = QStringLiteral("9");
    drive.SetShortBy(1);
    drive.SetFault(DriveFault::ShortReply, 1);
    EXPECT_EQ(WriteScratch(118, 2, 4), comm::Ok);
    valueBytes = 2;
    EXPECT_EQ(ReceiveAckWithLength(*port, valueBytes).Received, 5);
}

TEST_F(DriveExchange, KeypadSelectFlagHoldsBackEveryWrite)
{
    auto& drive = AddDrive(1);
    state.drive.KeypadSelectFlag = -1;
    EXPECT_EQ(WriteScratch(118, 2, 5), comm::Ok);
    EXPECT_EQ(WriteScratch(13, 2, 1), comm::NoResponse);
    EXPECT_TRUE(drive.Received().isEmpty());
    EXPECT_EQ(drive.Unit(), 1);
    // Reads still go out.
    EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
}

TEST_F(DriveExchange, ScratchOnlyObjectsGoOutOnlyThroughTheScratchRecord)
{
    auto& drive = AddDrive(1);
    for (int object : {22, 25, 37, 38, 41, 50, 60}) {
        StepParamRec& rec = table()[object];
        rec.ObjectId = static_cast<std::int16_t>(object);
        rec.Size = 2;
        rec.WordCount = 1;
        rec.Value = 3;
        rec.Next = 77;
        std::int16_t index = static_cast<std::int16_t>(object);
        EXPECT_EQ(WriteDriveParam(*port, index), comm::Ok) << object;
        EXPECT_EQ(index, 77);
    }
    EXPECT_TRUE(drive.Received().isEmpty());
    EXPECT_FALSE(IsScratchOnlyObject(21));
    EXPECT_FALSE(IsScratchOnlyObject(39));
    EXPECT_FALSE(IsScratchOnlyObject(61));
    // Through record 126 object 41 goes out as 4 words of 4 bytes.
    SetScratchRecord(table(), 41, 16, 4);
    LinkScratchWords(words(), 4, 4);
    for (int i = 0; i < 4; ++i)
        words()[static_cast<std::size_t>(i)].Value = i + 1;
    std::int16_t index = kScratchRecord;
    EXPECT_EQ(WriteDriveParam(*port, index), comm::Ok);
    EXPECT_EQ(drive.Words(41, 4), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST_F(DriveExchange, UndefinedRecordsOnTheWire)
{
    auto& keypad = AddKeypad(1);
    // Record 27 as the Keypad chain sends it: 00 00, acknowledged like any record.
    std::int16_t index = 27;
    EXPECT_EQ(WriteDriveParam(*port, index), comm::Ok);
    EXPECT_EQ(WireBytes(2), Bytes({0, 0}));
    EXPECT_EQ(index, 0);
    // Read as object 0: code byte 128 and a four-byte reply.
    keypad.ClearReceived();
    index = 27;
    EXPECT_EQ(ReadDriveParam(*port, index), comm::Ok);
    EXPECT_EQ(WireBytes(4), Bytes({1, 128, 129, 0}));
    // Word count 0 with a size: unit, code bytes and checksum only.
    keypad.ClearReceived();
    SetScratchRecord(table(), 13, 2, 0, 5);
    index = kScratchRecord;
    WriteDriveParam(*port, index);
    EXPECT_EQ(WireBytes(4), WithChecksum(Bytes({1, 13})));
}

TEST_F(DriveExchange, KeypadAnswersTheStatusReadShort)
{
    auto& keypad = AddKeypad(1);
    keypad.SetValue(116, 0x21);
    state.comm.AcceptShortReply = true;
    EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 0xA1);  // bit 0x80: a Keypad
    // Without the flag the short reply is still taken once the wait ends.
    state.comm.AcceptShortReply = false;
    EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 0xA1);
    // A one-word read of a Keypad that answers every read short.
    keypad.SetShortRepliesForAll(true);
    keypad.SetValue(114, 0x0305);
    state.comm.AcceptShortReply = true;
    EXPECT_EQ(ReadScratch(114, 2), comm::Ok);
    EXPECT_EQ(table()[kScratchRecord].Value, 0x0305);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DriveExchange, ShortReplyWaitEndsWhenTheCountStandsStill)
{
    // A write of 8 bytes to a Keypad that acknowledges with 6: with short replies accepted the
    // wait ends half a second after the count stops growing.
    AddKeypad(1);
    state.comm.AcceptShortReply = true;
    EXPECT_EQ(WriteScratch(113, 4, 1), comm::Ok);
}

// The wire format, the reply checks and the result texts, without a line.
#include "CommErrors.h"
#include "DrivePacket.h"
#include "DriveReplies.h"
#include "DriveTestSupport.h"

#include <gtest/gtest.h>

using namespace kel;
using kel::test::Bytes;

namespace {

// Forwards to BuildDrivePacket in the same order: the values, each value's size in bytes, the
// object number (with kReadFlag for a read), the unit byte and how many values to send.
QByteArray Build(std::vector<std::int32_t> values, std::vector<std::int16_t> sizes, int object, int unit, int count)
{
    return BuildDrivePacket(values, sizes, object, unit, count);
}

}  // namespace

// A packet is the unit byte, the object's code bytes, each value low byte first, then a two-byte
// checksum of all earlier bytes, low byte first. For object 21, 2 + 0x15 + 0xE8 + 0x03 = 258 =
// 0x0102 gives 02 01. kReadFlag sets bit 0x80 (0x74 becomes 0xF4), and a read carries no value.
TEST(DrivePacket, ExamplesOfTheWireFormat)
{
    // Writing object 13 with the one-word value 1 at unit 1.
    EXPECT_EQ(Build({1}, {2}, 13, 1, 1), Bytes({0x01, 0x0D, 0x01, 0x00, 0x0F, 0x00}));
    // Reading object 116 at unit 1.
    EXPECT_EQ(Build({0}, {0}, 116 | kReadFlag, 1, 1), Bytes({0x01, 0xF4, 0xF5, 0x00}));
    // Writing object 21 as the two words 1000 and 0 at unit 2.
    EXPECT_EQ(Build({1000, 0}, {2, 2}, 21, 2, 2), Bytes({0x02, 0x15, 0xE8, 0x03, 0x00, 0x00, 0x02, 0x01}));
    // The reply to the read with the value 0x0025 and the accepting acknowledge are checksummed alike.
    EXPECT_EQ(WithChecksum(Bytes({0x01, 0x74, 0x25, 0x00})), Bytes({0x01, 0x74, 0x25, 0x00, 0x9A, 0x00}));
    // An acknowledge is the unit, a zero code byte and a two-byte status, so status 0 from unit 1
    // sums to 01 00.
    EXPECT_EQ(WithChecksum(Bytes({0x01, 0x00, 0x00, 0x00})), Bytes({0x01, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

// Each leading 255 stands for 255 taken off the number, repeated while more than 255 remains: 300
// is 255 then 45, and 511 is 255, 255, 1 because 511 - 255 = 256 is still above 255. Zero and
// negative numbers give no code bytes.
TEST(DrivePacket, ObjectNumbersAsCodeBytes)
{
    const struct {
        int object;
        QByteArray code;
    } cases[] = {
        {124, Bytes({0x7C})},
        {124 | kReadFlag, Bytes({0xFC})},
        {1, Bytes({1})},
        {255, Bytes({255})},
        {256, Bytes({255, 1})},
        {300, Bytes({255, 45})},
        {384, Bytes({255, 129})},
        {510, Bytes({255, 255})},
        {511, Bytes({255, 255, 1})},
        {0, QByteArray()},
        {-5, QByteArray()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectCodeBytes(c.object), c.code) << c.object;
        // The count must match the built code's size, 0 for the empty cases.
        EXPECT_EQ(ObjectCodeByteCount(c.object), c.code.size()) << c.object;
    }
}

TEST(DrivePacket, ValuesGoOutLowByteFirstInTheirSize)
{
    // mid(2, n) skips the unit byte and the single code byte of objects below 256, leaving only
    // the value bytes.
    EXPECT_EQ(Build({-1}, {2}, 13, 1, 1).mid(2, 2), Bytes({0xFF, 0xFF}));
    EXPECT_EQ(Build({-2}, {4}, 113, 1, 1).mid(2, 4), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Build({0x12345678}, {4}, 113, 1, 1).mid(2, 4), Bytes({0x78, 0x56, 0x34, 0x12}));
    // A 4-byte value in 2 bytes keeps its low bytes; size 0 adds nothing; 6 bytes fill with the sign.
    EXPECT_EQ(Build({0x12345678}, {2}, 13, 1, 1).mid(2, 2), Bytes({0x78, 0x56}));
    // The first value has size 0 and sends nothing, so only 9 follows the header, and 1 + 13 + 9 =
    // 23 is the checksum.
    EXPECT_EQ(Build({7, 9}, {0, 2}, 13, 1, 2), WithChecksum(Bytes({1, 13, 9, 0})));
    // -3 in six bytes is FD followed by five FF: the sign fills past the four bytes of the int32.
    // mid(2) compares the value and the checksum together.
    EXPECT_EQ(Build({-3}, {6}, 5, 1, 1).mid(2), WithChecksum(Bytes({1, 5, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})).mid(2));
    // A stored-move distance of seven words makes an 18-byte packet.
    EXPECT_EQ(Build({1, 2, 3, 4, 5, 6, 7}, {2, 2, 2, 2, 2, 2, 2}, 68, 1, 7).size(), 18);
}

TEST(DrivePacket, ItemCountZero)
{
    // Word count 0 and size 0: just 00 00; a non-zero size: unit, code bytes and checksum.
    EXPECT_EQ(Build({5}, {0}, 27, 1, 0), Bytes({0, 0}));
    // With a count of 0, the 5 is never sent even though its size is 2, leaving unit 1, code 27
    // and the checksum 28, 0.
    EXPECT_EQ(Build({5}, {2}, 27, 1, 0), WithChecksum(Bytes({1, 27})));
    // The checksum wraps at 65536.
    std::vector<std::int32_t> big(300, 0xFF);
    // Size 1 sends only the low byte 0xFF of each value, so the 300 values add 300 * 255 = 76500
    // to the checksum.
    std::vector<std::int16_t> sizes(300, 1);
    const QByteArray packet = Build(big, sizes, 13, 255, 300);
    const std::uint32_t sum = 255 + 13 + 300 * 255;
    // 255 + 13 + 76500 = 76768, which is past 65535. Only its low 16 bits, 0x2BE0, are expected,
    // giving E0 then 2B.
    EXPECT_EQ(packet.right(2), Bytes({static_cast<int>(sum & 0xFF), static_cast<int>((sum >> 8) & 0xFF)}));
}

TEST(DrivePacket, UnitByteIsTheNumberOfTheAddress)
{
    EXPECT_EQ(UnitByte(QStringLiteral("1")), 1);
    // The text is read as a decimal number, so 07 and 7 give the same byte; empty text gives 0
    // rather than an error.
    EXPECT_EQ(UnitByte(QStringLiteral("07")), 7);
    EXPECT_EQ(UnitByte(QStringLiteral("99")), 99);
    EXPECT_EQ(UnitByte(QStringLiteral("")), 0);
}

TEST(DrivePacket, EchoAndTextForms)
{
    const QByteArray sent = Bytes({1, 0xF4, 0xF5, 0});
    EXPECT_TRUE(IsEchoOfSentPacket(sent, sent));
    // The received bytes only have to begin with the sent packet. Trailing bytes do not matter,
    // but a changed or missing byte does.
    EXPECT_TRUE(IsEchoOfSentPacket(sent, sent + Bytes({9})));
    EXPECT_FALSE(IsEchoOfSentPacket(sent, Bytes({1, 0xF4, 0xF5, 1})));
    EXPECT_FALSE(IsEchoOfSentPacket(sent, sent.left(3)));
    // HexRun writes two uppercase hex digits per byte with no separator, while SendLogLine puts a
    // comma before every byte, the first included.
    EXPECT_EQ(HexRun(Bytes({0x01, 0x74, 0x25, 0x00, 0x9A})), QStringLiteral("017425009A"));
    EXPECT_EQ(SendLogLine(Bytes({0x01, 0x0D, 0x01, 0x00, 0x0F, 0x00})), QStringLiteral(",01,0D,01,00,0F,00"));
}

TEST(DriveReplies, AcknowledgeChecks)
{
    const QByteArray write6 = Build({1}, {2}, 13, 1, 1);   // 6-byte request
    const QByteArray write8 = Build({5}, {4}, 113, 1, 1);  // 8-byte request
    const QByteArray ok = Bytes({1, 0, 0, 0, 1, 0});
    // A non-zero status in bytes 2 and 3 comes back as the result itself, low byte first (34 12
    // gives 0x1234), unless it would be negative as a 16-bit number.
    const struct {
        QByteArray received;
        QByteArray sent;
        int unit;
        CommResult result;
    } cases[] = {
        {ok, write6, 1, comm::Ok},
        {QByteArray(), write6, 1, comm::NoResponse},
        {Bytes({2, 0, 0, 0, 2, 0}), write6, 1, comm::InvalidUnit},
        {Bytes({1, 1, 0, 0, 2, 0}), write6, 1, comm::InvalidResponse},
        {Bytes({1, 0, 0, 0, 2, 0}), write6, 1, comm::BadChecksum},
        {ok.left(5), write6, 1, comm::ShortResponse},
        {ok.left(4), write6, 1, comm::ShortResponse},
        {ok.left(3), write6, 1, comm::InvalidLength},
        {ok.left(1), write6, 1, comm::InvalidLength},
        {ok + Bytes({0, 0}), write8, 1, comm::InvalidLength},
        {write8, write8, 1, comm::UnitNotFound},  // the 8-byte request came back alone
        {ok + Bytes({0}), write6, 1, comm::InvalidLength},
        {write6, write6, 1, comm::UnitNotFound},
        {Bytes({1, 0, 4, 0, 5, 0}), write6, 1, comm::TargetBadChecksum},
        {Bytes({1, 0, 8, 0, 9, 0}), write6, 1, comm::TargetBadLength},
        {Bytes({1, 0, 0x34, 0x12, 0x47, 0}), write6, 1, 0x1234},
        {Bytes({1, 0, 0x00, 0x80, 0x81, 0}), write6, 1, comm::InvalidResponse},  // would read as negative
        {Bytes({7, 0, 0, 0, 7, 0}), write6, UnitNumber(QStringLiteral("07")), comm::Ok},
        {Bytes({7, 0, 0, 0, 7, 0}), write6, UnitNumber(QStringLiteral("7")), comm::Ok},
    };
    // By length, under 4 bytes is InvalidLength, 4 or 5 bytes is ShortResponse, and 7 or 8 bytes
    // is InvalidLength. Bytes equal to the request are UnitNotFound at either request length.
    for (const auto& c : cases)
        EXPECT_EQ(CheckAck(c.received, c.sent, c.unit), c.result) << c.received.toHex().constData();
}

TEST(DriveReplies, ReadReplyChecks)
{
    const QByteArray read116 = Bytes({1, 0xF4, 0xF5, 0});
    const QByteArray reply = Bytes({0x01, 0x74, 0x25, 0x00, 0x9A, 0x00});
    // expected is the reply length: unit, code bytes, value bytes and two checksum bytes, so one
    // word of object 116 gives 1 + 1 + 2 + 2 = 6. Decode says whether the value may be taken from
    // the reply; ShowBytes says whether the received bytes are shown.
    struct Case {
        QByteArray received;
        std::int64_t expected;
        int object;
        CommResult result;
        bool decode;
        bool show;
    };
    // A four-byte reply that is not the request is Ok and decoded for a one-word read: bytes 2 and
    // 3 are taken as the value, not checked as a checksum.
    const Case cases[] = {
        {reply, 6, 116, comm::Ok, true, false},
        {QByteArray(), 6, 116, comm::NoResponse, false, false},
        {read116, 6, 116, comm::UnitNotFound, false, false},            // the request came back alone
        {Bytes({1, 0x74, 0x25, 0x80}), 6, 116, comm::Ok, true, false},  // four other bytes: a short reply
        {reply.left(5), 6, 116, comm::ShortResponse, false, true},
        {reply.left(3), 6, 116, comm::InvalidLength, false, true},
        {reply + Bytes({0}), 6, 116, comm::InvalidLength, false, true},
        {Bytes({0x01, 0x75, 0x25, 0x00, 0x9B, 0x00}), 6, 116, comm::InvalidResponse, false, true},
        {Bytes({0x01, 0x74, 0x25, 0x00, 0x9B, 0x00}), 6, 116, comm::BadChecksum, false, true},
        // Two words: 8 bytes expected; 6 and 7 are a little short, 5 too short.
        {Bytes({1, 21, 1, 2, 3, 4, 0, 0}), 8, 21, comm::BadChecksum, false, true},
        {Bytes({1, 21, 1, 2, 3, 4}), 8, 21, comm::ShortResponse, false, true},
        {Bytes({1, 21, 1, 2, 3, 4, 5}), 8, 21, comm::ShortResponse, false, true},
        {Bytes({1, 21, 1, 2, 3}), 8, 21, comm::InvalidLength, false, true},
        // Objects 128 to 255 cannot be told from their read request; the bytes are shown.
        {WithChecksum(Bytes({1, 200, 5, 0})), 6, 200, comm::UnitNotFound, false, true},
        // Object 300 answers with its two code bytes.
        {WithChecksum(Bytes({1, 255, 45, 5, 0})), 7, 300, comm::Ok, true, false},
        {WithChecksum(Bytes({1, 255, 46, 5, 0})), 7, 300, comm::InvalidResponse, false, true},
    };
    for (const Case& c : cases) {
        // Object 300 with kReadFlag is 428, sent as 255 then 173 (45 with bit 0x80). Its reply
        // carries 255, 45, one code byte more than object 116, hence 7.
        const QByteArray sent =
            BuildDrivePacket(std::vector<std::int32_t>{0}, std::vector<std::int16_t>{0}, c.object | kReadFlag, 1, 1);
        const ReadReplyVerdict v = CheckReadReply(c.received, sent, c.expected, c.object);
        EXPECT_EQ(v.Result, c.result) << c.received.toHex().constData();
        EXPECT_EQ(v.Decode, c.decode) << c.received.toHex().constData();
        EXPECT_EQ(v.ShowBytes, c.show) << c.received.toHex().constData();
    }
}

TEST(DriveReplies, ExpectedLengthAndDecoding)
{
    StepParamArray table{};
    StepParamWordList words;
    SetScratchRecord(table, 116, 2, 1);
    // One 2-byte word: 1 + 1 + 2 + 2 = 6. The 4-byte value below gives 8.
    EXPECT_EQ(ExpectedReplyLength(table, words, kScratchRecord, 2), 6);
    std::int16_t index = kScratchRecord;
    // index is passed by reference and left where the walk ends; a one-word record leaves it on
    // kScratchRecord.
    DecodeReadReply(table, words, index, 2, Bytes({1, 116, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(table[kScratchRecord].Value, 65535.0);  // shorter than 4 bytes: unsigned
    EXPECT_EQ(index, kScratchRecord);

    SetScratchRecord(table, 113, 4, 1);
    EXPECT_EQ(ExpectedReplyLength(table, words, kScratchRecord, 4), 8);
    DecodeReadReply(table, words, index, 4, Bytes({1, 113, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(table[kScratchRecord].Value, -2.0);  // 4 bytes: signed

    // A short reply of a 4-byte value: the missing bytes count as 0.
    DecodeReadReply(table, words, index, 4, Bytes({1, 113, 0x34, 0x12}));
    EXPECT_EQ(table[kScratchRecord].Value, 0x1234);

    // Object 0 (a record nothing defines) is answered with one code byte.
    SetScratchRecord(table, 0, 0, 0);
    // 1 + 1 + 0 + 2 = 4: one code byte is counted for object 0 although ObjectCodeBytes(0) is
    // empty.
    EXPECT_EQ(ExpectedReplyLength(table, words, kScratchRecord, 0), 4);

    // Three words along the chain, unsigned; the index ends at the last word's Next.
    SetScratchRecord(table, 2, 6, 3);
    LinkScratchWords(words, 3);
    words[2].Next = 57;
    EXPECT_EQ(ExpectedReplyLength(table, words, kScratchRecord, 6), 10);
    // Each word takes two bytes low first: 01 00 is 1, FF FF is 65535 and 10 27 is 0x2710 = 10000.
    DecodeReadReply(table, words, index, 6, Bytes({1, 2, 1, 0, 0xFF, 0xFF, 0x10, 0x27, 0, 0}));
    EXPECT_EQ(words[0].Value, 1);
    EXPECT_EQ(words[1].Value, 65535);
    EXPECT_EQ(words[2].Value, 10000);
    EXPECT_EQ(index, 57);

    // A word link out of the list stops the decoding and ends the walk.
    table[kScratchRecord].Next = 5;
    index = kScratchRecord;
    DecodeReadReply(table, words, index, 6, Bytes({1, 2, 1, 0, 2, 0, 3, 0, 0, 0}));
    EXPECT_EQ(index, 0);
}

TEST(DriveReplies, UnitNumberChangeChecks)
{
    AckReplyArray reply;
    reply.Received = 6;
    reply.Bytes = {9, 0, 0, 0, 9, 0};
    // CheckReplyUnitAddress returns 0 when byte 0 is the given unit, and otherwise the unit byte
    // that arrived, here 9.
    EXPECT_EQ(CheckReplyUnitAddress(reply, 9), 0);
    EXPECT_EQ(CheckReplyUnitAddress(reply, 3), 9);
    EXPECT_EQ(GetReplyWordValue(reply), 0);
    EXPECT_EQ(CheckReplyChecksum(reply), 0);
    reply.Bytes = {9, 0, 1, 2, 9, 0};
    // GetReplyWordValue takes byte 2 as the high byte, so 01 02 reads as 0x0102, the reverse of
    // the packet values' order.
    EXPECT_EQ(GetReplyWordValue(reply), 0x0102);
    // CheckReplyChecksum returns 0 when the sum of bytes 0 to 3 matches the stored checksum, and
    // otherwise the computed sum: 9 + 0 + 1 + 2 = 12 against the stored 9.
    EXPECT_EQ(CheckReplyChecksum(reply), 12);
}

// Only the drive statuses 4 and 8 and the codes -1 to -7 have their own text; any other code, 0
// included, gets the unknown text.
TEST(CommErrors, TextOfEveryCode)
{
    const struct {
        CommResult code;
        const char* text;
    } cases[] = {
        {4, "Target received a Data Packet with Wrong Checksum"},
        {8, "Target received a Data Packet with Wrong Packet Length"},
        {-1, "Invalid Response Length"},
        {-2, "Invalid Response"},
        {-3, "Response from Invalid Unit"},
        {-4, "Response Shorter than Expected"},
        {-5, "Error on Response Checksum"},
        {-6, "No Response."},
        {-7, "Unit is not found"},
        {0, "Unknown communication error"},
        {3, "Unknown communication error"},
        {-8, "Unknown communication error"},
        {12, "Unknown communication error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommErrorText(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST(CommErrors, AskCommErrorActionStoresTheButton)
{
    kel::test::FakePrompts prompts;
    AppState state;
    state.setPrompts(&prompts);
    const struct {
        PromptAnswer answer;
        std::int16_t stored;
    } cases[] = {
        {PromptAnswer::Ignore, 5},
        {PromptAnswer::Retry, 4},
        {PromptAnswer::Abort, 3},
    };
    for (const auto& c : cases) {
        prompts.plan(c.answer);
        // code is read to pick the message, here No Response., then overwritten with 3, 4 or 5 for
        // Abort, Retry or Ignore.
        std::int16_t code = comm::NoResponse;
        AskCommErrorAction(state, code);
        EXPECT_EQ(code, c.stored);
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Error on Sending Data"));
        EXPECT_EQ(prompts.shown.back().text, QStringLiteral("No Response."));
        EXPECT_EQ(prompts.shown.back().icon, PromptIcon::None);
        EXPECT_EQ(prompts.shown.back().buttons, PromptButtons::AbortRetryIgnore);
    }
}

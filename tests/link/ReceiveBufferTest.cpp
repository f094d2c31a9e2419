// The receive buffers of the port and how the link pulls from them.
#include "CommEvents.h"
#include "ControllerLinkFixture.h"
#include "HoldingTheLink.h"

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

using ReceiveBuffer = HoldingTheLink<ControllerLink>;

// Each case traces where the cut falls: the first line runs up to its first CR plus one LF right
// after it, and LFs before that CR go with it, so "\n\r\nx" yields "\n\r\n"; with no CR at all the
// line is empty and the text is left whole.
TEST(TakeReceivedLine, CutsTheFirstLineWithItsEnd)
{
    const struct {
        QString text, line, rest;
    } cases[] = {
        {"abc\r\ndef", "abc\r\n", "def"}, {"abc\rdef", "abc\r", "def"}, {"abc", "", "abc"},
        {"abc\r", "abc\r", ""},           {"\n\r\nx", "\n\r\n", "x"},   {"", "", ""},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(TakeReceivedLine(text), c.line) << c.text.toStdString();
        EXPECT_EQ(text, c.rest);
    }
}

// A receive text longer than 16384 characters loses its oldest part before new bytes are appended,
// while one of exactly 16384 is kept whole.
TEST_F(ReceiveBuffer, PollCutsALongReceiveTextBeforeAppending)
{
    auto& sim = AddController();
    ASSERT_TRUE(link->OpenCommPort());
    QString longText;
    for (int i = 0; i < 16385; ++i)
        longText += QChar('a' + i % 26);

    for (const qsizetype length : {qsizetype(16385), qsizetype(16384)}) {
        link->ReceiveText() = longText.left(length);
        sim.SendUnsolicited("XY");
        ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 2; }));
        EXPECT_EQ(link->PollReceiveBuffer(), 2);
        // For 16385 characters the first 8195 are dropped, leaving 8190, so after "XY" the text
        // holds 8192; at 16384 the text is kept as it was.
        const QString kept = length > 16384 ? longText.left(length).mid(8195) : longText.left(length);
        EXPECT_EQ(link->ReceiveText(), kept + "XY") << length;
    }
}

// An empty port buffer adds nothing, and taking the text hands back what was there and leaves it
// empty.
TEST_F(ReceiveBuffer, PollWithNothingWaitingLeavesReceiveText)
{
    AddController();
    ASSERT_TRUE(link->OpenCommPort());
    link->ReceiveText() = "kept";
    EXPECT_EQ(link->PollReceiveBuffer(), 0);
    EXPECT_EQ(link->ReceiveText(), "kept");
    EXPECT_EQ(link->TakeReceivedText(), "kept");
    EXPECT_TRUE(link->ReceiveText().isEmpty());
}

// In this family's mode the link gathers raw bytes up to kRxBytesSize, counts the rest as dropped,
// and keeps the earliest bytes rather than the latest.
TEST_F(ReceiveBuffer, BytesOfADriveNeverGoPastTheBuffer)
{
    auto& sim = AddController();
    state.project.ControllerFamily = kFamilyTravix;
    ASSERT_TRUE(link->OpenCommPort());

    EXPECT_TRUE(link->GetBufferBytes().isEmpty());
    EXPECT_EQ(link->RxByteCount, 0);

    // Bytes that vary along the flood make the check compare content, not only length.
    QByteArray flood(20000, '\0');
    for (int i = 0; i < flood.size(); ++i)
        flood[i] = static_cast<char>(i * 7);
    sim.SendUnsolicited(flood);
    // The wait ends once the dropped count shows every byte past the limit was refused.
    ASSERT_TRUE(PumpUntil([&] { return link->DroppedRxBytes() == 20000 - kRxBytesSize; }));
    EXPECT_EQ(link->GetInBufferCount(), kRxBytesSize);
    const QByteArray got = link->TakeReceivedBytes();
    EXPECT_EQ(got, flood.left(kRxBytesSize));  // the oldest are kept
    // RxByteCount tracks the bytes taken, so it equals the limit after one full take.
    EXPECT_EQ(link->RxByteCount, kRxBytesSize);
    EXPECT_EQ(link->GetInBufferCount(), 0);

    // Room again: the next reply is taken whole.
    sim.SendUnsolicited(QByteArray("\x01\x00\x00\x00\x01\x00", 6));
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 6; }));
    EXPECT_EQ(link->TakeReceivedBytes(), QByteArray("\x01\x00\x00\x00\x01\x00", 6));
}

// Text left unread in the buffer is capped at kRxTextLimit and keeps its newest characters, so the
// flood's closing "end" survives.
TEST_F(ReceiveBuffer, TextThatNobodyPullsIsBounded)
{
    auto& sim = AddController();
    ASSERT_TRUE(link->OpenCommPort());
    const QByteArray flood = QByteArray(300000, 'z') + "end";
    sim.SendUnsolicited(flood);
    ASSERT_TRUE(PumpUntil([&] { return !sim.Sending() && link->GetInBufferCount() == kRxTextLimit; }));
    // Pumping a little longer lets any late bytes arrive, so the cap is checked after everything
    // has been delivered.
    PumpUntil([] { return false; }, 50ms);
    const QString text = link->GetBufferText();
    EXPECT_EQ(text.size(), kRxTextLimit);
    EXPECT_TRUE(text.endsWith("zend"));
}

// A terminal is shown only what arrives while it is set, and the buffer gets every byte regardless
// of which terminals are open.
TEST_F(ReceiveBuffer, ReceivedTextGoesToTheOpenTerminalsAndAlwaysToTheBuffer)
{
    auto& sim = AddController();
    ASSERT_TRUE(link->OpenCommPort());
    RecordingSink terminal, status;

    sim.SendUnsolicited("one");
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 3; }));
    link->SetTerminal(&terminal);
    sim.SendUnsolicited("two");
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 6; }));
    link->SetStatusTerminal(&status);
    link->SetTerminal(nullptr);
    sim.SendUnsolicited("three");
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 11; }));

    EXPECT_EQ(terminal.shown, "two");
    EXPECT_EQ(status.shown, "three");
    EXPECT_EQ(link->GetBufferText(), "onetwothree");
}

// Clearing empties both the port's waiting bytes and the link's receive text.
TEST_F(ReceiveBuffer, ClearDropsEverythingReceived)
{
    auto& sim = AddController();
    ASSERT_TRUE(link->OpenCommPort());
    sim.SendUnsolicited("junk");
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 4; }));
    link->ReceiveText() = "more";
    link->ClearReceiveBuffer();
    EXPECT_EQ(link->GetInBufferCount(), 0);
    EXPECT_TRUE(link->ReceiveText().isEmpty());

    state.project.ControllerFamily = kFamilyTravix;
    sim.SendUnsolicited("abc");
    ASSERT_TRUE(PumpUntil([&] { return link->GetInBufferCount() == 3; }));
    link->ClearReceiveBuffer();
    // In the raw byte mode the bytes that were cleared still count toward RxByteCount.
    EXPECT_EQ(link->RxByteCount, 3);  // the bytes dropped
    EXPECT_EQ(link->GetInBufferCount(), 0);
}

// Plain events and the framing and parity errors have no words, each named error has its own, and
// any other code, including zero, gets the fallback text.
TEST(CommEventText, WordsTheLineErrors)
{
    using namespace comm_event;
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {Send, ""},
        {Receive, ""},
        {CtsChanged, ""},
        {Ring, ""},
        {EndOfFile, ""},
        {Break, ""},
        {Framing, ""},
        {Parity, ""},
        {CtsTimeout, "CTS Timeout"},
        {DsrTimeout, "DSR Timeout"},
        {Overrun, "Overrun Error"},
        {CdTimeout, "Carrier Detect Timeout"},
        {RxOverflow, "Receive Buffer Overflow"},
        {TxFull, "Transmit Buffer Full"},
        {1005, "Unknown error or event"},
        {0, "Unknown error or event"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommEventText(c.code), c.text) << c.code;
}

// An event with no words raises no prompt, and each worded error shows an OK/Cancel prompt with
// one beep, where Cancel closes the port.
TEST_F(ReceiveBuffer, ALineErrorAnsweredOkLeavesThePortOpenAndCancelClosesIt)
{
    AddController();
    ASSERT_TRUE(link->OpenCommPort());

    link->OnCommEvent(comm_event::Framing);  // shows nothing
    EXPECT_TRUE(prompts.shown.empty());

    prompts.plan(PromptAnswer::Ok);
    link->OnCommEvent(comm_event::Overrun);
    EXPECT_TRUE(link->IsOpen());
    prompts.plan(PromptAnswer::Cancel);
    link->OnCommEvent(comm_event::TxFull);
    EXPECT_FALSE(link->IsOpen());

    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].title, "Press Cancel to Quit, Ok to ignore.");
    EXPECT_EQ(prompts.shown[0].text, "Overrun Error");
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::None);
    EXPECT_EQ(prompts.shown[1].text, "Transmit Buffer Full");
    EXPECT_EQ(windows.beeps, 2);
}

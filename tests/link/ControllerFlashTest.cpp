// Firmware loading of the command-language controllers on the in-memory line, answered by the
// simulated controller in its firmware mode.
#include "ControllerFlash.h"
#include "TransferTestSupport.h"

using namespace kel;
using namespace kel::test;

namespace {

// Stands in for the flash screens with answers the test sets and a record of each call.
// showFlashWarning notes whether key chords were offered, runs duringWarning while the window
// counts as open, then returns warningAnswer. askFirmwareFile logs the title and filter and hands
// back `file`.
class ScriptedFlashScreens : public FlashScreens {
public:
    bool warningAnswer = true;
    std::vector<bool> warningKeyChords;
    QString file;
    QStringList titles;
    QStringList filters;
    QStringList statusTexts;
    RecordingFlashProgress bar;
    // Runs inside showFlashWarning before its answer is returned, so a test can press
    // FlashWarnKeyChord keys as if the warning window were open.
    std::function<void()> duringWarning;

    bool showFlashWarning(bool keyChords) override
    {
        warningKeyChords.push_back(keyChords);
        if (duringWarning)
            duringWarning();
        return warningAnswer;
    }
    QString askFirmwareFile(const QString& title, const QString& filter, const QString&) override
    {
        titles << title;
        filters << filter;
        return file;
    }
    FlashProgress& flashProgress() override { return bar; }
    void setStatusText(const QString& text) override { statusTexts << text; }
};

// Expected to follow the file's last byte: the tests compare FlashBytes() with "@", then the file,
// then these four bytes.
const QByteArray kEnd("\x03\xff\xff\xff", 4);

}  // namespace

// A Calyra project at 9600 baud with flash target 1 and baud choice 1, a flash-capable simulated
// unit, and an eight-byte firmware file in the test's folder.
class FlashLoad : public TransferLine {
protected:
    FlashLoad()
    {
        SetType("Calyra");
        state.link.BaudRate = "9600";
        state.link.FlashTarget = 1;
        state.link.FlashBaudChoice = 1;
        controller().SetFlashCapable(true);
        // The length is given explicitly so the leading zero byte does not end the data; the
        // progress checks expect these 8 bytes.
        firmware = WriteFile("firmware.csd", QByteArray("\x00\x01@\xfe\r\nAB", 8));
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Lets what a failed load left on its way (the unit's ready byte) arrive and go.
    void Settle()
    {
        // The clock advances first so the late byte has arrived by the time the buffer is cleared;
        // in the other order it would be read as the next load's entry reply.
        clock.AdvanceSeconds(5);
        line.ClearReceiveBuffer();
    }

    QString firmware;
    RecordingFlashProgress bar;
};

TEST_F(FlashLoad, EveryByteIsAcknowledgedAndThePortComesBackToItsSpeed)
{
    FlashDownloadFile(line, firmware, bar);

    // The entry command for target 1 goes out first, before any speed change or data.
    EXPECT_TRUE(line.Written().startsWith("UF1\r\r"));
    // The unit receives "@", then the file byte for byte, then the end bytes.
    EXPECT_EQ(controller().FlashBytes(), "@" + QByteArray("\x00\x01@\xfe\r\nAB", 8) + kEnd);
    EXPECT_TRUE(PromptTexts().isEmpty());
    // Baud choice 1 with a plain "UF1" reply runs the transfer at 56000. The port then returns to
    // the project's 9600, and there are no other speed changes.
    EXPECT_EQ(line.Speeds(), (std::vector<qint32>{56000, 9600}));
    // Both the maximum and the position count file bytes (8, not counting "@" or the end bytes),
    // and the bar is hidden again when the load ends.
    EXPECT_EQ(bar.maximum, 8);
    EXPECT_EQ(bar.current, 8);
    EXPECT_FALSE(bar.shown);
}

TEST_F(FlashLoad, TheSpeedOfTheTransfer)
{
    const struct {
        std::int16_t choice;
        QByteArray reply;
        qint32 speed;
    } cases[] = {
        {1, "UF1\r\n", 56000},
        {1, "UF1*\r\n", 38400},
        {2, "UF1\r\n", 38400},
        {3, "UF1*\r\n", 56000},
    };
    // Choice 1 follows the reply: plain gives 56000, a "*" gives 38400. In the cases shown,
    // choices 2 and 3 set 38400 and 56000 whatever the reply says.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString() + std::to_string(c.choice));
        state.link.FlashBaudChoice = c.choice;
        controller().SetFlashEntryReply(c.reply);
        // Returns the simulated unit to its command mode so each case begins a fresh load; Settle
        // then drops what the previous load left behind.
        controller().LeaveFlashMode();
        Settle();
        FlashDownloadFile(line, firmware, bar);
        ASSERT_FALSE(line.Speeds().empty());
        // The last speed is the return to 9600; the one before it is the speed set for the
        // transfer.
        EXPECT_EQ(line.Speeds().end()[-2], c.speed);
        EXPECT_EQ(line.Speeds().back(), 9600);
    }
}

TEST_F(FlashLoad, TheEntryReplyIsChecked)
{
    const QString failed = "Communications failed.  Check the wiring, the comm port and verify the unit address.";
    const struct {
        std::int16_t target;
        bool rs485;
        QByteArray reply;
        QByteArray entry;
        QStringList messages;
    } cases[] = {
        {1, false, "XYZ\r\n", "UF1\r\r", {"RS232/485 Failed on wrong response", "XYZ\r\n", failed}},
        {0, false, "", "UF0\r\r", {}},
        {0, false, "UFX\r\n", "UF0\r\r", {"RS232 FAiled on wrong response for boot sector download", failed}},
        {0, true, "*\r\n", "1UF0\r\r", {}},
        {0, true, "UF0\r\n", "1UF0\r\r", {"RS485 Failed on wrongg response", failed}},
    };
    // Target 0 enters with "UF0". With LocalEcho on, the entry carries the unit number ("1UF0").
    // Over that line "*" is accepted and an echoed "UF0" is refused. Over RS-232 an empty reply to
    // a boot-sector entry passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + c.reply.toStdString());
        state.link.FlashTarget = c.target;
        state.link.LocalEcho = c.rs485;
        controller().SetFlashEntryReply(c.reply);
        controller().LeaveFlashMode();
        Settle();
        // Clears the line and the prompts so each case's checks see only its own load.
        line.ClearWritten();
        prompts.shown.clear();
        FlashDownloadFile(line, firmware, bar);
        EXPECT_TRUE(line.Written().startsWith(c.entry));
        EXPECT_EQ(PromptTexts(), c.messages);
        // The "@" that opens the data goes out exactly when no message was shown.
        EXPECT_EQ(line.Written().contains('@'), c.messages.isEmpty());
    }
}

TEST_F(FlashLoad, ASilentUnitFails)
{
    controller().SetFault(sim::ControllerFault::Silent);
    FlashDownloadFile(line, firmware, bar);
    EXPECT_EQ(PromptTexts().first(), "RS232 Failed");
    // Over RS-232 a silent unit stops the load before any speed change.
    EXPECT_TRUE(line.Speeds().empty());

    // Over RS-485 the unit is asked once more by its number, and the load goes on to the "@".
    state.link.LocalEcho = true;
    line.ClearWritten();
    prompts.shown.clear();
    FlashDownloadFile(line, firmware, bar);
    // The entry goes out twice, plain and then by unit number, and then the "@". No file byte
    // follows, because nothing is ever acknowledged.
    EXPECT_EQ(line.Written(), "UF1\r\r1UF1\r\r@");
    EXPECT_EQ(PromptTexts(), QStringList{"Handshake failed"});
    EXPECT_EQ(prompts.shown.front().title, "Transfer Error");
    // Even after the handshake fails, the speed was switched and is set back to 9600.
    EXPECT_EQ(line.Speeds(), (std::vector<qint32>{56000, 9600}));
}

TEST_F(FlashLoad, AMissingAcknowledgeStopsTheLoad)
{
    const struct {
        sim::FlashFault fault;
        int limit;
        qsizetype sent;
    } cases[] = {
        {sim::FlashFault::NoAckAfter, 4, 5},  // "@" and three bytes acknowledged
        {sim::FlashFault::DoubleAck, 0, 1},
    };
    // NoAckAfter at 4 ends with five bytes at the unit. DoubleAck at 0 lets only the "@" through:
    // an extra acknowledge also ends the load with "Handshake failed".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        controller().SetFlashFault(c.fault, c.limit);
        controller().LeaveFlashMode();
        Settle();
        prompts.shown.clear();
        FlashDownloadFile(line, firmware, bar);
        EXPECT_EQ(PromptTexts(), QStringList{"Handshake failed"});
        EXPECT_EQ(controller().FlashBytes().size(), c.sent);
        // Whatever stopped the load, the port is back at 9600 and the bar is hidden.
        EXPECT_EQ(line.Speeds().back(), 9600);
        EXPECT_FALSE(bar.shown);
    }
}

TEST_F(FlashLoad, ARefusedSpeedStopsWithThePortsReason)
{
    // Setting 56000 fails with this text. The load reports it under the file-reading message,
    // writes no "@", and still returns the port to 9600.
    line.RefuseSpeed(56000, "The device does not take 56000 baud.");
    FlashDownloadFile(line, firmware, bar);
    EXPECT_EQ(PromptTexts(),
              QStringList{"An error occurred while reading the file: The device does not take 56000 baud."});
    EXPECT_FALSE(line.Written().contains('@'));
    EXPECT_EQ(line.Speeds().back(), 9600);
}

TEST_F(FlashLoad, FilesThatCannotBeSent)
{
    const QString empty = WriteFile("empty.csd", {});
    FlashDownloadFile(line, empty, bar);
    // An empty file still loads: "@" and then the end bytes, with no data between.
    EXPECT_EQ(controller().FlashBytes(), "@" + kEnd);

    // A missing path and a directory both fail to read. Exactly one error is shown and nothing is
    // written, so the file is read before the unit is addressed.
    for (const QString& path : {dir.filePath("missing.csd"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        line.ClearWritten();
        prompts.shown.clear();
        controller().LeaveFlashMode();
        Settle();
        FlashDownloadFile(line, path, bar);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.startsWith("An error occurred while reading the file: "));
        EXPECT_TRUE(line.Written().isEmpty());
    }
}

TEST_F(FlashLoad, TheWarningsComeFirst)
{
    ScriptedFlashScreens screens;
    screens.file = firmware;
    // Cancel at the warning message box ends the load before the screens' warning window opens.
    prompts.plan(PromptAnswer::Cancel);
    LoadControllerFlash(line, screens);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "FLASH Download Warning");
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompts.shown[0].defaultAnswer, PromptAnswer::Cancel);  // a reflex Enter erases nothing
    EXPECT_EQ(
        prompts.shown[0].text,
        "                                          !!! WARNING !!!\r\rFLASH downloads cannot be interrupted in any "
        "way once initiated\r(i.e. running another application) and requires single unit connection.\r\r"
        "Attempting a FLASH download on a daisy-chain or multi-drop\rconfiguration will result in FLASH memory "
        "corruption of all\rconnected units.\r\rInsure that only one unit is connected and click OK.");
    EXPECT_TRUE(screens.warningKeyChords.empty());

    // In this call the warning window opens with key chords on, and its refusal ends the load
    // before any file is asked for or any byte written.
    screens.warningAnswer = false;  // Cancel or the close box of the warning window
    LoadControllerFlash(line, screens);
    EXPECT_EQ(screens.warningKeyChords, std::vector<bool>{true});
    EXPECT_TRUE(screens.titles.isEmpty());
    EXPECT_TRUE(line.Written().isEmpty());
}

TEST_F(FlashLoad, TheBootSectorIsChosenForOneLoadOnly)
{
    ScriptedFlashScreens screens;
    screens.file = firmware;
    // Pressing 'B' while the warning window is open asks the Yes/No boot-sector question and
    // returns no label. The planned Yes switches this load to the boot sector.
    screens.duringWarning = [&] {
        prompts.plan(PromptAnswer::Yes);
        EXPECT_TRUE(FlashWarnKeyChord(state, 'B').isEmpty());
        EXPECT_EQ(prompts.shown.back().title, "FLASH Boot Sector");
        EXPECT_EQ(prompts.shown.back().text, "Perform FLASH boot sector download?");
        EXPECT_EQ(prompts.shown.back().buttons, PromptButtons::YesNo);
        EXPECT_EQ(prompts.shown.back().defaultAnswer, PromptAnswer::No);
    };
    LoadControllerFlash(line, screens);
    // The boot-sector load asks for a .BSD file and enters with "UF0". The status text is set
    // once.
    EXPECT_EQ(screens.titles, QStringList{"Load Boot Sector File"});
    EXPECT_EQ(screens.filters, QStringList{"BSD files (*.BSD)"});
    EXPECT_TRUE(line.Written().contains("UF0\r\r"));
    EXPECT_EQ(screens.statusTexts, QStringList{"Kel"});
    // FlashTarget is 1 again after the load, so the next call below asks for a .CSD firmware file.
    EXPECT_EQ(state.link.FlashTarget, 1);

    screens.duringWarning = nullptr;
    LoadControllerFlash(line, screens);
    EXPECT_EQ(screens.titles.last(), "Load Firmware File");
    EXPECT_EQ(screens.filters.last(), "CSD files (*.CSD)");
}

TEST_F(FlashLoad, TheKeyChordsOfTheWarningWindow)
{
    // 'F' sets choice 3 and 's' sets choice 2, each returning the label to show; other keys return
    // an empty text and change nothing.
    EXPECT_EQ(FlashWarnKeyChord(state, 'F'), "56K Baud");
    EXPECT_EQ(state.link.FlashBaudChoice, 3);
    EXPECT_EQ(FlashWarnKeyChord(state, 's'), "38.8K Baud");
    EXPECT_EQ(state.link.FlashBaudChoice, 2);
    EXPECT_TRUE(FlashWarnKeyChord(state, 'X').isEmpty());

    // For a Travix project the chord returns nothing and the choice stays as it was.
    state.project.ControllerType = "Travix";
    state.link.FlashBaudChoice = 1;
    EXPECT_TRUE(FlashWarnKeyChord(state, 'F').isEmpty());
    EXPECT_EQ(state.link.FlashBaudChoice, 1);
}

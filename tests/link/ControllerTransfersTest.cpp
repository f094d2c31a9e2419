// Send All, Retrieve All and the Keypad transfers of the command-language controllers on the
// in-memory line, answered by the simulated controller.
#include "ControllerTransfers.h"
#include "FileSizeLimit.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "TransferTestSupport.h"

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

// The first question of a unit Send All; when no size question follows, it is the only prompt.
const QString kOverwrite = "Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the unit.  Do you wish to "
                           "continue?";
const QString kTimedOut = "Timed out waiting for data.  Check upload.kel for problems.";

// n copies of 'A', used to fill programs to exact lengths.
QString Repeat(int n)
{
    return QString(n, u'A');
}

}  // namespace

using SendAll = TransferLine;
using RetrieveAll = TransferLine;
using KeypadTransfer = TransferLine;

TEST_F(SendAll, SendsTheModelCheckThenTheWholeDownload)
{
    SetNotDownloadedMark(state, true);
    DownloadToUnit(line, screens);

    const QStringList lines = controller().Lines();
    // The model check is echo off, model query, echo on; the download then opens with "01LA" and
    // the first setup line.
    const qsizetype ec0 = lines.indexOf("1EC0");
    ASSERT_GE(ec0, 0);
    EXPECT_EQ(lines.mid(ec0, 3), (QStringList{"1EC0", "1MN", "1EC1"}));
    EXPECT_EQ(lines.at(ec0 + 3), "01LA");
    EXPECT_EQ(lines.at(ec0 + 4), "MT:" + state.project.SetupParameterTable[0].Value);
    EXPECT_EQ(lines.last(), "01EX");
    // The setup lines carry no unit number; the programs do, in index order.
    const QByteArray download = controller().Download();
    // A program's number is its slot index plus one: slot 0 goes as PR:1 and slot 4 as PR:5, each
    // followed by "1EP".
    EXPECT_TRUE(download.contains("1PR:1 [Home] MV 100\r\nGO 1EP\r\n1PR:5 JA 2 1EP\r\n"));
    EXPECT_FALSE(download.contains("1MT:"));
    // Success sets TransferStatus to 0 and clears the not-downloaded mark.
    EXPECT_EQ(state.comm.TransferStatus, 0);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_EQ(screens.waitWindow.messages, (QStringList{"Opening comm port...", "Downloading..."}));
    EXPECT_EQ(screens.waitWindow.closes, 1);
    EXPECT_EQ(screens.hourglassDepth, 0);
    EXPECT_EQ(PromptTexts(), QStringList{kOverwrite});
}

TEST_F(SendAll, DecliningTheQuestionSendsNothingAndFails)
{
    state.comm.TransferStatus = 0;  // a success left from an earlier transfer
    prompts.plan(PromptAnswer::No);
    DownloadToUnit(line, screens);
    EXPECT_TRUE(line.Written().isEmpty());
    // Declining turns the earlier 0 into -1, without writing or opening the wait window.
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(screens.waitWindow.shows, 0);
}

TEST_F(SendAll, TheModelAnswerMustNameTheProjectsType)
{
    const struct {
        QString project;
        QString model;
        bool sent;
    } cases[] = {
        {"V5150", "V5150", true},  {"Q3140", "Q3140", true},
        {"V5150", "X9000", true},  // an unknown model counts as V5150
        {"V5150", "", true},       // and so does an empty answer
        {"Q3140", "X9000", false}, {"K140", "K150", false},
    };
    // An unknown or empty model is taken as V5150, so it passes only for a V5150 project. A
    // mismatch shows its message after the overwrite question and stops right after echo is turned
    // back on.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.project + " / " + c.model).toStdString());
        SetType(c.project);
        controller().SetModel(c.model);
        controller().ClearLines();
        prompts.shown.clear();
        DownloadToUnit(line, screens);
        EXPECT_EQ(controller().Lines().contains("01LA"), c.sent);
        EXPECT_EQ(state.comm.TransferStatus, c.sent ? 0 : -1);
        if (!c.sent) {
            ASSERT_EQ(prompts.shown.size(), 2u);
            EXPECT_EQ(prompts.shown[1].title, "Controller Type Mismatch");
            EXPECT_EQ(prompts.shown[1].text,
                      "The control you are going to download data to is different from the type selected in Kel "
                      "Kinvora. Continuing to download could cause the control to be setup improperly. Please "
                      "re-select the controller type. ");
            EXPECT_EQ(controller().Lines().last(), "1EC1");
        }
    }
}

TEST_F(SendAll, CalyraInputAndOutputDefinitionsAreCutToEightCharacters)
{
    SetType("Calyra");
    state.project.SetupParameterTable[rec::ID].Value = "UUUUUUUUXXXXXXXX";
    DownloadToUnit(line, screens);
    // The 16-character ID goes out cut to 8, and the project keeps the cut value.
    EXPECT_TRUE(controller().Download().contains("\r\nID:UUUUUUUU\r\n"));
    EXPECT_EQ(state.project.SetupParameterTable[rec::ID].Value, "UUUUUUUU");
}

TEST_F(SendAll, TheProgramMemoryDecidesWhetherToAsk)
{
    const QString q6 = "The programs exceeds 6K characters. Send Anyway ?";
    const QString q30 = "The programs exceeds 30K characters. Send Anyway ?";
    const QString q60 = "The programs exceeds 60K characters. Send Anyway ?";
    const struct {
        QString type;
        QString firmware;
        int total;
        bool upperSlot;
        QString question;
    } cases[] = {
        {"V5150", "2.10A", 6744, false, ""},      {"V5150", "2.10A", 6745, false, q6},
        {"K140", "2.11", 30720, false, ""},       {"K140", "2.11", 30721, false, q30},
        {"Q3140", "", 30720, false, ""},     // a firmware text without a point: large memory
        {"Q3150", "2.10A", 6745, true, ""},  // programs above 200 take the larger limit
        {"Q3150", "2.10A", 30721, true, q30},     {"Calyra23", "2.10A", 61440, false, ""},
        {"Calyra23", "2.10A", 61441, false, q60},
    };
    state.link.TxDelay = 1;  // long programs: the shortest pause keeps the test quick
    // Limits as the cases show them: V5150 at "2.10A" passes 6744 and asks at 6745. K140 at "2.11"
    // and Q3140 pass 30720, and K140 asks at 30721. Calyra23 passes 61440 and asks at 61441. Q3150
    // with programs from slot 200 asks only above 30720.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.type + " " + QString::number(c.total)).toStdString());
        SetType(c.type);
        controller().SetFirmware(c.firmware);
        // Programs of 1000 characters and one for the rest.
        int left = c.total;
        // Consecutive slots get 1000 characters each and the last takes the rest: 6745 from slot 0
        // fills slots 0–5 with 1000 and slot 6 with 745.
        int slot = c.upperSlot ? 200 : 0;
        while (left > 0) {
            const int n = std::min(left, 1000);
            state.project.ProgramTexts[static_cast<size_t>(slot++)] = Repeat(n);
            left -= n;
        }
        ASSERT_EQ(TotalProgramLength(state.project), c.total);
        prompts.shown.clear();
        DownloadToUnit(line, screens);
        const QStringList texts = PromptTexts();
        EXPECT_EQ(texts.contains(c.question), !c.question.isEmpty());
        // Below the limit only the overwrite question is asked; above it, the size question as
        // well.
        EXPECT_EQ(texts.size(), c.question.isEmpty() ? 1 : 2);
    }
}

TEST_F(SendAll, NoToTheSizeQuestionStillEndsTheDownloadButFails)
{
    // 7000 characters is above the default project's limit, so the second planned answer meets the
    // size question.
    for (int i = 0; i < 7; ++i)
        state.project.ProgramTexts[static_cast<size_t>(i)] = Repeat(1000);
    SetNotDownloadedMark(state, true);
    prompts.plan(PromptAnswer::Yes);  // overwrite
    prompts.plan(PromptAnswer::No);   // the size question
    DownloadToUnit(line, screens);

    EXPECT_EQ(PromptTexts().last(), "Program download has been terminated with error.");
    // After No, the download is still closed with "01EX" but carries no program. It reports an
    // error, sets -1, and keeps the not-downloaded mark.
    EXPECT_FALSE(controller().Download().contains("PR:"));
    EXPECT_EQ(controller().Lines().last(), "01EX");
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_TRUE(HasNotDownloadedMark(state));
}

TEST_F(SendAll, AUnitThatDoesNotAnswerGetsNothing)
{
    controller().SetFault(sim::ControllerFault::Silent);
    DownloadToUnit(line, screens);
    EXPECT_EQ(PromptTexts().last(),
              "Communications failed.  Check the wiring, the comm port and verify the unit address.");
    // A silent unit gets no "01LA", and the wait window is closed once all the same.
    EXPECT_FALSE(controller().Lines().contains("01LA"));
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(screens.waitWindow.closes, 1);
}

TEST_F(SendAll, ABusyUnitIsLeftAloneWhenTheUserCancels)
{
    controller().SetStatus("SS", 0x0005);  // running a program
    windows.busyAnswers.push_back(UnitBusyAnswer::Cancel);
    DownloadToUnit(line, screens);
    // The busy window is shown once; Cancel leaves the running unit without starting the download.
    EXPECT_EQ(windows.busyShown.size(), 1u);
    EXPECT_FALSE(controller().Lines().contains("01LA"));
}

TEST_F(RetrieveAll, WhatWasSentComesBackAsTheSameFile)
{
    const QByteArray sent = SavedProject("project.kel");
    DownloadToUnit(line, screens);
    ASSERT_EQ(state.comm.TransferStatus, 0);

    // The project is changed after the send, so only a complete retrieve can make the saved file
    // match again.
    state.project.ProgramTexts[0].clear();
    state.project.SetupParameterTable[0].Value = "99";
    state.project.ProjectModified = false;
    UploadFromUnit(line, screens);

    // A retrieve renames the project "untitled.kel" and marks it modified, although its saved
    // bytes equal the original's.
    EXPECT_EQ(state.project.ProjectFileName, "untitled.kel");
    EXPECT_TRUE(state.project.ProjectModified);
    EXPECT_FALSE(state.windows.DialogCancelled);
    EXPECT_EQ(SavedProject("project.kel"), sent);
    EXPECT_TRUE(QFile::exists(UploadWorkFile()));
    EXPECT_EQ(screens.waitWindow.messages.last(), "Parsing...");
    EXPECT_TRUE(screens.waitWindow.messages.contains("Reading line: 3"));
}

TEST_F(RetrieveAll, TheCaptureKeepsTheLinesAsTheyCame)
{
    const QByteArray upload = "01LA\r\nMT:11\r\nMR:8\r\n01PR:5 MV 100 01EP\r\n01EX\r\n";
    controller().SetUploadText(upload);
    const struct {
        int chunk;
        std::chrono::milliseconds gap;
    } cases[] = {{0, 0ms}, {7, 400ms}, {1, 30ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        controller().SetUploadChunks(c.chunk, c.gap);
        state.project.ProjectModified = false;
        prompts.shown.clear();
        screens.waitWindow.messages.clear();
        UploadFromUnit(line, screens);
        QFile f(UploadWorkFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The echo of the upload command comes first: echo is on again after "MN".
        EXPECT_EQ(f.readAll(), "1UA\r\n" + upload);
        EXPECT_EQ(state.project.SetupParameterTable[0].Value, "11");
        // "01PR:5 MV 100 01EP" lands in slot 4 without its markers.
        EXPECT_EQ(state.project.ProgramTexts[4], "MV 100");
        EXPECT_TRUE(PromptTexts().isEmpty());
        // The counter covers the upload's five lines, not the echoed command line before them.
        EXPECT_TRUE(screens.waitWindow.messages.contains("Reading line: 5"));
        EXPECT_FALSE(screens.waitWindow.messages.contains("Reading line: 6"));
    }
}

TEST_F(RetrieveAll, AnUploadThatStopsTimesOutAndLeavesTheProjectAsItWas)
{
    // What came is kept in upload.kel for the user to look at; the project is not touched
    //: not reset, not partly read, not renamed, no model taken over.
    SetType("K140");
    state.project.ProgramTexts[4] = "JA 2";
    controller().SetModel("V5150");
    controller().SetUploadText("01LA\r\nMT:11\r\nMR:8\r\n01EX\r\n");
    const QString before = state.project.SetupParameterTable[0].Value;
    SetProjectFileName(state, "mine.kel");
    const struct {
        int stallAfter;
        QByteArray captured;
    } cases[] = {{15, "1UA\r\n01LA\r\nMT:11\r\n"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stallAfter);
        controller().SetUploadStallAfter(c.stallAfter);
        state.project.ProjectModified = false;
        state.windows.DialogCancelled = true;
        prompts.shown.clear();
        // A V5150 unit under a K140 project raises the mismatch question; Ok carries on to the
        // capture that then stalls.
        prompts.plan(PromptAnswer::Ok);  // the type mismatch
        const auto start = clock.Now();
        EXPECT_FALSE(UploadFromUnit(line, screens));
        EXPECT_EQ(PromptTexts().last(), kTimedOut);
        // The timeout comes after more than two fake seconds without data.
        EXPECT_GT(FakeSecondsSince(start), 2.0);
        QFile f(UploadWorkFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(c.captured));
        EXPECT_EQ(state.project.SetupParameterTable[0].Value, before);
        EXPECT_EQ(state.project.ProgramTexts[4], "JA 2");
        EXPECT_EQ(state.project.ControllerType, "K140");
        EXPECT_EQ(state.project.ProjectFileName, "mine.kel");
        EXPECT_FALSE(state.project.ProjectModified);
        EXPECT_TRUE(state.windows.DialogCancelled);
    }
}

TEST_F(RetrieveAll, ACaptureThatDoesNotFitInTheFolderFailsAndLeavesTheProjectAsItWas)
{
    // A file size limit stands in for a program folder with a few KB free: the capture, smaller
    // than any write buffer, does not fit whole.
    QByteArray upload = "01LA\r\nMT:11\r\nMR:8\r\n";
    // A hundred program lines take the capture past 4096 bytes, so under the limit below its write
    // fails with "File too large".
    for (int n = 1; n <= 100; ++n)
        upload += "01PR:" + QByteArray::number(n) + " MV 100 GO WT 1 MV 200 GO WT 1 MV 300 GO 01EP\r\n";
    upload += "01EX\r\n";
    ASSERT_GT(upload.size(), 4096);
    controller().SetUploadText(upload);
    state.project.ProgramTexts[4] = "JA 2";
    const QString before = state.project.SetupParameterTable[0].Value;
    SetProjectFileName(state, "mine.kel");
    state.project.ProjectModified = false;
    bool completed = true;
    {
        // The limit holds only inside this block and is lifted before the checks.
        const FileSizeLimit fullFolder(4096);
        completed = UploadFromUnit(line, screens);
    }
    EXPECT_FALSE(completed);
    ASSERT_EQ(PromptTexts().size(), 1);
    EXPECT_EQ(PromptTexts()[0], "An error occurred writing the file: " + UploadWorkFile() + ": File too large");
    EXPECT_EQ(state.project.SetupParameterTable[0].Value, before);
    EXPECT_EQ(state.project.ProgramTexts[4], "JA 2");
    // Slot 99 would hold program 100 had any of the capture been read.
    EXPECT_EQ(state.project.ProgramTexts[99], "");
    EXPECT_EQ(state.project.ProjectFileName, "mine.kel");
    EXPECT_FALSE(state.project.ProjectModified);
}

TEST_F(RetrieveAll, TheFirmwareTextCannotOpenLinesInTheFileHeader)
{
    controller().SetFirmware("2.10{x}\x01}\nY");
    controller().SetUploadText("01LA\r\n01EX\r\n");
    state.project.ProjectModified = false;
    UploadFromUnit(line, screens);
    // Braces, the control byte and the line break are gone from the stored firmware text, which
    // the project keeps as "*2.10xY ".
    EXPECT_EQ(state.project.FirmwareRevision, "*2.10xY ");
}

TEST_F(RetrieveAll, TheModelOfTheUnit)
{
    const QString mismatch = "The control you are going to upload data from is different than the type selected in "
                             "Kel Kinvora. To continue to upload will erase the current information in Kinvora. "
                             "Select OK to continue or Cancel to abort the upload.";
    const struct {
        QString project;
        QString model;
        bool startup;
        PromptAnswer answer;
        QString type;
        std::int16_t axes;
        bool asked;
        bool read;
    } cases[] = {
        {"K140", "Q3150", true, PromptAnswer::Ok, "Q3150", 2, false, true},
        {"K140", "X9000", false, PromptAnswer::Ok, "K140", 1, false, true},
        {"K140", "V5150", false, PromptAnswer::Ok, "V5150", 2, true, true},
        {"K140", "V5150", false, PromptAnswer::Cancel, "K140", 1, true, false},
    };
    // In startup upload mode the unit's model is taken without a question (Q3150, 2 axes). An
    // unknown model keeps the project's type unasked. A known other model asks: Ok takes it with 2
    // axes, while Cancel keeps K140 and reads nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.project + " / " + c.model).toStdString());
        SetType(c.project);
        state.project.ProgramTexts[7] = "KEEP";
        controller().SetModel(c.model);
        controller().SetUploadText("01LA\r\n01PR:1 NEW 01EP\r\n01EX\r\n");
        controller().ClearLines();
        state.windows.StartupUploadMode = c.startup;
        state.project.ProjectModified = false;
        prompts.shown.clear();
        if (c.asked)
            prompts.plan(c.answer);
        UploadFromUnit(line, screens);
        EXPECT_EQ(state.project.ControllerType, c.type);
        EXPECT_EQ(state.project.AxisCount, c.axes);
        EXPECT_EQ(PromptTexts().contains(mismatch), c.asked);
        EXPECT_EQ(state.project.ProgramTexts[0] == "NEW", c.read);
        EXPECT_EQ(state.project.ProgramTexts[7] == "KEEP", !c.read);
        if (!c.read) {
            // After Cancel, the commands sent after the last status query are echo off, SW1, the
            // model query and echo on.
            EXPECT_EQ(controller().Lines().mid(controller().Lines().lastIndexOf("1SS") + 1),
                      (QStringList{"1EC0", "1SW1", "1MN", "1EC1"}));
        }
    }
    state.windows.StartupUploadMode = false;
}

TEST_F(RetrieveAll, CancelInTheSaveQuestionChangesNothing)
{
    state.project.ProjectModified = true;
    // Cancel at the save question of a modified project stops before anything is written.
    prompts.plan(PromptAnswer::Cancel);
    UploadFromUnit(line, screens);
    EXPECT_TRUE(line.Written().isEmpty());
    EXPECT_EQ(state.project.ProgramTexts[4], "JA 2");
}

TEST_F(RetrieveAll, ANoToTheSaveQuestionCountsOnlyForARetrieveThatReplacesTheProject)
{
    const struct {
        const char* how;
        sim::ControllerFault fault;
        bool mismatch;  // the unit is of another type, and the user cancels
    } cases[] = {{"type mismatch cancelled", sim::ControllerFault::None, true},
                 {"silent unit", sim::ControllerFault::Silent, false}};
    // A type mismatch the user cancels and a silent unit both keep the project. It is still
    // modified, so the No counted for nothing and QuerySaveChanges asks again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SetType("K140");
        controller().SetModel(c.mismatch ? "V5150" : "K140");
        controller().SetFault(c.fault);
        state.project.ProgramTexts[4] = "VE5 GO";
        state.project.ProjectModified = true;
        prompts.shown.clear();
        prompts.plan(PromptAnswer::No);
        if (c.mismatch)
            prompts.plan(PromptAnswer::Cancel);
        EXPECT_FALSE(UploadFromUnit(line, screens));
        EXPECT_EQ(state.project.ProgramTexts[4], "VE5 GO");
        // The project stayed: its changes are still asked about.
        const qsizetype asked = PromptTexts().size();
        prompts.plan(PromptAnswer::Cancel);
        EXPECT_FALSE(QuerySaveChanges(state));
        EXPECT_EQ(PromptTexts().size(), asked + 1);
        EXPECT_TRUE(PromptTexts().last().startsWith("Do you want to save "));
    }
}

TEST_F(KeypadTransfer, ASendGoesOutWithoutTheModelCheck)
{
    DownloadToKeypad(line, screens);
    EXPECT_EQ(PromptTexts().first(),
              "Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the Keypad.  Do "
              "you wish to continue?");
    // A keypad send skips the model query and shows one extra wait message for the connection.
    EXPECT_FALSE(controller().Lines().contains("1MN"));
    EXPECT_TRUE(controller().Lines().contains("01LA"));
    EXPECT_EQ(controller().Lines().last(), "01EX");
    EXPECT_TRUE(controller().Download().contains("1PR:5 JA 2 1EP"));
    EXPECT_EQ(screens.waitWindow.messages,
              (QStringList{"Opening comm port...", "Connecting to the Keypad...", "Downloading..."}));
}

TEST_F(KeypadTransfer, DecliningTheSendLeavesTheStatus)
{
    state.comm.TransferStatus = 5;
    prompts.plan(PromptAnswer::No);
    DownloadToKeypad(line, screens);
    EXPECT_TRUE(line.Written().isEmpty());
    // Unlike a unit Send All, declining a keypad send leaves TransferStatus as it was.
    EXPECT_EQ(state.comm.TransferStatus, 5);
}

TEST_F(KeypadTransfer, TheUpperSlotsDoNotRaiseTheKeypadsLimit)
{
    SetType("K140");
    controller().SetFirmware("2.10A");
    // Slots 200–206 hold 6745 characters, a total that passes from the upper slots for a Q3150
    // unit; the keypad still asks the 6K question.
    for (int i = 0; i < 7; ++i)
        state.project.ProgramTexts[static_cast<size_t>(200 + i)] = Repeat(i == 6 ? 745 : 1000);
    DownloadToKeypad(line, screens);
    EXPECT_TRUE(PromptTexts().contains("The programs exceeds 6K characters. Send Anyway ?"));
}

TEST_F(KeypadTransfer, ARetrieveReadsTheCaptureAndMarksTheCaption)
{
    controller().SetUploadText("01LA\r\nMT:11\r\n01PR:3 KP 01EP\r\n01EX\r\n");
    state.project.ProjectModified = false;
    UploadFromKeypad(line, screens);
    EXPECT_EQ(state.project.ProgramTexts[2], "KP");
    EXPECT_EQ(state.project.ProjectFileName, "untitled.kel");
    EXPECT_TRUE(state.project.ProjectModified);
    // A keypad retrieve sets the not-downloaded mark and sends no model query.
    EXPECT_TRUE(HasNotDownloadedMark(state));
    EXPECT_FALSE(controller().Lines().contains("1MN"));
}

TEST_F(KeypadTransfer, ARetrieveThatTimesOutLeavesTheProjectAndTheMark)
{
    controller().SetUploadText("01LA\r\nMT:11\r\n01PR:3 KP 01EP\r\n01EX\r\n");
    // Stalling after 20 bytes times out before program 3 arrives: slot 2 stays empty, slot 4 keeps
    // "JA 2", and the mark stays off.
    controller().SetUploadStallAfter(20);
    state.project.ProjectModified = false;
    state.windows.DialogCancelled = true;
    SetNotDownloadedMark(state, false);
    EXPECT_FALSE(UploadFromKeypad(line, screens));
    EXPECT_EQ(PromptTexts(), QStringList{kTimedOut});
    EXPECT_TRUE(state.project.ProgramTexts[2].isEmpty());
    EXPECT_EQ(state.project.ProgramTexts[4], "JA 2");  // not reset
    EXPECT_TRUE(state.windows.DialogCancelled);
    EXPECT_FALSE(HasNotDownloadedMark(state));
}

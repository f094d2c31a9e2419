// The Keypad: its image, the names of its projects, the choice of a location, and a Travix project
// sent to the simulated Keypad and read back.
#include "DriveFixture.h"
#include "HoldingTheLink.h"
#include "DriveObjects.h"
#include "KeypadProjectLines.h"
#include "KeypadTransfers.h"
#include "LookupTables.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "RecordingTransferWindows.h"
#include "WorkFiles.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

using namespace kel;
using namespace kel::test;

namespace {

// Fixture for the Keypad tests. SetUp fills a Travix project, its setup values and every stored
// move with fixed numbers. Two helpers read back the prompts shown and the bytes of a saved
// project.
class Keypad : public HoldingTheLink<DriveFixture> {
protected:
    void SetUp() override
    {
        HoldingTheLink<DriveFixture>::SetUp();
        folder = std::make_unique<ProgramFolderFor>(dir.path());
        // The clock is fixed so that two saves of an unchanged project give the same bytes, which
        // the Saved() comparisons below depend on.
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        state.project.ControllerType = "Travix";
        state.project.DriveProjectName = "Mixer";
        DriveSetup& s = state.drive.setup;
        s.StepResolution = 25000;
        s.OperatingCurrent = 2;
        s.RatedCurrent = 3;
        s.SaturationCurrent = 1.5;
        s.MoveUnit = 2;
        s.GearRatioMotorRevs = 1;
        s.GearRatioDistance = 5;
        s.MotorName = "KM-17";
        // Values a Keypad is never sent; it answers 0 for them.
        s.AntiResGainA = 120;
        s.AntiResGainB = 1.5;
        s.OutputPolarity = 5;
        s.InputDefinitions = 0x1234;
        // Move k gets distance 12.5 × (k + 1), so move 6 is 87.5; the round-trip test checks that
        // value after an upload.
        for (int k = 0; k < kStoredMoveCount; ++k) {
            state.drive.moves.ProjectMoveAccels[static_cast<std::size_t>(k)] = 50;
            state.drive.moves.ProjectMoveDecels[static_cast<std::size_t>(k)] = 60;
            state.drive.moves.ProjectMoveVelocities[static_cast<std::size_t>(k)] = 5;
            state.drive.moves.ProjectMoveDistances[static_cast<std::size_t>(k)] = 12.5 * (k + 1);
        }
        // Filled last, after every value above is set, so the parameter table is built from them.
        FillDriveParamTable(state.drive);
    }

    // Collects the text of each prompt shown so far, in order. Tests check the last one and join
    // them all into the failure message.
    QStringList Texts() const
    {
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        return texts;
    }

    // Saves the project to project.kel in the test directory and returns the file's bytes, or an
    // empty array if it cannot be opened. Equal results therefore mean equal saved projects.
    QByteArray Saved()
    {
        const QString path = dir.filePath("project.kel");
        SaveProjectFile(state, path);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<ProgramFolderFor> folder;
    // Passed to every download and upload in these tests.
    RecordingTransferWindows screens;
};

}  // namespace

TEST_F(Keypad, TheImageIsTheKeypadChainFromRecordFifteen)
{
    DriveImage image;
    ASSERT_EQ(CompileKeypadParameters(state.drive, prompts, &image), 0);
    EXPECT_EQ(image.Start, kKeypadChainStart);
    std::vector<int> records, objects;
    std::vector<std::size_t> items;
    // The walk follows NextIndex until it reaches 0 or less. The cap of 40 records turns a looping
    // chain into a failed comparison instead of a hang.
    for (int index = image.Start; index > 0 && records.size() < 40;) {
        records.push_back(index);
        objects.push_back(image.Table[static_cast<std::size_t>(index)].ObjectId);
        const ChainObject o = WalkObject(image.Table, image.Words, index);
        items.push_back(o.Items.size());
        index = o.NextIndex;
    }
    // The empty record 27 goes out as 00 00 and ends the chain: the jog values and the I/O setup
    // are not sent to a Keypad.
    EXPECT_EQ(records, (std::vector<int>{15, 1, 2, 3, 5, 87, 6, 7, 8, 9, 10, 12, 18, 19, 26, 21, 20, 27}));
    // Record and object numbers differ in places: record 87 carries object 5 a second time,
    // records 8 and 9 carry objects 9 and 8, and the closing record 27 carries object 0.
    EXPECT_EQ(objects, (std::vector<int>{15, 1, 2, 3, 5, 5, 6, 7, 9, 8, 10, 12, 18, 19, 26, 21, 20, 0}));
    // The number of items WalkObject finds in each record, e.g. 5 for record 1 and 1 for the
    // closing record.
    EXPECT_EQ(items, (std::vector<std::size_t>{1, 5, 3, 1, 3, 1, 1, 2, 1, 2, 4, 1, 1, 2, 1, 2, 1, 1}));
    EXPECT_EQ(state.drive.StepParamWords.size(), 32u);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Keypad, ARefusedToothCountStopsTheBuildFirst)
{
    // 30 is not among the tooth counts the codec accepts (25, 50, 100, 200, 400).
    state.drive.setup.ToothCount = 30;
    FillDriveParamTable(state.drive);
    // Cleared so the check at the end shows that the refused build wrote no words at all.
    state.drive.StepParamWords.clear();
    EXPECT_EQ(CompileKeypadParameters(state.drive, prompts), -1);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(state.drive.StepParamWords.empty());
}

TEST(KeypadNames, TheTextIsCutAtItsLineEnds)
{
    using Names = std::array<QString, kKeypadLocations>;
    // Each case gives the text and the name expected at every location. The piece after the last
    // \r keeps its line feed, and an eleven-character piece gives an empty name. With eight pieces
    // the eighth location stays empty, and empty text leaves every name empty.
    const struct {
        QString text;
        Names names;
    } cases[] = {
        {"ABC\rDEF\r\n", {"ABC", "DEF", "\n"}},
        {"ELEVENCHARS\rB\r\n", {"", "B", "\n"}},
        {"1\r2\r3\r4\r5\r6\r7\r8\n", {"1", "2", "3", "4", "5", "6", "7", ""}},
        {"1\r2\r3\r4\r5\r6\r8\n", {"1", "2", "3", "4", "5", "6", "8\n"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Prints the case's text with any failure.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitKeypadProjectNames(c.text), c.names);
    }
}

TEST_F(Keypad, TheNamesAreReadUntilTheirLineFeed)
{
    auto& keypad = AddKeypad();
    // A reply that ends in \r\n is read back whole and the read returns 0.
    keypad.SetProjectNameText("ABC\rDEF\r\n");
    QString text;
    EXPECT_EQ(ReadKeypadProjectNames(*port, text), 0);
    EXPECT_EQ(text, "ABC\rDEF\r\n");

    // Without the closing line feed the text never completes, so the read returns -2 with a
    // time-out prompt. A Keypad that answers nothing gives -1 instead.
    keypad.SetProjectNameText("ABC\rDEF\r");
    EXPECT_EQ(ReadKeypadProjectNames(*port, text), -2);
    EXPECT_EQ(prompts.shown.back().title, "Time Out");
    EXPECT_EQ(prompts.shown.back().text, "Timeout! The project names uploaded may be incorrect.");

    keypad.SetFault(sim::DriveFault::Silent);
    EXPECT_EQ(ReadKeypadProjectNames(*port, text), -1);
    EXPECT_EQ(prompts.shown.back().text, "No Response");
}

TEST_F(Keypad, OKTellsTheKeypadTheLocation)
{
    auto& keypad = AddKeypad();
    keypad.SetProjectNames({"ONE", "TWO", "THREE"});
    const struct {
        std::int16_t request;
        int value;
    } cases[] = {{-1, 130}, {0, 2}};
    // The Keypad receives the chosen location as it is for a download (flag 0) and with 128 added
    // for a retrieve (flag -1), so location 2 gives 2 or 130.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        state.drive.KeypadSelectFlag = c.request;
        KeypadSelection selection(*port);
        ASSERT_TRUE(selection.Load());
        EXPECT_EQ(selection.Names()[2], "THREE");
        selection.Select(2);
        selection.Confirm();
        EXPECT_EQ(keypad.SelectedLocation(), c.value);
        // After a confirmed choice the flag reads -1, whichever way was asked for.
        EXPECT_EQ(state.drive.KeypadSelectFlag, -1);
    }
}

TEST_F(Keypad, ARefusedLocationSaysWhichWay)
{
    auto& keypad = AddKeypad();
    keypad.SetProjectNames({"ONE"});
    for (const std::int16_t request : {-1, 0}) {
        state.drive.KeypadSelectFlag = request;
        KeypadSelection selection(*port);
        ASSERT_TRUE(selection.Load());
        // The fault is set after Load, so the names are read and only the confirm is refused.
        keypad.SetFault(sim::DriveFault::Status8, 1);
        selection.Confirm();
        EXPECT_EQ(prompts.shown.back().text,
                  request == -1 ? "Failed to select the project for retrieving"
                                : "Failed to select the project for downloading");
        // A refused choice leaves the flag at 0 in both directions.
        EXPECT_EQ(state.drive.KeypadSelectFlag, 0);
    }
}

TEST_F(Keypad, AProjectSentToTheKeypadComesBackTheSame)
{
    auto& keypad = AddKeypad();
    // The whole round trip runs once for each controller type against the same simulated Keypad.
    for (const QString type : {"Travix", "Travix - Orvane"}) {
        SCOPED_TRACE(type.toStdString());
        state.project.ControllerType = type;
        SetProjectFileName(state, "mixer.kel");
        SetNotDownloadedMark(state, true);
        // The bytes saved before the download are what the retrieved project must save to at the
        // end.
        const QByteArray sent = Saved();
        FillDriveParamTable(state.drive);
        DriveImage image;
        ASSERT_EQ(CompileKeypadParameters(state.drive, prompts, &image), 0);
        // Earlier prompts and requests are cleared so the checks below see only this download.
        prompts.shown.clear();
        keypad.ClearRequests();
        DownloadToKeypadDrive(*port, image, screens);
        EXPECT_EQ(Texts().last(), "Download finished successfully") << Texts().join("|").toStdString();
        EXPECT_EQ(state.comm.TransferStatus, 0);
        // The stored moves go to the Keypad for both types.
        EXPECT_NE(keypad.Value(drive_object::MoveDistanceFirst + 6), 0);
        // No request may address an object listed in kNotSentToKeypad.
        for (const sim::SimRequest& r : keypad.Requests())
            EXPECT_EQ(std::count(std::begin(kNotSentToKeypad), std::end(kNotSentToKeypad), r.Object), 0) << r.Object;
        // The send log holds the chain, one line per record.
        QFile log(SendLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // 18 lines, matching the 18 records of the chain walked in the first test.
        EXPECT_EQ(log.readAll().count("\r\n"), 18);

        // Moves, motor name and project name are spoiled so that only the upload can bring them
        // back.
        state.drive.moves = StoredMoveSet{};
        state.drive.setup.MotorName = "other";
        state.project.DriveProjectName = "x";
        state.project.ProjectModified = false;
        prompts.shown.clear();
        UploadFromKeypadDrive(*port, screens);
        // A clean upload shows no prompt; any that were shown are printed on failure.
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
        EXPECT_EQ(state.project.ProjectFileName, "mixer.kel");
        EXPECT_TRUE(HasNotDownloadedMark(state));
        EXPECT_EQ(state.drive.moves.ProjectMoveDistances[6], 87.5);
        // Byte equality with the save made before the download, which the fixed clock makes
        // possible.
        EXPECT_EQ(Saved(), sent);
    }
}

TEST_F(Keypad, ASaveOrAnAbortDuringTheRetrieveSpoilsNothing)
{
    auto& keypad = AddKeypad();
    SetProjectFileName(state, "mixer.kel");
    const QByteArray sent = Saved();
    FillDriveParamTable(state.drive);
    DriveImage image;
    ASSERT_EQ(CompileKeypadParameters(state.drive, prompts, &image), 0);
    DownloadToKeypadDrive(*port, image, screens);
    ASSERT_EQ(state.comm.TransferStatus, 0);

    const auto changeProject = [this] {
        state.drive.moves = StoredMoveSet{};
        state.drive.setup.MotorName = "other";
        state.drive.setup.StepResolution = 1000;
        state.project.DriveProjectName = "x";
        SetProjectFileName(state, "x.kel");
        SetNotDownloadedMark(state, false);
    };
    changeProject();
    // Each reply takes 3 ms, so the upload runs long enough for the zero-interval timer to fire
    // many times while it waits.
    keypad.SetReplyDelay(std::chrono::milliseconds(3));
    int saves = 0;
    QTimer saving;
    // Each timeout saves the project, in whatever state it is in at that moment, to a separate
    // file.
    QObject::connect(&saving, &QTimer::timeout, [&] {
        SaveProjectFile(state, dir.filePath("during.kel"));
        ++saves;
    });
    saving.start(0);
    EXPECT_TRUE(UploadFromKeypadDrive(*port, screens));
    saving.stop();
    // More than 20 saves means the timer ran during the retrieve, not only before or after it.
    EXPECT_GT(saves, 20);
    EXPECT_EQ(state.drive.setup.StepResolution, 25000);
    EXPECT_EQ(state.drive.setup.MotorName, "KM-17");
    // Despite those saves, the retrieved project saves to exactly the bytes that were sent.
    EXPECT_EQ(Saved(), sent);

    // Abort on a read in the middle: name, values and mark stay as they were.
    changeProject();
    // The bytes of the spoiled project are what an aborted retrieve must leave behind.
    const QByteArray changed = Saved();
    keypad.SetReplyDelay(std::chrono::milliseconds(0));
    keypad.WithEngine([](sim::DriveEngine& e) {
        e.SetFault(sim::DriveFault::Silent);
        e.SetFaultAfter(10);
    });
    prompts.shown.clear();
    // The prompt raised by the failed read is answered with Abort. The upload returns false and
    // leaves the project and its not-downloaded mark as they were.
    prompts.plan(PromptAnswer::Abort);
    EXPECT_FALSE(UploadFromKeypadDrive(*port, screens));
    EXPECT_EQ(Saved(), changed);
    EXPECT_FALSE(HasNotDownloadedMark(state));
}

TEST_F(Keypad, NothingIsWrittenBeforeTheQuestionIsAnswered)
{
    auto& keypad = AddKeypad();
    DriveImage image;
    ASSERT_EQ(CompileKeypadParameters(state.drive, prompts, &image), 0);
    keypad.ClearRequests();
    // Answering No to the question before a download must leave the Keypad without a single
    // request.
    prompts.plan(PromptAnswer::No);
    DownloadToKeypadDrive(*port, image, screens);
    EXPECT_TRUE(keypad.Requests().empty());
}

TEST_F(Keypad, EachLocationKeepsItsOwnProject)
{
    AddKeypad();
    // Chooses a location for a download, or for a retrieve when retrieve is true. It then puts the
    // flag back to 0 and returns the names read by Load.
    const auto select = [this](int location, bool retrieve) {
        state.drive.KeypadSelectFlag = retrieve ? -1 : 0;
        KeypadSelection selection(*port);
        EXPECT_TRUE(selection.Load());
        selection.Select(location);
        selection.Confirm();
        state.drive.KeypadSelectFlag = 0;
        return selection.Names();
    };
    // Rebuilds the table and image from the current project and downloads them to the chosen
    // location.
    const auto send = [this] {
        FillDriveParamTable(state.drive);
        DriveImage image;
        ASSERT_EQ(CompileKeypadParameters(state.drive, prompts, &image), 0);
        DownloadToKeypadDrive(*port, image, screens);
        ASSERT_EQ(state.comm.TransferStatus, 0);
    };
    SetProjectFileName(state, "mixer.kel");
    const QByteArray mixer = Saved();
    select(2, false);
    send();

    // A second project, with its own name and motor, goes to location 5.
    state.project.DriveProjectName = "Other";
    state.drive.setup.MotorName = "KM-99";
    select(5, false);
    send();

    // Choosing location 2 for a retrieve reads the names of both stored projects.
    const auto names = select(2, true);
    EXPECT_EQ(names[2], "Mixer");
    EXPECT_EQ(names[5], "Other");
    state.project.ProjectModified = false;
    UploadFromKeypadDrive(*port, screens);
    EXPECT_EQ(state.project.ProjectFileName, "mixer.kel");
    // The upload brings back the first project, not the later one, down to its saved bytes.
    EXPECT_EQ(Saved(), mixer);
}

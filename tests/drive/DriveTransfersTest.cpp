// Send All and Retrieve All of a Travix project, with the drive and with the Keypad, against the
// simulated units on a pty.
#include "DriveFixture.h"
#include "HoldingTheLink.h"
#include "DriveObjects.h"
#include "DriveReads.h"
#include "DriveTransfers.h"
#include "KeypadTransfers.h"
#include "LossAtDeadline.h"
#include "LookupTables.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "RecordingTransferWindows.h"
#include "SendLog.h"
#include "WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <thread>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// The first question of every drive download; the tests that plan answers start with Yes to it.
const QString kOverwrite = "Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the unit.  Do you wish to "
                           "continue?";

class DriveTransfers : public HoldingTheLink<DriveFixture> {
protected:
    void SetUp() override
    {
        HoldingTheLink<DriveFixture>::SetUp();
        folder = std::make_unique<ProgramFolderFor>(dir.path());
        // A fixed clock, so two saves of the same project give the same bytes and Saved() results
        // can be compared exactly.
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        // The controller type names the stored-move option, so a download also sends moves. Tests
        // that set the plain type send only the setup.
        state.project.ControllerType = "Travix - Orvane";
        state.project.DriveProjectName = "Conveyor";
        DriveSetup& s = state.drive.setup;
        s.StepResolution = 36000;
        s.StepDirection = 1;
        s.MotorName = "KM-23";
        s.RotorInertia = 0.45;
        s.RatedTorque = 1.2;
        s.OperatingCurrent = 2;
        s.RatedCurrent = 3.1;
        s.SaturationCurrent = 1.5;
        s.MoveUnit = 1;
        s.NumericPrecision = true;
        s.JogVelHigh = 10;
        StoredMoveSet& m = state.drive.moves;
        for (int k = 0; k < kStoredMoveCount; ++k) {
            m.ProjectMoveAccels[static_cast<std::size_t>(k)] = 10 + k;
            m.ProjectMoveDecels[static_cast<std::size_t>(k)] = 20 + k;
            m.ProjectMoveVelocities[static_cast<std::size_t>(k)] = 1 + k;
            // Accel 10 + k, decel 20 + k, velocity 1 + k, and a distance of k + 3 with the sign
            // flipped on odd moves: move 0 gets 3, and move 1 gets -4.
            m.ProjectMoveDistances[static_cast<std::size_t>(k)] = k % 2 ? -(k + 3) : k + 3;
        }
        m.MoveTypes[1] = 1;
        m.ScanTime = 33;
        FillDriveParamTable(state.drive);
    }

    DriveImage Image()
    {
        // The table is refilled before building, so an image taken after the project changed
        // reflects the change.
        FillDriveParamTable(state.drive);
        DriveImage image;
        EXPECT_EQ(BuildDriveImageWithProgress(state.drive, prompts, nullptr, &image), 0);
        return image;
    }

    // A drive with the stored-move option, its revisions in the project "conveyor.kel".
    sim::DriveSim& ConveyorOnADrive()
    {
        auto& drive = AddDrive();
        drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
        // The revisions are read into the project before it is saved, so the project already holds
        // what a retrieve reads back and the saved files can match.
        state.project.FirmwareRevision = ReadFirmwareRevision(*port);
        SplitBoardRevisions(ReadBoardRevisions(*port), state.project.IOBoardRevision, state.project.AmpBoardRevision);
        SetProjectFileName(state, "conveyor.kel");
        return drive;
    }

    QByteArray Saved()
    {
        // Returns an empty array if the file cannot be opened, which would make two failed saves
        // compare equal.
        const QString path = dir.filePath("project.kel");
        SaveProjectFile(state, path);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // `run` holding the link as the program does, then the port's closing and anything a lost port
    // would still bring.
    void RunUntilThePortCloses(const std::function<void()>& run)
    {
        {
            // The hold ends at the block's close, before the waits.
            const LinkHold hold(state.comm);
            run();
        }
        // Up to two seconds for the link to report the port closed.
        WaitUntil(TheSystemClock(), DeadlineAfter(TheSystemClock(), std::chrono::seconds(2)),
                  [&] { return !link->IsOpen(); });
        // The predicate is never true, so this only runs events for 100 ms, letting any late
        // message from the lost port arrive before Texts() is checked.
        WaitUntil(TheSystemClock(), DeadlineAfter(TheSystemClock(), std::chrono::milliseconds(100)),
                  [] { return false; });
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        return texts;
    }

    // Reads of the object are skipped, so the count is of writes only.
    std::vector<sim::SimRequest> Writes(int object) const
    {
        std::vector<sim::SimRequest> found;
        for (const sim::SimRequest& r : unit->Requests())
            if (r.Object == object && !r.Read)
                found.push_back(r);
        return found;
    }

    std::unique_ptr<ProgramFolderFor> folder;
    RecordingTransferWindows screens;
};

}  // namespace

TEST_F(DriveTransfers, AProjectSentToTheDriveComesBackTheSame)
{
    auto& drive = ConveyorOnADrive();
    // The mark is set and saved before the download, so the saved bytes include it.
    SetNotDownloadedMark(state, true);
    const QByteArray sent = Saved();

    DownloadToDrive(*port, Image(), screens);
    EXPECT_EQ(state.comm.TransferStatus, 0);
    EXPECT_EQ(Texts(), (QStringList{kOverwrite, "Download finished successfully"}));
    // A successful download clears the mark. The upload below restores the project to the state
    // saved at `sent`.
    EXPECT_FALSE(HasNotDownloadedMark(state));
    // Disabled for the download and enabled again.
    ASSERT_EQ(Writes(drive_object::DriveDisable).size(), 2u);
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
    EXPECT_EQ(drive.Value(drive_object::NumericPrecision), 1);
    EXPECT_EQ(drive.Value(drive_object::MoveScanTime), 33);
    EXPECT_EQ(screens.progressWindow.messages,
              (QStringList{"Kinvora is downloading Setup Parameters", "Kinvora is downloading Stored Moves"}));
    EXPECT_FALSE(screens.progressWindow.open);
    // The chain was logged, one line per packet.
    QFile log(SendLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One CRLF line per packet: 25, the same count of chain objects that ImageTransfer checks.
    EXPECT_EQ(log.readAll().count("\r\n"), 25);

    // The moves and motor name are wiped, so only the upload can bring them back to what was
    // saved.
    state.drive.moves = StoredMoveSet{};
    state.drive.setup.MotorName = "other";
    state.project.ProjectModified = false;
    prompts.shown.clear();
    UploadFromDrive(*port, screens);
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(state.project.ProjectFileName, "conveyor.kel");
    // The drive's project, as it holds it: nothing to save until it is changed.
    EXPECT_FALSE(state.project.ProjectModified);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    // The upload also leaves ProjectModified false, so the saved bytes match those from before the
    // download.
    EXPECT_EQ(Saved(), sent);
}

TEST_F(DriveTransfers, APacketLogThatCannotBeWrittenIsNamedAndTheDownloadStillCounts)
{
    // The log is the program's own record: the chain goes out without it, and the message says
    // which file could not be written. A folder in its place stands in for a read-only folder.
    ConveyorOnADrive();
    // A folder at the log's path makes opening the log as a file fail.
    ASSERT_TRUE(QDir().mkpath(SendLogPath()));
    DownloadToDrive(*port, Image(), screens);
    EXPECT_EQ(state.comm.TransferStatus, 0);
    const QStringList texts = Texts();
    // Three prompts: the overwrite question, the file error naming the log's path, and the success
    // text.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[1].startsWith("An error occurred writing the file: " + SendLogPath() + ": "))
        << texts[1].toStdString();
    EXPECT_EQ(prompts.shown[1].title, "File Error");
    EXPECT_EQ(texts[2], "Download finished successfully");
}

TEST_F(DriveTransfers, ASaveOrAnAbortDuringTheRetrieveSpoilsNothing)
{
    auto& drive = ConveyorOnADrive();
    const QByteArray sent = Saved();
    DownloadToDrive(*port, Image(), screens);
    ASSERT_EQ(state.comm.TransferStatus, 0);

    // The project changed since, and the user saves it again and again while the drive answers.
    const auto changeProject = [this] {
        state.drive.moves = StoredMoveSet{};
        state.drive.setup.MotorName = "other";
        state.drive.setup.StepResolution = 1000;
        SetProjectFileName(state, "mine.kel");
        state.project.ProjectModified = false;
    };
    changeProject();
    const QByteArray changed = Saved();
    // The reply delay makes each wait for an answer long enough for the zero-interval timer to
    // fire, so saves run in the middle of the retrieve.
    drive.SetReplyDelay(std::chrono::milliseconds(3));
    int saves = 0;
    QTimer saving;
    QObject::connect(&saving, &QTimer::timeout, [&] {
        const QString path = dir.filePath("during.kel");
        SaveProjectFile(state, path);
        ++saves;
    });
    saving.start(0);
    EXPECT_TRUE(UploadFromDrive(*port, screens));
    saving.stop();
    // More than 20 saves show that the timer really ran during the transfer.
    EXPECT_GT(saves, 20);
    // A retrieve ends with the same success text as a download.
    EXPECT_TRUE(Texts().endsWith("Download finished successfully")) << Texts().join("|").toStdString();
    EXPECT_EQ(state.drive.setup.StepResolution, 36000);
    EXPECT_EQ(state.drive.setup.MotorName, "KM-23");
    EXPECT_EQ(state.project.ProjectFileName, "conveyor.kel");
    EXPECT_EQ(Saved(), sent);

    // Abort on a read in the middle: the project stays as it was, not reset and not renamed.
    changeProject();
    drive.SetReplyDelay(std::chrono::milliseconds(0));
    drive.WithEngine([](sim::DriveEngine& e) {
        e.SetFault(DriveFault::Silent);
        // The drive answers 20 requests and then goes silent; the plan answers Abort to the one
        // question.
        e.SetFaultAfter(20);
    });
    prompts.shown.clear();
    prompts.plan(PromptAnswer::Abort);
    EXPECT_FALSE(UploadFromDrive(*port, screens));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::AbortRetryIgnore);
    // After the abort, the project saves the same bytes as after changeProject, so nothing read
    // before the abort was kept.
    EXPECT_EQ(Saved(), changed);
    EXPECT_FALSE(state.project.ProjectModified);
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

TEST_F(DriveTransfers, TheDisableObjectIsLeftAloneUnlessThisTransferSetIt)
{
    const struct {
        bool silentFirstRead;
        std::int64_t disable;
        std::size_t writes;
    } cases[] = {
        {false, 1, 0},  // the user had disabled the drive
        {true, 0, 0},   // Ignore on the read: the drive counts as disabled
    };
    auto& drive = AddDrive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silentFirstRead);
        drive.ClearRequests();
        drive.SetValue(drive_object::DriveDisable, c.disable);
        state.project.ControllerType = "Travix";
        if (c.silentFirstRead) {
            drive.SetFault(DriveFault::Silent, 1);
            // Answers are used in order: Yes goes to the overwrite question, and Ignore to the
            // failed read after it.
            prompts.plan(PromptAnswer::Yes);     // overwrite
            prompts.plan(PromptAnswer::Ignore);  // the failed read
        }
        DownloadToDrive(*port, Image(), screens);
        EXPECT_EQ(state.comm.TransferStatus, 0) << Texts().join("|").toStdString();
        EXPECT_EQ(Writes(drive_object::DriveDisable).size(), c.writes);
        EXPECT_EQ(drive.Value(drive_object::DriveDisable), c.disable);
        prompts.shown.clear();
    }
}

TEST_F(DriveTransfers, AnOrvaneProjectOnADriveWithoutTheOption)
{
    auto& drive = AddDrive();
    DownloadToDrive(*port, Image(), screens);
    EXPECT_EQ(Texts(),
              (QStringList{kOverwrite,
                           "The connected drive does not have the Orvane option. Stored Move download will be "
                           "aborted.",
                           "Download finished successfully"}));
    // With the option bit missing from the status word, no move profile is written. The setup
    // still counts as downloaded, and the drive ends enabled.
    EXPECT_TRUE(Writes(drive_object::MoveProfileFirst).empty());
    EXPECT_EQ(state.comm.TransferStatus, 0);
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
}

TEST_F(DriveTransfers, ARefusedMoveFailsAndEnablesTheDriveAgain)
{
    auto& drive = AddDrive();
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    // A zero acceleration for move 3 is refused. The status is -1, the mark stays, the drive is
    // enabled again, and the project name is never written.
    state.drive.moves.ProjectMoveAccels[3] = 0;  // a damaged file: no ramp can be sent
    SetNotDownloadedMark(state, true);
    DownloadToDrive(*port, Image(), screens);
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(Texts().last(), "Download unsuccessful.");
    EXPECT_TRUE(HasNotDownloadedMark(state));
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
    EXPECT_TRUE(Writes(drive_object::ProjectName).empty());
}

TEST_F(DriveTransfers, AFailedNameWriteDoesNotStallLaterWrites)
{
    auto& drive = AddDrive();
    state.project.ControllerFamily = kFamilyTravix;
    // Status4 on one reply only: the name write fails, and the precision write after it is still
    // answered.
    drive.SetFault(DriveFault::Status4, 1);
    state.comm.TransferStatus = 0;
    SendProjectNameAndPrecision(*port);
    ASSERT_EQ(Texts().size(), 1u);
    // The message is the fixed prefix followed by the text for code 4, and TransferStatus becomes
    // -1.
    EXPECT_EQ(Texts()[0], "Failed to download due to" + CommErrorText(4));
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(state.drive.KeypadSelectFlag, 0);
    EXPECT_EQ(drive.Value(drive_object::NumericPrecision), 1);  // still written
}

TEST_F(DriveTransfers, AbortInTheChainLeavesTheDriveDisabled)
{
    auto& drive = AddDrive();
    state.project.ControllerType = "Travix";
    const DriveImage image = Image();
    prompts.plan(PromptAnswer::Yes);
    prompts.plan(PromptAnswer::Abort);
    // The drive goes silent after the read and write of 119 and the opening write (20 bytes).
    std::thread silence([&] {
        // The thread waits until 20 bytes have arrived before silencing the drive, so the failure
        // falls on the first chain write and not on the reads before it.
        drive.WaitForReceived([](const QByteArray& r) { return r.size() >= 20; });
        drive.SetFault(DriveFault::Silent);
    });
    DownloadToDrive(*port, image, screens);
    silence.join();
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(Texts().last(), "Download unsuccessful.");
    // An abort in the chain skips the enable, so the drive stays disabled. The send log is closed
    // too.
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 1);
    EXPECT_FALSE(SendLogIsOpen(state));
}

TEST(DriveProjectFile, TheDrivesNameCannotLeaveTheFolderNorHideTheFile)
{
    const struct {
        const char* driveName;
        const char* file;
    } cases[] = {
        {"Conveyor", "conveyor.kel"},
        {"", "untitled.kel"},  // a new or factory-reset drive
        {"..", "untitled.kel"},
        {" . ", "untitled.kel"},
        {"../a/b\\c\x01", "_a_b_c_.kel"},
        {"../x", "_x.kel"},
        {".hidden", "hidden.kel"},
        {"v1.2", "v1.2.kel"},
    };
    // The names are lowercased. Slashes, backslashes and control characters become "_". Leading
    // dots are dropped, inner dots are kept, and an empty or dot-only name gives "untitled".
    for (const auto& c : cases)
        EXPECT_EQ(DriveProjectFileName(QString::fromLatin1(c.driveName)), c.file) << c.driveName;
}

TEST(DriveProjectFile, BoardRevisionsSplitAtTheirAmpersand)
{
    QString io, amp;
    SplitBoardRevisions("B1&A3", io, amp);
    EXPECT_EQ(io, "B1");
    EXPECT_EQ(amp, "A3");
    // Without an ampersand, the whole text is the I/O revision and the amplifier revision is
    // empty.
    SplitBoardRevisions("B1", io, amp);
    EXPECT_EQ(io, "B1");
    EXPECT_EQ(amp, "");
}

TEST_F(DriveTransfers, APortThatGoesAwayEndsTheTransferWithItsOneMessage)
{
    const QString keypadOverwrite = "Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the Keypad.  Do "
                                    "you wish to continue?";
    const struct {
        const char* name;
        bool keypad;
        int answers;  // what the unit answers before its side goes dead
        std::function<void()> run;
        QStringList before;
    } cases[] = {
        {"Send All, in the chain", false, 8, [&] { DownloadToDrive(*port, Image(), screens); }, {kOverwrite}},
        {"Retrieve All, in the reads", false, 12, [&] { UploadFromDrive(*port, screens); }, {}},
        {"Retrieve All, at the revision reads", false, 1, [&] { UploadFromDrive(*port, screens); }, {}},
        {"Retrieve All, at the board reads", false, 2, [&] { UploadFromDrive(*port, screens); }, {}},
        {"Keypad send, in the chain",
         true,
         8,
         [&] {
             FillDriveParamTable(state.drive);
             DriveImage image;
             ASSERT_EQ(CompileKeypadParameters(state.drive, prompts, &image), 0);
             DownloadToKeypadDrive(*port, image, screens);
         },
         {keypadOverwrite}},
        {"Keypad retrieve, in the reads", true, 12, [&] { UploadFromKeypadDrive(*port, screens); }, {}},
    };
    held.reset();  // each case is an exchange of its own: the device it lost goes with it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a unit of its own, which drops its line after `answers` replies.
        sim::DriveSim& unitSide = c.keypad ? AddKeypad() : AddDrive();
        unitSide.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
        unitSide.WithEngine([&](sim::DriveEngine& e) {
            e.SetFault(DriveFault::DropLine);
            e.SetFaultAfter(c.answers);
        });
        state.project.ProjectModified = false;
        SetProjectFileName(state, "conveyor.kel");
        SetNotDownloadedMark(state, true);
        state.comm.TransferStatus = 0;
        const QByteArray saved = Saved();
        prompts.shown.clear();

        RunUntilThePortCloses(c.run);
        EXPECT_EQ(Texts(),
                  c.before
                      + QStringList{"The device of serial port 1 (" + unitSide.SlavePath()
                                    + ") has gone away: the serial adapter was unplugged or the line "
                                      "was closed. The port has been closed; plug the adapter in again "
                                      "and repeat the command."});
        // Exactly one request goes unanswered: nothing more reaches the line after the loss.
        EXPECT_EQ(unitSide.Requests().size(), static_cast<std::size_t>(c.answers + 1));
        EXPECT_EQ(Saved(), saved);
        EXPECT_TRUE(HasNotDownloadedMark(state));
        EXPECT_FALSE(SendLogIsOpen(state));
        // Only the send cases set TransferStatus to -1; in them `before` holds the overwrite
        // question.
        if (!c.before.isEmpty()) {
            EXPECT_EQ(state.comm.TransferStatus, -1);
        }
    }
}

// The unit stops answering in the reads and the device goes away as the wait for its answer runs
// out, before the port has reported it: the retrieve ends with the link's one message, no failure
// box after it, nothing more reaches the line, and the project stays as it was.
TEST_F(DriveTransfers, ARetrieveWhoseDeviceGoesAsItsWaitRunsOutGivesOnlyTheLinksMessage)
{
    const struct {
        const char* name;
        bool keypad;
        std::function<void()> run;
    } cases[] = {
        {"Retrieve All", false, [&] { UploadFromDrive(*port, screens); }},
        {"Keypad retrieve", true, [&] { UploadFromKeypadDrive(*port, screens); }},
    };
    constexpr int kAnswers = 12;
    // The link and port are rebuilt over LossAtDeadline, so the device can be lost at the moment a
    // wait runs out, before the port itself reports it.
    LossAtDeadline lossClock(clock);
    port.reset();
    link = std::make_unique<SerialLink>(state, lossClock);
    link->SetWindows(&windows);
    port = std::make_unique<SerialPacketPort>(*link);
    held.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::DriveSim& unitSide = c.keypad ? AddKeypad() : AddDrive();
        unitSide.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
        unitSide.WithEngine([&](sim::DriveEngine& e) {
            e.SetFault(DriveFault::Silent);
            e.SetFaultAfter(kAnswers);
        });
        state.project.ProjectModified = false;
        SetProjectFileName(state, "conveyor.kel");
        SetNotDownloadedMark(state, true);
        const QByteArray saved = Saved();
        prompts.shown.clear();
        // The line is dropped only once more than kAnswers requests have arrived and the unit is
        // not in the middle of a reply. Returning true reports the loss at that deadline.
        lossClock.lose = [&unitSide] {
            if (unitSide.Requests().size() <= static_cast<std::size_t>(kAnswers) || unitSide.Sending())
                return false;
            unitSide.DropLine();
            return true;
        };

        RunUntilThePortCloses(c.run);
        EXPECT_EQ(Texts(),
                  QStringList{"The device of serial port 1 (" + unitSide.SlavePath()
                              + ") has gone away: the serial adapter was unplugged or the line "
                                "was closed. The port has been closed; plug the adapter in again "
                                "and repeat the command."});
        // The one unanswered request is the last thing the unit receives, and the saved project
        // and the mark are unchanged.
        EXPECT_EQ(unitSide.Requests().size(), static_cast<std::size_t>(kAnswers + 1));
        EXPECT_EQ(Saved(), saved);
        EXPECT_TRUE(HasNotDownloadedMark(state));
    }
}

/*
 * Runs the whole-project send and retrieve for the Travix drives. DownloadToDrive confirms, opens
 * the port and calls BeginDriveDownloadSession, DownloadDriveSetupParams,
 * DownloadDriveStoredMoves, EndDriveDownloadSession and SendProjectNameAndPrecision in that order.
 * Each step writes its outcome into state.comm.TransferStatus, and the next step runs only while
 * that is still 0. Single values go through the scratch record of the live table, while multi-word
 * objects are encoded into the transfer's own DriveState from TransferJob. UploadFromDrive reads
 * into a private DriveState copy, and the project takes over the values only after every read has
 * finished.
 */
#include "DriveTransfers.h"

#include "ProjectBaseline.h"
#include "AppState.h"
#include "CommandLine.h"
#include "ControllerTransfers.h"
#include "DriveCodecs.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DriveProtocol.h"
#include "DriveReadAll.h"
#include "DriveReads.h"
#include "PacketPort.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "Prompts.h"
#include "SendLog.h"
#include "StoredMoveCodecs.h"
#include "TransferJob.h"

#include <cmath>

namespace kel {

namespace {

const QString kCommError = QStringLiteral("Communication Error");
// The write that opens the parameter chain: value 1 in four bytes.
constexpr std::int16_t kChainOpeningObject = 21;
const QString kStoredMovesFailed = QStringLiteral("Failed to download the Stored Moves");

// Nothing is told once the port's device has gone: the link has said so.
void CommFailed(PacketPort& port, const QString& lead, CommResult code)
{
    if (!port.TransferLost())
        port.state().prompts().tell(kCommError, lead + CommErrorText(code), PromptIcon::Critical);
}

// Writes one value through the scratch record.
CommResult WriteScratch(PacketPort& port, std::int16_t object, std::int16_t size, double value)
{
    DriveState& drive = port.state().drive;
    // The value goes into the live table's scratch record as a single word, not into the
    // transfer's copy.
    SetScratchRecord(drive.StepParamTable, object, size, 1, value);
    std::int16_t index = kScratchRecord;
    return WriteDriveParam(port, index);
}

// Writes the words 0 to n - 1 the encoder filled into the transfer's own table, as object
// `object` of `size` bytes.
CommResult WriteScratchWords(PacketPort& port, DriveState& drive, std::int16_t object, std::int16_t size,
                             std::int16_t words)
{
    SetScratchRecord(drive.StepParamTable, object, size, words);
    // Next 0 ends the write after this one record; WriteDriveChain shows that a written record
    // moves the index on to its Next.
    drive.StepParamTable[kScratchRecord].Next = 0;
    std::int16_t index = kScratchRecord;
    return WriteDriveParamFrom(port, drive.StepParamTable, drive.StepParamWords, index);
}

}  // namespace

std::int16_t BeginDriveDownloadSession(PacketPort& port)
{
    AppState& state = port.state();
    const TransferJob job(state);
    DriveState& drive = state.drive;
    // Ignore leaves the value as it was before the read: a drive of unknown state counts as
    // disabled, so this transfer never enables a drive the user had disabled.
    SetScratchRecord(drive.StepParamTable, drive_object::DriveDisable, 2, 1, 1.0);
    std::int16_t index = kScratchRecord;
    // The result lands in the live table's scratch record, and is read back from there below.
    CommResult result = ReadDriveParamWithRetry(port, index);
    if (result == comm::Ok) {
        drive.DriveWasDisabled = static_cast<std::int16_t>(std::lround(drive.StepParamTable[kScratchRecord].Value));
        // The end step reads the transfer's own note: the drive it disabled is enabled again
        // whatever happens to the project meanwhile.
        job.drive().DriveWasDisabled = drive.DriveWasDisabled;
        // The drive was already disabled, so nothing is written; EndDriveDownloadSession sees the
        // same note and leaves the drive disabled.
        if (drive.DriveWasDisabled != 0)
            return 0;
        result = WriteScratch(port, drive_object::DriveDisable, 2, 1.0);
        if (result == comm::Ok)
            return 0;
    }
    // Reached only when the read or the disabling write failed; the nonzero code makes
    // DownloadToDrive stop before the chain.
    CommFailed(port, QStringLiteral("Communication Failed due to "), result);
    return result;
}

std::int16_t WriteDriveChain(PacketPort& port, const DriveImage& image, std::int16_t start,
                             const std::function<void(int)>& done)
{
    AppState& state = port.state();
    int count = 0;
    // WriteDriveParamFrom takes the index by reference and moves it to the record's Next, so the
    // loop ends once a record's Next is 0.
    for (std::int16_t index = start; index >= 1;) {
        const std::int16_t kept = index;
        const CommResult r = WriteDriveParamFrom(port, image.Table, image.Words, index);
        if (r != comm::Ok) {
            if (port.TransferLost())
                return -1;
            // The failing code goes in, and the user's choice comes back in the same variable.
            std::int16_t action = r;
            AskCommErrorAction(state, action);
            if (action == comm_action::Abort)
                return -1;
            if (action == comm_action::Retry) {
                // The index is reset to `kept`, so the same record is written again; `done` is
                // skipped for the failed try, so a retried record counts once.
                index = kept;
                continue;
            }
        }
        if (done)
            done(++count);
    }
    return 0;
}

void DownloadDriveSetupParams(PacketPort& port, const DriveImage& image, TransferProgress& progress)
{
    AppState& state = port.state();
    // The window's range is kImageBuildSteps, and `done` sets the bar to the count of records
    // written.
    progress.showProgress(QStringLiteral("Kinvora is downloading Setup Parameters"), kImageBuildSteps);
    SetScratchRecord(state.drive.StepParamTable, kChainOpeningObject, 4, 1, 1.0);
    std::int16_t opening = kScratchRecord;
    // A nonzero code is a failure: the chain is not started and the send log is never opened.
    if (const CommResult r = WriteDriveParam(port, opening)) {
        CommFailed(port, kStoredMovesFailed + QStringLiteral(" due to "), r);
        progress.closeProgress();
        state.comm.TransferStatus = -1;
        return;
    }
    const bool logged = OpenSendLog(state);
    const std::int16_t outcome =
        WriteDriveChain(port, image, image.Start, [&progress](int done) { progress.setProgressValue(done); });
    progress.closeProgress();
    // When the log opened, CloseSendLog receives the outcome; TransferStatus is set here directly
    // only when it did not open.
    if (logged)
        CloseSendLog(state, outcome);
    else
        state.comm.TransferStatus = outcome;
}

void DownloadDriveStoredMoves(PacketPort& port, TransferProgress& progress)
{
    AppState& state = port.state();
    // The moves as the transfer took them, encoded in its own table.
    const TransferJob job(state);
    DriveState& drive = job.drive();
    // Other controller types have no stored moves, so they finish with 0 and the send goes on.
    if (job.project().ControllerType != QLatin1String("Travix - Orvane")) {
        state.comm.TransferStatus = 0;
        return;
    }
    if (const CommResult r = ReadDriveObject(port, drive_object::StatusWord, 2, 1)) {
        CommFailed(port, kStoredMovesFailed + QStringLiteral(" due to "), r);
        state.comm.TransferStatus = -1;
        return;
    }
    // ReadDriveObject leaves its result in the live table's scratch record, so the status is read
    // from there and not from the job's copy.
    const auto status = static_cast<std::int64_t>(state.drive.StepParamTable[kScratchRecord].Value);
    if ((status & drive_status::StoredMoveOption) == 0) {
        state.prompts().tell(QStringLiteral("Stored Move Error"),
                             QStringLiteral("The connected drive does not have the Orvane option. Stored Move "
                                            "download will be aborted."),
                             PromptIcon::Critical);
        // A drive without the option is reported, but the status stays 0, so the send goes on
        // without the moves.
        state.comm.TransferStatus = 0;
        return;
    }
    // The 15 steps are the scan time (1) plus two writes for each of the seven moves: move k sets
    // 2 + 2k and 3 + 2k, so the last move, k = 6, ends at 15.
    progress.showProgress(QStringLiteral("Kinvora is downloading Stored Moves"), 15);
    const auto fail = [&](CommResult r) {
        CommFailed(port, kStoredMovesFailed + QStringLiteral(" due to "), r);
        progress.closeProgress();
        state.comm.TransferStatus = -1;
    };
    StepParamRec& scan = drive.StepParamTable[drive_object::MoveScanTime];
    scan.ObjectId = drive_object::MoveScanTime;
    scan.Size = 2;
    // Next 0 makes this a single write of the scan-time record, not a chain.
    scan.Next = 0;
    scan.WordCount = 1;
    EncodeScanTime(drive);
    std::int16_t scanIndex = drive_object::MoveScanTime;
    if (const CommResult r = WriteDriveParamFrom(port, drive.StepParamTable, drive.StepParamWords, scanIndex))
        return fail(r);
    progress.setProgressValue(1);
    // Eight entries hold both the six profile words and the seven distance words written below.
    drive.StepParamWords.resize(8);
    for (int k = 0; k < kStoredMoveCount; ++k) {
        ConvertMoveToDriveUnits(drive, k);
        // A refused move gives -2, which DownloadToDrive treats differently from a communication
        // failure (-1).
        if (EncodeStoredMoveProfile(drive, state.prompts(), k) == -1) {
            progress.closeProgress();
            state.comm.TransferStatus = -2;
            return;
        }
        if (const CommResult r =
                WriteScratchWords(port, drive, static_cast<std::int16_t>(drive_object::MoveProfileFirst + k), 12, 6))
            return fail(r);
        progress.setProgressValue(2 + 2 * k);
        if (EncodeStoredMoveDistance(drive, state.prompts(), k) == -1) {
            progress.closeProgress();
            state.comm.TransferStatus = -2;
            return;
        }
        if (const CommResult r =
                WriteScratchWords(port, drive, static_cast<std::int16_t>(drive_object::MoveDistanceFirst + k), 14, 7))
            return fail(r);
        progress.setProgressValue(3 + 2 * k);
    }
    progress.closeProgress();
    state.comm.TransferStatus = 0;
}

void EndDriveDownloadSession(PacketPort& port)
{
    AppState& state = port.state();
    const TransferJob job(state);
    // This reads the job's note set by BeginDriveDownloadSession: nonzero means the drive was
    // disabled before the transfer, or its state was unknown.
    if (job.drive().DriveWasDisabled != 0)
        return;
    // Writing 0 enables the drive that BeginDriveDownloadSession disabled.
    if (const CommResult r = WriteScratch(port, drive_object::DriveDisable, 2, 0.0)) {
        CommFailed(port, QStringLiteral("Communication Failed due to "), r);
        state.comm.TransferStatus = -1;
    }
}

void SendProjectNameAndPrecision(PacketPort& port)
{
    AppState& state = port.state();
    const TransferJob job(state);
    DriveState& drive = job.drive();
    if (job.project().ControllerFamily != kFamilyTravix)
        return;
    drive.StepParamWords.resize(6);
    EncodeProjectName(job.project().DriveProjectName, drive.StepParamWords);
    // Both writes are tried even when the first one fails; either failure leaves TransferStatus at
    // -1.
    if (const CommResult r = WriteScratchWords(port, drive, drive_object::ProjectName, 10, kProjectNameWords)) {
        // The Keypad selection flag stays as it was: setting it would stall every later write.
        CommFailed(port, QStringLiteral("Failed to download due to"), r);
        state.comm.TransferStatus = -1;
    }
    if (const CommResult r =
            WriteScratch(port, drive_object::NumericPrecision, 2, drive.setup.NumericPrecision ? 1 : 0)) {
        CommFailed(port, QStringLiteral("Communication Failed due to "), r);
        state.comm.TransferStatus = -1;
    }
}

void DownloadToDrive(PacketPort& port, const DriveImage& image, TransferWindows& windows,
                     const std::function<void()>& afterSuccess)
{
    AppState& state = port.state();
    const TransferJob job(state);
    // The status starts at -1, so every early return below reads as a failure.
    state.comm.TransferStatus = -1;
    if (job.project().ControllerFamily != kFamilyTravix)
        return;
    const PortTransfer transfer(port);
    if (!ConfirmDownloadOverwrite(state, QStringLiteral("unit")))
        return;
    if (!port.OpenCommPort()) {
        if (!port.TransferLost())
            ShowCommFailedMessage(state);
        return;
    }
    windows.hourglass(true);
    // BeginDriveDownloadSession has already told the user about its failure.
    if (BeginDriveDownloadSession(port) != 0) {
        windows.hourglass(false);
        state.comm.TransferStatus = -1;
        return;
    }
    state.drive.DriveParamListStart = image.Start;
    DownloadDriveSetupParams(port, image, windows.progress());
    if (state.comm.TransferStatus == 0)
        DownloadDriveStoredMoves(port, windows.progress());
    if (state.comm.TransferStatus == 0)
        EndDriveDownloadSession(port);
    if (state.comm.TransferStatus == 0)
        SendProjectNameAndPrecision(port);
    windows.hourglass(false);
    // A lost device gets no status message here, because the link has already reported it.
    if (port.TransferLost()) {
        state.comm.TransferStatus = -1;
        return;
    }

    if (state.comm.TransferStatus == 0) {
        state.prompts().tell(QStringLiteral("Download Status"), QStringLiteral("Download finished successfully"));
        job.NoteSentToUnit();
        if (afterSuccess)
            afterSuccess();
        return;
    }
    state.prompts().tell(QStringLiteral("Download Status"), QStringLiteral("Download unsuccessful."),
                         PromptIcon::Critical);
    // Only an encoder refusal (-2) enables the drive again here, because the refusal came after
    // BeginDriveDownloadSession had disabled it; the status stays -1 whatever
    // EndDriveDownloadSession does.
    if (state.comm.TransferStatus == -2) {
        state.comm.TransferStatus = -1;
        EndDriveDownloadSession(port);
        state.comm.TransferStatus = -1;
    }
}

QString DriveProjectFileName(const QString& driveProjectName)
{
    QString name = driveProjectName;
    for (QChar& c : name) {
        // For example "a/b" becomes "a_b"; code points 0 to 31 and 127 are replaced as well.
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            c = u'_';
    }
    // A leading dot would hide the file from the user (and from the Open dialog).
    qsizetype dots = 0;
    while (dots < name.size() && (name[dots] == u'.' || name[dots] == u' '))
        ++dots;
    name.remove(0, dots);
    // A name made only of dots and blanks, such as " .", comes out empty here and becomes
    // "untitled.kel".
    if (name.trimmed().isEmpty())
        name = QStringLiteral("untitled");
    return (name + QStringLiteral(".kel")).toLower();
}

void SplitBoardRevisions(const QString& text, QString& ioBoard, QString& ampBoard)
{
    const qsizetype amp = text.indexOf(u'&');
    // Only the first "&" splits: "B1&A3" gives "B1" and "A3", and "A&B&C" gives "A" and "B&C".
    ioBoard = amp < 0 ? text : text.left(amp);
    ampBoard = amp < 0 ? QString() : text.mid(amp + 1);
}

bool OpenPortForUpload(PacketPort& port, WaitNotice& wait)
{
    wait.setMessage(QStringLiteral("Opening comm port..."));
    wait.showWait();
    if (!port.OpenCommPort()) {
        if (!port.TransferLost())
            ShowCommFailedMessage(port.state());
        wait.closeWait();
        return false;
    }
    // On success the wait window stays open, and the caller has to close it.
    wait.setMessage(QStringLiteral("Uploading..."));
    return true;
}

void TakeOverReadValues(DriveState& project, const DriveState& read)
{
    // Only these three parts are copied, so the project's own table, word list and flags are kept.
    project.setup = read.setup;
    project.moves = read.moves;
    project.driveMoves = read.driveMoves;
}

bool UploadFromDrive(PacketPort& port, TransferWindows& windows)
{
    AppState& state = port.state();
    const TransferJob job(state);
    Project& p = state.project;
    if (job.project().ControllerFamily != kFamilyTravix)
        return false;
    const PortTransfer transfer(port);
    if (!QuerySaveChanges(state))
        return false;
    WaitNotice& wait = windows.wait();
    if (!OpenPortForUpload(port, wait))
        return false;
    // Read into a copy with the listing: a save or printout while the reads wait relinks only the
    // project's table, and an early stop leaves the project as it was.
    DriveState read = state.drive;
    FillDriveParamTable(read);
    QString firmware, ioBoard, ampBoard;
    QString name = p.DriveProjectName;
    {
        // The quiet covers every read in this block; failed revision reads only leave empty texts
        // and do not stop the upload.
        const QuietCommErrors quiet(state.comm);
        firmware = ReadFirmwareRevision(port);
        SplitBoardRevisions(ReadBoardRevisions(port), ioBoard, ampBoard);
        // The stored moves are read only when the parameters were read without an Abort.
        bool aborted = ReadAllDriveParams(port, read) == -1 || ReadStoredMoves(port, read) == -1;
        if (!aborted) {
            for (int k = 0; k < kStoredMoveCount; ++k)
                ConvertMoveToUserUnits(read, k);
            aborted = ReadProjectName(port, read, name) == -1;
        }
        if (aborted) {
            wait.closeWait();
            return false;
        }
    }
    TakeOverReadValues(state.drive, read);
    // The revisions and the name are assigned after ResetProject, so they are the values that
    // stand once the upload is done.
    ResetProject(state);
    p.FirmwareRevision = firmware;
    p.IOBoardRevision = ioBoard;
    p.AmpBoardRevision = ampBoard;
    p.DriveProjectName = name;
    state.windows.DialogCancelled = false;
    wait.setMessage(QStringLiteral("Parsing..."));
    SetProjectFileName(state, DriveProjectFileName(p.DriveProjectName));
    // The project is what the drive holds, as the caption without its mark says: nothing in it is
    // the user's change yet, so the save question waits for one.
    p.ProjectModified = false;
    wait.closeWait();
    return true;
}

}  // namespace kel

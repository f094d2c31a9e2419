/*
 * Builds and transfers a project for Travix drives through a Keypad. CompileKeypadParameters
 * encodes the setup into the table and word list, links the records explicitly and copies the
 * result into a DriveImage. DownloadToKeypadDrive sends the project name and precision, then the
 * chain through DownloadDriveSetupParams, then the stored moves. Retrieval reads a fixed list of
 * records into a DriveState copy and decodes them with the drive read-all's decoders.
 * KeypadSelection reads the location names from the Keypad and writes the chosen location, using
 * KeypadSelectFlag to tell a retrieve from a download.
 */
#include "KeypadTransfers.h"

#include "AppState.h"
#include "CommandLine.h"
#include "ControllerTransfers.h"
#include "DriveCodecs.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DrivePacket.h"
#include "DriveProtocol.h"
#include "DriveReadAll.h"
#include "DriveTransfers.h"
#include "PacketPort.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "Prompts.h"
#include "StoredMoveCodecs.h"
#include "TransferJob.h"

#include <algorithm>

namespace kel {

namespace {

constexpr std::int16_t kNamesObject = 41;
constexpr std::int16_t kLocationObject = 42;
// The flag is added to the location index when retrieving: location 2 is written as 130.
constexpr int kRetrieveFlag = 128;

// One Keypad image build: the running word count and index.
struct KeypadBuild {
    DriveState& d;
    std::int16_t words = 0;
    std::int16_t word = 0;

    StepParamRec& rec(int index) { return d.StepParamTable[static_cast<std::size_t>(index)]; }
    void grow(int record)
    {
        // A negative word count adds nothing: with `words` at 3 and the record holding 2 words,
        // the total and the word list both become 5.
        words = static_cast<std::int16_t>(words + std::max<std::int16_t>(rec(record).WordCount, 0));
        d.StepParamWords.resize(static_cast<std::size_t>(words));
    }
    void link(int record, int next) { rec(record).Next = static_cast<std::int16_t>(next); }
};

// The words the encoder filled into the transfer's own table, as object `object`.
CommResult WriteScratchWords(PacketPort& port, DriveState& drive, std::int16_t object, std::int16_t size,
                             std::int16_t words)
{
    SetScratchRecord(drive.StepParamTable, object, size, words);
    drive.StepParamTable[kScratchRecord].Next = 0;
    std::int16_t index = kScratchRecord;
    return WriteDriveParamFrom(port, drive.StepParamTable, drive.StepParamWords, index);
}

// The decoder the drive's read-all runs for a record; none for record 27.
void (*DecoderFor(std::int16_t record))(DriveState&)
{
    // A linear search that returns the first read of the record, or nullptr when no read has that
    // record.
    for (const DriveRead& read : ReadAllOrder()) {
        if (read.Record == record)
            return read.Decode;
    }
    return nullptr;
}

}  // namespace

std::int16_t CompileKeypadParameters(DriveState& drive, Prompts& prompts, DriveImage* image)
{
    KeypadBuild b{drive};
    const DriveSetup& s = drive.setup;

    b.link(15, 1);
    if (EncodeToothCount(drive, prompts) == -1)
        return -1;
    // The word total starts again from record 1's own count, and the word list is refilled with
    // that many default entries.
    b.words = std::max<std::int16_t>(b.rec(1).WordCount, 0);
    b.link(1, 2);
    drive.StepParamWords.assign(static_cast<std::size_t>(b.words), StepParamRec{});
    if (EncodeMoveUnitAndRatio(drive, b.word) == -1)
        return -1;
    b.grow(2);
    if (EncodeCommandResolution(drive, prompts, b.word) == -1)
        return -1;
    // The direction is scaled by 32768: 1 gives 32768.0 and 0 gives 0.
    b.rec(3).Value = s.StepDirection * 32768.0;
    b.link(3, 5);
    b.grow(5);
    if (EncodeProfiling(drive, b.word) == -1)
        return -1;
    b.rec(6).Value = s.ShutdownPolarity;
    b.grow(7);
    // The stop-mode timer is encoded only when the stop rate was accepted.
    if (EncodeStopRate(drive, b.word) == -1 || EncodeStopModeTimer(drive) == -1)
        return -1;
    b.grow(9);
    b.link(9, 10);
    if (EncodeIdleMode(drive, b.word) == -1)
        return -1;
    b.grow(10);
    EncodeMotorName(drive, b.word);
    b.link(12, 18);
    EncodeRotorInertia(drive);
    EncodeRatedTorque(drive);
    b.link(19, 26);
    b.grow(19);
    if (EncodeOperatingCurrent(drive, prompts, b.word) == -1 || EncodeSaturationCurrent(drive, prompts) == -1)
        return -1;
    b.link(26, 21);
    b.link(21, 20);
    b.grow(21);
    if (EncodeEncoderResolution(drive, b.word) == -1)
        return -1;
    // The chain ends at the empty record 27: the jog values and the I/O setup are
    // built and linked below, but no link reaches them, so a Keypad is never sent objects it was
    // not made to take.
    b.link(20, 27);
    b.link(27, 0);
    EncodeRatedCurrent(drive);
    EncodePara1(drive);
    EncodePara2(drive);
    EncodePara3(drive);
    EncodePara4(drive);
    EncodeComponent1A(drive);
    EncodeComponent1B(drive);
    EncodeComponent2(drive);
    EncodeComponent3(drive);
    b.link(30, 32);
    b.grow(30);
    if (EncodeAntiResonanceGains(drive, b.word) == -1)
        return -1;
    b.grow(32);
    b.link(32, 33);
    if (EncodeJogVelocityHigh(drive, b.word) == -1)
        return -1;
    b.grow(33);
    b.link(33, 34);
    if (EncodeJogVelocityLow(drive, b.word) == -1)
        return -1;
    b.grow(34);
    b.link(34, 120);
    if (EncodeJogAcceleration(drive, b.word) == -1)
        return -1;
    b.rec(120).Value = s.InputPolarity;
    b.rec(121).Value = s.OutputPolarity;
    b.rec(122).Value = s.InputDefinitions;
    b.rec(123).Value = s.OutputDefinition;
    b.link(123, 0);
    // With no image given, the build stays in `drive` only; after any -1 above the image is left
    // untouched.
    if (image) {
        image->Table = drive.StepParamTable;
        image->Words = drive.StepParamWords;
        image->Start = kKeypadChainStart;
    }
    return 0;
}

std::int16_t RetrieveKeypadSetup(PacketPort& port)
{
    return RetrieveKeypadSetup(port, port.state().drive);
}

std::int16_t RetrieveKeypadSetup(PacketPort& port, DriveState& drive)
{
    static constexpr std::int16_t kOrder[] = {15, 1,  2,  3,  5,  6,  7,  8,  9,   10,  12,  18, 19,
                                              26, 21, 20, 27, 30, 32, 33, 34, 120, 121, 122, 123};
    // The anti-resonance gains, the jog values and the I/O setup are read too, but the Keypad chain
    // never sends them: what a Keypad answers for them is not the project's, which keeps its own.
    static constexpr std::int16_t kNotSent[] = {30, 32, 33, 34, 120, 121, 122, 123};
    for (const std::int16_t record : kOrder) {
        // Each record's words are prepared before its read, so a multi-word record lands in the
        // word list.
        const ReadOutcome outcome = ReadWithChoice(port, drive, record, [&] { PrepareWords(drive, record); });
        if (outcome == ReadOutcome::Aborted)
            return -1;
        const bool sent = std::find(std::begin(kNotSent), std::end(kNotSent), record) == std::end(kNotSent);
        // An ignored read decodes nothing, so the copy keeps the project's value for that record;
        // record 27 has no decoder.
        if (outcome == ReadOutcome::Read && sent) {
            if (auto decode = DecoderFor(record))
                decode(drive);
        }
    }
    return 0;
}

std::int16_t RetrieveKeypadStoredMoves(PacketPort& port)
{
    return RetrieveKeypadStoredMoves(port, port.state().drive);
}

std::int16_t RetrieveKeypadStoredMoves(PacketPort& port, DriveState& drive)
{
    // The scan time is read first, then all seven profiles, then all seven distances; the first -1
    // stops the retrieve.
    if (ReadScanTimeIntoProject(port, drive) == -1)
        return -1;
    for (int k = 0; k < kStoredMoveCount; ++k) {
        if (ReadStoredMoveProfile(port, drive, k) == -1)
            return -1;
    }
    for (int k = 0; k < kStoredMoveCount; ++k) {
        if (ReadStoredMoveDistance(port, drive, k) == -1)
            return -1;
    }
    return 0;
}

void DownloadKeypadStoredMoves(PacketPort& port, TransferProgress& progress)
{
    AppState& state = port.state();
    const TransferJob job(state);
    DriveState& drive = job.drive();
    progress.showProgress(QStringLiteral("Kinvora is downloading Stored Moves"), 15);
    const auto failed = [&] {
        // The message has no title and is skipped when the device has gone.
        if (!port.TransferLost())
            state.prompts().tell(QString(), QStringLiteral("Failed to download the Stored Moves"));
        progress.closeProgress();
        state.comm.TransferStatus = -1;
    };
    const auto refused = [&] {
        progress.closeProgress();
        state.comm.TransferStatus = -2;
    };
    PrepareMoveScanTimeRecord(drive);
    EncodeScanTime(drive);
    std::int16_t scanIndex = drive_object::MoveScanTime;
    if (WriteDriveParamFrom(port, drive.StepParamTable, drive.StepParamWords, scanIndex) != comm::Ok)
        return failed();
    drive.StepParamWords.resize(8);
    // Unlike the drive's send, all profiles are written before any distance; each move is
    // converted to drive units only in this loop, and the distance loop relies on that.
    for (int k = 0; k < kStoredMoveCount; ++k) {
        ConvertMoveToDriveUnits(drive, k);
        if (EncodeStoredMoveProfile(drive, state.prompts(), k) == -1)
            return refused();
        if (WriteScratchWords(port, drive, static_cast<std::int16_t>(drive_object::MoveProfileFirst + k), 12, 6)
            != comm::Ok)
            return failed();
    }
    for (int k = 0; k < kStoredMoveCount; ++k) {
        if (EncodeStoredMoveDistance(drive, state.prompts(), k) == -1)
            return refused();
        if (WriteScratchWords(port, drive, static_cast<std::int16_t>(drive_object::MoveDistanceFirst + k), 14, 7)
            != comm::Ok)
            return failed();
    }
    // No step of this function moves the progress bar.
    state.comm.TransferStatus = 0;
    progress.closeProgress();
}

std::int16_t ReadKeypadProjectNames(PacketPort& port, QString& text)
{
    AppState& state = port.state();
    const std::int32_t noValue[] = {0};
    const std::int16_t noSize[] = {0};
    // A read request for the names object that carries one value of size zero.
    SendPacket(port, BuildDrivePacket(noValue, noSize, kNamesObject | kReadFlag, UnitByte(LinkInUse(state).UnitAddress), 1));
    text.clear();
    const Clock& clock = port.clock();
    // A single deadline covers the whole reply, not each chunk.
    const Deadline deadline = MakeDeadline(clock, 25);
    bool lastTookBytes = false;
    for (;;) {
        if (!WaitUntil(
                clock, deadline, [&] { return port.GetInBufferCount() > 0 || port.TransferLost(); },
                port.ReceivedSignals())
            || port.TransferLost()) {
            lastTookBytes = false;
            break;
        }
        const QByteArray bytes = port.TakeReceivedBytes();
        lastTookBytes = !bytes.isEmpty();
        text += QString::fromLatin1(bytes);
        // A chunk ending in a newline ends the reply normally, leaving lastTookBytes true.
        if (bytes.endsWith('\n'))
            break;
    }
    if (text.isEmpty()) {
        state.prompts().tell(QString(), QStringLiteral("No Response"), PromptIcon::Critical);
        return -1;
    }
    // A reply cut off by the deadline keeps its partial text but returns -2 with a warning.
    if (lastTookBytes)
        return 0;
    state.prompts().tell(QStringLiteral("Time Out"),
                         QStringLiteral("Timeout! The project names uploaded may be incorrect."), PromptIcon::Critical);
    return -2;
}

std::array<QString, kKeypadLocations> SplitKeypadProjectNames(const QString& text)
{
    std::array<QString, kKeypadLocations> names;
    QString rest = text;
    int location = 0;
    for (; location < kKeypadLocations - 1; ++location) {
        // The names are separated by carriage returns, and a name longer than kKeypadNameLength
        // leaves its location empty.
        const qsizetype cr = rest.indexOf(QChar(13));
        if (cr < 0)
            break;
        const QString name = rest.left(cr);
        if (name.size() <= kKeypadNameLength)
            names[static_cast<std::size_t>(location)] = name;
        rest = rest.mid(cr + 1);
    }
    // The rest fills a location only when the loop stopped early: with "A\rB" and at least three
    // locations, "A" goes to 0 and "B" to 1. When all separators are found, the rest is dropped.
    if (location < kKeypadLocations - 1 && rest.size() <= kKeypadNameLength)
        names[static_cast<std::size_t>(location)] = rest;
    return names;
}

bool KeypadSelection::Load()
{
    AppState& state = port_.state();
    names_ = {};
    selected_ = -1;
    if (port_.OpenCommPort()) {
        // There is a short pause between opening the port and sending the names request.
        Pause(port_.clock(), 1);
        QString text;
        if (ReadKeypadProjectNames(port_, text) == 0) {
            names_ = SplitKeypadProjectNames(text);
            selected_ = 0;
        }
    }
    // Any failure, including a timed-out reply (-2), leaves nothing selected and clears
    // KeypadSelectFlag.
    if (selected_ < 0)
        state.drive.KeypadSelectFlag = 0;
    return selected_ >= 0;
}

void KeypadSelection::Select(int location)
{
    if (location >= 0 && location < kKeypadLocations)
        selected_ = location;
}

void KeypadSelection::Confirm()
{
    AppState& state = port_.state();
    DriveState& drive = state.drive;
    const bool retrieve = drive.KeypadSelectFlag == -1;
    // No selection counts as location 0: retrieving location 3 writes 131.
    const int value = std::max(selected_, 0) + (retrieve ? kRetrieveFlag : 0);
    // The flag is cleared before the write and set to -1 again only when the write succeeds.
    drive.KeypadSelectFlag = 0;
    SetScratchRecord(drive.StepParamTable, kLocationObject, 2, 1, value);
    // Next 0 makes this a single write of the location object.
    drive.StepParamTable[kScratchRecord].Next = 0;
    std::int16_t index = kScratchRecord;
    if (WriteDriveParam(port_, index) == comm::Ok) {
        drive.KeypadSelectFlag = -1;
        return;
    }
    state.prompts().tell(QString(),
                         retrieve ? QStringLiteral("Failed to select the project for retrieving")
                                  : QStringLiteral("Failed to select the project for downloading"),
                         PromptIcon::Critical);
    drive.KeypadSelectFlag = 0;
}

void KeypadSelection::Cancel()
{
    port_.state().drive.KeypadSelectFlag = 0;
}

void DownloadToKeypadDrive(PacketPort& port, const DriveImage& image, TransferWindows& windows)
{
    AppState& state = port.state();
    const TransferJob job(state);
    if (job.project().ControllerFamily != kFamilyTravix)
        return;
    const PortTransfer transfer(port);
    if (!ConfirmDownloadOverwrite(state, QStringLiteral("Keypad")))
        return;
    if (!port.OpenCommPort()) {
        if (!port.TransferLost())
            ShowCommFailedMessage(state);
        return;
    }
    // The location is renamed only once the data are sure to follow.
    state.comm.TransferStatus = 0;
    // There is no disable and enable step as in the drive's send, so the status is set to 0 here
    // for the steps below.
    SendProjectNameAndPrecision(port);
    if (state.comm.TransferStatus == 0) {
        state.drive.DriveParamListStart = image.Start;
        DownloadDriveSetupParams(port, image, windows.progress());
    }
    if (state.comm.TransferStatus == 0)
        DownloadKeypadStoredMoves(port, windows.progress());
    if (port.TransferLost()) {
        state.comm.TransferStatus = -1;
        return;
    }
    if (state.comm.TransferStatus != 0)
        state.prompts().tell(QStringLiteral("Download Status"), QStringLiteral("Download has not finished completely."),
                             PromptIcon::Critical);
    else
        state.prompts().tell(QStringLiteral("Download Status"), QStringLiteral("Download finished successfully"));
}

bool UploadFromKeypadDrive(PacketPort& port, TransferWindows& windows)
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
    // As the drive's read-all: into a copy, taken over only when every read is done. What the
    // Keypad's reads leave out keeps the project's value.
    DriveState read = state.drive;
    FillDriveParamTable(read);
    QString name = p.DriveProjectName;
    // The name, the setup and the moves are read in that order; the first -1 stops the upload and
    // the project keeps its values.
    if (ReadProjectName(port, read, name) == -1 || RetrieveKeypadSetup(port, read) == -1
        || RetrieveKeypadStoredMoves(port, read) == -1) {
        wait.closeWait();
        return false;
    }
    for (int k = 0; k < kStoredMoveCount; ++k)
        ConvertMoveToUserUnits(read, k);
    TakeOverReadValues(state.drive, read);
    // The project's own table is filled again after the takeover, because TakeOverReadValues
    // copies only the setup and the moves.
    FillDriveParamTable(state.drive);
    p.DriveProjectName = name;
    SetProjectFileName(state, DriveProjectFileName(p.DriveProjectName));
    state.windows.DialogCancelled = false;
    SetNotDownloadedMark(state, true);
    wait.closeWait();
    return true;
}

}  // namespace kel

/*
 * Reads a drive's setup back through ReadWithChoice, the single retry loop every read here uses.
 * It reruns a prepare callback, reads a record into a given DriveState's table and words, and on
 * failure asks the user, returning Read, Ignored or Aborted. Each sequence decodes only on Read
 * and stops with -1 as soon as a read is aborted. Otherwise it carries on, so an ignored object
 * keeps the target's earlier values. Overloads without a DriveState read into the project's own
 * drive state, while the others let a caller fill a separate copy.
 */
#include "DriveReadAll.h"

#include "AppState.h"
#include "DriveCodecs.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "DriveSequences.h"
#include "PacketPort.h"
#include "StoredMoveCodecs.h"

#include <functional>

namespace kel {

namespace {

std::int16_t ReadMoveObject(PacketPort& port, DriveState& drive, std::int16_t object, std::int16_t size, int words,
                            const std::function<void(const StepParamWordList&)>& decode)
{
    bool retried = false;
    // Setting the words and the record inside `prepare` makes every retry start from the same
    // setup.
    const ReadOutcome outcome = ReadWithChoice(
        port, drive, kScratchRecord,
        [&] {
            LinkScratchWords(drive.StepParamWords, words);
            SetScratchRecord(drive.StepParamTable, object, size, static_cast<std::int16_t>(words));
        },
        &retried);
    // Returns 1 whenever Retry was chosen at least once, even when the last choice was Ignore. The
    // decoder runs only on a successful read.
    if (outcome == ReadOutcome::Aborted)
        return -1;
    if (outcome == ReadOutcome::Read)
        decode(drive.StepParamWords);
    return retried ? 1 : 0;
}

}  // namespace

ReadOutcome ReadWithChoice(PacketPort& port, std::int16_t record, const std::function<void()>& prepare, bool* retried)
{
    return ReadWithChoice(port, port.state().drive, record, prepare, retried);
}

ReadOutcome ReadWithChoice(PacketPort& port, DriveState& into, std::int16_t record,
                           const std::function<void()>& prepare, bool* retried)
{
    AppState& state = port.state();
    for (;;) {
        // prepare runs before every try, not just the first.
        if (prepare)
            prepare();
        std::int16_t index = record;
        const CommResult result = ReadDriveParamInto(port, into.StepParamTable, into.StepParamWords, index);
        if (result == comm::Ok)
            return ReadOutcome::Read;
        // A lost transfer ends the read as Aborted without asking the user.
        if (port.TransferLost())
            return ReadOutcome::Aborted;
        std::int16_t action = result;
        AskCommErrorAction(state, action);
        if (action == comm_action::Abort)
            return ReadOutcome::Aborted;
        if (action != comm_action::Retry)
            return ReadOutcome::Ignored;
        // *retried is only ever set to true and never cleared, so the caller must start it false.
        if (retried)
            *retried = true;
    }
}

void PrepareWords(DriveState& drive, std::int16_t record)
{
    StepParamRec& rec = drive.StepParamTable[static_cast<std::size_t>(record)];
    // Only multi-word records are touched: their words are chained from word 0, and the record's
    // Next is set to 0. Single-word records are read as they stand.
    if (rec.WordCount >= 2) {
        LinkScratchWords(drive.StepParamWords, rec.WordCount);
        rec.Next = 0;
    }
}

std::int16_t ReadAllDriveParams(PacketPort& port)
{
    return ReadAllDriveParams(port, port.state().drive);
}

std::int16_t ReadAllDriveParams(PacketPort& port, DriveState& drive)
{
    const ReadOutcome precision = ReadWithChoice(port, drive, kScratchRecord, [&] {
        // As in the other scratch reads, the old scratch value is passed back, so Ignore leaves it
        // as it was.
        SetScratchRecord(drive.StepParamTable, drive_object::NumericPrecision, 2, 1,
                         drive.StepParamTable[kScratchRecord].Value);
    });
    if (precision == ReadOutcome::Aborted)
        return -1;
    if (precision == ReadOutcome::Read)
        drive.setup.NumericPrecision = drive.StepParamTable[kScratchRecord].Value != 0;

    // Each entry in ReadAllOrder names its record and the decoder that turns its words into setup
    // values.
    for (const DriveRead& read : ReadAllOrder()) {
        const ReadOutcome outcome =
            ReadWithChoice(port, drive, read.Record, [&] { PrepareWords(drive, read.Record); });
        if (outcome == ReadOutcome::Aborted)
            return -1;
        if (outcome == ReadOutcome::Read)
            read.Decode(drive);
    }
    return 0;
}

void PrepareMoveScanTimeRecord(DriveState& drive)
{
    // This uses the table entry indexed by the MoveScanTime object number itself, not the scratch
    // record.
    StepParamRec& rec = drive.StepParamTable[drive_object::MoveScanTime];
    rec.ObjectId = drive_object::MoveScanTime;
    rec.Size = 2;
    rec.Next = 0;
    rec.WordCount = 1;
}

std::int16_t ReadScanTimeIntoProject(PacketPort& port)
{
    return ReadScanTimeIntoProject(port, port.state().drive);
}

std::int16_t ReadScanTimeIntoProject(PacketPort& port, DriveState& drive)
{
    const ReadOutcome scan =
        ReadWithChoice(port, drive, drive_object::MoveScanTime, [&] { PrepareMoveScanTimeRecord(drive); });
    if (scan == ReadOutcome::Aborted)
        return -1;
    if (scan == ReadOutcome::Read)
        DecodeScanTime(drive);
    return 0;
}

std::int16_t ReadStoredMoves(PacketPort& port)
{
    return ReadStoredMoves(port, port.state().drive);
}

std::int16_t ReadStoredMoves(PacketPort& port, DriveState& drive)
{
    if (ReadScanTimeIntoProject(port, drive) == -1)
        return -1;
    for (int k = 0; k < kStoredMoveCount; ++k) {
        // A return of 1 (read after a Retry) counts as success here. Only -1 stops the sequence.
        if (ReadStoredMoveProfile(port, drive, k) == -1 || ReadStoredMoveDistance(port, drive, k) == -1)
            return -1;
    }
    return 0;
}

std::int16_t ReadStoredMoveProfile(PacketPort& port, int k)
{
    return ReadStoredMoveProfile(port, port.state().drive, k);
}

std::int16_t ReadStoredMoveProfile(PacketPort& port, DriveState& drive, int k)
{
    return ReadMoveObject(port, drive, static_cast<std::int16_t>(drive_object::MoveProfileFirst + k), 2, 6,
                          [&](const StepParamWordList& w) {
                              DecodeMoveAccel(drive, w[0].Value, w[1].Value, k);
                              DecodeMoveVelocity(drive, w[2].Value, w[3].Value, k);
                              DecodeMoveDecel(drive, w[4].Value, w[5].Value, k);
                          });
}

std::int16_t ReadStoredMoveDistance(PacketPort& port, int k)
{
    return ReadStoredMoveDistance(port, port.state().drive, k);
}

std::int16_t ReadStoredMoveDistance(PacketPort& port, DriveState& drive, int k)
{
    return ReadMoveObject(port, drive, static_cast<std::int16_t>(drive_object::MoveDistanceFirst + k), 14, 7,
                          [&](const StepParamWordList& w) {
                              DecodeMoveType(drive, w[0].Value, k);
                              DecodeMoveDistance(drive, w[1].Value, w[2].Value, k);
                          });
}

std::int16_t ReadProjectName(PacketPort& port)
{
    AppState& state = port.state();
    return ReadProjectName(port, state.drive, state.project.DriveProjectName);
}

std::int16_t ReadProjectName(PacketPort& port, DriveState& drive, QString& name)
{
    const ReadOutcome outcome = ReadWithChoice(port, drive, kScratchRecord, [&] {
        // Six default words are made, and the first kProjectNameWords are chained i → i + 1, with
        // the last one's Next set to 0 to end the chain.
        drive.StepParamWords.assign(6, StepParamRec{});
        for (int i = 0; i < kProjectNameWords; ++i) {
            StepParamRec& w = drive.StepParamWords[static_cast<std::size_t>(i)];
            w.Size = 2;
            w.WordCount = 1;
            w.Next = static_cast<std::int16_t>(i + 1 < kProjectNameWords ? i + 1 : 0);
        }
        SetScratchRecord(drive.StepParamTable, drive_object::ProjectName, 2, kProjectNameWords);
    });
    if (outcome == ReadOutcome::Aborted)
        return -1;
    if (outcome == ReadOutcome::Read)
        name = DecodeProjectName(drive.StepParamWords);
    return 0;
}

}  // namespace kel

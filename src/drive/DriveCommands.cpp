/*
 * Sends single commands and reads to the drive, mostly through the scratch record of the drive's
 * StepParamTable. Each motion command or read fills that record with an object, a byte size, a
 * word count and sometimes a value, then writes or reads it and decodes the words left in the
 * shared StepParamWords list. Because the record and the word list live in AppState, each call
 * overwrites what the last one left there. ResetDrive takes the link itself through a LinkHold,
 * and CheckConnectedTarget and the window helpers work from status bits and registered windows.
 */
#include "DriveCommands.h"

#include "AppState.h"
#include "DriveNumbers.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DrivePacket.h"
#include "DriveProtocol.h"
#include "PacketPort.h"
#include "StoredMoveCodecs.h"
#include "TransferJob.h"

#include <vector>

namespace kel {

namespace {

// An index past the end of the word list gives 0.0, so decoding a reply with fewer words than
// expected reads zeros instead of indexing out of range.
double WordValue(const DriveState& drive, std::size_t i)
{
    return i < drive.StepParamWords.size() ? drive.StepParamWords[i].Value : 0.0;
}

CommResult WriteScratch(PacketPort& port)
{
    std::int16_t index = kScratchRecord;
    return WriteDriveParam(port, index);
}

CommResult ReadScratch(PacketPort& port)
{
    std::int16_t index = kScratchRecord;
    return ReadDriveParam(port, index);
}

CommResult ReadScratchWithRetry(PacketPort& port)
{
    std::int16_t index = kScratchRecord;
    return ReadDriveParamWithRetry(port, index);
}

}  // namespace

void ResetDrive(PacketPort& port, const DeferRequest& defer)
{
    AppState& state = port.state();
    const LinkHold hold(state.comm);
    // When another exchange owns the link, the request is handed to `defer` with
    // drive_action::ResetDrive so it can run later. Without a defer slot it is dropped.
    if (!hold.held()) {
        if (defer)
            defer(drive_action::ResetDrive);
        return;
    }
    state.drive.StepParamTable[kSpecialFunctionRecord].Value = special_function::ResetDrive;
    std::int16_t index = kSpecialFunctionRecord;
    // The returned code is not looked at.
    WriteDriveParam(port, index);
}

std::int16_t CheckConnectedTarget(PacketPort& port, std::int16_t expected)
{
    AppState& state = port.state();
    CommResult result = comm::Ok;
    {
        // The guard lives only for the status read, so the exchanges after it run with the comm
        // settings they had before.
        const QuietCommErrors quiet(state.comm, true);
        result = ReadDriveStatus(port);
    }
    Prompts& prompts = state.prompts();
    if (result != comm::Ok) {
        prompts.tell(QStringLiteral("Communication Error"),
                     QStringLiteral("Kinvora failed to communicate with the target ") + QStringLiteral(" due to ")
                         + CommErrorText(result),
                     PromptIcon::Critical);
        return 1;
    }
    const bool keypad = (state.drive.DriveStatus & drive_status::KeypadAnswered) != 0;
    if (expected == target::Drive && keypad) {
        prompts.tell(QStringLiteral("Wrong Target"), QStringLiteral("Kinvora is currently connected to a Keypad"),
                     PromptIcon::Critical);
        return 1;
    }
    if (expected == target::Keypad && !keypad) {
        prompts.tell(QStringLiteral("Wrong Target"), QStringLiteral("Kinvora is currently connected to a drive"),
                     PromptIcon::Critical);
        return 1;
    }
    // An expected value other than target::Drive or target::Keypad passes both checks and still
    // returns 1, with no box shown.
    return expected == target::Drive || expected == target::Keypad ? 0 : 1;
}

bool TuningPageShown(const AppState& state)
{
    // The cast yields null when no axis window is registered or it does not implement
    // TuningPageView, and the result is then false.
    const auto* view = dynamic_cast<const TuningPageView*>(state.windows.registry.find(WindowKind::Axis));
    return view && view->tuningPageShown();
}

std::int16_t SuspendStatusPolling(AppState& state)
{
    auto* window = dynamic_cast<StatusPolling*>(state.windows.registry.find(WindowKind::DriveStatus));
    if (!window)
        return 0;
    // pollClicked toggles the polling, so it is called only while polling. Calling it otherwise
    // would start polling instead of stopping it.
    if (window->isPolling())
        window->pollClicked();
    window->setPollButtonEnabled(false);
    return -1;
}

CommResult RunStoredMove(PacketPort& port, std::int16_t number)
{
    // Object RunStoredMove, 2 bytes, one word, whose value is the move number.
    SetScratchRecord(port.state().drive.StepParamTable, drive_object::RunStoredMove, 2, 1, number);
    return WriteScratch(port);
}

CommResult StopMotor(PacketPort& port)
{
    DriveState& drive = port.state().drive;
    // Three default words are built, and the first two are chained 0 → 1 → end (Next 0 ends the
    // chain). With the 4-byte, 2-word record below, this sends two zero words.
    drive.StepParamWords.assign(3, StepParamRec{});
    for (std::size_t i = 0; i < 2; ++i) {
        StepParamRec& w = drive.StepParamWords[i];
        w.Size = 2;
        w.WordCount = 1;
        w.Next = static_cast<std::int16_t>(i == 0 ? 1 : 0);
    }
    SetScratchRecord(drive.StepParamTable, drive_object::VelocityCommand, 4, 2);
    return WriteScratch(port);
}

CommResult SetDrivePosition(PacketPort& port, std::int32_t position)
{
    // A single 4-byte word carries the whole 32-bit position.
    SetScratchRecord(port.state().drive.StepParamTable, drive_object::PositionCounter, 4, 1, position);
    return WriteScratch(port);
}

void SendEntryNoReply(PacketPort& port, std::int16_t index)
{
    AppState& state = port.state();
    const StepParamRec* rec = RecordAt(state.drive.StepParamTable, index);
    // An index with no record sends nothing.
    if (!rec)
        return;
    const ChainObject object = WalkObject(state.drive.StepParamTable, state.drive.StepParamWords, index);
    std::vector<std::int32_t> values;
    std::vector<std::int16_t> sizes;
    for (const WireItem& item : object.Items) {
        values.push_back(RoundToInt32(item.Value));
        sizes.push_back(item.Size);
    }
    // A WordCount of 0 or 1 counts as one item, and larger counts are used as they are (3 gives
    // 3).
    const int items = rec->WordCount < 2 ? 1 : rec->WordCount;
    SendPacketNoReply(port,
                      BuildDrivePacket(values, sizes, rec->ObjectId, UnitByte(LinkInUse(state).UnitAddress), items));
}

std::int32_t ReadDriveResolution(PacketPort& port)
{
    DriveState& drive = port.state().drive;
    drive.StepParamWords.resize(4);
    // The tooth count is read as one 2-byte word. The scratch value is passed back as its own
    // value, so after Ignore the value left from before is what gets used.
    SetScratchRecord(drive.StepParamTable, drive_object::ToothCount, 2, 1, drive.StepParamTable[kScratchRecord].Value);
    if (const CommResult result = ReadScratchWithRetry(port); result != comm::Ok)
        return result;
    // The tooth count is kept as int64, so the product with a clamped int32 below cannot overflow
    // before the outer clamp. For example, 50 teeth × 400 steps per tooth gives 20000.
    const std::int64_t teeth = ClampToInt32(RoundHalfEvenToInt(drive.StepParamTable[kScratchRecord].Value));
    LinkScratchWords(drive.StepParamWords, 3);
    drive.StepParamWords.resize(4);
    // The command resolution is read as three words in 6 bytes, and word 0 holds the steps per
    // tooth.
    SetScratchRecord(drive.StepParamTable, drive_object::CommandResolution, 6, 3);
    if (const CommResult result = ReadScratchWithRetry(port); result != comm::Ok)
        return result;
    return ClampToInt32(ClampToInt32(RoundHalfEvenToInt(WordValue(drive, 0))) * teeth);
}

std::int32_t ReadMoveScanTime(PacketPort& port)
{
    DriveState& drive = port.state().drive;
    SetScratchRecord(drive.StepParamTable, drive_object::MoveScanTime, 2, 1,
                     drive.StepParamTable[kScratchRecord].Value);
    if (const CommResult result = ReadScratch(port); result != comm::Ok)
        return result;
    return RoundToInt32(drive.StepParamTable[kScratchRecord].Value);
}

StoredMoveInfo FetchStoredMove(PacketPort& port, int k, std::int32_t resolution)
{
    StoredMoveInfo info;
    // Status starts as the resolution because the profile decoders take info.Status as the
    // resolution. A failed read then replaces it with its code.
    info.Status = resolution;
    CommResult result = FetchMoveProfile(port, k, info);
    // The distance is read only after the profile read succeeds.
    if (result == comm::Ok)
        result = FetchMoveDistance(port, k, info);
    if (result != comm::Ok)
        info.Status = result;
    return info;
}

CommResult FetchMoveProfile(PacketPort& port, int k, StoredMoveInfo& info)
{
    DriveState& drive = port.state().drive;
    LinkScratchWords(drive.StepParamWords, 6);
    drive.StepParamWords.resize(7);
    // Six one-word values follow, as pairs: words 0–1 accel, 2–3 velocity, 4–5 decel. Each pair is
    // converted with the resolution held in info.Status.
    SetScratchRecord(drive.StepParamTable, static_cast<std::int16_t>(drive_object::MoveProfileFirst + k), 2, 6);
    const CommResult result = ReadScratch(port);
    if (result == comm::Ok) {
        info.Accel = MoveAccelFromWords(WordValue(drive, 0), WordValue(drive, 1), info.Status);
        info.Velocity = MoveVelocityFromWords(WordValue(drive, 2), WordValue(drive, 3), info.Status);
        info.Decel = MoveAccelFromWords(WordValue(drive, 4), WordValue(drive, 5), info.Status);
    }
    return result;
}

CommResult FetchMoveDistance(PacketPort& port, int k, StoredMoveInfo& info)
{
    DriveState& drive = port.state().drive;
    LinkScratchWords(drive.StepParamWords, 7);
    SetScratchRecord(drive.StepParamTable, static_cast<std::int16_t>(drive_object::MoveDistanceFirst + k), 14, 7);
    const CommResult result = ReadScratch(port);
    if (result == comm::Ok) {
        info.MoveType = MoveTypeFromWord(WordValue(drive, 0));
        // Word 0 is the move type, and words 1 and 2 combine into the 32-bit distance.
        info.Distance = LongFromWords(WordValue(drive, 1), WordValue(drive, 2));
    }
    return result;
}

std::int16_t ReadDriveMoveUnitAndRatio(PacketPort& port, std::int16_t& moveUnit, double& revs, double& distance)
{
    AppState& state = port.state();
    DriveState& drive = state.drive;
    for (;;) {
        LinkScratchWords(drive.StepParamWords, 5);
        SetScratchRecord(drive.StepParamTable, drive_object::MoveUnitAndRatio, 10, 5);
        const CommResult result = ReadScratch(port);
        if (result == comm::Ok)
            break;
        std::int16_t action = result;
        // AskCommErrorAction replaces the error code with the user's choice. Retry loops, Abort
        // gives -1, and any other choice gives 0 with the outputs untouched.
        AskCommErrorAction(state, action);
        if (action == comm_action::Abort)
            return -1;
        if (action != comm_action::Retry)
            return 0;
    }
    moveUnit = RoundWrapToInt16(WordValue(drive, 0));
    // Each value is the high word × 65536 plus the low word. For example, word 2 = 15 and word 1 =
    // 16960 give 983040 + 16960 = 1000000.
    revs = WordValue(drive, 2) * 65536 + WordValue(drive, 1);
    distance = WordValue(drive, 4) * 65536 + WordValue(drive, 3);
    return 0;
}

}  // namespace kel

/*
 * Reads single drive objects through the scratch record and turns their values into texts for the
 * windows. Each read gives ReadDriveObject an object id, a byte size and a word count. The value
 * is then taken from the scratch record's Value when it is one word, or from the word list when
 * there are several. Values are rounded half to even before they are formatted. The text reads go
 * through ReadForText, which reports a failure itself; ReadDriveObjectWords instead fills the
 * scratch record and calls ReadDriveParam directly.
 */
#include "DriveReads.h"

#include "AppState.h"
#include "DriveHelpers.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "NumberText.h"
#include "PacketPort.h"

namespace kel {

namespace {

double ScratchValue(PacketPort& port)
{
    // Callers use this only after a read returned comm::Ok; before that the scratch record holds
    // whatever the last read or write left there.
    return port.state().drive.StepParamTable[kScratchRecord].Value;
}

double WordValue(PacketPort& port, std::size_t i)
{
    const StepParamWordList& words = port.state().drive.StepParamWords;
    // An index past the end of the list gives 0.0, so a short word list shows as a 0 in the text.
    return i < words.size() ? words[i].Value : 0.0;
}

void TellReadFailure(PacketPort& port, const QString& lead, CommResult result)
{
    // A device gone during a transfer was told by the link, once for the whole transfer.
    if (port.TransferLost())
        return;
    port.state().prompts().tell(QStringLiteral("Communication Error"), lead + CommErrorText(result),
                                PromptIcon::Critical);
}

// One object read for a text: the link stays quiet (unless `linkTells`), the failure is told here.
CommResult ReadForText(PacketPort& port, std::int16_t objectId, std::int16_t size, std::int16_t wordCount,
                       bool linkTells = false)
{
    CommResult result = comm::Ok;
    if (linkTells) {
        result = ReadDriveObject(port, objectId, size, wordCount);
    } else {
        // The guard exists only inside this block, so the quiet covers just the read and is over
        // before the failure is told below.
        const QuietCommErrors quiet(port.state().comm);
        result = ReadDriveObject(port, objectId, size, wordCount);
    }
    if (result != comm::Ok)
        TellReadFailure(port, QStringLiteral("Communication Failed due to "), result);
    return result;
}

}  // namespace

CommResult ReadDrivePosition(PacketPort& port, QString& text)
{
    // No message is shown here, unlike the text reads: the caller gets the code and `text` keeps
    // its old value on failure.
    const CommResult result = ReadDriveObject(port, drive_object::PositionCounter, 4, 1);
    if (result == comm::Ok)
        text = QString::number(RoundHalfEvenToInt(ScratchValue(port)));
    return result;
}

CommResult ReadDriveVelocity(PacketPort& port, QString& text)
{
    const CommResult result = ReadDriveObject(port, drive_object::VelocityCounter, 2, 1);
    if (result == comm::Ok)
        text = QString::number(RoundHalfEvenToInt(ScratchValue(port)));
    return result;
}

QString ReadFirmwareRevision(PacketPort& port)
{
    if (ReadForText(port, drive_object::FirmwareRevision, 2, 1) != comm::Ok)
        return {};
    return FirmwareRevisionText(RoundHalfEvenToInt(ScratchValue(port)));
}

QString ReadBoardRevisions(PacketPort& port)
{
    return ReadBoardRevisions(port, false);
}

QString ReadBoardRevisions(PacketPort& port, bool linkTells)
{
    // The two words must be linked before the read so they land in the word list: word 0 holds the
    // I/O board and word 1 the amplifier board.
    LinkScratchWords(port.state().drive.StepParamWords, 2);
    if (ReadForText(port, drive_object::BoardRevisions, 4, 2, linkTells) != comm::Ok)
        return {};
    return BoardRevisionsText(RoundHalfEvenToInt(WordValue(port, 0)), RoundHalfEvenToInt(WordValue(port, 1)));
}

QString ReadFaultHistory(PacketPort& port)
{
    if (ReadForText(port, drive_object::FaultHistory, 4, 1) != comm::Ok)
        return {};
    return FaultHistoryText(RoundHalfEvenToInt(ScratchValue(port)));
}

QString ReadOperatingHours(PacketPort& port)
{
    if (ReadForText(port, drive_object::OperatingHours, 4, 1) != comm::Ok)
        return {};
    return OperatingHoursText(RoundHalfEvenToInt(ScratchValue(port)));
}

QString ReadPowerCycleCount(PacketPort& port)
{
    if (ReadForText(port, drive_object::PowerCycles, 2, 1) != comm::Ok)
        return {};
    return QString::number(RoundHalfEvenToInt(ScratchValue(port)));
}

void ReadDriveObjectWords(PacketPort& port, std::int16_t objectId, std::int16_t lengthBytes)
{
    // Two bytes per word, so 14 bytes gives 7 words and an odd length drops its last byte (5 bytes
    // gives 2). With fewer than 2 words the value stays in the scratch record's Value.
    const int count = lengthBytes / 2;
    DriveState& drive = port.state().drive;
    if (count >= 2) {
        LinkScratchWords(drive.StepParamWords, count);
        // One entry more than the word count, so 7 words leave 8 entries.
        drive.StepParamWords.resize(static_cast<std::size_t>(count) + 1);
    }
    // The scratch record's current Value is passed back in, so setting up the record leaves the
    // value as it was.
    SetScratchRecord(drive.StepParamTable, objectId, 2, static_cast<std::int16_t>(count),
                     drive.StepParamTable[kScratchRecord].Value);
    std::int16_t index = kScratchRecord;
    const CommResult result = ReadDriveParam(port, index);
    if (result != comm::Ok) {
        TellReadFailure(port, QStringLiteral("Failed to Read from Drive due to "), result);
        // Nothing in this function sets UpdateStepOk back to true; a later success does not clear
        // the mark.
        drive.UpdateStepOk = false;
    }
}

}  // namespace kel

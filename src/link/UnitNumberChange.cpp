/*
 * Renumbers units on the serial line in one of two ways, chosen by the project's ControllerFamily.
 * For kFamilyTravix the new number is written as a drive parameter and the acknowledge is checked.
 * For other controllers a kill line and a "UN" command line are sent, followed by a pause and a
 * recheck of the unit. Each public action first stops motions a window may have left running, then
 * takes a LinkHold and returns quietly if another exchange holds the link. Successful changes go
 * through SetUnit, which points both the exchange and the user's setting at the new number;
 * fields_ holds the from, to and autoStart texts that the actions read and rewrite.
 */
#include "UnitNumberChange.h"

#include "CommPortSetup.h"
#include "CommandLine.h"
#include "DriveObjectReads.h"
#include "DriveProtocol.h"
#include "LinkWindowTexts.h"
#include "NumberText.h"
#include "ProjectFileWriter.h"
#include "AppState.h"
#include "Prompts.h"
#include "SerialLink.h"
#include "TransferJob.h"
#include "UnitReadiness.h"
#include "WindowUnit.h"

#include <algorithm>

namespace kel {

namespace {

int FieldNumber(const QString& text)
{
    // Val() is rounded half to even and clamped to 16 bits: a text whose value is 12.5 gives 12,
    // and "40000" gives 32767.
    return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(Val(text)), -32768, 32767));
}

// A drive takes numbers 1 to 99 only.
QString IntoUnitRange(const QString& text)
{
    const int number = FieldNumber(text);
    // "150" becomes "99", and "0" or "-3" becomes "1". A value already in range keeps its own
    // text, so "07" stays "07".
    if (number >= 100)
        return QStringLiteral("99");
    if (number <= 0)
        return QStringLiteral("1");
    return text;
}

// The unit this exchange talks to from now on, and the user's setting with it.
void SetUnit(AppState& state, const QString& unit)
{
    ExchangeLink(state).UnitAddress = unit;
    // The exchange link is always set, but LinkChanged fires only when the user's setting actually
    // moves.
    if (state.link.UnitAddress == unit)
        return;
    state.link.UnitAddress = unit;
    state.comm.LinkChanged.tell();
}

// The unit at `from` took the number `to`: the exchange and the user's setting go there, and so
// do the stop of a motion that unit was running and the windows that read it.
void Renumbered(AppState& state, const QString& from, const QString& to)
{
    RenumberUnit(state.comm, ExchangeLink(state).CommPortNumber, from, to);
    SetUnit(state, to);
}

// A motor a window may have left running is stopped at its unit before the unit changes.
void StopMotions(AppState& state)
{
    // The stop is skipped while CommBusy is set.
    if (!state.comm.CommBusy)
        StopMotionsBeforeLinkChange(state.comm);
}

}  // namespace

UnitNumberChange::UnitNumberChange(SerialLink& link, Hooks hooks) : link_(link), hooks_(std::move(hooks)) {}

void UnitNumberChange::load()
{
    const QString unit = link_.state().link.UnitAddress;
    // All three fields start from the current setting.
    fields_ = {unit, unit, unit};
}

bool UnitNumberChange::driveProject() const
{
    return link_.state().project.ControllerFamily == kFamilyTravix;
}

LinkState& UnitNumberChange::comm() const
{
    return link_.state().comm;
}

void UnitNumberChange::tell(const QString& title, const QString& text, bool critical)
{
    link_.state().prompts().tell(title, text, critical ? PromptIcon::Critical : PromptIcon::None);
}

bool IsUnitNumberText(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= 99;
}

void UnitNumberChange::change()
{
    StopMotions(link_.state());
    // Nothing while another exchange holds the link: a poll between the address write and its
    // acknowledge would swallow the acknowledge.
    const LinkHold hold(link_.state().comm);
    if (!hold.held())
        return;
    // The drive path does not check the numbers with IsUnitNumberText; it clamps them with
    // IntoUnitRange instead.
    if (driveProject()) {
        changeDrive();
        return;
    }
    if (!IsUnitNumberText(fields_.from) || !IsUnitNumberText(fields_.to)) {
        refuseNumber();
        return;
    }
    ChangeControllerUnitNumber(link_, fields_.from, fields_.to);
}

void UnitNumberChange::refuseNumber()
{
    // The comm port setup's words for the same rule.
    tell(QString(),
         QStringLiteral("The unit number must be between ") + QString::number(kMinUnitNumber) + QStringLiteral(" and ")
             + QString::number(kMaxUnitNumber),
         false);
}

void ChangeControllerUnitNumber(LinePort& line, const QString& from, const QString& to)
{
    AppState& state = line.state();
    // An empty "From" would renumber every unit on the line.
    if (!IsUnitNumberText(from) || !IsUnitNumberText(to))
        return;
    if (!line.OpenCommPort())
        return;
    // The kill goes first. Then, for example, from "3" to "5" sends "3UN5 ".
    SendKill(line);
    SendCommand(line, from + QStringLiteral("UN") + to + QStringLiteral(" "));
    // The settings move to `to` before the pause, so the recheck and its failure message address
    // the new number.
    Renumbered(state, from, to);
    Pause(line.clock(), 2.0);
    if (!OpenPortAndCheckUnit(line)) {
        state.prompts().tell(QString(),
                             QStringLiteral("Unit ") + TwoDigitUnit(LinkInUse(state).UnitAddress)
                                 + QStringLiteral(" did not respond.  Please verify the unit numbers."),
                             PromptIcon::None);
        return;
    }
    // The beep sounds only when the recheck succeeds.
    line.Windows().Beep();
}

bool AutoAddressControllers(LinePort& line, const QString& start)
{
    if (!IsUnitNumberText(start))
        return false;
    if (!line.OpenCommPort())
        return false;
    SendKill(line);
    // For example, start "10" sends "10AA ", and the exchange then points at unit 10.
    SendCommand(line, start + QStringLiteral("AA "));
    SetUnit(line.state(), start);
    line.Windows().Beep();
    return true;
}

void UnitNumberChange::autoAddress()
{
    StopMotions(link_.state());
    const LinkHold hold(link_.state().comm);
    if (!hold.held())
        return;
    if (!IsUnitNumberText(fields_.autoStart)) {
        refuseNumber();
        return;
    }
    if (!AutoAddressControllers(link_, fields_.autoStart))
        return;
    // After auto-addressing, both From and To show the start number.
    fields_.from = fields_.autoStart;
    fields_.to = fields_.autoStart;
}

void UnitNumberChange::changeDrive()
{
    AppState& state = link_.state();
    fields_.from = IntoUnitRange(fields_.from);
    fields_.to = IntoUnitRange(fields_.to);
    // The exchange points at the old number, so the status read and the parameter write reach the
    // drive being renumbered.
    SetUnit(state, fields_.from);

    // A hook, when set, takes the place of the real status read.
    const CommResult status = hooks_.readDriveStatusQuiet ? hooks_.readDriveStatusQuiet() : ReadDriveStatusQuiet(link_);
    if (status != comm::Ok) {
        tell(QStringLiteral("Communication Error"),
             QStringLiteral("Kinvora failed to communicate with the target ") + QStringLiteral(" due to ")
                 + CommErrorText(status),
             true);
        return;
    }

    const int to = FieldNumber(fields_.to);
    // `to` is already 1 to 99 here; it goes into the scratch record, which WriteDriveParam then
    // sends.
    SetScratchRecord(state.drive.StepParamTable, kUnitNumberObject, 2, 1, to);
    std::int16_t index = kScratchRecord;
    WriteDriveParam(link_, index);
    std::int16_t valueBytes = 2;
    const AckReplyArray reply = ReceiveAckWithLength(link_, valueBytes);

    // Only a reply of exactly kAckLength is examined; any other length is reported as a failed
    // download.
    if (reply.Received == kAckLength) {
        // If the answering unit still matches From, the drive kept its old number. Otherwise any
        // non-zero unit check, value or checksum counts as refusal, and only all zeros renumbers.
        const int answeredUnit = CheckReplyUnitAddress(reply, to);
        if (FieldNumber(fields_.from) == answeredUnit)
            tell(QString(), CommErrorText(comm::UnitNotFound), true);  // it kept its old number
        else if (answeredUnit != 0 || GetReplyWordValue(reply) != 0 || CheckReplyChecksum(reply) != 0)
            tell(QString(), QStringLiteral("Drive failed to change the unit address."), false);
        else
            Renumbered(state, fields_.from, fields_.to);
    } else {
        tell(QString(),
             QStringLiteral("Failed to download the data. Please check the connection and communication port "
                            "setup."),
             false);
    }
}

bool UnitNumberChange::queryAddress()
{
    AppState& state = link_.state();
    StopMotions(state);
    const LinkHold hold(state.comm);
    if (!hold.held())
        return false;
    ExchangeLink(state).UnitAddress = QStringLiteral("0");  // every drive on the line answers unit 0
    const CommResult result = ReadDriveObject(link_, kUnitNumberObject, 2, 1);
    if (result != comm::Ok)
        return false;
    // The read leaves its value in the scratch record; that value becomes the setting and both
    // fields.
    const QString number = QString::number(static_cast<std::int64_t>(state.drive.StepParamTable[kScratchRecord].Value));
    SetUnit(state, number);
    fields_.from = number;
    fields_.to = number;
    return true;
}

}  // namespace kel

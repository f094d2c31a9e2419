/*
 * Runs the status window's drive reads as a state machine on pollState. open and refresh read the
 * unit and its display units, then arm the one-shot step. startupTick makes one full or partial
 * read and disarms itself, and statusTick does one read per tick. Each step takes a LinkHold on
 * the shared comm state and defers or drops itself when it can't get one. Results go only into the
 * public members, which the window copies to its widgets after each call.
 */
#include "DriveStatusPoll.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveParamTable.h"
#include "DriveReads.h"
#include "PacketPort.h"

namespace kel {

namespace {

const QString kConnectionFailed = QStringLiteral("Connection Failed");

}  // namespace

DriveStatusPoll::DriveStatusPoll(PacketPort& port, DeferRequest defer) : port_(port), defer_(std::move(defer)) {}

bool DriveStatusPoll::open()
{
    // A busy link stores code 1 and leaves every member as it was, so nothing changes on screen
    // until open runs again.
    if (port_.state().comm.CommBusy) {
        defer_(1);
        return false;
    }
    // pollState -1 makes the first startupTick read status, position and velocity together.
    hourglass = true;
    pollState = -1;
    {
        const LinkHold hold(port_.state().comm);
        readUnit();
    }
    startupTimerOn = true;
    return true;
}

void DriveStatusPoll::refresh()
{
    // The unit read talks to the drive too: never in the middle of another exchange, and no other
    // exchange (a stop clicked meanwhile) in the middle of it.
    if (const LinkHold hold(port_.state().comm); hold.held())
        readUnit();
    // These run even when the hold failed and no unit was read: startupTick then tries the link
    // itself and stores code 1 if it is still busy.
    pollState = -1;
    refreshEnabled = false;
    hourglass = true;
    startupTimerOn = true;
}

void DriveStatusPoll::readUnit()
{
    unit_.read(port_.state().comm);
    loadDisplayUnits();
    readAgain_ = false;
}

void DriveStatusPoll::loadDisplayUnits()
{
    std::int16_t unit = units.unit;
    double revs = units.gearRevs;
    double distance = units.gearDistance;
    if (ReadDriveMoveUnitAndRatio(port_, unit, revs, distance) != 0) {
        // On failure the gear factors fall back to 1 and both captions are cleared, but units.unit
        // keeps its last value, so a non-step unit then divides by resolution alone.
        units.gearRevs = 1.0;
        units.gearDistance = 1.0;
        velocityUnit.clear();
        positionUnit.clear();
        return;
    }
    units = {unit, revs, distance};
    velocityUnit = VelocityUnitCaption(unit);
    positionUnit = DistanceUnitCaption(unit);
}

std::int16_t DriveStatusPoll::pollStatus(bool acceptShort)
{
    CommResult r;
    {
        QuietCommErrors quiet(port_.state().comm, acceptShort);
        r = ReadDriveStatus(port_);
    }
    // The missing unit is tested before the general failure so that it keeps its own text.
    if (r == comm::UnitNotFound) {
        statusText = QStringLiteral("Unit is not found");
        return 1;
    }
    if (r < 0) {
        statusText = kConnectionFailed;
        return 1;
    }
    if (r > 0)
        return static_cast<std::int16_t>(r);  // the drive's own code: nothing shown
    const auto status = static_cast<std::uint16_t>(port_.state().drive.DriveStatus);
    statusText = DriveStatusText(status);
    // An empty text means the Keypad bit was set. -1 makes startupTick ask the window to close,
    // while statusTick only stops polling.
    if (statusText.isEmpty()) {
        port_.state().prompts().tell(kKeypadStatusTitle, kKeypadStatusText, PromptIcon::Critical);
        return -1;
    }
    lampStatus = status;
    lampsShown = true;
    return 0;
}

std::int16_t DriveStatusPoll::pollPosition()
{
    CommResult r;
    {
        QuietCommErrors quiet(port_.state().comm);
        r = ReadDrivePosition(port_, sPosition);
    }
    positionText = r == comm::Ok ? FormatStatusPosition(sPosition, units, port_.state().drive.setup.StepResolution)
                                 : kNotAvailable;
    return r == comm::Ok ? 0 : 1;
}

std::int16_t DriveStatusPoll::pollVelocity()
{
    CommResult r;
    {
        QuietCommErrors quiet(port_.state().comm);
        r = ReadDriveVelocity(port_, sVelocity);
    }
    velocityText = r == comm::Ok ? FormatStatusVelocity(sVelocity, units, port_.state().drive.setup.StepResolution)
                                 : kNotAvailable;
    return r == comm::Ok ? 0 : 1;
}

void DriveStatusPoll::startupTick()
{
    LinkState& comm = port_.state().comm;
    // No link is passed while readAgain_ is set, because readUnit below replaces the unit.
    LinkHold hold(comm, readAgain_ ? nullptr : unit_.link());
    if (!hold.held()) {
        // The one-shot step is disarmed and code 1 stored, so it runs again once the link is free
        // instead of retrying on every tick.
        startupTimerOn = false;
        defer_(1);
        return;
    }
    if (readAgain_)
        readUnit();
    else if (!unit_.link())
        unit_.read(comm);
    std::int16_t statusResult = 0;
    // -1 (opening, Refresh) reads all three values. Any other state, as after a code 1 rerun,
    // reads only the next value of the status, position, velocity cycle.
    switch (pollState) {
    case -1:
        statusResult = pollStatus(true);
        // Position and velocity are read only after a good status word, and velocity is skipped
        // once position fails; either failure replaces the status text.
        if (statusResult == 0 && (pollPosition() != 0 || pollVelocity() != 0))
            statusText = kConnectionFailed;
        pollState = 0;
        break;
    case 0:
        statusResult = pollStatus(false);
        if (statusResult == 0)
            pollState = 1;
        break;
    case 1:
        if (pollPosition() == 0) {
            pollState = 2;
        } else {
            pollState = 0;
            statusText = kConnectionFailed;
        }
        break;
    default:
        if (pollVelocity() != 0)
            statusText = kConnectionFailed;
        pollState = 0;
        break;
    }
    // Whatever the reads returned, the step ends the same way: timer disarmed, link released,
    // cursor back, Refresh enabled.
    startupTimerOn = false;
    hold.release();
    hourglass = false;
    refreshEnabled = true;
    if (statusResult == -1)
        closeWanted = true;
}

void DriveStatusPoll::stopPolling()
{
    statusTimerOn = false;
}

void DriveStatusPoll::statusTick()
{
    // A tick that finds the link busy is dropped without storing a code; the next tick tries
    // again.
    const LinkHold hold(port_.state().comm, readAgain_ ? nullptr : unit_.link());
    if (!hold.held())
        return;
    if (readAgain_) {
        readUnit();
        pollState = -1;
    }
    // One read per tick: -1 reads all three and moves to 0, then 0, 1 and 2 cycle through status,
    // position and velocity. Any failure clears statusTimerOn, and render then stops the timer.
    switch (pollState) {
    case -1:
        pollState = 0;
        if (pollStatus(false) != 0) {
            stopPolling();
        } else if (pollPosition() != 0 || pollVelocity() != 0) {
            statusText = kConnectionFailed;
            stopPolling();
        }
        break;
    case 0:
        if (pollStatus(true) == 0)
            pollState = 1;
        else
            stopPolling();
        break;
    case 1:
        if (pollPosition() == 0) {
            pollState = 2;
        } else {
            pollState = 0;
            statusText = kConnectionFailed;
            stopPolling();
        }
        break;
    default:
        if (pollVelocity() != 0) {
            statusText = kConnectionFailed;
            stopPolling();
        }
        pollState = 0;
        break;
    }
}

void DriveStatusPoll::pollClicked()
{
    statusTimerOn = !statusTimerOn;
    refreshEnabled = !statusTimerOn;
}

void DriveStatusPoll::linkChanged()
{
    if (statusTimerOn)
        pollClicked();
    readAgain_ = true;
}

void DriveStatusPoll::zeroPosition(const std::function<void(bool)>& hourglass)
{
    AppState& state = port_.state();
    LinkHold hold(state.comm, unit_.link());
    if (!hold.held()) {
        defer_(43);
        return;
    }
    // The two pollClicked calls pair, so statusTimerOn and refreshEnabled end as they began.
    const bool wasPolling = statusTimerOn;
    if (wasPolling)
        pollClicked();
    if (hourglass)
        hourglass(true);
    CommResult r;
    {
        QuietCommErrors shortReplies(state.comm, true);
        r = SetDrivePosition(port_, 0);
    }
    // The read-back runs only after a successful set, so r holds the set's failure or the read's
    // result.
    if (r == comm::Ok) {
        QuietCommErrors quiet(state.comm);
        r = ReadDrivePosition(port_, sPosition);
    }
    // The box comes with the default cursor.
    if (hourglass)
        hourglass(false);
    if (r != comm::Ok)
        state.prompts().tell(QStringLiteral("Communication Error"),
                             QStringLiteral("Communication Failed due to ") + CommErrorText(r), PromptIcon::Critical);
    if (wasPolling)
        pollClicked();
    hold.release();
    positionText = QStringLiteral("0");
}

}  // namespace kel

/*
 * Reads the drive's seven stored moves into display text, and runs or stops them. activate holds
 * the link and reads the step resolution, the move select scan time and each move's profile and
 * distance. It turns them into RunMoveRow texts in the project's move unit; a link held elsewhere
 * defers the read as code 18. Runs and stops go to the unit the last read used. A run defers as 27
 * to 33. A stop that cannot go out is deferred as 19 and kept so it is sent later.
 */
#include "RunStoredMoves.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveObjectReads.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "PacketPort.h"

#include <cmath>
#include <optional>

namespace kel {

namespace {

double RoundTo(double x, int decimals)
{
    // With 3 decimals the scale is 1000: 1.23456 becomes 1234.56, is rounded by RoundHalfEven and
    // is divided by 1000 again.
    const double scale = std::pow(10.0, decimals);
    return RoundHalfEven(x * scale) / scale;
}

}  // namespace

void SendMoveStop(PacketPort& port, const DeferRequest& defer, const LinkSettings* to)
{
    AppState& state = port.state();
    const LinkHold hold(state.comm, MotorStop::Move, to);
    // A held link defers the stop as 19 and keeps it under MotorStop::Move for later. The kept
    // call passes no defer, so a retry that is blocked again is kept again without a second
    // deferral.
    if (!hold.held()) {
        if (defer)
            defer(19);
        // The port is the program's drive link, which outlives the window.
        const std::optional<LinkSettings> unit = to ? std::optional<LinkSettings>(*to) : std::nullopt;
        // The settings are copied into the closure, so the kept stop does not point at the
        // caller's LinkSettings.
        state.comm.Stops.keep(
            MotorStop::Move, [&port, unit] { SendMoveStop(port, {}, unit ? &*unit : nullptr); }, unit);
        return;
    }
    const bool before = state.comm.AcceptShortReply;
    state.comm.AcceptShortReply = true;
    const CommResult r = StopMotor(port);
    state.comm.AcceptShortReply = before;
    if (r != comm::Ok)
        state.prompts().tell(QStringLiteral("Communication Error"), CommErrorText(r), PromptIcon::Critical);
}

RunMoveRow RunMoveRowText(const DriveSetup& s, double accel, double decel, double velocity, std::int32_t distance,
                          std::int32_t moveType, std::int32_t resolution)
{
    // Steps multiplies accel, decel and velocity by the resolution and leaves the distance as it
    // is: accel 2.5 at resolution 200 shows 500. Revolutions divides the distance by the
    // resolution: 1000 at 200 gives 5.00000. Any other unit also scales by GearRatioDistance /
    // GearRatioMotorRevs.
    const double r = resolution;
    double a = accel, d = decel, v = velocity, p = distance;
    switch (s.MoveUnit) {
    case move_unit::Steps:
        a *= r;
        d *= r;
        v *= r;
        break;
    case move_unit::Revolutions:
        a = RoundTo(a, 3);
        d = RoundTo(d, 3);
        v = RoundTo(v, 5);
        // A resolution of 0 shows a position of 0 instead of dividing by it; a zero
        // GearRatioMotorRevs does the same in the branch below.
        p = r != 0 ? RoundTo(p / r, 5) : 0;
        break;
    default: {
        const double ratio = s.GearRatioMotorRevs != 0 ? s.GearRatioDistance / s.GearRatioMotorRevs : 0;
        a = RoundTo(a * ratio, 3);
        d = RoundTo(d * ratio, 3);
        v = RoundTo(v * ratio, 5);
        p = r != 0 ? RoundTo(p / r * ratio, 5) : 0;
        break;
    }
    }
    RunMoveRow row;
    if (s.MoveUnit == move_unit::Steps) {
        row.accel = FormatPattern(a, QStringLiteral("##########0"));
        row.decel = FormatPattern(d, QStringLiteral("##########0"));
        row.velocity = FormatPattern(v, QStringLiteral("#######0"));
        row.position = FormatPattern(p, QStringLiteral("#########0"));
    } else if (s.NumericPrecision) {
        row.accel = FormatPattern(a, QStringLiteral("#######0.000"));
        row.decel = FormatPattern(d, QStringLiteral("#######0.000"));
        row.velocity = FormatPattern(v, QStringLiteral("######0.00000"));
        row.position = FormatPattern(p, QStringLiteral("######0.00000"));
    } else {
        row.accel = FormatPattern(FixRound(a, 1), QStringLiteral("#######0.0"));
        row.decel = FormatPattern(FixRound(d, 1), QStringLiteral("#######0.0"));
        row.velocity = FormatPattern(FixRound(v, 2), QStringLiteral("######0.00"));
        row.position = FormatPattern(FixRound(p, 3), QStringLiteral("######0.000"));
    }
    // Move type -1 shows its velocity with a minus sign and as Home; -2 is also Home, with no
    // sign. 0 is Incremental, and every other value is Absolute.
    if (moveType == -1)
        row.velocity.prepend(u'-');
    row.type = moveType == 0                 ? QStringLiteral("Incremental")
        : (moveType == -1 || moveType == -2) ? QStringLiteral("Home")
                                             : QStringLiteral("Absolute");
    return row;
}

RunStoredMoves::RunStoredMoves(PacketPort& port, DeferRequest defer) : port_(port), defer_(std::move(defer)) {}

RunStoredMoves::Activation RunStoredMoves::activate()
{
    // The mark, set after a good fill or by the window losing activation, skips exactly one
    // activation and is cleared by it.
    if (deactivated) {
        deactivated = false;
        return Activation::Skipped;
    }
    LinkState& comm = port_.state().comm;
    LinkHold hold(comm);
    if (!hold.held()) {
        defer_(18);
        return Activation::Deferred;
    }
    hourglass = true;
    unit_.read(comm);
    {
        const bool before = comm.AcceptShortReply;
        comm.AcceptShortReply = true;
        resolution = ReadDriveResolution(port_);
        comm.AcceptShortReply = before;
    }
    readStarted = true;
    bool ok = true;
    // A resolution under 10 is taken as an error code and reported through fail; readStarted is
    // already set by then.
    if (resolution < 10) {
        fail(resolution);
        ok = false;
    } else {
        ok = fill();
    }
    hold.release();
    hourglass = false;
    if (!ok)
        return Activation::Failed;
    deactivated = true;
    return Activation::Filled;
}

void RunStoredMoves::fail(std::int32_t code)
{
    hourglass = false;
    port_.state().prompts().tell(QStringLiteral("Communication Error"),
                                 CommErrorText(static_cast<CommResult>(code)) + u' ' + kRunMoveCommText,
                                 PromptIcon::Critical);
}

bool RunStoredMoves::fill()
{
    AppState& state = port_.state();
    resolutionText = QString::number(resolution);
    // The scan time is read as a plain object so that a drive's own code is told from a value.
    DriveState& drive = state.drive;
    const CommResult scan = ReadDriveObject(port_, drive_object::MoveScanTime, 2, 1);
    if (scan != comm::Ok) {
        fail(scan);
        return false;
    }
    // The scan-time read is taken from the scratch record of the step parameter table and
    // multiplied by 0.3: a value of 10 shows as "3.0".
    scanText = FormatPattern(drive.StepParamTable[kScratchRecord].Value * 0.3, QStringLiteral("####0.0"));
    // One failed profile or distance read stops the fill; rows already built keep their new text
    // and the rest keep their old.
    for (int k = 0; k < 7; ++k) {
        StoredMoveInfo m;
        m.Status = resolution;
        CommResult r = FetchMoveProfile(port_, k, m);
        if (r == comm::Ok)
            r = FetchMoveDistance(port_, k, m);
        if (r != comm::Ok) {
            fail(r);
            return false;
        }
        rows[static_cast<size_t>(k)] =
            RunMoveRowText(drive.setup, m.Accel, m.Decel, m.Velocity, m.Distance, m.MoveType, resolution);
    }
    return true;
}

void RunStoredMoves::write(int deferCode, int number)
{
    AppState& state = port_.state();
    if (state.comm.CommBusy) {
        defer_(deferCode);
        return;
    }
    // A stop still waiting goes first: it must not end the move started now.
    SendWaitingStops(state.comm);
    // The moves shown are the unit's the window read.
    const LinkHold hold(state.comm, unit_.link());
    if (!hold.held()) {
        defer_(deferCode);
        return;
    }
    hourglass = true;
    CommResult r;
    {
        const bool before = state.comm.AcceptShortReply;
        state.comm.AcceptShortReply = true;
        r = RunStoredMove(port_, static_cast<std::int16_t>(number));
        state.comm.AcceptShortReply = before;
    }
    // Motion is recorded under MotorStop::Move after each write that held the link, whatever the
    // write's result.
    BeganMotion(state.comm, MotorStop::Move);
    hourglass = false;
    if (r != comm::Ok)
        state.prompts().tell(QStringLiteral("Communication Error"), CommErrorText(r), PromptIcon::Critical);
}

void RunStoredMoves::runMove(int k)
{
    // Row 0 defers as 27 and runs move 1; row 6 defers as 33 and runs move 7.
    write(27 + k, k + 1);
}

void RunStoredMoves::stopMove()
{
    // A run still waiting for the link must not start after its stop.
    DropWaitingStart(port_.state().comm, {27, 28, 29, 30, 31, 32, 33});
    hourglass = true;
    SendMoveStop(port_, defer_, unit_.link());
    hourglass = false;
}

}  // namespace kel

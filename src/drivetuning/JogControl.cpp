/*
 * Turns jog speeds into velocity command words and sends them. It also checks the two speed fields
 * against the drive-unit limits and runs a direction button's press and release. updateFormInfo
 * must run first: it reads the unit and resolution that later jogs and stops are aimed at, and it
 * takes both speeds from the project. A press checks an edited field, then startJog holds the link
 * and jogMotor sends the velocity. A release sends the stop or leaves it with the link's pending
 * stops. pauseStatus stops the status poll timer around each command.
 */
#include "JogControl.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveObjects.h"
#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "PacketPort.h"
#include "StepParam.h"
#include "StoredMoveCodecs.h"

#include <QTimer>

#include <cmath>
#include <optional>
#include <utility>

namespace kel {

std::pair<std::int32_t, std::int32_t> JogVelocityWords(double v)
{
    if (!std::isfinite(v))
        return {0, 0};
    const double whole = std::floor(v);
    if (whole > 32767)
        return {32767, 65535};
    if (whole < -32768)
        return {-32768, 0};
    const auto fraction = static_cast<std::int32_t>(std::floor((v - whole) * 65536));
    return {static_cast<std::int32_t>(whole), std::clamp(fraction, 0, 65535)};
}

namespace {

void SendVelocity(PacketPort& port, std::int32_t word0, std::int32_t word1)
{
    DriveState& drive = port.state().drive;
    // The two words are linked into the scratch record before their values are set, and the record
    // is then sent without waiting for a reply.
    LinkScratchWords(drive.StepParamWords, 2);
    drive.StepParamWords[0].Value = word0;
    drive.StepParamWords[1].Value = word1;
    SetScratchRecord(drive.StepParamTable, drive_object::VelocityCommand, 4, 2);
    SendEntryNoReply(port, kScratchRecord);
}

}  // namespace

void SendJogStop(PacketPort& port)
{
    SendVelocity(port, 0, 0);
}

void StopJogWhenFree(PacketPort& port, const LinkSettings* to)
{
    // The lambda captures the port by reference, so the port must outlive any stop the link keeps
    // pending. The settings are copied, so `to` need not outlive the call.
    SendStopWhenFree(
        port.state().comm, MotorStop::Jog, [&port] { SendJogStop(port); },
        to ? std::optional<LinkSettings>(*to) : std::nullopt);
}

JogControl::JogControl(PacketPort& port, DeferRequest defer, std::function<QTimer*()> statusTimer)
    : port_(port), defer_(std::move(defer)), statusTimer_(std::move(statusTimer))
{
}

QString JogControl::speedFormat() const
{
    // Steps show whole numbers; other units show five decimals.
    return port_.state().drive.setup.MoveUnit == move_unit::Steps ? QStringLiteral("#######0")
                                                                  : QStringLiteral("######0.00000");
}

bool JogControl::updateFormInfo()
{
    AppState& state = port_.state();
    {
        // The hold is scoped, so the link is let go before the texts are formatted and any box is
        // shown.
        const LinkHold hold(state.comm);
        if (!hold.held()) {
            defer_(20);
            return true;
        }
        unit_.read(state.comm);
        QuietCommErrors quiet(state.comm);
        resolution = ReadDriveResolution(port_);
    }
    const DriveSetup& s = state.drive.setup;
    highText = FormatPattern(s.JogVelHigh, speedFormat());
    lowText = FormatPattern(s.JogVelLow, speedFormat());
    jogVelLow = s.JogVelLow;
    jogVelHigh = s.JogVelHigh;
    // Both fields now hold the project's speeds, so any typing before this no longer counts.
    lowEdited = highEdited = false;
    // A code, or a drive that reports fewer than 10 steps a revolution, cannot be jogged.
    if (resolution < 10) {
        state.prompts().tell(QStringLiteral("Communication Error"),
                             CommErrorText(static_cast<CommResult>(resolution)) + u' ' + kJogCommText,
                             PromptIcon::Critical);
        return false;
    }
    return true;
}

bool JogControl::keyPasses(const QString& text, int keyCode)
{
    // 8 is backspace. 46 to 57 are '.', '/' and the digits, so '-' is refused. A field of 13
    // characters refuses any further character.
    if (keyCode == 8)
        return true;
    return keyCode >= 46 && keyCode <= 57 && text.size() != 13;
}

bool JogControl::validate(bool high)
{
    AppState& state = port_.state();
    DriveMoveValues& m = state.drive.driveMoves;
    QString& text = high ? highText : lowText;
    double& value = high ? jogVelHigh : jogVelLow;
    bool& edited = high ? highEdited : lowEdited;
    // The flag is cleared whatever the outcome below, so a refused text is not checked again.
    const bool typed = std::exchange(edited, false);
    if (!typed) {
        // Not edited: the speed it holds meets the check, never its rounded text.
        m.JogConvUserValue = value;
        ConvertMoveToDriveUnits(state.drive, kJogConversionSlot);
    } else if (text.isEmpty()) {
        // An empty field means zero, which then fails the minimum below and asks.
        m.JogConvUserValue = 0;
        m.JogConvDriveValue = 0;
    } else if (const auto x = ReadEntryNumber(text)) {
        m.JogConvUserValue = *x;
        ConvertMoveToDriveUnits(state.drive, kJogConversionSlot);
    } else {
        text = FormatPattern(value, speedFormat());  // no number: the last value comes back
        return false;
    }
    const QString name = high ? QStringLiteral("The Jog-High") : QStringLiteral("The Jog-Low");
    bool asked = false;
    const auto ask = [&](const char* phrase, double limit) {
        asked = true;
        const QString q =
            name + QLatin1String(phrase) + QStringLiteral(" Do you wish to have Kinvora correct this value?");
        if (state.prompts().ask(QStringLiteral("Setup Error"), q, PromptIcon::Question, PromptButtons::YesNo)
            == PromptAnswer::Yes) {
            m.JogConvDriveValue = limit;
            ConvertMoveToUserUnits(state.drive, kJogConversionSlot);
        }
    };
    // The limits are in drive units. On Yes the limit is converted back to user units. On No the
    // out-of-range speed is kept as typed.
    if (m.JogConvDriveValue < 0.00002)
        ask(" velocity value is below the minimum.", 0.00002);
    else if (m.JogConvDriveValue > 100)
        ask(" velocity value is above the maximum.", 100);
    value = m.JogConvUserValue;
    text = FormatPattern(value, speedFormat());
    // True whenever a box was shown, whatever the answer.
    return asked;
}

bool JogControl::press(int index, bool leftButton)
{
    // Only the left button jogs; the window decides what other buttons owe.
    if (!leftButton)
        return false;
    bool asked = false;
    // Only one field is checked per press, low first; an edited high field waits for the next
    // press.
    if (lowEdited)
        asked = validate(false);
    else if (highEdited)
        asked = validate(true);
    if (asked)
        return false;
    // Code 34 for button 0 and 35 for button 1. The press still counts as holding, so its release
    // sends the stop.
    if (port_.state().comm.CommBusy || !startJog(index))
        defer_(34 + index);
    return true;
}

bool JogControl::startJog(int index)
{
    LinkState& comm = port_.state().comm;
    // A stop still waiting goes first: it must not end the jog started now.
    SendWaitingStops(comm);
    // The speed is scaled by the resolution of the unit the window read.
    const LinkHold hold(comm, unit_.link());
    if (!hold.held())
        return false;
    jogMotor(index);
    BeganMotion(comm, MotorStop::Jog);
    return true;
}

void JogControl::release(int index)
{
    LinkState& comm = port_.state().comm;
    // Both start codes are dropped, whichever button was released.
    DropWaitingStart(comm, {34, 35});
    const LinkHold hold(comm, MotorStop::Jog, unit_.link());
    if (!hold.held()) {
        // Code 46 or 47, and the stop is also handed to the link so it goes out even if this code
        // is withdrawn.
        defer_(46 + index);
        StopJogWhenFree(port_, unit_.link());
        return;
    }
    stopJog();
}

void JogControl::pauseStatus(bool pause)
{
    QTimer* timer = statusTimer_ ? statusTimer_() : nullptr;
    if (!timer)
        return;
    if (pause) {
        // The timer is restarted afterwards only if it was running before.
        statusWasActive_ = timer->isActive();
        timer->stop();
    } else if (statusWasActive_) {
        timer->start();
    }
}

void JogControl::jogMotor(int direction)
{
    pauseStatus(true);
    AppState& state = port_.state();
    DriveMoveValues& m = state.drive.driveMoves;
    m.JogConvUserValue = highSpeed ? jogVelHigh : jogVelLow;
    ConvertMoveToDriveUnits(state.drive, kJogConversionSlot);
    // For example, StepResolution 4000 and a drive value of 2 give v = 0.4. Direction 0 gives
    // -0.4, which becomes the words {-1, 39321}.
    double v = state.drive.setup.StepResolution * m.JogConvDriveValue * 0.00005;
    if (direction == 0)
        v = -v;
    const auto [word0, word1] = JogVelocityWords(v);
    SendVelocity(port_, word0, word1);
    pauseStatus(false);
}

void JogControl::stopJog()
{
    pauseStatus(true);
    SendJogStop(port_);
    pauseStatus(false);
}

}  // namespace kel

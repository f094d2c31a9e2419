/*
 * Runs the drive side of the Quellix tuning page: it reads and writes the six components H1, H2,
 * M1, M2, L1 and L2, and starts and stops the test run. EnterQuellixPage asks the user, suspends
 * status polling, checks the unit and its keypad bit, then reads the components into the setup and
 * keeps a copy in QuellixLink::restore. Later component writes go out only while tuningLive is
 * set. Most exchanges take a LinkHold on state.comm first and do nothing, or defer, when they
 * cannot; SendTestRunVelocity also refuses when CommBusy is set. LeaveQuellixPage stops the motor
 * and gives the poll button back.
 */
#include "QuellixExchange.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveObjectReads.h"
#include "DriveProtocol.h"
#include "DriveReads.h"
#include "StepParam.h"

#include <optional>

namespace kel {

namespace {

// The drive status bit tested to see whether a keypad is connected.
constexpr std::int16_t kKeypadBit = 0x80;

void GiveBackPollButton(AppState& state)
{
    // Acts only when the drive status window is open and implements StatusPolling.
    if (auto* status = dynamic_cast<StatusPolling*>(state.windows.registry.find(WindowKind::DriveStatus)))
        status->setPollButtonEnabled(true);
}

void WriteAndTell(PacketPort& port, const QuellixLink& link, QuellixComponent c)
{
    // Writes nothing unless the entry found the unit reachable and not on a keypad.
    if (!link.tuningLive)
        return;
    // The value sent is taken from the setup, so callers set it there first.
    if (WriteQuellixObject(port, c, QuellixValuesOf(port.state().drive.setup)) != comm::Ok)
        port.state().prompts().tell(
            QString(),
            QStringLiteral("Failed to download the data. Please check the connection and communication port setup."));
}

std::size_t Slot(QuellixComponent c)
{
    return static_cast<std::size_t>(c);
}

}  // namespace

QuellixValues QuellixValuesOf(const DriveSetup& s)
{
    return {s.Component1A, s.Component1B, s.Component2M1, s.Component2M2, s.Component3L1, s.Component3L2};
}

void SetQuellixValue(DriveSetup& s, QuellixComponent c, std::int32_t value)
{
    switch (c) {
    case QuellixComponent::H1: s.Component1A = value; break;
    case QuellixComponent::H2: s.Component1B = value; break;
    case QuellixComponent::M1: s.Component2M1 = value; break;
    case QuellixComponent::M2: s.Component2M2 = value; break;
    case QuellixComponent::L1: s.Component3L1 = value; break;
    case QuellixComponent::L2: s.Component3L2 = value; break;
    }
}

QuellixEntry EnterQuellixPage(PacketPort& port, QuellixLink& link, const DeferRequest& defer)
{
    AppState& state = port.state();
    const PromptAnswer go = state.prompts().ask(
        QString(),
        QStringLiteral("Ensure that the motor is disconnected from any load or mechanical system prior to tuning. "
                       "Click OK to continue."),
        PromptIcon::Question, PromptButtons::OkCancel);
    // A cancel returns before polling is touched.
    if (go != PromptAnswer::Ok)
        return QuellixEntry::Cancelled;
    // Polling is suspended before the link is taken. It stays suspended only when the page is
    // entered.
    SuspendStatusPolling(state);
    QuellixEntry entry = QuellixEntry::Entered;
    {
        const LinkHold busy(state.comm);
        // When the link is already held, the tuning-tab action is handed to defer and nothing is
        // read.
        if (!busy.held()) {
            if (defer)
                defer(quellix_action::TuningTab);
            return QuellixEntry::Deferred;
        }
        // The unit read here is the one every later hold of this page targets through
        // link.unit.link().
        link.unit.read(state.comm);
        const CommResult result = ReadDriveStatusQuiet(port);
        // tuningLive follows the status read, and the keypad branch clears it again.
        link.tuningLive = result == comm::Ok;
        if (result != comm::Ok) {
            if (result == comm::UnitNotFound)
                state.prompts().tell(QString(),
                                     QStringLiteral("Kinvora cannot find the unit. Please check the unit number."));
            entry = QuellixEntry::Failed;
        } else if ((state.drive.DriveStatus & kKeypadBit) != 0) {
            link.tuningLive = false;
            state.prompts().tell(QString(), QStringLiteral("Kinvora is currently connected to a Keypad"));
            entry = QuellixEntry::Keypad;
        } else {
            ReadQuellixComponents(port, link);
        }
    }
    // Failed and Keypad give the poll button back at once; for Entered, LeaveQuellixPage does it.
    if (entry != QuellixEntry::Entered)
        GiveBackPollButton(state);
    return entry;
}

void ReadQuellixComponents(PacketPort& port, QuellixLink& link)
{
    DriveState& drive = port.state().drive;
    // Starting from the setup's values means an object whose read fails leaves its components as
    // they were.
    QuellixValues values = QuellixValuesOf(drive.setup);
    for (const int object :
         {drive_object::Component1A, drive_object::Component1B, drive_object::Component2, drive_object::Component3})
        ReadQuellixObject(port, object, values);
    for (int i = 0; i < kQuellixComponents; ++i)
        SetQuellixValue(drive.setup, static_cast<QuellixComponent>(i), values[static_cast<std::size_t>(i)]);
    // The snapshot that RestoreQuellixPair returns to.
    link.restore = values;
}

void LeaveQuellixPage(PacketPort& port, const DeferRequest& defer, const LinkSettings* to)
{
    TurnOffQuellixMotor(port, defer, to);
    GiveBackPollButton(port.state());
}

void SendQuellixComponent(PacketPort& port, const QuellixLink& link, QuellixComponent c)
{
    AppState& state = port.state();
    const LinkHold busy(state.comm, link.unit.link());
    if (!busy.held())
        return;
    WriteAndTell(port, link, c);
}

bool RestoreQuellixPair(PacketPort& port, const QuellixLink& link, int pair)
{
    AppState& state = port.state();
    // An out-of-range pair returns false before any hold is taken.
    if (pair < 0 || pair >= kQuellixPairs)
        return false;
    const LinkHold busy(state.comm, link.unit.link());
    if (!busy.held())
        return false;
    const QuellixComponent first = QuellixFirst(pair);
    const QuellixComponent second = QuellixSecond(pair);
    // The setup is set back to the snapshot before writing, because WriteAndTell sends the setup's
    // values.
    SetQuellixValue(state.drive.setup, first, link.restore[static_cast<std::size_t>(first)]);
    SetQuellixValue(state.drive.setup, second, link.restore[static_cast<std::size_t>(second)]);
    WriteAndTell(port, link, first);
    // Only pair 0 writes its second component too; an M or L write already packs both members of
    // its pair into one value.
    if (pair == 0)
        WriteAndTell(port, link, second);
    return true;
}

bool SendTestRunVelocity(PacketPort& port, double stepsPerPeriod, const LinkSettings* to)
{
    AppState& state = port.state();
    // A busy link refuses the command outright instead of deferring it.
    if (state.comm.CommBusy)
        return false;
    // A stop still waiting goes first: it must not end the test started now.
    SendWaitingStops(state.comm);
    // A test runs at the unit the entry read; a stop goes where its test went.
    std::optional<LinkHold> busy;
    // A non-zero speed holds the link as a test; zero holds it as the QuellixTest stop.
    if (stepsPerPeriod != 0)
        busy.emplace(state.comm, to);
    else
        busy.emplace(state.comm, MotorStop::QuellixTest, to);
    if (!busy->held())
        return false;
    // A failed write is told, but the function still returns true, since the return only says the
    // link was held.
    if (WriteTestVelocity(port, stepsPerPeriod) != comm::Ok)
        state.prompts().tell(QString(), QStringLiteral("Communication Failed"));
    // Records the running test under QuellixTest, the tag the stop path holds the link with.
    if (stepsPerPeriod != 0)
        BeganMotion(state.comm, MotorStop::QuellixTest);
    return true;
}

void TurnOffQuellixMotor(PacketPort& port, const DeferRequest& defer, const LinkSettings* to)
{
    AppState& state = port.state();
    const LinkHold busy(state.comm, MotorStop::QuellixTest, to);
    if (!busy.held()) {
        if (defer)
            defer(quellix_action::TurnOffMotor);
        // The port is the program's drive link, which outlives the window.
        const std::optional<LinkSettings> unit = to ? std::optional<LinkSettings>(*to) : std::nullopt;
        // `to` is copied into an optional by value, because the kept stop runs after this call
        // returns and must not depend on the pointer. The kept stop calls this function again with
        // no defer.
        state.comm.Stops.keep(
            MotorStop::QuellixTest, [&port, unit] { TurnOffQuellixMotor(port, {}, unit ? &*unit : nullptr); }, unit);
        return;
    }
    StopMotor(port);
}

bool ReadQuellixObject(PacketPort& port, int object, QuellixValues& values)
{
    DriveState& drive = port.state().drive;
    const bool pair = object == drive_object::Component2 || object == drive_object::Component3;
    // UpdateStepOk tells the outcome; a success leaves it as it was.
    const bool before = drive.UpdateStepOk;
    // Forcing the flag true makes any failure during the read show as false. On success the
    // caller's earlier value is put back; on failure it stays false.
    drive.UpdateStepOk = true;
    // The paired objects read 4 words, and the H objects 2.
    ReadDriveObjectWords(port, static_cast<std::int16_t>(object), pair ? 4 : 2);
    if (!drive.UpdateStepOk)
        return false;
    drive.UpdateStepOk = before;
    const auto word = [&drive](std::size_t i) { return static_cast<std::int64_t>(drive.StepParamWords[i].Value); };
    switch (object) {
    case drive_object::Component1A:
    case drive_object::Component1B: {
        const auto c = object == drive_object::Component1A ? QuellixComponent::H1 : QuellixComponent::H2;
        // An H value is taken from the scratch record's value; pair values come from the first two
        // words.
        values[Slot(c)] = QuellixHFromWord(static_cast<std::int64_t>(drive.StepParamTable[kScratchRecord].Value));
        return true;
    }
    case drive_object::Component2: {
        const auto m = QuellixMFromWords(word(0), word(1));
        values[Slot(QuellixComponent::M1)] = m[0];
        values[Slot(QuellixComponent::M2)] = m[1];
        return true;
    }
    case drive_object::Component3: {
        const auto l = QuellixLFromWords(word(0), word(1));
        values[Slot(QuellixComponent::L1)] = l[0];
        values[Slot(QuellixComponent::L2)] = l[1];
        return true;
    }
    default: return false;
    }
}

CommResult WriteQuellixObject(PacketPort& port, QuellixComponent c, const QuellixValues& values)
{
    DriveState& drive = port.state().drive;
    const auto value = [&values](QuellixComponent k) { return values[Slot(k)]; };
    double v = 0;
    switch (c) {
    case QuellixComponent::H1:
    case QuellixComponent::H2: v = value(c); break;
    case QuellixComponent::M1:
    // Either member of a pair sends the packed pair, so writing M2 also resends M1 as `values`
    // holds it.
    case QuellixComponent::M2: v = PackQuellixPair(value(QuellixComponent::M1), value(QuellixComponent::M2)); break;
    case QuellixComponent::L1:
    case QuellixComponent::L2: v = PackQuellixPair(value(QuellixComponent::L1), value(QuellixComponent::L2)); break;
    }
    // The records carry the objects under their own numbers.
    std::int16_t index = static_cast<std::int16_t>(QuellixObject(c));
    // The object number from QuellixObject also picks the table record that carries the value.
    drive.StepParamTable[static_cast<std::size_t>(index)].Value = v;
    return WriteDriveParam(port, index);
}

CommResult WriteTestVelocity(PacketPort& port, double stepsPerPeriod)
{
    DriveState& drive = port.state().drive;
    const auto words = VelocityWords(stepsPerPeriod);
    // The velocity goes out as two words, through the scratch record set up for VelocityCommand.
    LinkScratchWords(drive.StepParamWords, 2);
    drive.StepParamWords[0].Value = words[0];
    drive.StepParamWords[1].Value = words[1];
    SetScratchRecord(drive.StepParamTable, drive_object::VelocityCommand, 4, 2);
    std::int16_t index = kScratchRecord;
    return WriteDriveParam(port, index);
}

}  // namespace kel

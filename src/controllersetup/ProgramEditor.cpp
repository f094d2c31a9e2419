/*
 * Holds the program editor's logic apart from its widgets: directory entries and captions built
 * from program texts, the mapping of a slot number or a typed directory text onto one of
 * kEditorProgramCount slots, and the run and stop command lines. ProgramEditor keeps a copy of the
 * shown slot's text and stores it into ProgramTexts on each switch; a tick turns its edit flag
 * into ProjectModified. Before sending, each run path checks, in order, CommBusy, the controller
 * family and a LinkHold. The stop path sends at once or, while the link is busy, leaves the stop
 * to go out once the link is free.
 */
#include "ProgramEditor.h"

#include "AppState.h"
#include "CommandLine.h"
#include "LinePort.h"
#include "ProgramText.h"
#include "TransferJob.h"
#include "UnitReadiness.h"
#include "WindowUnit.h"

#include <cmath>
#include <optional>

namespace kel {

namespace {

// A copy is passed so the caller's text stays as it is, whatever GetProgramName does with its
// argument.
QString NameOf(const QString& programText)
{
    QString copy = programText;
    return GetProgramName(copy);
}

// The leading number of a typed text as a reader of "12 - Cutter" takes it: blanks, a sign,
// digits with one point, an exponent. NaN when there is no digit.
double LeadingNumber(const QString& typed)
{
    // Examples: "  12 - Cutter" reads 12, "-.5" reads -0.5, "12.5e3x" reads 12500, "Cutter" gives
    // NaN.
    qsizetype i = 0;
    const qsizetype n = typed.size();
    while (i < n && (typed[i] == u' ' || typed[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (typed[i] == u'+' || typed[i] == u'-'))
        ++i;
    bool digits = false;
    // Only ASCII digits count; isDigit alone would also accept digits of other scripts.
    while (i < n && typed[i].isDigit() && typed[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && typed[i] == u'.') {
        ++i;
        while (i < n && typed[i].isDigit() && typed[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A sign or point with no digit, such as "-." or "+", gives NaN before any exponent is looked
    // at.
    if (!digits)
        return std::nan("");
    qsizetype end = i;
    if (i < n && (typed[i] == u'e' || typed[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (typed[j] == u'+' || typed[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && typed[j].isDigit() && typed[j].unicode() < 128)
            ++j;
        // An 'e' with no digit after it is left out: "3e - x" reads as 3, not as a failed parse.
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double value = typed.mid(start, end - start).toDouble(&ok);
    return ok ? value : std::nan("");
}

}  // namespace

QString ProgramDirectoryEntry(const QString& programText, int index)
{
    const QString name = NameOf(programText);
    // Slots 0 to 399 are shown as 1 to 400.
    const QString number = QString::number(index + 1);
    return name.isEmpty() ? number : number + QStringLiteral(" - ") + name;
}

QString ProgramEditorCaption(const QString& programText)
{
    const QString name = NameOf(programText);
    return name.isEmpty() ? QStringLiteral("Program Editor") : QStringLiteral("Program Editor - ") + name;
}

QString ProgramSizeQuestion(const QString& entry)
{
    return QStringLiteral("Program ") + entry + QStringLiteral(" is over ")
        + QString::number(kMaxEffectiveProgramLength) + QStringLiteral(" characters.  ")
        + QStringLiteral("Do you want to ignore the problem and continue?");
}

int NormaliseProgramSlot(long long slot)
{
    // Examples: -1 and 400 both become 0; 399 stays 399.
    return slot < 0 || slot >= kEditorProgramCount ? 0 : static_cast<int>(slot);
}

int TypedProgramSlot(const QString& typed)
{
    const double value = LeadingNumber(typed);
    if (!std::isfinite(value))
        return 0;
    // Halves to even: the default rounding mode.
    const double slot = std::nearbyint(value - 1.0);
    if (slot < 0.0 || slot >= kEditorProgramCount)
        return 0;
    return static_cast<int>(slot);
}

QString RunCommandLine(const QString& unitAddress, const QString& programNumber)
{
    return unitAddress + QStringLiteral("RN") + programNumber;
}

QString StopCommandLine(const QString& unitAddress)
{
    return unitAddress + QStringLiteral("S");
}

namespace {

// The stop line of unit `to` (the live one when null), now or once the link is free.
void SendKeptStop(LinePort& line, const LinkSettings* to)
{
    // The unit address is read from LinkInUse when the callback runs, not now; `to` is passed as a
    // copied optional, empty for the live unit.
    SendStopWhenFree(
        line.state().comm, MotorStop::Program,
        [&line] { SendStopLine(line, StopCommandLine(LinkInUse(line.state()).UnitAddress)); },
        to ? std::optional<LinkSettings>(*to) : std::nullopt);
}

// The run line, to the unit the exchange checked: a program may run there until its stop.
void SendRun(LinePort& line, const QString& programNumber)
{
    // The motion is recorded only after the run line has gone out.
    SendCommand(line, RunCommandLine(LinkInUse(line.state()).UnitAddress, programNumber));
    BeganMotion(line.state().comm, MotorStop::Program);
}

}  // namespace

CommandOutcome RunProgramFromEditor(LinePort& line, int slot, WindowUnit* unit)
{
    AppState& state = line.state();
    // Busy comes before the family check, so a busy link reports LinkBusy for any project.
    if (state.comm.CommBusy)
        return CommandOutcome::LinkBusy;
    if (state.project.ControllerFamily != kFamilyCommand)
        return CommandOutcome::NotSent;
    // A stop still waiting goes first: it must not end the program started now.
    SendWaitingStops(state.comm);
    // The hold keeps the link for the rest of the function; if another exchange has it, nothing is
    // sent.
    const LinkHold hold(state.comm);
    if (!hold.held())
        return CommandOutcome::LinkBusy;
    // The window's stop goes to the unit this run reads, whether it starts a program or not.
    if (unit)
        unit->read(state.comm);
    // Only a -1 from the idle check lets the run go on; any other result sends nothing.
    if (ConfirmUnitIdle(line) != -1)
        return CommandOutcome::NotSent;
    // The slot is normalised, then made one-based: slot 11 sends "RN12", and an out-of-range slot
    // sends "RN1".
    SendRun(line, QString::number(NormaliseProgramSlot(slot) + 1));
    return CommandOutcome::Sent;
}

CommandOutcome SendStopCommand(LinePort& line, const LinkSettings* to)
{
    AppState& state = line.state();
    if (state.comm.CommBusy)
        return CommandOutcome::LinkBusy;
    if (state.project.ControllerFamily != kFamilyCommand)
        return CommandOutcome::NotSent;
    // Unlike the run's hold, this one carries the stop kind and target.
    const LinkHold hold(state.comm, MotorStop::Program, to);
    if (!hold.held())
        return CommandOutcome::LinkBusy;
    if (!SendStopLine(line, StopCommandLine(LinkInUse(state).UnitAddress)))
        return CommandOutcome::NotSent;
    return CommandOutcome::Sent;
}

CommandOutcome StopProgram(LinePort& line, const LinkSettings* to)
{
    AppState& state = line.state();
    // Waiting program runs are dropped on both paths, before the link state is looked at.
    DropWaitingProgramRuns(state.comm);
    // A free link, or another family, goes straight to SendStopCommand, which returns NotSent for
    // the other family; only a busy link on a command project keeps the stop for later.
    if (!state.comm.CommBusy || state.project.ControllerFamily != kFamilyCommand)
        return SendStopCommand(line, to);
    // It goes to the unit the window read, whatever the settings are by then.
    SendKeptStop(line, to);
    return CommandOutcome::LinkBusy;
}

CommandOutcome RunProgramNumber(LinePort& line, long long value, const QString& numberText, WindowUnit* unit)
{
    AppState& state = line.state();
    // The range is checked before the link, so 0 or 401 always gets the message, even while the
    // link is busy.
    if (value < 1 || value > kEditorProgramCount) {
        state.prompts().tell(QString(), kRunRangeText);
        return CommandOutcome::NotSent;
    }
    if (state.comm.CommBusy)
        return CommandOutcome::LinkBusy;
    if (state.project.ControllerFamily != kFamilyCommand)
        return CommandOutcome::NotSent;
    SendWaitingStops(state.comm);
    const LinkHold hold(state.comm);
    if (!hold.held())
        return CommandOutcome::LinkBusy;
    // The window's stop goes to the unit this run reads, whether it starts a program or not.
    if (unit)
        unit->read(state.comm);
    // Unlike the editor's run, this path opens the port and checks the unit before the idle check.
    if (!OpenPortAndCheckUnit(line)) {
        ShowCommFailedMessage(state);
        return CommandOutcome::NotSent;
    }
    if (ConfirmUnitIdle(line) != -1)
        return CommandOutcome::NotSent;
    // numberText goes out as typed: with unit "3" and text "012", the line is "3RN012".
    SendRun(line, numberText);
    return CommandOutcome::Sent;
}

// The caption stays plain until a switch; loadValues leaves it as it is.
ProgramEditor::ProgramEditor(AppState& state) : state_(state), caption_(QStringLiteral("Program Editor")) {}

int ProgramEditor::slot() const
{
    return NormaliseProgramSlot(state_.project.CurrentProgramIndex);
}

void ProgramEditor::load()
{
    state_.project.ProjectModified = true;
    loadValues();
}

// All 400 entries are rebuilt, then the current slot's entry and text are shown; an out-of-range
// CurrentProgramIndex shows slot 0.
void ProgramEditor::loadValues()
{
    const auto& texts = state_.project.ProgramTexts;
    directory_.clear();
    directory_.reserve(kEditorProgramCount);
    for (int i = 0; i < kEditorProgramCount; ++i)
        directory_.append(ProgramDirectoryEntry(texts[static_cast<size_t>(i)], i));
    directoryText_ = directory_[slot()];
    text_ = texts[static_cast<size_t>(slot())];
}

void ProgramEditor::save()
{
    state_.project.ProgramTexts[static_cast<size_t>(slot())] = text_;
}

// The size question comes only for a shown text over the limit, and No leaves everything
// unchanged. Otherwise the shown text is stored into its slot before the target's text replaces
// it, so no edit is lost.
bool ProgramEditor::switchTo(long long requested)
{
    const int target = NormaliseProgramSlot(requested);
    const int current = slot();
    if (target == state_.project.CurrentProgramIndex)
        return false;
    if (!IsProgramWithinSizeLimit(text_)
        && state_.prompts().ask(QStringLiteral("Program Error"), ProgramSizeQuestion(directory_[current]),
                                PromptIcon::None, PromptButtons::YesNo)
            != PromptAnswer::Yes)
        return false;
    auto& texts = state_.project.ProgramTexts;
    texts[static_cast<size_t>(current)] = text_;
    text_ = texts[static_cast<size_t>(target)];
    state_.project.CurrentProgramIndex = static_cast<std::int16_t>(target);
    directoryText_ = directory_[target];
    caption_ = ProgramEditorCaption(text_);
    return true;
}

void ProgramEditor::rebuildEntry(int index)
{
    directory_[index] = ProgramDirectoryEntry(state_.project.ProgramTexts[static_cast<size_t>(index)], index);
}

void ProgramEditor::next()
{
    const int before = slot();
    // Wraps at the ends: 399 goes to 0, and prev goes from 0 to 399. The left slot's entry is
    // rebuilt from its stored text, so a name edited there shows in the list; this happens even
    // when the switch was refused.
    switchTo(before + 1 == kEditorProgramCount ? 0 : before + 1);
    rebuildEntry(before);
    editFlag_ = true;
}

void ProgramEditor::prev()
{
    const int before = slot();
    switchTo(before == 0 ? kEditorProgramCount - 1 : before - 1);
    rebuildEntry(before);
    editFlag_ = true;
}

void ProgramEditor::clickDirectory(int position, bool droppedDown)
{
    // A click while the list is dropped down switches nothing.
    if (droppedDown)
        return;
    const int before = slot();
    switchTo(position);
    rebuildEntry(before);
}

bool ProgramEditor::confirmTyped(const QString& typed)
{
    return switchTo(TypedProgramSlot(typed));
}

// ProjectModified is set at most once per tick, however many characters were typed.
void ProgramEditor::tick()
{
    if (editFlag_) {
        state_.project.ProjectModified = true;
        editFlag_ = false;
    }
}

}  // namespace kel

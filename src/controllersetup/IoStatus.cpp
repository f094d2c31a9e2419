/*
 * Polls the controller's status over the line and turns the replies into the status window's text,
 * lamps and position boxes. PollIoStatus takes the link through RefreshHold, then queries system
 * status, each axis's axis, drive and position replies, and finally input and output status. It
 * marks each record fresh as its reply arrives, so the output functions can tell current replies
 * from stale ones. Commands issued while a refresh holds the link are queued by
 * WaitForStatusRefresh and run by RunCommandsWaitingForRefresh once the link is not busy; a queued
 * command also ends the poll early. Lamp captions come from the stored I/O records through IO_Load
 * and the same shown texts the I/O window uses.
 */
#include "IoStatus.h"

#include "AppState.h"
#include "IoSetup.h"
#include "LinePort.h"
#include "LookupTables.h"
#include "ProjectModel.h"
#include "StatusQuery.h"

#include <algorithm>

namespace kel {

namespace {

// CR LF line ends between the text's lines.
const QString kLineBreak = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("    ");

enum class RecordKind { System, Axis, Drive };

void AppendRecord(QString& text, bool& commError, const StatusRecord& record, RecordKind kind, const Tables& tables)
{
    // Any nonzero result replaces the whole text built so far, earlier records included, with the
    // error text. Later fresh records are still appended after it.
    if (record.result != 0) {
        text = kStatusCommErrorText;
        commError = true;
        return;
    }
    const auto& flags = record.reply.Flags;
    // Each set flag bit takes its own name. A few clear bits also have a name, taken from the
    // table entries from index 16 on: system bit 2, axis bits 0 and 1, and drive bit 4.
    for (int bit = 0; bit < 16; ++bit) {
        const bool set = flags[static_cast<size_t>(bit)] != 0;
        QString name;
        switch (kind) {
        case RecordKind::System:
            name = set ? tables.SystemStatusNames[static_cast<size_t>(bit)]
                       : (bit == 2 ? tables.SystemStatusNames[16] : QString());
            break;
        case RecordKind::Axis:
            name = set ? tables.AxisStatusNames[static_cast<size_t>(bit)]
                       : (bit == 0       ? tables.AxisStatusNames[16]
                              : bit == 1 ? tables.AxisStatusNames[17]
                                         : QString());
            break;
        case RecordKind::Drive:
            name = set ? tables.DriveStatusNames[static_cast<size_t>(bit)]
                       : (bit == 4 ? tables.DriveStatusNames[16] : QString());
            break;
        }
        // A set bit always gives a line, even when its name is empty; a clear bit gives a line
        // only when it has a name.
        if (!name.isEmpty() || set)
            text += kIndent + name + kLineBreak;
    }
}

// The link for the length of one refresh, marked as the refresh's so the user's commands wait.
class RefreshHold {
public:
    explicit RefreshHold(LinkState& comm) : comm_(comm), hold_(comm)
    {
        // The flag is raised only when the hold was taken, so a failed hold leaves another
        // refresh's flag alone.
        if (hold_.held())
            comm_.StatusRefreshHolds = true;
    }
    ~RefreshHold()
    {
        // The destructor body runs before hold_ is destroyed, so the flag drops while the link is
        // still held. Copying is deleted so the flag is cleared only once.
        if (hold_.held())
            comm_.StatusRefreshHolds = false;
    }
    RefreshHold(const RefreshHold&) = delete;
    RefreshHold& operator=(const RefreshHold&) = delete;
    bool held() const { return hold_.held(); }

private:
    LinkState& comm_;
    LinkHold hold_;
};

}  // namespace

int StatusAxisCount(const Project& project)
{
    // A negative count gives 0 and a count above kStatusRecordAxes is capped, which keeps every
    // records index in range.
    return std::clamp<int>(project.AxisCount, 0, kStatusRecordAxes);
}

PollOutcome PollIoStatus(LinePort& line, IoStatusRecords& records, const std::function<bool()>& otherWaiting)
{
    AppState& state = line.state();
    const RefreshHold hold(state.comm);
    // When the link is busy or the port fails, the records stay as the previous poll left them,
    // fresh flags included.
    if (!hold.held())
        return PollOutcome::LinkBusy;
    if (!line.OpenCommPort()) {
        state.prompts().ask(QString(), kStatusPortFailedText, PromptIcon::None, PromptButtons::Ok);
        return PollOutcome::PortFailed;
    }
    const int axes = StatusAxisCount(state.project);
    // All fresh flags are cleared before the first query, so after an early return only the
    // records this poll reached read as fresh.
    for (StatusRecord* r : {&records.system, &records.input, &records.output})
        r->fresh = false;
    for (auto* group : {&records.axis, &records.drive, &records.position})
        for (StatusRecord& r : *group)
            r.fresh = false;
    records.system.result = QuerySystemStatus(line, records.system.reply);
    records.system.fresh = true;
    // When the system result has any of the bits in 0x000B set, the axis and drive records copy
    // that nonzero result and are marked fresh, so BuildStatusText shows the error text for them.
    // Positions, inputs and outputs stay stale.
    if ((records.system.result & 0x000B) != 0) {
        for (int n = 0; n < axes; ++n) {
            for (StatusRecord* r : {&records.axis[static_cast<size_t>(n)], &records.drive[static_cast<size_t>(n)]}) {
                r->result = records.system.result;
                r->fresh = true;
            }
        }
        return PollOutcome::Done;
    }
    // The poll yields when a user command waits for the refresh or the caller's check reports
    // other waiting work. The check runs before each query, so the replies already taken stay
    // fresh.
    const auto stop = [&] { return !state.comm.WaitingForStatusRefresh.empty() || (otherWaiting && otherWaiting()); };
    for (int n = 0; n < axes; ++n) {
        const auto axis = static_cast<std::int16_t>(n + 1);
        StatusRecord& a = records.axis[static_cast<size_t>(n)];
        StatusRecord& d = records.drive[static_cast<size_t>(n)];
        StatusRecord& p = records.position[static_cast<size_t>(n)];
        if (stop())
            return PollOutcome::Interrupted;
        a.result = QueryAxisStatus(line, a.reply, axis);
        a.fresh = true;
        if (stop())
            return PollOutcome::Interrupted;
        d.result = QueryDriveStatus(line, d.reply, axis);
        d.fresh = true;
        if (stop())
            return PollOutcome::Interrupted;
        p.result = QueryPositionReply(line, p.reply, axis);
        p.fresh = true;
    }
    if (stop())
        return PollOutcome::Interrupted;
    records.input.result = QueryInputStatus(line, records.input.reply);
    records.input.fresh = true;
    if (stop())
        return PollOutcome::Interrupted;
    records.output.result = QueryOutputStatus(line, records.output.reply);
    records.output.fresh = true;
    return PollOutcome::Done;
}

bool WaitForStatusRefresh(AppState& state, std::function<void()> command, bool startsProgram)
{
    if (!state.comm.CommBusy || !state.comm.StatusRefreshHolds || !command)
        return false;
    // A command is queued only while a refresh holds the busy link; false leaves the command with
    // the caller.
    state.comm.WaitingForStatusRefresh.push_back({std::move(command), startsProgram});
    return true;
}

void RunCommandsWaitingForRefresh(AppState& state)
{
    // One at a time from the front: a command pressed while an earlier one runs joins the end.
    auto& waiting = state.comm.WaitingForStatusRefresh;
    while (!waiting.empty() && !state.comm.CommBusy) {
        // The command is moved out and erased before it runs, so a command that queues another or
        // re-enters this loop sees the queue without itself. The loop stops once a command leaves
        // the link busy, keeping the rest queued.
        std::function<void()> command = std::move(waiting.front().command);
        waiting.erase(waiting.begin());
        command();
    }
}

StatusText BuildStatusText(const IoStatusRecords& records, int axisCount, const Tables& tables)
{
    StatusText status;
    // Stale records are skipped, so an interrupted poll lists only the records it reached, in the
    // order system, every axis, then every drive. Position records are not part of the text.
    const int axes = std::clamp(axisCount, 0, kStatusRecordAxes);
    const auto add = [&](const QString& header, const StatusRecord& record, RecordKind kind) {
        if (!record.fresh)
            return;
        status.text += header + kLineBreak;
        AppendRecord(status.text, status.commError, record, kind, tables);
    };
    add(QStringLiteral("System Status : "), records.system, RecordKind::System);
    for (int n = 0; n < axes; ++n)
        add(QStringLiteral("Axis ") + QString::number(n + 1) + QStringLiteral(" Status : "),
            records.axis[static_cast<size_t>(n)], RecordKind::Axis);
    for (int n = 0; n < axes; ++n)
        add(QStringLiteral("Drive ") + QString::number(n + 1) + QStringLiteral(" Status : "),
            records.drive[static_cast<size_t>(n)], RecordKind::Drive);
    return status;
}

IoLamps ComputeLamps(const IoStatusRecords& records, const std::array<QString, 8>& optoTexts)
{
    IoLamps lamps;
    const auto& in = records.input.reply.Flags;
    const auto& out = records.output.reply.Flags;
    for (size_t i = 0; i < 8; ++i) {
        // Flags 0 to 7 drive the discrete lamps; flags 8 to 15 drive the opto lamps from the
        // record that the point's type reads.
        lamps.input[i] = in[i] != 0;
        lamps.output[i] = out[i] != 0;
        // The opto texts come from LampTextsFrom, whose "I- " lead marks an input point; any other
        // text reads the output record.
        const bool input = optoTexts[i].startsWith(u'I');
        lamps.opto[i] = input ? in[i + 8] != 0 : out[i + 8] != 0;
        lamps.optoFresh[i] = input ? records.input.fresh : records.output.fresh;
    }
    lamps.inputFresh = records.input.fresh;
    lamps.outputFresh = records.output.fresh;
    return lamps;
}

void ApplyPositions(const IoStatusRecords& records, int axisCount, std::array<QString, kPositionBoxes>& boxes)
{
    const int axes = std::clamp(axisCount, 0, kPositionBoxes);
    for (int n = 0; n < axes; ++n) {
        // Boxes are filled in axis order and the first stale record ends the pass, so later boxes
        // keep their previous text.
        if (!records.position[static_cast<size_t>(n)].fresh)
            return;
        const QString& reply = records.position[static_cast<size_t>(n)].reply.Text;
        QString& box = boxes[static_cast<size_t>(n)];
        const qsizetype star = reply.indexOf(u'*');
        // A reply with no '*', or with '*' as its last character, clears the box and also ends the
        // pass.
        if (star < 0 || star == reply.size() - 1) {
            box.clear();
            return;
        }
        // Only the first CR and the first LF are removed: e.g. "*1234\r\n" gives "1234".
        QString value = reply.mid(star + 1);
        const qsizetype cr = value.indexOf(QChar(13));
        if (cr >= 0)
            value.remove(cr, 1);
        const qsizetype lf = value.indexOf(QChar(10));
        if (lf >= 0)
            value.remove(lf, 1);
        box = value;
    }
}

QString PositionUnitText(const Project& project, int axis, const Tables& tables)
{
    bool ok = false;
    const int index = GetAxisValue(rec::DU, project.SetupParameterTable, axis).trimmed().toInt(&ok);
    // The trimmed DU value must be an integer from 0 to 16 to index the name table. E.g. " 3 "
    // gives entry 3, while "abc" or "17" give an empty unit.
    if (!ok || index < 0 || index > 16)
        return QString();
    return tables.DistanceUnitNames[static_cast<size_t>(index)];
}

IoLampTexts LampTextsFrom(const IoShownTexts& shown)
{
    IoLampTexts texts;
    for (size_t i = 0; i < 8; ++i) {
        texts.input[i] = shown.input[i];
        texts.output[i] = shown.output[i];
        // Any type text other than "Input" gets the "O- " lead, which matches ComputeLamps' test
        // of the first letter.
        texts.opto[i] = shown.optoType[i] == QLatin1String("Input") ? QStringLiteral("I- ") + shown.optoFunction[i]
                                                                    : QStringLiteral("O- ") + shown.optoFunction[i];
    }
    return texts;
}

IoLampTexts LoadLampTexts(AppState& state)
{
    // A local view loads from the project's stored records, so the lamp texts ignore an open I/O
    // window's unsaved edits. A too-short record is told through the prompts, as in IO_Load.
    IoView view;
    state.project.ProjectModified = true;
    IO_Load(state.project, view, state.prompts());
    return LampTextsFrom(ShownIoTexts(view));
}

}  // namespace kel

/*
 * Moves a project between the host and a command-language controller or keypad. Downloads open the
 * port, check that the unit answers and is idle, then send the setup parameters one line each, the
 * non-empty programs and the closing "EX", setting TransferStatus to 0 only when every step got
 * through. Uploads turn echo off, query firmware and model, turn echo back on, capture the unit's
 * "UA" listing into the upload work file and parse it into a reset project. Each step stops once
 * LineGone reports the port closed or lost, and the wait window is closed on every way out after
 * it was shown.
 */
#include "ControllerTransfers.h"

#include "ProjectBaseline.h"
#include "CommandLine.h"
#include "ControllerDefaults.h"
#include "ControllerTypes.h"
#include "AppState.h"
#include "LinePort.h"
#include "ProgramText.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "Prompts.h"
#include "TextFileOpen.h"
#include "TransferJob.h"
#include "UnitReadiness.h"
#include "UploadCapture.h"
#include "WorkFiles.h"

namespace kel {

namespace {

const QChar kCr(13);

// The types whose program memory is decided by the firmware reply; other non-Calyra types skip the
// size question.
bool IsSmallMemoryType(const QString& type)
{
    static const QStringList types = {QStringLiteral("Q3140"), QStringLiteral("Q3150"), QStringLiteral("V5140"),
                                      QStringLiteral("V5150"), QStringLiteral("K140"),  QStringLiteral("K150")};
    return types.contains(type);
}

bool EndsWithCr(const QString& collected)
{
    return collected.endsWith(kCr);
}

bool HoldsStarAndEndsWithCr(const QString& collected)
{
    return collected.contains(u'*') && collected.endsWith(kCr);
}

// The steps of a transfer stop when the port goes away under them: the link has told the user,
// and nothing that follows could reach the unit.
bool LineGone(LinePort& line)
{
    return !line.IsOpen() || line.TransferLost();
}

// True while the port is still there after the line, so callers stop at the first loss.
bool Send(LinePort& line, const QString& text)
{
    SendCommand(line, text);
    return !LineGone(line);
}

// "EC0", the queries, "EC1": the answers come without the echo of the query.
bool EchoOff(LinePort& line)
{
    if (!Send(line, LinkInUse(line.state()).UnitAddress + QStringLiteral("EC0")))
        return false;
    Pause(line.clock(), 1);
    return true;
}

bool EchoOn(LinePort& line)
{
    if (!Send(line, LinkInUse(line.state()).UnitAddress + QStringLiteral("EC1")))
        return false;
    Pause(line.clock(), 1);
    return true;
}

QString QueryModel(LinePort& line)
{
    SendCommand(line, LinkInUse(line.state()).UnitAddress + QStringLiteral("MN"));
    // The reply is collected until a CR ends it, for at most 6 s.
    return ModelFromReply(CollectReply(line, 6, EndsWithCr));
}

// Applies the defaults row of a model that the retrieve takes over.
void TakeOverModel(AppState& state, const QString& model)
{
    // The model goes in first; when the defaults table knows it, the type and axis count that
    // table gives replace it, otherwise the axis count stays.
    Project& p = state.project;
    QString type;
    std::int16_t axes = p.AxisCount;
    SetControllerType(state, model);
    if (ApplyControllerDefaults(model, p.SetupParameterTable, type, axes)) {
        SetControllerType(state, type);
        p.AxisCount = axes;
    }
    state.screen().updateMenu();
}

// The question of the program memory for the programs of `project`; empty when they fit.
QString ProgramSizeQuestion(LinePort& line, const Project& project, bool toKeypad)
{
    const QString& type = project.ControllerType;
    const int total = TotalProgramLength(project);
    if (IsCalyraType(type)) {
        if (total > 61440)
            return QStringLiteral("The programs exceeds 60K characters. Send Anyway ?");
        return {};
    }
    // Calyra types are checked against 61440 characters, 60 × 1024. For the small-memory types the
    // "SW" reply decides: large memory allows 30720, otherwise 6744. An empty reply gives -1,
    // which counts as large; for a unit download, any program in slot 200 or above also counts as
    // large.
    if (!IsSmallMemoryType(type))
        return {};
    const QString firmware = QueryFirmwareText(line, LinkInUse(line.state()).UnitAddress + QStringLiteral("SW"));
    bool large = HasLargeProgramMemory(firmware) != 0;
    if (!toKeypad)
        large = large || UsesUpperProgramSlots(project);
    if (large)
        return total > 30720 ? QStringLiteral("The programs exceeds 30K characters. Send Anyway ?") : QString();
    return total > 6744 ? QStringLiteral("The programs exceeds 6K characters. Send Anyway ?") : QString();
}

// The capture of an "UA" upload into the work file; true when it timed out (or passed its limit).
bool CaptureUpload(LinePort& line, WaitNotice& wait, TextOutFile& file)
{
    AppState& state = line.state();
    const Clock& clock = line.clock();
    SendCommand(line, LinkInUse(state).UnitAddress + QStringLiteral("UA"));
    UploadCapture capture;
    const auto write = [&file](const QString& text) { file.write(text); };
    const auto counted = [&wait](int count) {
        wait.setMessage(QStringLiteral("Reading line: ") + QString::number(count));
    };
    // The first chunk may take 2 s to arrive, each later one 1 s after the last; a timeout, a lost
    // port or an overflow returns true, and only the capture's end mark returns false.
    Deadline deadline = MakeDeadline(clock, 2);
    for (;;) {
        if (!WaitUntil(
                clock, deadline, [&] { return line.GetInBufferCount() > 0 || line.TransferLost(); },
                line.ReceivedSignals())
            || line.TransferLost())
            return true;
        line.PollReceiveBuffer();
        capture.Add(line.TakeReceivedText(), write, counted);
        if (capture.Ended())
            return false;
        if (capture.Overflowed())
            return true;
        deadline = MakeDeadline(clock, 1);
    }
}

// Writes the capture out; false after the "File Error" box.
bool CommitCapture(AppState& state, TextOutFile& file)
{
    if (file.commit())
        return true;
    ShowWriteError(state, UploadWorkFile(), file.errorString());
    return false;
}

}  // namespace

// --- shared steps ---

QString ModelFromReply(const QString& reply)
{
    // Drops the first and last character: a 7-character reply gives its middle 5. Replies of 2 or
    // fewer characters, an empty one included, come back unchanged.
    if (reply.size() <= 2)
        return reply;
    return reply.mid(1, reply.size() - 2);
}

QString ModelTypeForSend(const QString& model)
{
    // A model that is not a command-language type is compared as "V5150" on a download, while a
    // retrieve keeps the current type for it.
    return IsCommandLanguageType(model) ? model : QStringLiteral("V5150");
}

QString ModelTypeForRetrieve(const QString& model, const QString& currentType)
{
    return IsCommandLanguageType(model) ? model : currentType;
}

std::int16_t HasLargeProgramMemory(const QString& firmwareReply)
{
    // -1 for an empty reply; otherwise the second character after the first dot decides: "*1.20"
    // gives 0, "*1.21" gives 1, and no dot or too little after it gives 1.
    if (firmwareReply.isEmpty())
        return -1;
    const qsizetype dot = firmwareReply.indexOf(u'.');
    if (dot < 0 || dot + 2 >= firmwareReply.size())
        return 1;
    return firmwareReply.at(dot + 2) == u'0' ? 0 : 1;
}

bool UsesUpperProgramSlots(const Project& project)
{
    for (int i = 200; i < kProgramCount; ++i) {
        if (!project.ProgramTexts[static_cast<size_t>(i)].isEmpty())
            return true;
    }
    return false;
}

int TotalProgramLength(const Project& project)
{
    int total = 0;
    for (const QString& text : project.ProgramTexts) {
        // Empty programs add nothing; the others add EffectiveProgramLength rather than their raw
        // size.
        if (!text.isEmpty())
            total += EffectiveProgramLength(text);
    }
    return total;
}

QString FirmwareRevisionFromReply(const QString& reply)
{
    QString text;
    // Control characters, DEL and braces are dropped and one space appended, so "{1.20}" plus CR
    // becomes "1.20 ".
    for (const QChar c : reply) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'{' || c == u'}')
            continue;
        text += c;
    }
    return text + u' ';
}

QString CollectReply(LinePort& line, double seconds, bool (*done)(const QString& collected))
{
    const Clock& clock = line.clock();
    const Deadline deadline = MakeDeadline(clock, seconds);
    QString collected;
    // Each wake appends what arrived and tests the whole collection, so a reply split over several
    // reads still matches; the result is whatever came before the deadline or a lost port,
    // finished or not.
    while (
        WaitUntil(
            clock, deadline, [&] { return line.GetInBufferCount() > 0 || line.TransferLost(); }, line.ReceivedSignals())
        && !line.TransferLost()) {
        line.PollReceiveBuffer();
        collected += line.TakeReceivedText();
        if (done(collected))
            break;
    }
    return collected;
}

QString QueryFirmwareText(LinePort& line, const QString& command)
{
    SendCommand(line, command);
    // Unless the reply holds "*" and ends in CR within 6 s the result is empty. Otherwise it runs
    // from the star up to the final CR: "xx*1.20" plus CR gives "*1.20".
    const QString collected = CollectReply(line, 6, HoldsStarAndEndsWithCr);
    if (!HoldsStarAndEndsWithCr(collected))
        return {};
    const qsizetype star = collected.indexOf(u'*');
    return collected.mid(star, collected.size() - 1 - star);
}

void ShowDownloadAbortedMessage(AppState& state, const QString& text)
{
    state.prompts().tell(QString(), text, PromptIcon::Warning);
}

void ShowUploadTimeoutMessage(AppState& state)
{
    state.prompts().tell(QString(),
                         QStringLiteral("Timed out waiting for data.  ") + QStringLiteral("Check ")
                             + QStringLiteral("upload.kel") + QStringLiteral(" for problems."),
                         PromptIcon::Warning);
}

void SendSetupParam(LinePort& line, const SetupParameter& parameter)
{
    // A parameter with no mnemonic or no value is not sent.
    if (parameter.Mnemonic.isEmpty() || parameter.Value.isEmpty())
        return;
    SendCommand(line, parameter.Mnemonic + u':' + parameter.Value);
}

QString ProgramLine(const QString& prefix, int index, const QString& text)
{
    // Program numbers are 1-based: prefix "01", index 4 and text "MA" give "01PR:5 MA 01EP". A
    // text already starting with a space gets no extra one.
    QString lineText = prefix + QStringLiteral("PR:") + QString::number(index + 1);
    if (!text.startsWith(u' '))
        lineText += u' ';
    return lineText + text + u' ' + prefix + QStringLiteral("EP");
}

void SendProgram(LinePort& line, int index, bool withUnit)
{
    AppState& state = line.state();
    // Inside a transfer, the program as the transfer took it.
    const Project& project = state.transfer ? state.transfer->project : state.project;
    // Nothing is sent for a ControllerFamily of 0 or more, or an index outside 0 to kProgramCount
    // - 1.
    if (project.ControllerFamily >= 0 || index < 0 || index >= kProgramCount)
        return;
    const QString prefix = withUnit ? LinkInUse(state).UnitAddress : QString();
    SendCommand(line, ProgramLine(prefix, index, project.ProgramTexts[static_cast<size_t>(index)]));
}

void BeginDownloadSession(LinePort& line)
{
    SendCommand(line, TwoDigitUnit(LinkInUse(line.state()).UnitAddress) + QStringLiteral("LA"));
}

void DownloadSetupParams(LinePort& line)
{
    AppState& state = line.state();
    const TransferJob job(state);
    Project& p = job.project();
    // Indexes 0 to 60 inclusive, stopping when the port goes. For ID and OD on Calyra types the
    // value sent is cut to 8 characters; the live project's value is cut too only while it still
    // equals the transfer's copy. TransferStatus is set to 0 afterwards even when the port was
    // lost.
    for (int i = 0; i <= 60 && !LineGone(line); ++i) {
        SetupParameter& parameter = p.SetupParameterTable[static_cast<size_t>(i)];
        if ((i == rec::ID || i == rec::OD) && IsCalyraType(p.ControllerType)) {
            // The project keeps what was sent, unless the value was changed while the transfer ran.
            QString& kept = state.project.SetupParameterTable[static_cast<size_t>(i)].Value;
            if (kept == parameter.Value)
                kept.truncate(8);
            parameter.Value.truncate(8);
        }
        SendSetupParam(line, parameter);
    }
    state.comm.TransferStatus = 0;
}

bool DownloadPrograms(LinePort& line, bool toKeypad)
{
    AppState& state = line.state();
    const TransferJob job(state);
    if (LineGone(line))
        return false;
    // The size question may itself send "SW", so the line is checked again after it.
    const QString question = ProgramSizeQuestion(line, job.project(), toKeypad);
    if (LineGone(line))
        return false;
    if (!question.isEmpty()
        && state.prompts().ask(QString(), question, PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes) {
        state.prompts().tell(QString(), QStringLiteral("Program download has been terminated with error."));
        return false;
    }
    for (int i = 0; i < kProgramSlotCount && !LineGone(line); ++i) {
        if (!job.project().ProgramTexts[static_cast<size_t>(i)].isEmpty())
            SendProgram(line, i, true);
    }
    // Only a unit download marks success here; a keypad download leaves TransferStatus as
    // DownloadSetupParams set it.
    if (!toKeypad)
        state.comm.TransferStatus = 0;
    return true;
}

void EndDownloadSession(LinePort& line)
{
    SendCommand(line, TwoDigitUnit(LinkInUse(line.state()).UnitAddress) + QStringLiteral("EX"));
}

// The wait window up, the port open, a unit that answers and is idle; the window closed otherwise.
static bool OpenForTransfer(LinePort& line, WaitNotice& wait)
{
    wait.setMessage(QStringLiteral("Opening comm port..."));
    wait.showWait();
    if (!OpenPortAndCheckUnit(line)) {
        if (!line.TransferLost())
            ShowCommFailedMessage(line.state());
        wait.closeWait();
        return false;
    }
    // A ConfirmUnitIdle result of 0 ends the transfer without a further message from here.
    if (line.TransferLost() || ConfirmUnitIdle(line) == 0) {
        wait.closeWait();
        return false;
    }
    return true;
}

bool BeginUpload(LinePort& line, TransferWindows& windows)
{
    WaitNotice& wait = windows.wait();
    if (!OpenForTransfer(line, wait))
        return false;
    wait.setMessage(QStringLiteral("Uploading..."));
    return true;
}

// --- the transfers ---

// The unit's listing into the upload work file; false when the file could not be written.
static bool CaptureToWorkFile(LinePort& line, WaitNotice& wait, bool& timedOut)
{
    AppState& state = line.state();
    std::unique_ptr<TextOutFile> file = OpenTextFileForWriting(state, UploadWorkFile());
    if (!file)
        return false;
    timedOut = CaptureUpload(line, wait, *file);
    return CommitCapture(state, *file);
}

bool ConfirmDownloadOverwrite(AppState& state, const QString& target)
{
    return state.prompts().ask(QString(),
                               QStringLiteral("Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the ")
                                   + target + QStringLiteral(".  Do you wish to continue?"),
                               PromptIcon::Warning, PromptButtons::YesNo)
        == PromptAnswer::Yes;
}

void DownloadToUnit(LinePort& line, TransferWindows& windows)
{
    AppState& state = line.state();
    const TransferJob job(state);
    const Project& p = job.project();
    // An early way out never leaves the success of an earlier transfer behind.
    state.comm.TransferStatus = -1;
    if (p.ControllerFamily >= 0)
        return;
    const PortTransfer transfer(line);
    if (!ConfirmDownloadOverwrite(state, QStringLiteral("unit")))
        return;

    WaitNotice& wait = windows.wait();
    if (!OpenForTransfer(line, wait))
        return;
    if (!EchoOff(line)) {
        wait.closeWait();
        return;
    }
    // Echo is off while "MN" is asked, so the reply holds no echo of the query; EchoOn follows
    // before anything else is sent.
    const QString model = QueryModel(line);
    if (LineGone(line) || !EchoOn(line)) {
        wait.closeWait();
        return;
    }
    if (ModelTypeForSend(model) != p.ControllerType) {
        state.prompts().tell(QStringLiteral("Controller Type Mismatch"),
                             QStringLiteral("The control you are going to download data to is different ")
                                 + QStringLiteral("from the type selected in Kel Kinvora. ")
                                 + QStringLiteral("Continuing to download could cause the control to be setup ")
                                 + QStringLiteral("improperly. Please re-select the controller type. "),
                             PromptIcon::Warning);
        wait.closeWait();
        return;
    }

    wait.setMessage(QStringLiteral("Downloading..."));
    windows.hourglass(true);
    BeginDownloadSession(line);
    DownloadSetupParams(line);
    // A declined size question still closes the download with "EX", but the transfer has failed.
    const bool programsSent = DownloadPrograms(line, false);
    EndDownloadSession(line);
    // Success needs the programs sent and the port still there after "EX"; only then is the job
    // noted as sent to the unit.
    const bool complete = programsSent && !LineGone(line);
    state.comm.TransferStatus = complete ? 0 : -1;
    if (complete)
        job.NoteSentToUnit();
    windows.hourglass(false);
    wait.closeWait();
}

bool UploadFromUnit(LinePort& line, TransferWindows& windows)
{
    AppState& state = line.state();
    const TransferJob job(state);
    // The type the unit is compared with is the project's as the transfer began.
    const Project& began = job.project();
    Project& p = state.project;
    if (began.ControllerFamily >= 0)
        return false;
    const PortTransfer transfer(line);
    if (!QuerySaveChanges(state))
        return false;
    if (!BeginUpload(line, windows))
        return false;
    WaitNotice& wait = windows.wait();

    if (!EchoOff(line)) {
        wait.closeWait();
        return false;
    }
    // The firmware is asked with "SW1" before the model; neither reply touches the project until a
    // whole capture has arrived.
    const QString firmware = QueryFirmwareText(line, LinkInUse(state).UnitAddress + QStringLiteral("SW1"));
    const QString model = ModelTypeForRetrieve(QueryModel(line), began.ControllerType);
    if (LineGone(line) || !EchoOn(line)) {
        wait.closeWait();
        return false;
    }
    // The model, the firmware text and the reset wait for a whole capture: an upload that stops
    // early leaves the project as it was.
    const bool takeOver = state.windows.StartupUploadMode || began.ControllerType != model;
    // In startup upload mode the model is taken over without asking; otherwise only a mismatch
    // asks, and anything but OK ends the upload.
    if (!state.windows.StartupUploadMode && began.ControllerType != model) {
        const PromptAnswer answer =
            state.prompts().ask(QStringLiteral("Controller Type Mismatch"),
                                QStringLiteral("The control you are going to upload data from is different ")
                                    + QStringLiteral("than the type selected in Kel Kinvora. ")
                                    + QStringLiteral("To continue to upload will erase the current information ")
                                    + QStringLiteral("in Kinvora. Select OK to continue or Cancel ")
                                    + QStringLiteral("to abort the upload."),
                                PromptIcon::Warning, PromptButtons::OkCancel);
        if (answer != PromptAnswer::Ok) {
            wait.closeWait();
            return false;
        }
    }

    bool timedOut = false;
    // A work file that could not be opened or written, or a lost port, ends the upload with the
    // project untouched; a timeout points the user at the work file.
    if (!CaptureToWorkFile(line, wait, timedOut) || line.TransferLost()) {
        wait.closeWait();
        return false;
    }
    if (timedOut) {
        ShowUploadTimeoutMessage(state);
        wait.closeWait();
        return false;
    }

    if (takeOver)
        TakeOverModel(state, model);
    if (!firmware.isEmpty())
        p.FirmwareRevision = FirmwareRevisionFromReply(firmware);
    // The project is reset and rebuilt by parsing the work file, then named untitled.kel and
    // marked modified.
    ResetProject(state);
    state.windows.DialogCancelled = false;
    wait.setMessage(QStringLiteral("Parsing..."));
    OpenProjectFile(state, UploadWorkFile());
    SetProjectFileName(state, QStringLiteral("untitled.kel"));
    p.ProjectModified = true;
    wait.closeWait();
    return true;
}

void DownloadToKeypad(LinePort& line, TransferWindows& windows)
{
    AppState& state = line.state();
    const TransferJob job(state);
    if (job.project().ControllerFamily >= 0)
        return;
    const PortTransfer transfer(line);
    if (!ConfirmDownloadOverwrite(state, QStringLiteral("Keypad")))
        return;
    WaitNotice& wait = windows.wait();
    if (!OpenForTransfer(line, wait))
        return;
    wait.setMessage(QStringLiteral("Connecting to the Keypad..."));
    wait.setMessage(QStringLiteral("Downloading..."));
    BeginDownloadSession(line);
    DownloadSetupParams(line);
    if (state.comm.TransferStatus == 0)
        DownloadPrograms(line, true);
    EndDownloadSession(line);
    // A lost port by the end of "EX" marks the keypad transfer failed; otherwise TransferStatus
    // stays as the steps left it.
    if (LineGone(line))
        state.comm.TransferStatus = -1;
    wait.closeWait();
}

bool UploadFromKeypad(LinePort& line, TransferWindows& windows)
{
    AppState& state = line.state();
    const TransferJob job(state);
    Project& p = state.project;
    if (job.project().ControllerFamily >= 0)
        return false;
    const PortTransfer transfer(line);
    if (!QuerySaveChanges(state))
        return false;
    if (!BeginUpload(line, windows))
        return false;
    WaitNotice& wait = windows.wait();
    // Reset only for a whole capture: one that stops early leaves the project, and its mark, as
    // they were.
    bool timedOut = false;
    if (!CaptureToWorkFile(line, wait, timedOut) || line.TransferLost()) {
        wait.closeWait();
        return false;
    }
    if (timedOut) {
        ShowUploadTimeoutMessage(state);
        wait.closeWait();
        return false;
    }
    ResetProject(state);
    wait.setMessage(QStringLiteral("Parsing..."));
    OpenProjectFile(state, UploadWorkFile());
    SetProjectFileName(state, QStringLiteral("untitled.kel"));
    p.ProjectModified = true;
    state.windows.DialogCancelled = false;
    // Unlike the unit upload, a keypad upload sets the not-downloaded mark.
    SetNotDownloadedMark(state, true);
    wait.closeWait();
    return true;
}

}  // namespace kel

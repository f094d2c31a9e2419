#include "ProjectFileWriter.h"

#include "WindowSync.h"
#include "ProjectBaseline.h"
#include "SaveLocation.h"
#include "DriveParamTable.h"
#include "DriveProjectLines.h"
#include "MakerDetails.h"
#include "NumberText.h"
#include "ProgramText.h"
#include "Prompts.h"
#include "RecentFiles.h"
#include "SetupComment.h"
#include "TextFileOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kel {

namespace {

constexpr int kSetupEntryWidth = 21;
constexpr int kWrapLimit = 65;
constexpr int kWrapBreakLimit = 64;

// The "number of the error" box for failures after the file was chosen, naming the file that
// failed: the backup is a file the user never named.
void ShowRunTimeError(AppState& state, int number, const QString& file, const QString& text)
{
    state.prompts().tell(QString(), QStringLiteral("Error %1: %2: %3").arg(number).arg(file, text));
}

void RemoveStaleBackup(AppState& state, const QString& backup)
{
    QFile old(backup);
    if (!old.exists() && !QFileInfo(backup).isSymLink())
        return;
    errno = 0;
    if (!old.remove())
        ShowRunTimeError(state, errno ? errno : EIO, backup, old.errorString());
}

// A save writes each file under a temporary name beside it ("<name>.XXXXXX") and renames it
// over the file; one killed between the two leaves that file behind. Only names of that form,
// and only plain files, are taken as ours.
void RemoveWriteLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + u'.';
    const QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString suffix = name.mid(prefix.size());
        const bool ours = std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        });
        const QFileInfo leftover(dir.filePath(name));
        if (ours && !leftover.isSymLink() && leftover.isFile())
            QFile::remove(leftover.filePath());
    }
}

}  // namespace

QString BackupPathFor(const QString& path)
{
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    QString backup = dot > slash + 1 ? path.left(dot) + QStringLiteral(".bak") : path + QStringLiteral(".bak");
    if (backup == path)
        return {};
    return backup;
}

QString TwoDigitUnit(const QString& unitAddress)
{
    const std::int64_t unit = RoundHalfEvenToInt(Val(unitAddress));
    return QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0'));
}

namespace {

// Spaces a wrapped line may break at: not those inside a quoted text of the value (a display
// format's texts), which the reader could not tell from the break. The comment, from the first
// brace outside quotes on, has no such texts.
std::vector<bool> BreakableSpaces(const QString& text)
{
    std::vector<bool> breakable(static_cast<size_t>(text.size()), false);
    bool quoted = false;
    bool comment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!comment && c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'{')
            comment = true;
        breakable[static_cast<size_t>(i)] = c == u' ' && !quoted;
    }
    return breakable;
}

}  // namespace

void WriteWrappedLine(QString text, TextOutFile& out)
{
    if (text.isEmpty())
        return;
    std::vector<bool> breakable = BreakableSpaces(text);
    const QString indent = QStringLiteral("    ");
    while (text.size() > kWrapLimit) {
        qsizetype space = -1;
        for (qsizetype i = qMin<qsizetype>(text.size(), kWrapBreakLimit) - 1; i > 0; --i) {
            if (breakable[static_cast<size_t>(i)]) {
                space = i;
                break;
            }
        }
        // Breaking inside a continuation's own indent would make no progress.
        if (space <= 0 || TrimSpaces(text.left(space)).isEmpty())
            break;
        out.writeLine(text.left(space + 1));
        text = indent + text.mid(space + 1);
        breakable.erase(breakable.begin(), breakable.begin() + space + 1);
        breakable.insert(breakable.begin(), static_cast<size_t>(indent.size()), false);
    }
    out.writeLine(text);
}

void WriteFileHeader(const AppState& state, TextOutFile& out)
{
    const QDateTime now = state.now();
    out.writeLine(QStringLiteral("{ ") + kProgramTitle + QStringLiteral(", v8.1 }"));
    out.writeLine(QStringLiteral("{ ") + state.project.ProjectFileName + QStringLiteral(", ")
                  + now.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(", ")
                  + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" }"));
    out.writeLine(QString());
    const MakerDetails& maker = Maker();
    for (const QString& line : {maker.Name, maker.Address[0], maker.Address[1], maker.SupportLine, maker.FaxLine})
        out.writeLine(QStringLiteral("{ ") + line + QStringLiteral(" }"));
    out.writeLine(QString());
}

void WriteControllerInfo(const AppState& state, TextOutFile& out)
{
    const Project& p = state.project;
    if (IsTravixType(p.ControllerType)) {
        out.writeLine(QStringLiteral("{ If drive ID info is blank, use View->Control Status to gather ID data }"));
        out.writeLine(QStringLiteral("{ *Controller = ") + p.ControllerType + QStringLiteral(" }"));
        out.writeLine(QStringLiteral("{ *Firmware Revision = ") + p.FirmwareRevision + QStringLiteral("}"));
        out.writeLine(QStringLiteral("{ *Amp Board Rev = ") + p.AmpBoardRevision + QStringLiteral("}"));
        out.writeLine(QStringLiteral("{ *I / O Board Rev = ") + p.IOBoardRevision + QStringLiteral("}"));
        return;
    }
    out.writeLine(QStringLiteral("{ *Controller = ") + p.ControllerType + QStringLiteral(" }"));
    out.writeLine(QStringLiteral("{ *Firmware Revision = ") + p.FirmwareRevision + QStringLiteral("}"));
    out.writeLine(QString());
}

void WriteDownloadStart(const AppState& state, TextOutFile& out)
{
    out.writeLine(QStringLiteral("{ Unit# and begin download }"));
    if (state.project.ControllerFamily < 0)
        out.writeLine(TwoDigitUnit(state.link.UnitAddress) + QStringLiteral("LA"));
    out.writeLine(QString());
}

QString SetupEntryText(const AppState& state, int recordIndex, int entryWidth)
{
    const SetupParameter& r = state.project.SetupParameterTable[static_cast<size_t>(recordIndex)];
    if (r.Mnemonic.isEmpty() || r.Value.isEmpty())
        return {};
    QString entry = r.Mnemonic + u':' + r.Value;
    if (entry.size() < entryWidth)
        entry = entry.leftJustified(entryWidth, u' ');
    return entry + BuildSetupParamComment(state, recordIndex);
}

void WriteSetupParamLine(const AppState& state, int recordIndex, TextOutFile& out)
{
    const QString line = SetupEntryText(state, recordIndex, kSetupEntryWidth);
    if (!line.isEmpty())
        WriteWrappedLine(line, out);
}

void WriteSetupSection(AppState& state, TextOutFile& out)
{
    out.writeLine(QStringLiteral("{Setup Parameters}"));
    if (IsTravixType(state.project.ControllerType)) {
        state.drive.DriveParamListStart = kListingStart;
        FillDriveParamTable(state.drive);
        for (std::int16_t index = kListingStart; index > 0;)
            WriteDriveParamLine(state, index, &out);
    } else {
        for (int i = 0; i <= rec::SD; ++i)
            WriteSetupParamLine(state, i, out);
    }
    out.writeLine(QString());
}

void WriteProgramsSection(const AppState& state, TextOutFile& out)
{
    out.writeLine(QStringLiteral("{Programs}"));
    if (state.project.ControllerFamily != kFamilyTravix) {
        for (int n = 1; n <= kProgramCount; ++n) {
            const QString& text = state.project.ProgramTexts[static_cast<size_t>(n - 1)];
            if (TrimSpaces(text).isEmpty())
                continue;
            const QString gap = text.startsWith(u' ') ? QString() : QStringLiteral(" ");
            out.writeLine(QStringLiteral("PR:") + QString::number(n) + gap + text + QStringLiteral(" EP"));
        }
    } else {
        out.writeLine(ScanTimeLineText(state.drive));
        for (int move = 1; move <= kStoredMoveCount; ++move)
            out.writeLine(StoredMoveLineText(state.drive, move));
    }
    out.writeLine(QString());
}

void WriteDownloadEnd(const AppState& state, TextOutFile& out)
{
    out.writeLine(QStringLiteral("{End download}"));
    if (state.project.ControllerFamily < 0) {
        out.writeLine(TwoDigitUnit(state.link.UnitAddress) + QStringLiteral("EX"));
    } else if (state.project.ControllerFamily == kFamilyTravix) {
        for (int n = 1; n <= 3; ++n)
            out.writeLine(TestSpeedLineText(state.drive, n));
        out.writeLine(NumericPrecisionLineText(state.drive));
    }
    out.writeLine(QString());
}

void WriteProjectText(AppState& state, TextOutFile& out)
{
    WriteFileHeader(state, out);
    WriteControllerInfo(state, out);
    WriteDownloadStart(state, out);
    WriteSetupSection(state, out);
    WriteProgramsSection(state, out);
    WriteDownloadEnd(state, out);
}

namespace {

bool WriteProjectFile(AppState& state, const QString& path, bool projectFile)
{
    const QString backup = BackupPathFor(path);
    RemoveWriteLeftovers(path);
    if (!backup.isEmpty())
        RemoveWriteLeftovers(backup);
    const bool hadFile = QFileInfo(path).isFile();
    // The new backup is made first but replaces the old one only once the new file is written
    // whole: a failed save leaves the file and its previous backup as they were.
    PendingCopy newBackup;
    if (!backup.isEmpty() && hadFile) {
        QString why;
        if (const int number = newBackup.write(path, backup, why)) {
            ShowRunTimeError(state, number, backup, why);
            return false;
        }
    }
    auto out = OpenTextFileForWriting(state, path);
    if (!out)
        return false;
    WriteProjectText(state, *out);
    if (!out->finishWriting()) {
        ShowRunTimeError(state, out->errorNumber(), path, out->errorString());
        out->cancel();
        return false;
    }
    QString why;
    if (const int number = newBackup.commit(why)) {
        ShowRunTimeError(state, number, backup, why);
        out->cancel();
        return false;
    }
    if (!out->commit()) {
        ShowRunTimeError(state, out->errorNumber(), path, out->errorString());
        return false;
    }
    // A backup without its file belongs to no version of this one. The file is saved by now:
    // one that will not go (a folder of that name) is told, and the save still counts.
    if (!backup.isEmpty() && !hadFile)
        RemoveStaleBackup(state, backup);
    if (projectFile)
        AddToRecentFileList(state, path);
    state.project.ProjectIsNew = false;
    // A work file written from the project (the configuration viewer's) is not the project's file.
    if (path == state.project.ProjectFileName) {
        NoteProjectInFile(state);
        state.recent.LastFolder = QFileInfo(path).absolutePath();
    }
    return true;
}

}  // namespace

bool SaveProjectFile(AppState& state, const QString& path)
{
    return WriteProjectFile(state, path, true);
}

bool SaveWorkFile(AppState& state, const QString& path)
{
    return WriteProjectFile(state, path, false);
}

bool QuerySaveChanges(AppState& state)
{
    Project& p = state.project;
    p.SaveDeclined = false;
    // What the windows hold is the project: a change made in any of them counts, typed text too.
    // Their write-back counts only where it changes the project: one that merely sets the flag
    // over values the file already holds is no change.
    const bool flagged = p.ProjectModified;
    PrepareForDownload(state);
    const bool changed = flagged || (p.FileContent.isEmpty() ? p.ProjectModified : ProjectDiffersFromFile(state));
    if (!changed) {
        p.ProjectModified = false;
        return true;
    }
    const PromptAnswer answer = state.prompts().ask(
        QString(), QStringLiteral("Do you want to save ") + p.ProjectFileName + QStringLiteral(" before continuing?"),
        PromptIcon::Question, PromptButtons::YesNoCancel);
    switch (answer) {
    case PromptAnswer::Yes:
        // A file the user never chose is saved where the user chooses, not in the current folder.
        if (!ProjectFileChosen(state)) {
            if (!SaveProjectWhereChosen(state))
                return false;
            p.LastSavedFileName = p.ProjectFileName;
        } else {
            p.LastSavedFileName = p.ProjectFileName;
            // A failed save must not let the caller discard the project.
            if (!SaveProjectFile(state, p.ProjectFileName))
                return false;
        }
        p.ProjectModified = false;
        return true;
    case PromptAnswer::No:
        // Only the command that then replaces the project discards the changes (its reset does);
        // one that stops short leaves them to be asked about again.
        p.ProjectModified = true;
        p.SaveDeclined = true;
        return true;
    default: return false;
    }
}

}  // namespace kel

#include "StartupSequence.h"

#include "LookupTables.h"
#include "ProjectBaseline.h"
#include "ProjectCommands.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "Settings.h"
#include "TextFileOpen.h"
#include "WindowSync.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace kel {

QString ProjectFileFromArguments(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        if (a.startsWith(u'-') || a.compare(QLatin1String("/DEBUG"), Qt::CaseInsensitive) == 0)
            continue;
        return a;
    }
    return {};
}

void InitializeProgramState(AppState& state)
{
    state.project.ProjectIsNew = true;
    InitTables(state);
    ResetProject(state);
    LoadRecentFileList(state);
    LoadCommSettings(state);
}

void OpenCommandLineProject(AppState& state, CommandHost& host, const QString& path)
{
    OpenProjectCommand(state, host, path);
}

bool RunStartupChoices(AppState& state, CommandHost& host)
{
    state.windows.DialogCancelled = true;
    if (!RunStartupDialogLoop(state, host))
        return false;
    host.closeProjectWizard();
    state.windows.mbTerm = false;
    // An echo chosen in the start-up's Comm Port Setup is not sent again by a later one.
    state.comm.Echo = {};
    host.updateFormsAfterReceive();
    state.comm.ShowCommErrors = true;
    return true;
}

namespace {

// What a save question's No was about: the project's name and the text it would be saved as, with
// what the open windows hold.
QByteArray DeclinedProject(AppState& state)
{
    PrepareForDownload(state);
    return state.project.ProjectFileName.toUtf8() + '\n' + ProjectFileContent(state);
}

}  // namespace

bool MayCloseMainWindow(AppState& state, DeferredRequests& requests)
{
    if (state.comm.PendingAction == action::CloseMain)
        return false;
    // A No given when this close was put off counts for this run of it only, and only while the
    // project is the one it was given about: one retrieved or edited since is asked about again.
    const std::optional<QByteArray> declinedFor = std::exchange(state.windows.CloseDeclinedFor, std::nullopt);
    const bool declined = declinedFor && *declinedFor == DeclinedProject(state);
    const bool refuse = !declined && !QuerySaveChanges(state);
    if (state.comm.CommBusy) {
        requests.defer(action::CloseMain);
        if (declined || (!refuse && state.project.SaveDeclined))
            state.windows.CloseDeclinedFor = DeclinedProject(state);
        return false;
    }
    return !refuse;
}

bool MayCloseUnasked(AppState& state, DeferredRequests& requests, bool nested)
{
    // No answer is left for the close's later run either.
    state.windows.CloseDeclinedFor.reset();
    if (state.comm.CommBusy || nested) {
        if (state.comm.PendingAction != action::CloseMain)
            requests.defer(action::CloseMain);
        return false;
    }
    requests.withdraw({action::CloseMain});
    return true;
}

void SaveProgramSettings(AppState& state)
{
    const bool recent = SaveRecentFileList(state);
    const bool comm = SaveCommSettings(state);
    if (!recent || !comm)
        state.prompts().tell(QString(),
                             QStringLiteral("The settings (recent files, port and unit number) could not be saved to ")
                                 + SettingsFilePath(state) + QStringLiteral("."),
                             PromptIcon::Warning);
}

}  // namespace kel

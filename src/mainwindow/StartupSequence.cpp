#include "StartupSequence.h"

#include "LookupTables.h"
#include "ProjectCommands.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "Settings.h"
#include "TextFileOpen.h"

#include <QFile>
#include <QFileInfo>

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
    host.updateFormsAfterReceive();
    state.comm.ShowCommErrors = true;
    return true;
}

bool MayCloseMainWindow(AppState& state, DeferredRequests& requests)
{
    if (state.comm.PendingAction == action::CloseMain)
        return false;
    const bool answered = state.windows.CloseAnswered;
    state.windows.CloseAnswered = false;
    const bool refuse = !answered && !QuerySaveChanges(state);
    if (state.comm.CommBusy) {
        requests.defer(action::CloseMain);
        state.windows.CloseAnswered = !refuse;
        return false;
    }
    return !refuse;
}

bool MayCloseUnasked(AppState& state, DeferredRequests& requests, bool nested)
{
    // No question is left for the close's later run either.
    state.windows.CloseAnswered = false;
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

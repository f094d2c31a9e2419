#include "ProjectCommands.h"

#include "DriveParamTable.h"
#include "ControllerDefaults.h"
#include "DeferredRequests.h"
#include "MenuState.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "Prompts.h"
#include "TextFileOpen.h"

#include <QFileInfo>

namespace kel {

namespace {

const QString kOpenError = QStringLiteral("Error on Opening the File. The File might be damaged");

// The file's name without its folder, less its last four characters (".kel").
QString ProjectTitle(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.left(qMax<qsizetype>(0, name.size() - 4));
}

// A file without a controller line: OK goes on to the type selection, Cancel stops.
bool AskForMissingType(AppState& state, CommandHost& host)
{
    const QString text = QStringLiteral("The file you are going to open does not list a controller type.") +
                         QStringLiteral("This could be because the file was created with ") +
                         QStringLiteral("an old version of Kel Kinvora. ") +
                         QStringLiteral("To use this file, click OK and then select a controller type.") +
                         QStringLiteral("To abort loading the file, simply click Cancel.");
    const PromptAnswer a = state.prompts().ask(QStringLiteral("Controller Type Error"), text,
                                                              PromptIcon::Warning, PromptButtons::OkCancel);
    if (a != PromptAnswer::Ok)
        return false;
    host.showControllerTypeSelection();
    return true;
}

void TellOpenError(AppState& state)
{
    state.prompts().tell(QString(), kOpenError);
}

// Takes the type from the file and prepares the project for it; false when the open must stop.
bool PrepareTypeFromFile(AppState& state, CommandHost& host, const QString& path)
{
    state.project.ControllerType.clear();
    if (FindControlTypeFromFile(state, path) == ControlTypeScan::Damaged) {
        TellOpenError(state);
        return false;
    }
    if (!state.project.ControllerType.isEmpty()) {
        ApplyTypeForOpen(state);
        return true;
    }
    return AskForMissingType(state, host);
}

}  // namespace

ControlTypeScan FindControlTypeFromFile(AppState& state, const QString& path)
{
    auto file = OpenTextFileForReading(state, path, TextFileMode::Read);
    if (!file)
        return ControlTypeScan::Read;
    QString line;
    while (file->readLine(line)) {
        if (!line.startsWith(QLatin1String("{ *Cont")))
            continue;
        const qsizetype close = line.indexOf(u'}', 16);
        if (close < 17)
            return ControlTypeScan::Damaged;  // no closing brace where the type must end
        const QString type = line.mid(16, close - 17);
        state.project.ControllerType = type;
        state.project.AxisCount = IsTwoAxisTypeName(type) ? 2 : 1;
    }
    return ControlTypeScan::Read;
}

void ApplyTypeForOpen(AppState& state)
{
    Project& p = state.project;
    p.ControllerFamily = kFamilyCommand;
    if (IsTravixType(p.ControllerType)) {
        p.ControllerFamily = kFamilyTravix;
        FillDriveParamTable(state.drive);
        SetTravixDefaults(state.drive);
        return;
    }
    QString type = p.ControllerType;
    std::int16_t axes = 0;
    ApplyControllerDefaults(type, p.SetupParameterTable, type, axes);
}

bool RunStartupDialogLoop(AppState& state, CommandHost& host)
{
    while (state.windows.DialogCancelled) {
        state.windows.StartupChoiceMade = true;
        host.showStartupDialog();
        if (state.windows.StartupChoiceMade) {
            state.project.ProjectModified = false;
            host.closeProjectWizard();
            host.closeMainWindow();
            return false;
        }
    }
    return true;
}

bool NewProjectCommand(AppState& state, CommandHost& host)
{
    if (!QuerySaveChanges(state))
        return false;
    ResetProject(state);
    state.project.ProjectIsNew = true;
    state.windows.DialogCancelled = true;
    host.clickWizard();
    if (!RunStartupDialogLoop(state, host))
        return false;
    host.updateMenu();
    return true;
}

void OpenProjectCommand(AppState& state, CommandHost& host)
{
    if (QuerySaveChanges(state))
        OpenProjectDialog(state, host);
    host.updateMenu();
}

void OpenProjectDialog(AppState& state, CommandHost& host)
{
    if (state.comm.CommBusy) {
        host.deferRequest(action::OpenProject);
        return;
    }
    if (state.project.ControllerFamily == kFamilyTravix)
        host.suspendStatusPolling();
    const QString path = host.askOpenFileName();
    if (path.isEmpty())
        return;
    const QString title = QFileInfo(path).fileName();
    if (title.size() < 4) {
        TellOpenError(state);
        return;
    }
    state.project.DriveProjectName = ProjectTitle(path);
    OpenNamedProject(state, host, path, true);
}

bool OpenNamedProject(AppState& state, CommandHost& host, const QString& path, bool unloadForms)
{
    if (!PrepareTypeFromFile(state, host, path))
        return false;
    if (unloadForms)
        host.unloadOpenForms();
    const bool read = OpenProjectFile(state, path);
    SetNotDownloadedMark(state, true);
    return read;
}

bool SaveProjectAsDialog(AppState& state, CommandHost& host)
{
    host.prepareForDownload();
    const QString path = host.askSaveFileName(state.project.ProjectFileName);
    if (path.isEmpty())
        return false;
    SetProjectFileName(state, path);
    state.project.DriveProjectName = ProjectTitle(path);
    return SaveProjectFile(state, state.project.ProjectFileName);
}

bool SaveCurrentProject(AppState& state, CommandHost& host)
{
    host.prepareForDownload();
    const QString& name = state.project.ProjectFileName;
    const QString file = FileNameFromPath(name);
    if (file == QLatin1String("untitled.kel") || file == name)
        return SaveProjectAsDialog(state, host);
    return SaveProjectFile(state, name);
}

void SaveCommand(AppState& state, CommandHost& host, bool saveAs)
{
    const bool marked = HasNotDownloadedMark(state);
    const bool written = saveAs ? SaveProjectAsDialog(state, host) : SaveCurrentProject(state, host);
    // Only a completed write makes the project unmodified: a cancelled or failed one keeps the
    // edits that still need saving.
    if (written)
        state.project.ProjectModified = false;
    SetNotDownloadedMark(state, marked);
    host.updateMenu();
}

void PrintCommand(AppState& state, CommandHost& host)
{
    (void)state;
    if (host.askPrint())
        host.printProject();
    host.updateMenu();
}

void PrinterSetupCommand(AppState& state, CommandHost& host)
{
    (void)state;
    host.printerSetup();
    host.updateMenu();
}

void OpenRecentFile(AppState& state, CommandHost& host, const QString& path)
{
    // Reading a file would replace the project under a running transfer.
    if (state.comm.CommBusy)
        return;
    if (!QuerySaveChanges(state)) {
        host.updateMenu();
        return;
    }
    if (!OpenNamedProject(state, host, path, false) && state.project.ProjectFileName != path)
        return;
    host.updateMenu();
}

}  // namespace kel

#include "ProjectCommands.h"

#include "DeferredRequests.h"
#include "MenuState.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "ProjectOpen.h"
#include "Prompts.h"
#include "SaveLocation.h"
#include "TextFileOpen.h"

#include "Wait.h"

#include <QFileInfo>
#include <QTimer>

#include <functional>

namespace kel {

namespace {

// Marks the main window while a New waits for the link, so a second click adds no second New.
constexpr const char* kNewWaits = "kelNewWaitsForLink";

// Runs `action` once no exchange holds the link and no wait runs, looking every 50 ms; `mark`
// keeps one such action per window. A host that is not a window (none in the program) waits for
// nothing: the action is dropped.
void WhenLinkFree(AppState& state, CommandHost& host, const char* mark, std::function<void()> action)
{
    auto* window = dynamic_cast<QObject*>(&host);
    if (!window || window->property(mark).toBool())
        return;
    window->setProperty(mark, true);
    auto* look = new QTimer(window);
    look->setInterval(50);
    QObject::connect(look, &QTimer::timeout, window, [&state, window, look, mark, action = std::move(action)] {
        if (state.comm.CommBusy || Waiting())
            return;
        look->stop();
        look->deleteLater();
        window->setProperty(mark, false);
        action();
    });
    look->start();
}

}  // namespace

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

void ClickWizard(AppState& state, CommandHost& host)
{
    if (state.project.ControllerFamily == kFamilyTravix)
        host.suspendStatusPolling();
    host.unloadOpenForms();
    if (state.comm.CommBusy) {
        host.deferRequest(action::Wizard);
        return;
    }
    state.project.ProjectIsNew = true;
    host.showProjectWizard();
}

bool NewProjectCommand(AppState& state, CommandHost& host)
{
    // A project replaced under a running exchange would cut it short or hand its rest the new
    // project: New waits for the link and then runs whole.
    if (state.comm.CommBusy) {
        WhenLinkFree(state, host, kNewWaits, [&state, &host] { NewProjectCommand(state, host); });
        return false;
    }
    if (!QuerySaveChanges(state))
        return false;
    ResetProject(state);
    state.project.ProjectIsNew = true;
    state.windows.DialogCancelled = true;
    ClickWizard(state, host);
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
    // The status window's polling would talk to the drive under the dialog. A project opened
    // closes that window; one not opened leaves it with its Poll button back.
    const bool suspended = state.project.ControllerFamily == kFamilyTravix && host.suspendStatusPolling();
    const QString path = host.askOpenFileName();
    if (!path.isEmpty()) {
        OpenSteps steps;
        steps.chooseType = [&host] { host.showControllerTypeSelection(); };
        steps.closeOtherWindows = [&host] { host.unloadOpenForms(); };
        OpenProjectSequence(state, path, steps);
    }
    if (suspended)
        host.resumeStatusPolling();
}

OpenResult OpenNamedProject(AppState& state, CommandHost& host, const QString& path, bool takeDriveProjectName)
{
    OpenSteps steps;
    steps.takeDriveProjectName = takeDriveProjectName;
    steps.chooseType = [&host] { host.showControllerTypeSelection(); };
    return OpenProjectSequence(state, path, steps);
}

bool SaveProjectAsDialog(AppState& state, CommandHost& host)
{
    host.prepareForDownload();
    const QString path = host.askSaveFileName(ProposedSavePath(state));
    if (path.isEmpty())
        return false;
    return SaveProjectUnder(state, path);
}

bool SaveCurrentProject(AppState& state, CommandHost& host)
{
    host.prepareForDownload();
    if (!ProjectFileChosen(state))
        return SaveProjectAsDialog(state, host);
    return SaveProjectFile(state, state.project.ProjectFileName);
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
    if (OpenNamedProject(state, host, path, false) == OpenResult::Refused && state.project.ProjectFileName != path)
        return;
    host.updateMenu();
}

}  // namespace kel

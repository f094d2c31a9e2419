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

#include <QFileInfo>

namespace kel {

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
        host.whenLinkFree(waiting::NewProject, [&state, &host] { NewProjectCommand(state, host); });
        return false;
    }
    if (!QuerySaveChanges(state))
        return false;
    host.dropWaitingRequests();
    StartNewProject(state);
    state.project.ProjectIsNew = true;
    state.windows.DialogCancelled = true;
    ClickWizard(state, host);
    if (!RunStartupDialogLoop(state, host))
        return false;
    host.updateMenu();
    return true;
}

void OpenProjectCommand(AppState& state, CommandHost& host, const QString& path)
{
    // Reading a file would replace the project under a running exchange: the whole command waits
    // for the link, its save question included.
    if (state.comm.CommBusy) {
        host.whenLinkFree(waiting::OpenProject, [&state, &host, path] { OpenProjectCommand(state, host, path); });
        return;
    }
    if (QuerySaveChanges(state))
        OpenProjectDialog(state, host, path);
    host.updateMenu();
}

void OpenProjectDialog(AppState& state, CommandHost& host, const QString& chosen)
{
    if (state.comm.CommBusy) {
        host.whenLinkFree(waiting::OpenProject, [&state, &host, chosen] { OpenProjectDialog(state, host, chosen); });
        return;
    }
    // The status window's polling would talk to the drive under the dialog. A project opened
    // closes that window; one not opened leaves it with its Poll button back.
    const bool suspended = state.project.ControllerFamily == kFamilyTravix && host.suspendStatusPolling();
    const QString path = chosen.isEmpty() ? host.askOpenFileName() : chosen;
    if (!path.isEmpty()) {
        OpenSteps steps;
        steps.chooseType = [&host] { host.showControllerTypeSelection(); };
        // Windows of the project being left would show, reload or write back into the new one,
        // of whatever family; the requests they or the user left waiting were for the old one.
        steps.closeOtherWindows = [&host] {
            host.unloadOpenForms();
            host.dropWaitingRequests();
        };
        OpenProjectSequence(state, path, steps);
    }
    if (suspended)
        host.resumeStatusPolling();
}

void SaveCommand(AppState& state, CommandHost& host, bool saveAs)
{
    const bool marked = HasNotDownloadedMark(state);
    host.prepareForDownload();
    const bool markedBeforeAsking = HasNotDownloadedMark(state);
    const auto finish = [&state, &host, marked, markedBeforeAsking](bool written) {
        // Only a completed write makes the project unmodified: a cancelled or failed one keeps the
        // edits that still need saving.
        if (written)
            state.project.ProjectModified = false;
        // A transfer that ended while the file dialog was up has set the mark anew.
        const bool markedNow = HasNotDownloadedMark(state);
        SetNotDownloadedMark(state, markedNow != markedBeforeAsking ? markedNow : marked);
        host.updateMenu();
    };
    if (!saveAs && ProjectFileChosen(state)) {
        finish(SaveProjectFile(state, state.project.ProjectFileName));
        return;
    }
    host.chooseSaveFileName(ProposedSavePath(state), [&state, finish](const QString& path) {
        finish(!path.isEmpty() && SaveProjectUnder(state, path));
    });
}

void PrintCommand(AppState& state, CommandHost& host)
{
    (void)state;
    host.askPrint([&host](bool print) {
        if (print)
            host.printProject();
        host.updateMenu();
    });
}

void PrinterSetupCommand(AppState& state, CommandHost& host)
{
    (void)state;
    host.printerSetup();
    host.updateMenu();
}

void OpenRecentFile(AppState& state, CommandHost& host, const QString& path)
{
    OpenProjectCommand(state, host, path);
}

}  // namespace kel

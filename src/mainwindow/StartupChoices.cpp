/*
 * Carries out the start-up dialog's four choices on the shared AppState and reports each outcome
 * through the window flags. Each choice clears StartupChoiceMade and resets the controller type,
 * then shows its next window through MainCommands. DialogCancelled is set before a step, and only
 * that step's window clears it when it completes. A choice that finds the flag still set stops
 * there, so the dialog's caller shows the dialog again.
 */
#include "StartupChoices.h"

#include "MainCommands.h"
#include "ProjectFileReader.h"
#include "ProjectModel.h"
#include "ProjectOpen.h"
#include "Prompts.h"

#include <QFileInfo>

namespace kel {

void StartupDialogShown(AppState& state)
{
    state.windows.StartupUploadMode = false;
}

void LaunchNow(AppState& state, MainCommands& commands)
{
    Project& p = state.project;
    state.windows.StartupUploadMode = false;
    SetControllerType(state, QString());
    p.DriveProjectName = QStringLiteral("untitled");
    state.windows.StartupChoiceMade = false;

    p.ControllerFamily = kFamilyCommand;
    StartNewProject(state);
    commands.showControllerTypeSelection();  // its OK clears DialogCancelled
    commands.setNotDownloadedMark(true);
}

void StartProjectWizard(AppState& state, MainCommands& commands)
{
    state.windows.DialogCancelled = true;
    state.project.ProjectIsNew = true;
    SetControllerType(state, QString());
    state.windows.ClearProgramOnFinish = true;
    state.windows.StartupChoiceMade = false;
    commands.showProjectWizard();  // its Finish clears DialogCancelled
}

void UploadProject(AppState& state, MainCommands& commands)
{
    Project& p = state.project;
    WindowFlags& w = state.windows;
    w.StartupUploadMode = true;
    w.StartupChoiceMade = false;
    SetControllerType(state, QString());
    p.ControllerFamily = kFamilyCommand;
    StartNewProject(state);

    w.DialogCancelled = true;
    commands.showControllerTypeSelection();
    // A Cancel here returns with StartupUploadMode still set; the next showing clears it through
    // StartupDialogShown.
    if (w.DialogCancelled)
        return;

    w.DialogCancelled = true;
    commands.showCommPortSetup();
    if (w.DialogCancelled)
        return;

    w.DialogCancelled = true;
    p.ProjectModified = false;
    commands.retrieveAll();  // a successful retrieve clears DialogCancelled
    // Cleared whether or not the retrieve succeeded; the outcome is left in DialogCancelled.
    w.StartupUploadMode = false;
}

void OpenExistingProject(AppState& state, MainCommands& commands)
{
    state.windows.StartupChoiceMade = false;
    // A chosen file counts as success unless the open sequence sets the flag again.
    state.windows.DialogCancelled = false;

    const QString path = commands.askOpenFileName();
    if (path.isEmpty()) {
        state.windows.DialogCancelled = true;  // the start-up dialog comes back
        return;
    }

    OpenSteps steps;
    steps.errorText = kStartupOpenErrorText;
    steps.missingTypeText = kStartupTypeErrorText;
    // Used only while OpenProjectSequence runs, for a file that lists no controller type, so the
    // captured reference outlives every call.
    steps.chooseType = [&commands] { commands.showControllerTypeSelection(); };
    // A refused open leaves the menu as it was; every other result refreshes it.
    if (OpenProjectSequence(state, path, steps) == OpenResult::Refused)
        return;
    commands.updateMenu();
}

}  // namespace kel

#pragma once
// What the start-up dialog's four buttons do. The caller of the dialog sets DialogCancelled and
// StartupChoiceMade before each showing and reads them afterwards: a choice succeeded when it
// left DialogCancelled clear. Each button takes the dialog off the screen before it runs.
#include "AppState.h"

#include <QString>

namespace kel {

class MainCommands;

inline const QString kStartupTypeErrorTitle = QStringLiteral("Controller Type Error");
inline const QString kStartupTypeErrorText =
    QStringLiteral("The file you are going to open does not list a controller type. "
                   "This could be because the file was created with an "
                   "old version of Kel Kinvora. "
                   "To use this file, click OK and then select a controller type. "
                   "To abort loading the file, simply click Cancel.");
inline const QString kStartupOpenErrorText = QStringLiteral("Error opening the file. The file might be damaged");

// Each showing of the dialog starts outside the upload path.
void StartupDialogShown(AppState& state);

// Launch Now: a reset project of the type chosen in the type selection.
void LaunchNow(AppState& state, MainCommands& commands);
// Project Wizard: the wizard builds a new project; its Finish ends the start-up loop.
void StartProjectWizard(AppState& state, MainCommands& commands);
// Upload Project: type, comm port, then Retrieve All; each step cancelled brings the dialog back.
void UploadProject(AppState& state, MainCommands& commands);
// Open an Existing Project, with the File > Open dialog.
void OpenExistingProject(AppState& state, MainCommands& commands);

}  // namespace kel

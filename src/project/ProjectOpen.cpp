#include "ProjectOpen.h"

#include "ControllerDefaults.h"
#include "ControllerLine.h"
#include "ControllerTypes.h"
#include "DriveParamTable.h"
#include "ProjectBaseline.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectModel.h"
#include "TextFileOpen.h"

#include <QFileInfo>

#include <optional>

namespace kel {

ControlTypeFound ScanControlType(AppState& state, const QString& path)
{
    ControlTypeFound found;
    auto file = OpenTextFileForReading(state, path, TextFileMode::Read);
    if (!file) {
        found.scan = ControlTypeScan::Unreadable;
        return found;
    }
    QString line;
    while (file->readLine(line)) {
        if (!IsControllerLine(line))
            continue;
        if (line.indexOf(u'}', 16) < 17) {
            found.scan = ControlTypeScan::Damaged;  // no closing brace where the type must end
            return found;
        }
        found.type = ControllerTypeOfLine(line);
        found.axisCount = IsTwoAxisTypeName(found.type) ? 2 : 1;
    }
    return found;
}

ControlTypeScan FindControlTypeFromFile(AppState& state, const QString& path)
{
    const ControlTypeFound found = ScanControlType(state, path);
    if (found.scan == ControlTypeScan::Read && found.axisCount) {
        SetControllerType(state, found.type);
        state.project.AxisCount = found.axisCount;
    }
    return found.scan;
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

OpenResult OpenProjectSequence(AppState& state, const QString& path, const OpenSteps& steps)
{
    Project& p = state.project;
    auto refuse = [&] {
        state.prompts().ask(QString(), steps.errorText, steps.errorIcon, PromptButtons::Ok);
        return OpenResult::Refused;
    };
    // Nothing of the open project changes until the file has been read and accepted: every
    // refusal and Cancel below leaves its type, its link speed and its values as they were.
    // The drive project name is the file's title less its extension.
    const QString title = QFileInfo(path).fileName();
    if (title.size() < 4)
        return refuse();
    const QString driveProjectName = title.left(title.size() - 4);
    const ControlTypeFound found = ScanControlType(state, path);
    switch (found.scan) {
    case ControlTypeScan::Damaged: return refuse();
    // Already told why; reading on would only say it again.
    case ControlTypeScan::Unreadable: return OpenResult::Refused;
    case ControlTypeScan::Read: break;
    }
    if (found.type.isEmpty()
        && state.prompts().ask(kMissingTypeTitle, steps.missingTypeText, PromptIcon::Warning, PromptButtons::OkCancel)
            != PromptAnswer::Ok)
        return OpenResult::Refused;
    // The windows close first: a window's Cancel puts back values of the project being left, which
    // must not outlive the defaults of the one being opened.
    if (steps.closeOtherWindows)
        steps.closeOtherWindows();
    // The type selection works on the project itself; its Cancel gets the open one back whole.
    const std::optional<Project> project = found.type.isEmpty() ? std::optional<Project>(p) : std::nullopt;
    const std::optional<DriveState> drive = project ? std::optional<DriveState>(state.drive) : std::nullopt;
    const LinkSettings link = state.link;
    p.DriveProjectName = driveProjectName;
    SetControllerType(state, found.type);
    if (found.axisCount)
        p.AxisCount = found.axisCount;
    if (!found.type.isEmpty()) {
        ApplyTypeForOpen(state);
    } else if (steps.chooseType) {
        const bool dialogCancelled = state.windows.DialogCancelled;
        state.windows.DialogCancelled = true;
        steps.chooseType();
        const bool chosen = !state.windows.DialogCancelled;
        state.windows.DialogCancelled = dialogCancelled;
        if (!chosen) {
            p = *project;
            state.drive = *drive;
            state.link.BaudRate = link.BaudRate;
            state.link.Handshaking = link.Handshaking;
            return OpenResult::Refused;
        }
    }
    const bool read = OpenProjectFile(state, path);
    SetNotDownloadedMark(state, true);
    if (read) {
        NoteProjectInFile(state);
        state.recent.LastFolder = QFileInfo(path).absolutePath();
    }
    return read ? OpenResult::Read : OpenResult::Failed;
}

}  // namespace kel

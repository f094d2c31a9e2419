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

namespace kel {

ControlTypeScan FindControlTypeFromFile(AppState& state, const QString& path)
{
    auto file = OpenTextFileForReading(state, path, TextFileMode::Read);
    if (!file)
        return ControlTypeScan::Unreadable;
    QString line;
    while (file->readLine(line)) {
        if (!IsControllerLine(line))
            continue;
        if (line.indexOf(u'}', 16) < 17)
            return ControlTypeScan::Damaged;  // no closing brace where the type must end
        const QString type = ControllerTypeOfLine(line);
        SetControllerType(state, type);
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

OpenResult OpenProjectSequence(AppState& state, const QString& path, const OpenSteps& steps)
{
    Project& p = state.project;
    auto refuse = [&] {
        state.prompts().ask(QString(), steps.errorText, steps.errorIcon, PromptButtons::Ok);
        return OpenResult::Refused;
    };
    if (steps.takeDriveProjectName) {
        // The drive project name is the file's title less its extension.
        const QString title = QFileInfo(path).fileName();
        if (title.size() < 4)
            return refuse();
        p.DriveProjectName = title.left(title.size() - 4);
    }
    SetControllerType(state, QString());
    switch (FindControlTypeFromFile(state, path)) {
    case ControlTypeScan::Damaged: return refuse();
    // Already told why; reading on would only say it again.
    case ControlTypeScan::Unreadable: return OpenResult::Refused;
    case ControlTypeScan::Read: break;
    }
    if (!p.ControllerType.isEmpty()) {
        ApplyTypeForOpen(state);
    } else {
        if (state.prompts().ask(kMissingTypeTitle, steps.missingTypeText, PromptIcon::Warning, PromptButtons::OkCancel)
            != PromptAnswer::Ok)
            return OpenResult::Refused;
        if (steps.chooseType)
            steps.chooseType();  // confirmed or not, the file is read
    }
    if (steps.closeOtherWindows)
        steps.closeOtherWindows();
    const bool read = OpenProjectFile(state, path);
    SetNotDownloadedMark(state, true);
    if (read) {
        NoteProjectInFile(state);
        state.recent.LastFolder = QFileInfo(path).absolutePath();
    }
    return read ? OpenResult::Read : OpenResult::Failed;
}

}  // namespace kel

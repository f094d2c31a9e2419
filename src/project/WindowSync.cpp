#include "WindowSync.h"

#include "ControllerTypes.h"
#include "ProjectBaseline.h"

namespace kel {

namespace {

constexpr WindowKind kSetupKinds[] = {WindowKind::Axis, WindowKind::IO, WindowKind::Misc, WindowKind::Program};

}  // namespace

void PrepareForDownload(AppState& state)
{
    // Every open window, of either family: what any of them shows is the project. The drive
    // axis window writes its fields as they are left and has nothing more to write.
    // A write-back sets the modified flag whether or not it changed anything; one that leaves the
    // project as it would be saved is no change, or every transfer would mark a saved project.
    const bool flagged = state.project.ProjectModified;
    const QByteArray before = flagged ? QByteArray() : ProjectFileContent(state);
    for (WindowKind kind : kSetupKinds)
        if (RegisteredWindow* w = state.windows.registry.find(kind))
            w->writeBack();
    if (!flagged && ProjectFileContent(state) == before)
        state.project.ProjectModified = false;
}

void UpdateFormsAfterReceive(AppState& state)
{
    const std::int16_t family = state.project.ControllerFamily;
    if (family != kFamilyTravix && family >= 0)
        return;
    for (WindowKind kind : kSetupKinds) {
        // The drive family has no miscellaneous or program window of its own.
        if (family == kFamilyTravix && (kind == WindowKind::Misc || kind == WindowKind::Program))
            continue;
        if (RegisteredWindow* w = state.windows.registry.find(kind))
            w->reload();
    }
}

}  // namespace kel

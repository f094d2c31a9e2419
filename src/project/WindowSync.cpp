#include "WindowSync.h"

#include "ControllerTypes.h"

namespace kel {

namespace {

constexpr WindowKind kSetupKinds[] = {WindowKind::Axis, WindowKind::IO, WindowKind::Misc, WindowKind::Program};

}  // namespace

void PrepareForDownload(AppState& state)
{
    const WindowRegistry& windows = state.windows.registry;
    if (IsTravixType(state.project.ControllerType)) {
        // The drive axis window edits the drive setup directly; only the drive I/O window keeps a copy.
        if (RegisteredWindow* io = windows.find(WindowKind::IO); io && state.project.ControllerFamily == kFamilyTravix)
            io->writeBack();
        return;
    }
    for (WindowKind kind : kSetupKinds)
        if (RegisteredWindow* w = windows.find(kind))
            w->writeBack();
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

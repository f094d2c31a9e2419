#pragma once
// What the screen must show when the state changes. The main window implements it; the default
// does nothing, which is what a test or a run without windows wants.
#include <QString>

namespace kel {

class ScreenNotices {
public:
    virtual ~ScreenNotices() = default;
    virtual void captionChanged(const QString& /*caption*/) {}
    virtual void recentFilesChanged() {}
    // Menus, toolbar and status bar follow ControllerType.
    virtual void updateMenu() {}
    // The Save As dialog, proposing `proposedPath`; empty when cancelled (or no screen to ask on).
    virtual QString askSaveFileName(const QString& /*proposedPath*/) { return {}; }
};

}  // namespace kel

#pragma once
// When the focus going away leaves a field, so that its leave rule runs: not for a context menu or
// a list's popup, another window taking the activation, or the menu bar opened from the keyboard
// (Alt). The command chosen there takes the field itself, before it runs.
#include <QtCore/qnamespace.h>

namespace kel {

inline bool LeavesField(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
        && reason != Qt::MenuBarFocusReason;
}

}  // namespace kel

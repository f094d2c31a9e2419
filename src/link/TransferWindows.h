#pragma once
// What the whole-project transfers show besides message boxes: the wait window, the progress
// window with its bar, and the hourglass pointer. The main window implements it; tests record it.
#include "WaitNotice.h"

#include <QString>

namespace kel {

// The shared progress window: one line and a bar from 0 to the maximum.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    // Shows the window (not modal) with the line and the bar at 0.
    virtual void showProgress(const QString& message, int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void closeProgress() = 0;
};

class TransferWindows {
public:
    virtual ~TransferWindows() = default;
    virtual WaitNotice& wait() = 0;
    virtual TransferProgress& progress() = 0;
    virtual void hourglass(bool on) = 0;
};

}  // namespace kel

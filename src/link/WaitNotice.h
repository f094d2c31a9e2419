#pragma once
// The wait window as its callers drive it: a one-line status text, shown while a printout, a
// status query or a transfer runs, and closed when done. The window implements it.
#include <QString>

namespace kel {

class WaitNotice {
public:
    virtual ~WaitNotice() = default;
    // The status line ("Uploading...", "Printing page 2..."), repainted at once.
    virtual void setMessage(const QString& text) = 0;
    virtual QString message() const = 0;
    // Shows the window with the hourglass pointer.
    virtual void showWait() = 0;
    // Closes it (when shown) and brings the main window to the front.
    virtual void closeWait() = 0;
    virtual bool isWaitShown() const = 0;
};

}  // namespace kel

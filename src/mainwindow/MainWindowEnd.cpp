// The program's end when it is not the user's own close box or File > Exit: a signal, or the end
// of the desktop session.
#include "MainWindow.h"

#include <QApplication>

namespace kel {

void MainWindow::closeUnasked()
{
    if (closeUnasked_ || closed_)
        return;
    closeUnasked_ = true;
    unaskedTimer_.start();
    // Asked first, so that a modal window closed next finds the close waiting for its caller to
    // end rather than run under it.
    close();
    closeUnaskedTick();
}

void MainWindow::closeUnaskedTick()
{
    if (closed_)
        return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        return;
    }
    // A close refused before it ran unasked (a question it asked was closed).
    if (state_.comm.PendingAction != action::CloseMain)
        close();
}

bool MainWindow::endOfSession(bool mayAsk)
{
    if (!mayAsk) {
        closeUnasked();
        return true;
    }
    close();
    // Kept only by the save question's Cancel: a close put off for a running exchange still runs.
    return closed_ || state_.comm.PendingAction == action::CloseMain;
}

}  // namespace kel

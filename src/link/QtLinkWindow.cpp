#include "QtLinkWindow.h"

#include "ConnectionResultWindow.h"
#include "AppState.h"
#include "UnitBusyWindow.h"
#include "WaitWindow.h"

#include <QApplication>

namespace kel {

QtLinkWindow::QtLinkWindow(AppState& state, QWidget* mainWindow) : state_(state), mainWindow_(mainWindow) {}

QtLinkWindow::~QtLinkWindow()
{
    // A wait window without a main window to own it is ours.
    if (wait_ && !wait_->parent())
        delete wait_;
}

WaitWindow& QtLinkWindow::wait()
{
    if (!wait_)
        wait_ = new WaitWindow(mainWindow_);
    return *wait_;
}

WaitNotice& QtLinkWindow::heldWait()
{
    if (!heldWait_)
        heldWait_ = std::make_unique<HolderWaitNotice>(state_.comm, [this]() -> WaitNotice& { return wait(); });
    return *heldWait_;
}

QWidget* QtLinkWindow::dialogParent() const
{
    // Over a modal dialog that is up (the comm port setup), else over the main window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow_;
}

void QtLinkWindow::SetWaitMessage(const QString& text)
{
    heldWait().setMessage(text);
}

UnitBusyAnswer QtLinkWindow::ShowUnitBusy(const UnitBusyRequest& request)
{
    return UnitBusyWindow::ask(request, dialogParent());
}

void QtLinkWindow::ShowConnectionResult(std::int16_t result, const QString& unitAddress)
{
    ConnectionResultWindow window(result, unitAddress, state_.comm.SendProgramFlags.GoAhead, dialogParent());
    window.exec();
}

void QtLinkWindow::Beep()
{
    QApplication::beep();
}

void QtLinkWindow::RestoreNormalPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace kel

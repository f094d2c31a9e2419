/*
 * Puts the loader's progress interface on a child window of the area. The bar starts at 0 with
 * minimum 0, and the loader sets its maximum and value. showProgress puts the window up and
 * hideProgress takes it down. Showing it restores the active child window and the focus as they
 * were.
 */
#include "FlashProgressWindow.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kel {

FlashProgressWindow::FlashProgressWindow(QMdiArea& area)
    : MdiChildWindow(QStringLiteral("fmProgressBar"), &area), area_(&area)
{
    setObjectName(QStringLiteral("fmProgressBar"));
    setWindowTitle(QStringLiteral("Loading..."));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setMinimum(0);
    progressBar1_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Loading file to FLASH memory"), this));
    layout->addWidget(new QLabel(QStringLiteral("This may take several minutes, please wait..."), this));
    layout->addWidget(progressBar1_);
}

void FlashProgressWindow::setMaximum(int maximum)
{
    progressBar1_->setMaximum(maximum);
}

void FlashProgressWindow::setValue(int value)
{
    progressBar1_->setValue(value);
}

int FlashProgressWindow::value() const
{
    return progressBar1_->value();
}

void FlashProgressWindow::showProgress()
{
    // The user goes on where they were: the progress takes neither the active child window's
    // place nor the focus.
    const QPointer<QMdiSubWindow> active = area_ ? area_->activeSubWindow() : nullptr;
    // Both are guarded pointers, so a window or widget closed meanwhile reads null and is not
    // restored.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // Until it is shown the area holds it, hidden, so that it goes with the main window.
    if (qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame()->show();
        frame()->raise();
    } else if (area_) {
        ShowChildWindow(*area_, this, ChildPlacement::Centred, ChildBorder::FixedWithoutClose);
    }
    if (area_ && area_->activeSubWindow() != active)
        area_->setActiveSubWindow(active);
    if (focus && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void FlashProgressWindow::hideProgress()
{
    // Closes it only when it was shown in a frame; before that there is nothing to hide.
    if (qobject_cast<QMdiSubWindow*>(parentWidget()))
        closeWindow();
}

}  // namespace kel

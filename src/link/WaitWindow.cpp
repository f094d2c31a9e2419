/*
 * Implements WaitNotice as a fixed 320×80 window with one bold, centred label. showWait centres
 * the window and sets the wait cursor only when it is not already visible. closeWait hides the
 * window and raises the main window, handing it the keyboard only when no other window holds it.
 */
#include "WaitWindow.h"

#include "QtPassiveWindow.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kel {

WaitWindow::WaitWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("fmWait"));
    lblMsg_ = new QLabel(QStringLiteral("Printing..."), this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setAlignment(Qt::AlignCenter);
    lblMsg_->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = lblMsg_->font();
    font.setPointSize(12);
    font.setBold(true);
    lblMsg_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg_);
    setFixedSize(320, 80);
    ShowWithoutTakingFocus(*this);
}

void WaitWindow::setMessage(const QString& text)
{
    lblMsg_->setText(text);
    // repaint draws at once, so the new text appears even when the caller keeps the event loop
    // busy; a hidden window is not painted.
    if (isVisible())
        lblMsg_->repaint();
}

QString WaitWindow::message() const
{
    return lblMsg_->text();
}

void WaitWindow::showWait()
{
    // A repeated showWait while the window is visible keeps its current position.
    if (!isVisible()) {
        CenterForm(*this);
        setCursor(Qt::WaitCursor);
    }
    show();
    raise();
    repaint();
}

void WaitWindow::closeWait()
{
    unsetCursor();
    hide();
    // mainWindow_ is a QPointer, so it reads as null once the main window has been destroyed.
    if (mainWindow_) {
        mainWindow_->raise();
        // A box or a dialog the user works in meanwhile keeps the keyboard.
        if (const QWidget* active = QApplication::activeWindow(); !active || active == this)
            mainWindow_->activateWindow();
    }
}

bool WaitWindow::isWaitShown() const
{
    return isVisible();
}

}  // namespace kel

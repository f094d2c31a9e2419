/*
 * Sends the builder's setup in a modal window: starting() sets sending_ as the window first shows,
 * then run() sends through port_, with this window taking the status and bar updates. While
 * sending_ is set, every close is refused.
 */
#include "BuilderDownloadWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace kel {

BuilderDownloadWindow::BuilderDownloadWindow(PacketPort& port, QWidget* parent)
    : BuilderStepWindow(QStringLiteral("frmDownload"), QStringLiteral("Download Setup"), parent), port_(port)
{
    label1_->setAlignment(Qt::AlignCenter);
    // Hidden until a send fails.
    cmdClose_->setVisible(false);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

BuilderDownloadWindow::~BuilderDownloadWindow() = default;

void BuilderDownloadWindow::run()
{
    outcome_ = SendBuilderSetup(port_, *this);
    // Cleared before the outcome is acted on, so that once a send fails the user can dismiss the
    // window.
    sending_ = false;
    if (outcome_ != BuilderSend::Failed) {
        QDialog::accept();
        return;
    }
    cmdClose_->setVisible(true);
    cmdClose_->setDefault(true);
    cmdClose_->setFocus();
}

void BuilderDownloadWindow::closeEvent(QCloseEvent* event)
{
    if (sending_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void BuilderDownloadWindow::reject()
{
    if (!sending_)
        QDialog::reject();
}

void BuilderDownloadWindow::setStatus(const QString& text)
{
    showStatus(text);
}

void BuilderDownloadWindow::setBarRange(int minimum, int maximum)
{
    showBarRange(minimum, maximum);
}

void BuilderDownloadWindow::setProgressValue(int value)
{
    showBarValue(value);
}

}  // namespace kel

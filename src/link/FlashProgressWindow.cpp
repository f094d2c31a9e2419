#include "FlashProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kel {

FlashProgressWindow::FlashProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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
    show();
    raise();
}

void FlashProgressWindow::hideProgress()
{
    hide();
}

}  // namespace kel

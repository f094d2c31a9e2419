#include "BuilderDownloadWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

BuilderDownloadWindow::BuilderDownloadWindow(PacketPort& port, QWidget* parent) : QDialog(parent), port_(port)
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(QStringLiteral("Download Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setWordWrap(true);
    layout->addWidget(label1_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setVisible(false);
    layout->addWidget(cmdClose_, 0, Qt::AlignHCenter);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    setFixedSize(400, 140);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

BuilderDownloadWindow::~BuilderDownloadWindow() = default;

void BuilderDownloadWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    sending_ = true;
    // Form_Activate: the send starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { run(); });
}

void BuilderDownloadWindow::run()
{
    outcome_ = SendBuilderSetup(port_, *this);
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
    label1_->setText(text);
}

void BuilderDownloadWindow::setBarRange(int minimum, int maximum)
{
    bar_->setRange(minimum, maximum);
}

void BuilderDownloadWindow::setProgressValue(int value)
{
    bar_->setValue(value);
}

}  // namespace kel

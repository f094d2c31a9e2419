#include "BuilderProbeWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

BuilderProbeWindow::BuilderProbeWindow(PacketPort& port, QWidget* parent) : QDialog(parent), port_(port)
{
    setObjectName(QStringLiteral("frmProbeMotor"));
    setWindowTitle(QStringLiteral("Probe Motor"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    label1_->setWordWrap(true);
    layout->addWidget(label1_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setEnabled(false);
    layout->addWidget(cmdClose_, 0, Qt::AlignHCenter);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { accept(); });
    setFixedSize(400, 140);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

BuilderProbeWindow::~BuilderProbeWindow() = default;

void BuilderProbeWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    running_ = true;
    // Form_Activate: the probe starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { run(); });
}

void BuilderProbeWindow::run()
{
    outcome_ = RunBuilderProbe(port_, *this);
    running_ = false;
}

void BuilderProbeWindow::done(int result)
{
    // Every way out (the button, Escape, the title bar) comes here; a wait still running ends.
    closed_ = true;
    QDialog::done(result);
}

void BuilderProbeWindow::setStatus(const QString& text)
{
    label1_->setText(text);
}

void BuilderProbeWindow::setBarRange(int minimum, int maximum)
{
    bar_->setRange(minimum, maximum);
}

void BuilderProbeWindow::setBarValue(int value)
{
    bar_->setValue(value);
}

void BuilderProbeWindow::enableClose()
{
    cmdClose_->setEnabled(true);
    cmdClose_->setFocus();
}

}  // namespace kel

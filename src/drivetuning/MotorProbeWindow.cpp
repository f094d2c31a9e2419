#include "MotorProbeWindow.h"

#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kel {

MotorProbeWindow::MotorProbeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("Download Setup"));
    setModal(false);

    lblMessage1_ = new QLabel(this);
    lblMessage1_->setObjectName(QStringLiteral("lblMessage1"));
    lblMessage1_->setAlignment(Qt::AlignCenter);
    lblMessage1_->setWordWrap(true);
    QFont bold = lblMessage1_->font();
    bold.setBold(true);
    lblMessage1_->setFont(bold);

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage1_);
    layout->addWidget(progressBar1_);
    setFixedWidth(360);
}

void MotorProbeWindow::showNotice()
{
    show();
    CenterForm(*this);
    repaint();
}

void MotorProbeWindow::setMessage(const QString& text)
{
    lblMessage1_->setText(text);
    if (isVisible())
        lblMessage1_->repaint();
}

void MotorProbeWindow::showBar(int minimum, int maximum)
{
    progressBar1_->setRange(minimum, maximum);
    progressBar1_->setValue(minimum);
    progressBar1_->show();
}

void MotorProbeWindow::hideBar()
{
    progressBar1_->hide();
}

void MotorProbeWindow::setBarValue(int value)
{
    progressBar1_->setValue(value);
    if (isVisible())
        progressBar1_->repaint();
}

void MotorProbeWindow::closeNotice()
{
    closing_ = true;
    close();
    closing_ = false;
}

QString MotorProbeWindow::message() const
{
    return lblMessage1_->text();
}

int MotorProbeWindow::barValue() const
{
    return progressBar1_->value();
}

bool MotorProbeWindow::barShown() const
{
    return !progressBar1_->isHidden();
}

void MotorProbeWindow::closeEvent(QCloseEvent* event)
{
    // Only the probe closes it.
    if (closing_)
        event->accept();
    else
        event->ignore();
}

void MotorProbeWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

}  // namespace kel

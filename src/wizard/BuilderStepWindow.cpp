/*
 * Base of the builder's step windows. The constructor lays out a bold wrapping status line, a bar
 * without text and a centred Close button in a fixed 400 by 140 dialog. showEvent starts the
 * subclass's work once, through starting() and then a queued run(). Subclasses reach the label and
 * bar through the show* helpers.
 */
#include "BuilderStepWindow.h"

#include "WindowPlacement.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

BuilderStepWindow::BuilderStepWindow(const QString& objectName, const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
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
    layout->addWidget(cmdClose_, 0, Qt::AlignHCenter);
    setFixedSize(400, 140);
    CenterForm(*this);
}

void BuilderStepWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ keeps a later show from starting the work again.
    if (started_)
        return;
    started_ = true;
    // starting() runs now, before the queued run(), so a subclass's busy flag is already set when
    // the window first takes events.
    starting();
    // Form_Activate: the work starts once the window is on the screen.
    QTimer::singleShot(0, this, [this] { run(); });
}

void BuilderStepWindow::showStatus(const QString& text)
{
    label1_->setText(text);
}

void BuilderStepWindow::showBarRange(int minimum, int maximum)
{
    bar_->setRange(minimum, maximum);
}

void BuilderStepWindow::showBarValue(int value)
{
    bar_->setValue(value);
}

}  // namespace kel

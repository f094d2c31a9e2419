/*
 * A non-modal progress dialog with a bold, wrapped status label above a progress bar that shows no
 * text. Callers set the text, range and value, and the setters repaint at once while the window is
 * visible. Close requests and Escape are refused unless finish() raises finishing_ around its own
 * close(). Each show re-centres the window.
 */
#include "ProgressWindow.h"

#include "QtPassiveWindow.h"
#include "WindowPlacement.h"

#include <QShowEvent>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kel {

ProgressWindow::ProgressWindow(QWidget* parent)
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
    ShowWithoutTakingFocus(*this);
}

void ProgressWindow::setMessage(const QString& text)
{
    lblMessage1_->setText(text);
    // The users often go on with work that runs no events for a while.
    if (isVisible())
        lblMessage1_->repaint();
}

QString ProgressWindow::message() const
{
    return lblMessage1_->text();
}

void ProgressWindow::setRange(int minimum, int maximum)
{
    progressBar1_->setRange(minimum, maximum);
}

void ProgressWindow::setValue(int value)
{
    progressBar1_->setValue(value);
    // repaint() paints now, whereas update() would wait for the event loop.
    if (isVisible())
        progressBar1_->repaint();
}

int ProgressWindow::value() const
{
    return progressBar1_->value();
}

void ProgressWindow::setBarVisible(bool visible)
{
    progressBar1_->setVisible(visible);
}

bool ProgressWindow::barShown() const
{
    // isHidden() reports only an explicit hide, so the result is true even before the window
    // itself is shown.
    return !progressBar1_->isHidden();
}

void ProgressWindow::finish()
{
    // The flag lets only this one close() through closeEvent. Clearing it afterwards makes later
    // close requests be ignored again.
    finishing_ = true;
    close();
    finishing_ = false;
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    if (finishing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ProgressWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape would close a dialog; this one stays until its user closes it.
    if (event->key() == Qt::Key_Escape)
        event->ignore();
    else
        QDialog::keyPressEvent(event);
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring runs after the base showEvent, on every show.
    CenterForm(*this);
}

}  // namespace kel

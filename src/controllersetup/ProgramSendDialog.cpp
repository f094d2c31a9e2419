/*
 * Builds the two modal windows of a program send around the ProgramSendFlow functions.
 * SendProgramDialog clears the send flags as it is built, and its Send button runs the unit checks
 * with the chosen option before closing. Cancel, Esc and the close box all end in reject, which
 * clears the all-units flag. DownloadProgramDialog starts its download once, after it is first
 * shown, and writes each status text into its label. It closes itself through done rather than
 * reject.
 */
#include "ProgramSendDialog.h"

#include "AppState.h"
#include "LinePort.h"
#include "ProgramSendFlow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

SendProgramDialog::SendProgramDialog(LinePort& line, QWidget* parent) : QDialog(parent), line_(line)
{
    setObjectName(QStringLiteral("fmSendProgram"));
    setWindowTitle(QStringLiteral("Send Program"));
    AppState& state = line_.state();
    // Runs before any option exists, so a window closed without Send leaves GoAhead false for the
    // caller to find.
    BeginSendDialog(state);

    auto* frame = new QGroupBox(QStringLiteral("Send To"));
    allUnits_ = new QRadioButton(QStringLiteral("All Units"));
    allUnits_->setObjectName(QStringLiteral("optSend0"));
    thisUnit_ = new QRadioButton(ThisUnitOptionText(state.link.UnitAddress));
    thisUnit_->setObjectName(QStringLiteral("optSend1"));
    // All Units is greyed out when the link echoes locally. This Unit starts checked, so Send
    // without a choice targets the one unit.
    allUnits_->setEnabled(AllUnitsOffered(state));
    thisUnit_->setChecked(true);
    auto* options = new QVBoxLayout(frame);
    options->addWidget(allUnits_);
    options->addWidget(thisUnit_);

    auto* send = new QPushButton(QStringLiteral("&Send"));
    send->setObjectName(QStringLiteral("bnSend"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("bnCancel"));
    // No default button: Enter on an option must not start the unit check and the download. A
    // focused button still takes Enter itself.
    for (QPushButton* b : {send, cancel})
        b->setAutoDefault(false);
    connect(send, &QPushButton::clicked, this, &SendProgramDialog::bnSend_Click);
    connect(cancel, &QPushButton::clicked, this, &SendProgramDialog::bnCancel_Click);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void SendProgramDialog::bnSend_Click()
{
    // The dialog accepts whatever the checks decided; the outcome lives in
    // SendProgramFlags.GoAhead, not in the dialog's result.
    CheckUnitsForSend(line_, allUnits_->isChecked());
    accept();
}

void SendProgramDialog::bnCancel_Click()
{
    reject();
}

void SendProgramDialog::reject()
{
    CancelSendDialog(line_.state());
    QDialog::reject();
}

DownloadProgramDialog::DownloadProgramDialog(LinePort& line, QWidget* parent) : QDialog(parent), line_(line)
{
    setObjectName(QStringLiteral("fmDownloadProgram"));
    setWindowTitle(QStringLiteral("Download Program"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("lblMsg"));
    message_->setAlignment(Qt::AlignCenter);
    QFont font = message_->font();
    font.setPointSize(12);
    font.setBold(true);
    message_->setFont(font);
    message_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &DownloadProgramDialog::Timer1_Timer);
}

void DownloadProgramDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero-delay call lets the show event return first, so the window is on screen before the
    // download begins.
    if (!started_)
        QTimer::singleShot(0, this, &DownloadProgramDialog::download);
}

void DownloadProgramDialog::download()
{
    // Tests may call download before the window shows; the flag then makes the queued call from
    // showEvent do nothing.
    if (started_)
        return;
    started_ = true;
    timer_->stop();
    const auto show = [this](const QString& text) {
        message_->setText(text);
        // repaint draws at once instead of waiting for the event loop, so each step's text is seen
        // while the download is still running.
        message_->repaint();
    };
    // A sent line leaves the message up for the timer's 250 ms, while an abort closes at once.
    // done is called directly because reject is overridden to do nothing.
    if (DownloadShownProgram(line_, show) == DownloadOutcome::Sent)
        timer_->start();
    else
        done(QDialog::Rejected);
}

void DownloadProgramDialog::Timer1_Timer()
{
    done(QDialog::Accepted);
}

}  // namespace kel

/*
 * Builds the unsent-changes notice: a warning icon, three centred lines, and the buttons Send All,
 * Retrieve All and Cancel. Send All and Retrieve All first close the notice as accepted and then
 * start the transfer the caller supplied. Cancel rejects the notice and starts nothing.
 */
#include "RunMessageDialog.h"

#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kel {

RunMessageDialog::RunMessageDialog(const QString& caption, ProjectTransfers transfers, QWidget* parent)
    : QDialog(parent), transfers_(std::move(transfers))
{
    setObjectName(QStringLiteral("frmRunMessage"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    for (const QString& text : {QStringLiteral("The changes you made have not been sent to the drive."),
                                QStringLiteral("You must execute a \"Send All\" or \"Retrieve All\""),
                                QStringLiteral("before using this feature.")}) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        lines->addWidget(l);
    }
    auto* send = new QPushButton(QStringLiteral("&Send All"), this);
    send->setObjectName(QStringLiteral("cmdSend"));
    auto* retrieve = new QPushButton(QStringLiteral("&Retrieve All"), this);
    retrieve->setObjectName(QStringLiteral("cmdRetrieve"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(send, &QPushButton::clicked, this, &RunMessageDialog::cmdSend_Click);
    connect(retrieve, &QPushButton::clicked, this, &RunMessageDialog::cmdRetrieve_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(lines);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(retrieve);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The size is fixed at what the lines and buttons ask for, so the notice cannot be resized.
    setFixedSize(sizeHint());
    CenterForm(*this);
}

void RunMessageDialog::cmdSend_Click()
{
    // Accepting first takes the notice off the screen before the transfer starts; an empty sendAll
    // leaves only the accept.
    accept();
    if (transfers_.sendAll)
        transfers_.sendAll();
}

void RunMessageDialog::cmdRetrieve_Click()
{
    // Same order for Retrieve All: close as accepted, then run retrieveAll if one was given.
    accept();
    if (transfers_.retrieveAll)
        transfers_.retrieveAll();
}

}  // namespace kel

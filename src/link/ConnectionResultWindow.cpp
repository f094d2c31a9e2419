/*
 * Builds the modal connection result box: the text from ConnectionResultText for the result code
 * and unit, centred and wrapped, over a row of Yes and No buttons wired to accept and reject. With
 * the go-ahead flag set, Yes is hidden and No becomes the default OK button, so that single button
 * closes the box through reject.
 */
#include "ConnectionResultWindow.h"

#include "LinkWindowTexts.h"
#include "Prompts.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

ConnectionResultWindow::ConnectionResultWindow(std::int16_t result, const QString& unitAddress, bool goAhead,
                                               QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmAskUser"));
    setWindowTitle(kProgramTitle);
    setModal(true);

    lblMsg_ = new QLabel(ConnectionResultText(result, unitAddress), this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setAlignment(Qt::AlignCenter);
    lblMsg_->setWordWrap(true);
    lblMsg_->setMinimumWidth(300);

    // Yes accepts and No rejects, so a caller sees Accepted only from Yes.
    cmdOK_ = new QPushButton(QStringLiteral("&Yes"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&No"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    if (goAhead) {
        cmdOK_->hide();
        cmdCancel_->setText(QStringLiteral("&OK"));
        cmdCancel_->setDefault(true);
    }
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg_);
    layout->addLayout(buttons);
    // The fixed size constraint keeps the box at the size its wrapped text needs; adjustSize runs
    // before CenterForm so the centring uses that final size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CenterForm(*this);
}

}  // namespace kel

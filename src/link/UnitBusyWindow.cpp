/*
 * Builds a fixed-size modal dialog from the wording that UnitBusyWording() gives for a request: a
 * message, a read-only red details box and two buttons. Each button records its answer before it
 * closes the dialog, so answer() reads GoAhead or Cancel after exec(). Closing the dialog any
 * other way leaves the starting value, Closed. ask() builds the window on the stack, runs it
 * modally and returns that answer before the window is destroyed.
 */
#include "UnitBusyWindow.h"

#include "LinkWindowTexts.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

UnitBusyWindow::UnitBusyWindow(const UnitBusyRequest& request, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    const UnitBusyTexts texts = UnitBusyWording(request);
    setObjectName(QStringLiteral("fmUnitBusyMsg"));
    setWindowTitle(texts.title);
    setModal(true);

    lblMsg_ = new QLabel(texts.message, this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setWordWrap(true);
    auto* details = new QLabel(QStringLiteral("Details"), this);
    txtError_ = new QPlainTextEdit(texts.details, this);
    txtError_->setObjectName(QStringLiteral("txtError"));
    // The reasons are the unit's to tell: they can be read and copied, never typed over.
    txtError_->setReadOnly(true);
    // With click focus only, Tab skips the details box, so keyboard focus moves between the two
    // buttons.
    txtError_->setFocusPolicy(Qt::ClickFocus);
    txtError_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtError_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtError_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = txtError_->palette();
    palette.setColor(QPalette::Text, Qt::red);
    txtError_->setPalette(palette);

    cmdTryAgain_ = new QPushButton(texts.goAheadCaption, this);
    cmdTryAgain_->setObjectName(QStringLiteral("cmdTryAgain"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // answer_ is set before accept() because exec() returns from inside accept(), and callers read
    // answer() after that.
    connect(cmdTryAgain_, &QPushButton::clicked, this, [this] {
        answer_ = UnitBusyAnswer::GoAhead;
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        answer_ = UnitBusyAnswer::Cancel;
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdTryAgain_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg_);
    layout->addWidget(details);
    layout->addWidget(txtError_);
    layout->addLayout(buttons);
    // The window opens on the answer that changes nothing at the unit.
    cmdCancel_->setDefault(true);
    cmdCancel_->setFocus();
    resize(440, 300);
    // The size is first set to 440 by 300 and then fixed, so the user cannot resize the window.
    setFixedSize(size());
    // This runs once the size is final.
    CenterForm(*this);
}

UnitBusyAnswer UnitBusyWindow::ask(const UnitBusyRequest& request, QWidget* parent)
{
    UnitBusyWindow window(request, parent);
    window.exec();
    // The answer is copied out before the stack window is destroyed.
    return window.answer();
}

}  // namespace kel

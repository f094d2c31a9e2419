/*
 * A modal dialog that picks one of the keypad project locations and shows the name stored there.
 * Construction loads the names under a wait cursor and calls `loaded` afterwards. Picking a
 * location calls Select, OK calls Confirm, and any other end calls Cancel exactly once through
 * reject. A 100 ms timer and showEvent reject the dialog when the load failed, the port closed or
 * the transfer was lost.
 */
#include "KeypadProjectDialog.h"

#include "ChoiceWidgets.h"
#include "PacketPort.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

KeypadProjectDialog::KeypadProjectDialog(PacketPort& port, const std::function<void()>& loaded, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      port_(port), selection_(port)
{
    setObjectName(QStringLiteral("frmKeypadPrjName"));
    setWindowTitle(QStringLiteral("Select Project Name"));
    setModal(true);

    cboPrjNumber_ = new QComboBox(this);
    cboPrjNumber_->setObjectName(QStringLiteral("cboPrjNumber"));
    // Items are numbered from 1, so combo index 0 is location 1.
    for (int i = 1; i <= kKeypadLocations; ++i)
        cboPrjNumber_->addItem(QString::number(i));
    cboPrjNumber_->setToolTip(
        QStringLiteral("Select one project location you want to download the current project to"));
    // Kept only when the load fails, since a successful load shows location 1's name.
    txtPrjName_ = new QPlainTextEdit(QStringLiteral("Untitled\r\n"), this);
    txtPrjName_->setObjectName(QStringLiteral("txtPrjName"));
    txtPrjName_->setReadOnly(true);
    txtPrjName_->setToolTip(QStringLiteral("The current project name located on Kepsa"));
    txtPrjName_->setMaximumHeight(48);
    txtPrjName_->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(cboPrjNumber_);
    top->addWidget(txtPrjName_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    loaded_ = selection_.Load();
    if (loaded_) {
        cboPrjNumber_->setCurrentIndex(0);
        showName(0);
    }
    // Called whether or not the load succeeded, while the wait cursor is still up.
    if (loaded)
        loaded();
    QApplication::restoreOverrideCursor();

    OnListChosen(*cboPrjNumber_, [this] {
        const int index = cboPrjNumber_->currentIndex();
        selection_.Select(index);
        showName(index);
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        // Set before accept, so a later reject cannot cancel a confirmed choice.
        answered_ = true;
        selection_.Confirm();
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, &KeypadProjectDialog::reject);
    adjustSize();
    setFixedSize(size());
    CenterForm(*this);

    // The device may go while the dialog waits for the user: the transfer ends with the link's message.
    auto* watch = new QTimer(this);
    watch->setInterval(100);
    connect(watch, &QTimer::timeout, this, [this] {
        // Checked only while shown; before the show, showEvent makes the first check.
        if (isVisible() && !usable())
            reject();
    });
    watch->start();
}

bool KeypadProjectDialog::usable() const
{
    return loaded_ && port_.IsOpen() && !port_.TransferLost();
}

void KeypadProjectDialog::showName(int location)
{
    // The combo index selects the name directly, because both run from location 1.
    txtPrjName_->setPlainText(selection_.Names()[static_cast<std::size_t>(location)]);
}

void KeypadProjectDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Queued rather than called directly, so the show completes before the dialog is rejected.
    if (!usable())
        QTimer::singleShot(0, this, &KeypadProjectDialog::reject);
}

void KeypadProjectDialog::reject()
{
    // A reject after OK or a second reject, from the timer or the close button, does not cancel
    // again.
    if (!answered_)
        selection_.Cancel();
    answered_ = true;
    QDialog::reject();
}

}  // namespace kel

/*
 * Puts the transfer and firmware-load screens on Qt. The progress window and the firmware progress
 * window are created on first use and reused afterwards. QPointer holds them, so one destroyed
 * elsewhere reads as null. A counter tracks the override cursors that hourglass has set, so the
 * destructor removes any left over. The two public function members, when set, replace the warning
 * dialog and the file dialog.
 */
#include "QtTransferScreens.h"

#include "FlashProgressWindow.h"
#include "FlashWarnDialog.h"
#include "ProgressWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>

namespace kel {

QtTransferScreens::QtTransferScreens(AppState& state, QWidget* mainWindow, WaitNotice& wait,
                                     std::function<void(const QString&)> statusText)
    : state_(state), mainWindow_(mainWindow), wait_(wait), statusText_(std::move(statusText))
{
}

QtTransferScreens::~QtTransferScreens()
{
    // Each restore pops one cursor set by hourglass. Two "on" calls without an "off" leave a depth
    // of 2, and this loop pops twice.
    while (hourglassDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --hourglassDepth_;
    }
    delete progress_;
    delete flashProgress_;
}

void QtTransferScreens::hourglass(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++hourglassDepth_;
    } else if (hourglassDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --hourglassDepth_;
    }
}

void QtTransferScreens::showProgress(const QString& message, int maximum)
{
    // A window that already exists is reused; the lines below reset its message, range and value
    // to 0.
    if (!progress_)
        progress_ = new ProgressWindow(mainWindow_);
    progress_->setMessage(message);
    progress_->setRange(0, maximum);
    progress_->setValue(0);
    progress_->show();
    progress_->raise();
}

void QtTransferScreens::setProgressValue(int value)
{
    if (progress_)
        progress_->setValue(value);
}

void QtTransferScreens::closeProgress()
{
    if (progress_)
        progress_->finish();
}

bool QtTransferScreens::showFlashWarning(bool keyChords)
{
    if (flashWarning)
        return flashWarning(keyChords);
    return FlashWarnDialog::ask(state_, keyChords, mainWindow_);
}

QString QtTransferScreens::askFirmwareFile(const QString& title, const QString& filter, const QString& startFolder)
{
    if (firmwareFile)
        return firmwareFile(title, filter);
    QFileDialog d(mainWindow_, title, startFolder, filter);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    // Cancel, or a dialog with no file chosen, returns empty.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

FlashProgress& QtTransferScreens::flashProgress()
{
    // Created once, inside the first QMdiArea found among the main window's children.
    if (!flashProgress_)
        flashProgress_ = new FlashProgressWindow(*mainWindow_->findChild<QMdiArea*>());
    return *flashProgress_;
}

void QtTransferScreens::setStatusText(const QString& text)
{
    // With no status callback the text is dropped.
    if (statusText_)
        statusText_(text);
}

}  // namespace kel

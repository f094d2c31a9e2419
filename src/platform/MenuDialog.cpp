/*
 * Runs a menu dialog modally when nothing waits, deleting it before calling done. While a wait
 * runs, it opens without a nested loop and finishes through its signal.
 */
#include "MenuDialog.h"

#include "Wait.h"

#include <QDialog>
#include <QPointer>

namespace kel {

bool ShowMenuDialog(QDialog* dialog, std::function<void(int result)> done)
{
    if (!Waiting()) {
        const QPointer<QDialog> alive(dialog);
        const int result = dialog->exec();
        // If the dialog was deleted during exec, the QPointer is null and the delete does nothing.
        delete alive.data();
        if (done)
            done(result);
        return true;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [done = std::move(done)](int result) {
        if (done)
            done(result);
    });
    dialog->open();
    return false;
}

}  // namespace kel

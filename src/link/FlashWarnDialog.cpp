/*
 * Builds the modal second firmware warning and runs it through ask, which answers true only when
 * OK accepts it. Carriage returns in the warning text become line feeds for the label. The window
 * is sized to its contents, fixed at that size and centred. With key chords enabled, Shift+Alt
 * with B, F or S goes to FlashWarnKeyChord, and its answer, when not empty, becomes the title.
 */
#include "FlashWarnDialog.h"

#include "ControllerFlash.h"
#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

FlashWarnDialog::FlashWarnDialog(AppState& state, bool keyChords, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      state_(state), keyChords_(keyChords)
{
    setObjectName(QStringLiteral("frmFlashWarn"));
    setWindowTitle(QStringLiteral("Flash Download"));
    setModal(true);
    QString text = FlashWarningText();
    text.replace(QChar(13), QChar(10));
    lblWarn_ = new QLabel(text, this);
    lblWarn_->setObjectName(QStringLiteral("lblWarn"));
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWarn_);
    layout->addLayout(buttons);
    adjustSize();
    // Fixed at the laid-out size so that the window cannot be resized.
    setFixedSize(size());
    CenterForm(*this);
}

bool FlashWarnDialog::ask(AppState& state, bool keyChords, QWidget* parent)
{
    FlashWarnDialog d(state, keyChords, parent);
    return d.exec() == QDialog::Accepted;
}

void FlashWarnDialog::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Both modifiers must be held, and further modifiers held as well do not stop the chord.
    if (keyChords_ && (mods & Qt::ShiftModifier) && (mods & Qt::AltModifier)) {
        const int key = event->key();
        if (key == Qt::Key_B || key == Qt::Key_F || key == Qt::Key_S) {
            const QString caption = FlashWarnKeyChord(state_, QChar(key));
            if (!caption.isEmpty())
                setWindowTitle(caption);
            // A chord is consumed even when no caption comes back, so it never reaches the buttons
            // or the dialog's own key handling.
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kel

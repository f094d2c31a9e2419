/*
 * Builds the modal unit-or-Keypad dialog, worded from TransferTarget when it is made. Each of its
 * two buttons records its choice and accepts; closing the dialog any other way leaves
 * TransferTarget unchanged.
 */
#include "TransferTargetChoiceDialog.h"

#include "WindowPlacement.h"

#include <QShowEvent>

#include "TransferTargetChoice.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kel {

TransferTargetChoiceDialog::TransferTargetChoiceDialog(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      state_(state)
{
    setObjectName(QStringLiteral("frmDnldTarget"));
    setModal(true);
    // The wording is read once here, so TransferTarget must be set before construction; a dialog
    // kept and shown again keeps its old caption.
    const TransferTargetTexts texts = TransferTargetTextsFor(state_.comm.TransferTarget);
    setWindowTitle(texts.caption);

    auto* unit = new QPushButton(texts.unitButton, this);
    unit->setObjectName(QStringLiteral("cmdDrive"));
    auto* keypad = new QPushButton(texts.keypadButton, this);
    keypad->setObjectName(QStringLiteral("cmdKeypad"));
    for (QPushButton* b : {unit, keypad}) {
        // With autoDefault off, a focused button does not become the dialog's default, so Enter
        // presses neither.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
    }
    connect(unit, &QPushButton::clicked, this, [this] {
        ChooseTransferTarget(state_, transfer::kUnit);
        accept();
    });
    connect(keypad, &QPushButton::clicked, this, [this] {
        ChooseTransferTarget(state_, transfer::kKeypad);
        accept();
    });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(unit);
    layout->addWidget(keypad);
    SetOuterSize(*this, {238, 86}, OuterSizing::Fixed);  // 3570 by 1290 twips
}

void TransferTargetChoiceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred after the base show has run, once the window has its fixed size.
    CenterForm(*this);
}

}  // namespace kel

/*
 * Runs a modal dialog around a UnitsConverter, which holds the unit list, the chosen unit and the
 * value text. The widgets only pass the user's edits in and show the converter's state back. A
 * typed value reaches the converter only when the field is left, another unit is chosen or OK is
 * pressed, and refresh() follows each hand-over so the list and box show what the converter made
 * of it. Convert() builds the dialog, shows it only if the table opened, and returns the
 * converter's value only after OK.
 */
#include "UnitsConverterDialog.h"

#include "ChoiceWidgets.h"
#include "SetupDialogWidgets.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kel {

UnitsConverterDialog::UnitsConverterDialog(const ConverterHandOver& handOver, Prompts& prompts,
                                           const QString& programFolder, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      converter_(prompts, programFolder)
{
    setObjectName(QStringLiteral("frmConverter"));
    setWindowTitle(QStringLiteral("Units Converter"));
    setModal(true);

    cboUnit_ = new QComboBox(this);
    cboUnit_->setObjectName(QStringLiteral("cboUnit"));
    txtValue_ = new QLineEdit(this);
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    txtValue_->setAlignment(Qt::AlignRight);
    auto* ok = DialogButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"), QString(), this);
    auto* cancel = DialogButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), QString(), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogLabel(QStringLiteral("lblDesUnit"), QStringLiteral("Desired Units"), this));
    layout->addWidget(cboUnit_);
    layout->addWidget(DialogLabel(QStringLiteral("lblValue"), QStringLiteral("Value in Desired Unit"), this));
    layout->addWidget(txtValue_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetOuterSize(*this, {256, 134}, OuterSizing::Fixed);  // 3840 by 2010 twips

    // textEdited fires for the user's typing but not for setText in refresh(), so typed_ marks
    // only the user's own edits.
    connect(txtValue_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    FieldEvents::On(txtValue_)->onLeave = [this] { takeTypedValue(); };
    OnListChosen(*cboUnit_, [this] {
        // The typed value goes in before the unit changes, so it is read in the unit it was typed
        // in.
        takeTypedValue();
        converter_.chooseUnit(cboUnit_->currentIndex());
        refresh();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        takeTypedValue();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The table is opened only after every handler is connected; refresh() then fills the list and
    // the box from it.
    opened_ = converter_.open(handOver);
    refresh();
    // Over the main window, whichever of its windows opened it.
    CenterForm(*this);
}

void UnitsConverterDialog::takeTypedValue()
{
    // With no edit since the last hand-over, the box already holds the converter's own text and
    // nothing is passed back.
    if (!typed_)
        return;
    typed_ = false;
    converter_.valueTyped(txtValue_->text());
    refresh();
}

void UnitsConverterDialog::refresh()
{
    // Without the blocker, clearing, refilling or reselecting the list would run the unit-chosen
    // handler back into the converter.
    const QSignalBlocker block(cboUnit_);
    // The list is rebuilt only when its item count differs from the converter's units.
    if (cboUnit_->count() != converter_.units().size()) {
        cboUnit_->clear();
        cboUnit_->addItems(converter_.units());
    }
    cboUnit_->setCurrentIndex(converter_.unitIndex());
    // The text is set only when it differs, so the cursor stays put when the converter kept what
    // was typed.
    if (txtValue_->text() != converter_.valueText())
        txtValue_->setText(converter_.valueText());
}

std::optional<double> UnitsConverterDialog::Convert(const ConverterHandOver& handOver, Prompts& prompts,
                                                    const QString& programFolder, QWidget* parent)
{
    UnitsConverterDialog dialog(handOver, prompts, programFolder, parent);
    // A table that failed to open is never shown: exec() is skipped and the caller gets nothing.
    if (!dialog.opened() || dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.value();
}

}  // namespace kel

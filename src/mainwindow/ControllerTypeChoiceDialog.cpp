/*
 * Builds a modal dialog with one radio button per controller option, in three framed columns, and
 * routes the user's clicks into the ControllerTypeSelection it owns. Checking a button stores its
 * index through select. OK hands over to confirm, whose result picks accept or reject. Cancel and
 * the close box reject without touching the project.
 */
#include "ControllerTypeChoiceDialog.h"

#include "WindowPlacement.h"

#include <QShowEvent>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kel {

ControllerTypeChoiceDialog::ControllerTypeChoiceDialog(AppState& state, MainCommands& commands, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      selection_(state, commands)
{
    setObjectName(QStringLiteral("frmSelectController"));
    setWindowTitle(QStringLiteral("Control Type Selection"));
    setModal(true);

    // The frames hold different options, so one group keeps exactly one selected across them.
    options_ = new QButtonGroup(this);
    options_->setExclusive(true);

    auto* frames = new QHBoxLayout;
    // Each frame takes one pass over the whole table and keeps table order, so Steppers lists
    // V5140, V5150, Calyra, Calyra 240V, Calyra23, Travix Orvane, Travix.
    for (ControllerGroup group : {ControllerGroup::Indexers, ControllerGroup::Steppers, ControllerGroup::Servos}) {
        auto* frame = new QGroupBox(ControllerGroupTitle(group), this);
        auto* column = new QVBoxLayout(frame);
        for (const ControllerOption& o : ControllerOptions()) {
            if (o.group != group)
                continue;
            auto* radio = new QRadioButton(QString::fromLatin1(o.caption), frame);
            radio->setObjectName(QStringLiteral("radioController"));
            radio->setProperty("index", o.index);
            // The button id is the option's index, not its position, so option() and idToggled use
            // the same numbers as ControllerOptionByIndex.
            options_->addButton(radio, o.index);
            column->addWidget(radio);
        }
        column->addStretch();
        frames->addWidget(frame, 0, Qt::AlignTop);
    }
    // The initial check comes before the toggle connection, so it does not call select.
    if (QAbstractButton* selected = options_->button(selection_.selectedIndex()))
        selected->setChecked(true);
    // idToggled fires for the button turning off as well as the one turning on; only the checked
    // one is stored.
    connect(options_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            selection_.select(index);
    });

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    connect(okButton, &QPushButton::clicked, this, &ControllerTypeChoiceDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QAbstractButton* ControllerTypeChoiceDialog::option(int index) const
{
    return options_->button(index);
}

void ControllerTypeChoiceDialog::ok()
{
    // A declined change rejects, so the dialog closes whichever answer the user gives.
    if (selection_.confirm())
        accept();
    else
        reject();
}

void ControllerTypeChoiceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on every showing, after the base class has handled the event.
    CenterForm(*this);
}

}  // namespace kel

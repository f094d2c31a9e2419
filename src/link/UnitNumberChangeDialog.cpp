/*
 * Builds the modal Change Unit Number dialog around a UnitNumberChange, which holds the three
 * field texts and talks to the unit. Each button handler follows the same order: wait for a free
 * link, copy the line edits into the logic's Fields (collect), run the action, then copy the
 * Fields back into the line edits (refresh). For a drive project the daisy chain group is disabled
 * and Query Address enabled. While a drive is being asked, setButtons disables the buttons and
 * sets busy_, which makes reject refuse to close the dialog.
 */
#include "UnitNumberChangeDialog.h"

#include "NamedWidgets.h"

#include "AppState.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kel {

namespace {

// Auto-default is turned off so that Enter typed in a number field does not click one of these
// buttons.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The window hints leave a title bar with only a close box, with no minimize or maximize buttons.
UnitNumberChangeDialog::UnitNumberChangeDialog(SerialLink& link, QWidget* parent, UnitNumberChange::Hooks hooks)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      change_(link, std::move(hooks))
{
    setObjectName(QStringLiteral("fmChangeUnitNum"));
    setWindowTitle(QStringLiteral("Change Unit Number"));
    setModal(true);

    auto* single = new QGroupBox(QStringLiteral("Single Unit Setup"), this);
    single->setObjectName(QStringLiteral("fraSingleUnit"));
    oldUnitNum_ = IntegerField(QStringLiteral("OldUnitNum"), QStringLiteral("Current Unit Number"), single, true);
    newUnitNum_ = IntegerField(QStringLiteral("NewUnitNum"), QStringLiteral("Unit to be Changed to"), single, true);
    cmdChange_ = Button(QStringLiteral("cmdOK0"), QStringLiteral("Change"), single);
    cmdChange_->setToolTip(QStringLiteral("Click to Send the Change"));
    butQueryAddr_ = Button(QStringLiteral("ButQueryAddr"), QStringLiteral("Query Address"), single);
    // Starts disabled; only a drive project enables it, further down in this constructor.
    butQueryAddr_->setEnabled(false);
    auto* singleLayout = new QGridLayout(single);
    singleLayout->addWidget(NamedLabel(QStringLiteral("Label1"), QStringLiteral("From Unit Number:"), single), 0, 0);
    singleLayout->addWidget(oldUnitNum_, 0, 1);
    singleLayout->addWidget(NamedLabel(QStringLiteral("Label2"), QStringLiteral("To Unit Number:"), single), 1, 0);
    singleLayout->addWidget(newUnitNum_, 1, 1);
    singleLayout->addWidget(cmdChange_, 2, 0);
    singleLayout->addWidget(butQueryAddr_, 2, 1);

    daisyChain_ = new QGroupBox(QStringLiteral("Daisy Chain Setup"), this);
    daisyChain_->setObjectName(QStringLiteral("fraDaisyChain"));
    auto* label3 = NamedLabel(QStringLiteral("Label3"), QStringLiteral("Start With Unit Number:"), daisyChain_);
    autoAddressUnitNum_ = IntegerField(QStringLiteral("AutoAddressUnitNum"), QString(), daisyChain_, true);
    cmdAutoAddress_ = Button(QStringLiteral("cmdOK1"), QStringLiteral("Auto Address"), daisyChain_);
    auto* chainLayout = new QGridLayout(daisyChain_);
    chainLayout->addWidget(label3, 0, 0);
    chainLayout->addWidget(autoAddressUnitNum_, 0, 1);
    chainLayout->addWidget(cmdAutoAddress_, 1, 0, 1, 2);

    cmdCancel_ = Button(QStringLiteral("cmdCancel"), QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(single);
    layout->addWidget(daisyChain_);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The filter is installed on the three number fields only; eventFilter below relies on that to
    // treat every watched line edit as a number field.
    for (QLineEdit* field : {oldUnitNum_, newUnitNum_, autoAddressUnitNum_})
        field->installEventFilter(this);
    connect(cmdChange_, &QPushButton::clicked, this, &UnitNumberChangeDialog::onChange);
    connect(cmdAutoAddress_, &QPushButton::clicked, this, &UnitNumberChangeDialog::onAutoAddress);
    connect(butQueryAddr_, &QPushButton::clicked, this, &UnitNumberChangeDialog::onQueryAddress);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // load fills every Fields member with UnitAddress, and refresh then shows those values, so
    // load has to come first.
    change_.load();
    if (change_.driveProject()) {
        daisyChain_->setEnabled(false);
        butQueryAddr_->setEnabled(true);
    }
    refresh();
    adjustSize();
    CenterForm(*this);
}

// A double click in a number field gives it focus, selects its whole text and is consumed. Every
// other event, and any event on a widget that is not a line edit, goes on to QDialog.
bool UnitNumberChangeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            field->setFocus();
            field->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void UnitNumberChangeDialog::collect()
{
    UnitNumberChange::Fields& fields = change_.fields();
    fields.from = oldUnitNum_->text();
    fields.to = newUnitNum_->text();
    fields.autoStart = autoAddressUnitNum_->text();
}

// Shows whatever the last action left in the Fields, including numbers that the logic changed.
void UnitNumberChangeDialog::refresh()
{
    const UnitNumberChange::Fields& fields = change_.fields();
    oldUnitNum_->setText(fields.from);
    newUnitNum_->setText(fields.to);
    autoAddressUnitNum_->setText(fields.autoStart);
}

// Both the close box and Escape arrive here, so neither can end the dialog while busy_ is set.
void UnitNumberChangeDialog::reject()
{
    if (!busy_)
        QDialog::reject();
}

// busy_ is the inverse of enabled. With withQuery false, Query Address keeps its current state.
void UnitNumberChangeDialog::setButtons(bool enabled, bool withQuery)
{
    busy_ = !enabled;
    cmdChange_->setEnabled(enabled);
    cmdCancel_->setEnabled(enabled);
    if (withQuery)
        butQueryAddr_->setEnabled(enabled);
}

// When another exchange holds the link, WaitsForLinkFree queues this same handler and returns
// true. This call then stops, and the retry calls collect itself, so it reads the fields as they
// are at that later moment.
void UnitNumberChangeDialog::onChange()
{
    if (WaitsForLinkFree(change_.comm(), *this, [this] { onChange(); }))
        return;
    collect();
    const bool drive = change_.driveProject();
    // Only the drive route locks the buttons; the command route runs without touching them.
    if (drive)
        setButtons(false, false);
    change_.change();
    if (drive)
        setButtons(true, false);
    refresh();
}

void UnitNumberChangeDialog::onAutoAddress()
{
    if (WaitsForLinkFree(change_.comm(), *this, [this] { onAutoAddress(); }))
        return;
    collect();
    change_.autoAddress();
    refresh();
}

void UnitNumberChangeDialog::onQueryAddress()
{
    // Query Address is only enabled for drive projects, so this handler always runs the drive
    // query.
    if (WaitsForLinkFree(change_.comm(), *this, [this] { onQueryAddress(); }))
        return;
    collect();
    setButtons(false, true);
    change_.queryAddress();
    setButtons(true, true);
    refresh();
}

}  // namespace kel

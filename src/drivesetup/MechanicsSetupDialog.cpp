/*
 * Builds the Qt window for the mechanical setup and mirrors the MechanicsSetup view into its
 * widgets. Each user choice calls the matching MechanicsSetup method and then settle(), which
 * copies the whole view back through refresh() and rejects the dialog once the catalogue has
 * failed. The constructor loads the values before the window shows, and the stored choice is
 * replayed in showEvent through activate(). The closing_ flag, set by OK and by reject, keeps the
 * focus-leave handlers from storing field text once the window is closing.
 */
#include "MechanicsSetupDialog.h"

#include "ChoiceWidgets.h"
#include "SetupDialogWidgets.h"
#include "UnitsConverterDialog.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kel {

namespace {

QComboBox* NamedList(const QString& name, const QString& tip, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

// Rebuilds the items only when they differ from the ones shown, then sets the index; an index of
// -1 leaves the box with no current item.
void ShowItems(QComboBox* box, const QStringList& items, int index)
{
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    if (shown != items) {
        box->clear();
        box->addItems(items);
    }
    box->setCurrentIndex(index);
}

// Setting only changed text keeps the cursor where the user is typing, since QLineEdit::setText
// moves the cursor and clears the undo history.
void ShowText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

}  // namespace

MechanicsSetupDialog::MechanicsSetupDialog(DriveSetup& setup, Prompts& prompts, const QString& programFolder,
                                           MechanicsReceiver& receiver, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      mechanics_(setup, prompts, programFolder), receiver_(receiver), prompts_(prompts), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("frmSetupMechanics"));
    setWindowTitle(QStringLiteral("Setup Mechanical System"));
    setModal(true);
    build();
    // Loading happens here, before the first refresh, so the list shows the systems; a failed load
    // makes exec() return Rejected without showing the window.
    mechanics_.load();
    refresh();
    CenterForm(*this);
}

void MechanicsSetupDialog::build()
{
    listMechSys_ = new QListWidget(this);
    listMechSys_->setObjectName(QStringLiteral("listMechSys"));
    // currentRowChanged can also fire while refresh() changes the list; refreshing_ and the signal
    // blocker keep that from being taken as a user choice.
    connect(listMechSys_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (refreshing_)
            return;
        mechanics_.selectSystem(row);
        settle();
    });

    lblPartNumber_ = DialogLabel(QStringLiteral("lblPartNumber"), QStringLiteral("Part#"), this);
    cboMechPN_ = NamedList(QStringLiteral("cboMechPN"), QStringLiteral("Pull Down to Select a Part Number"), this);
    OnListChosen(*cboMechPN_, [this] {
        mechanics_.selectPartNumber(cboMechPN_->currentIndex());
        settle();
    });
    label1_ = DialogLabel(QStringLiteral("Label1"), QString(), this);
    cboMechExt_ = NamedList(QStringLiteral("cboMechExt"),
                            QStringLiteral("Select or Enter the Length or Diameter of the Mechanical System"), this);
    OnListChosen(*cboMechExt_, [this] {
        mechanics_.selectLength(cboMechExt_->currentIndex());
        settle();
    });
    label5_ = DialogLabel(QStringLiteral("Label5"), QString(), this);

    lblSystemInertia_ = DialogLabel(QStringLiteral("lblSystemInertia"), QString(), this);
    txtSystemInertia_ = new QLineEdit(QStringLiteral("0"), this);
    txtSystemInertia_->setObjectName(QStringLiteral("txtSystemInertia"));
    txtSystemInertia_->setToolTip(QStringLiteral("Inertia includes rotor inertia and mechanical system inertia"));
    txtSystemInertia_->setReadOnly(true);
    txtSystemInertia_->setFrame(false);
    txtSystemInertia_->setBackgroundRole(QPalette::Window);
    txtSystemInertia_->setFocusPolicy(Qt::NoFocus);

    lblLoadMass_ = DialogLabel(QStringLiteral("lblLoadMass"), QStringLiteral("Load Mass"), this);
    txtLoadMass_ = RuleField(QStringLiteral("txtLoadMass"), this, &MechanicsSetup::LoadFieldAccepts);
    txtLoadMass_->setAlignment(Qt::AlignLeft);
    txtLoadMass_->setToolTip(QStringLiteral("Enter Load Mass or Load Inertia Based on the Unit Shown Next"));
    // Typed text is held, not stored, until Enter or leaving the field calls storeLoad.
    connect(txtLoadMass_, &QLineEdit::textEdited, this, [this](const QString& t) { mechanics_.loadTyped(t); });
    FieldEvents* load = FieldEvents::On(txtLoadMass_);
    load->onEnter = [this] {
        mechanics_.storeLoad();
        refresh();
    };
    load->onLeave = [this] {
        // Once OK or Cancel has started, leaving the field must not store the load again, since
        // after Cancel that would overwrite the restored value.
        if (closing_)
            return;
        mechanics_.storeLoad();
        refresh();
    };
    // Passing through keeps the load held, however many decimals it has.
    load->onPassThrough = [] {};
    lblLoadUnit_ = DialogLabel(QStringLiteral("lblLoadUnit"), QStringLiteral("( kg )"), this,
                               QStringLiteral("Double click for mass conversion"));
    // A double-click on the unit label opens the units converter for the load.
    FieldEvents::On(lblLoadUnit_)->onDoubleClick = [this] { convertLoad(); };

    cboMoveUnit_ = NamedList(QStringLiteral("cboMoveUnit"), QStringLiteral("Select a Move Unit"), this);
    // The move unit list never changes, so it is filled once here rather than by refresh.
    cboMoveUnit_->addItems(MechMoveUnitNames());
    OnListChosen(*cboMoveUnit_, [this] {
        mechanics_.selectMoveUnit(cboMoveUnit_->currentIndex());
        settle();
    });

    fraDisRatio_ = new QGroupBox(QStringLiteral("Distance Ratio"), this);
    fraDisRatio_->setObjectName(QStringLiteral("fraDisRatio"));
    label2_ = DialogLabel(QStringLiteral("Label2"), QStringLiteral("Motor ( revs )"), fraDisRatio_);
    label3_ = DialogLabel(QStringLiteral("Label3"), QStringLiteral("Distance Units"), fraDisRatio_);
    const auto ratioField = [this](const char* name, bool motorRevs) {
        QLineEdit* edit =
            RuleField(QLatin1String(name), fraDisRatio_, [this](const QString& before, const QString& after) {
                return MechanicsSetup::RatioFieldAccepts(static_cast<std::int16_t>(mechanics_.view().moveUnitIndex),
                                                         before, after);
            });
        connect(edit, &QLineEdit::textEdited, this,
                [this, motorRevs](const QString& t) { mechanics_.ratioTyped(motorRevs, t); });
        FieldEvents* events = FieldEvents::On(edit);
        // Enter does nothing in the ratio fields; their text is taken on leaving the field or at
        // OK.
        events->onEnter = [] {};
        events->onLeave = [this, motorRevs] {
            if (closing_)
                return;
            mechanics_.ratioLeft(motorRevs);
            refresh();
        };
        events->onPassThrough = [] {};
        return edit;
    };
    txtRatioN_ = ratioField("txtRatioN", true);
    txtRatioD_ = ratioField("txtRatioD", false);
    auto* ratio = new QHBoxLayout(fraDisRatio_);
    ratio->addWidget(label2_);
    ratio->addWidget(txtRatioN_);
    ratio->addWidget(DialogLabel(QStringLiteral("Label4"), QStringLiteral("per"), fraDisRatio_));
    ratio->addWidget(txtRatioD_);
    ratio->addWidget(label3_);
    // The frame starts hidden; the view shows it only for user-ratio systems.
    fraDisRatio_->hide();

    auto* ok = DialogButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"), QString(), this);
    auto* cancel = DialogButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), QString(), this);
    connect(ok, &QPushButton::clicked, this, [this] {
        // ok() takes any text still typed before handing the values over, so closing_ is set only
        // after it.
        mechanics_.ok(receiver_);
        closing_ = true;
        accept();
    });
    // Cancel goes through the overridden reject, so the saved values are restored.
    connect(cancel, &QPushButton::clicked, this, &MechanicsSetupDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(lblPartNumber_, 0, 0);
    grid->addWidget(cboMechPN_, 0, 1);
    grid->addWidget(label1_, 0, 2);
    grid->addWidget(cboMechExt_, 0, 3);
    grid->addWidget(label5_, 0, 4);
    // The ratio frame spans the same cells as the part and length row, and the view makes only one
    // of them visible.
    grid->addWidget(fraDisRatio_, 0, 0, 1, 5);
    grid->addWidget(lblSystemInertia_, 1, 0);
    grid->addWidget(txtSystemInertia_, 1, 1);
    grid->addWidget(DialogLabel(QStringLiteral("lblSysInertiaUnit"), QStringLiteral("( kg-cm² )"), this), 1, 2);
    grid->addWidget(lblLoadMass_, 2, 0);
    grid->addWidget(txtLoadMass_, 2, 1);
    grid->addWidget(lblLoadUnit_, 2, 2);
    grid->addWidget(DialogLabel(QStringLiteral("lblMoveUnit"), QStringLiteral("Move Units"), this), 3, 0);
    grid->addWidget(cboMoveUnit_, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        DialogLabel(QStringLiteral("lblMechSysList"), QStringLiteral("Select an Kel Mechanical System"), this));
    layout->addWidget(listMechSys_);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The fixed size constraint keeps the dialog sized to its content as widgets are hidden and
    // shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MechanicsSetupDialog::refresh()
{
    const MechanicsView& v = mechanics_.view();
    refreshing_ = true;
    {
        const QSignalBlocker blockList(listMechSys_);
        if (listMechSys_->count() != v.systems.size()) {
            listMechSys_->clear();
            listMechSys_->addItems(v.systems);
        }
        listMechSys_->setCurrentRow(v.systemRow);
        const QSignalBlocker blockPN(cboMechPN_);
        ShowItems(cboMechPN_, v.partNumbers, v.partIndex);
        const QSignalBlocker blockExt(cboMechExt_);
        ShowItems(cboMechExt_, v.lengths, v.lengthIndex);
        const QSignalBlocker blockUnit(cboMoveUnit_);
        // An index of -1 clears the move unit box.
        cboMoveUnit_->setCurrentIndex(v.moveUnitIndex);
    }
    refreshing_ = false;
    lblPartNumber_->setVisible(v.partVisible);
    cboMechPN_->setVisible(v.partVisible);
    label1_->setVisible(v.lengthVisible);
    cboMechExt_->setVisible(v.lengthVisible);
    label5_->setVisible(v.lengthVisible);
    fraDisRatio_->setVisible(v.ratioFrameVisible);
    fraDisRatio_->setEnabled(v.ratioEnabled);
    label1_->setText(v.lengthCaption);
    label5_->setText(v.lengthUnit);
    lblSystemInertia_->setText(v.systemInertiaLabel);
    ShowText(txtSystemInertia_, v.systemInertiaText);
    lblLoadMass_->setText(v.loadLabel);
    // setText emits textChanged but not textEdited, so mirrored text is not taken again as typing.
    ShowText(txtLoadMass_, v.loadText);
    lblLoadUnit_->setText(v.loadUnitLabel);
    label2_->setText(v.ratioMotorLabel);
    label3_->setText(v.ratioDistanceLabel);
    ShowText(txtRatioN_, v.ratioNText);
    ShowText(txtRatioD_, v.ratioDText);
}

void MechanicsSetupDialog::settle()
{
    refresh();
    // reject is skipped when the window is already closing, so cancel() does not run twice.
    if (mechanics_.failed() && !closing_)
        reject();
}

void MechanicsSetupDialog::convertLoad()
{
    const MechanicsSetup::ConverterCall call = mechanics_.loadConverter();
    // When the converter gives no value, the load text stays as it was.
    if (const auto back = UnitsConverterDialog::Convert({kUnitConvDatabase, call.table, call.value}, prompts_,
                                                        programFolder_, this))
        mechanics_.loadConverterDone(*back);
    refresh();
}

void MechanicsSetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activate runs after the base show, so the window is on screen while it fills and while any
    // catalogue message is shown.
    mechanics_.activate();
    refresh();
    if (mechanics_.failed())
        QMetaObject::invokeMethod(this, &MechanicsSetupDialog::reject, Qt::QueuedConnection);
}

int MechanicsSetupDialog::exec()
{
    // A failed load ends the dialog before it is shown; cancel() is not called, since only the
    // saved copy was taken.
    if (mechanics_.failed())
        return QDialog::Rejected;
    return QDialog::exec();
}

void MechanicsSetupDialog::reject()
{
    // The values are restored first and closing_ is set next, so the focus-leave handlers
    // triggered by the hide do nothing.
    mechanics_.cancel();
    closing_ = true;
    QDialog::reject();
}

}  // namespace kel

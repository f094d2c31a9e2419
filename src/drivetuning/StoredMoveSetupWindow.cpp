/*
 * A Qt window for the stored move editor: a grid of seven rows of line edits and radio groups,
 * kept in step with a StoredMoveEditor. Each action follows one order. pull copies the widget
 * texts, modified flags and chosen options into the editor's rows, the editor applies its rule,
 * and render writes the rows back. An event filter on every field filters keys through keyPasses,
 * handles Enter in the scan-time field, and calls leave when the field loses focus. OK leaves the
 * focused field, pulls and commits; Cancel restores without pulling. Both set closing_, so focus
 * changes during the close run no rule.
 */
#include "StoredMoveSetupWindow.h"
#include "FieldLeave.h"

#include "ChoiceWidgets.h"
#include "DriveParamTable.h"
#include "SelectionWidgets.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kel {

namespace {

// Holds field * 100 + row on each line edit; eventFilter and writeBack decode it back into a
// FieldRef.
constexpr char kFieldProperty[] = "kelMoveField";

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

StoredMoveSetupWindow::StoredMoveSetupWindow(AppState& state, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmMoveSetup"), parent), state_(state), editor_(state)
{
    setObjectName(QStringLiteral("frmMoveSetup"));
    setWindowTitle(QStringLiteral("Stored Move Setup"));
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    // While the window is open it sits in the shared window registry; the open flag adds it, or
    // removes it on close.
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });
    markOpen();

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget;
    tabs->addTab(page, QString());  // the caption is cleared at load
    // A single tab without a caption offers a keyboard user nothing to go to.
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    grid->addWidget(Heading(QStringLiteral("Move"), page), 0, 0);
    grid->addWidget(Heading(QStringLiteral("Accel"), page), 0, 1);
    grid->addWidget(Heading(QStringLiteral("Decel"), page), 0, 2);
    grid->addWidget(Heading(QStringLiteral("Velocity"), page), 0, 3);
    grid->addWidget(Heading(QStringLiteral("Position / Distance"), page), 0, 4);
    // The move-type heading spans the three option columns 5 to 7.
    grid->addWidget(Heading(QStringLiteral(" Move Type"), page), 0, 5, 1, 3);
    accelUnits_[0] = Heading(QString(), page);
    accelUnits_[1] = Heading(QString(), page);
    velocityUnits_ = Heading(QString(), page);
    distanceUnits_ = Heading(QString(), page);
    grid->addWidget(accelUnits_[0], 1, 1);
    grid->addWidget(accelUnits_[1], 1, 2);
    grid->addWidget(velocityUnits_, 1, 3);
    grid->addWidget(distanceUnits_, 1, 4);
    grid->addWidget(Heading(QStringLiteral("Inc"), page), 1, 5);
    grid->addWidget(Heading(QStringLiteral("Abs"), page), 1, 6);
    grid->addWidget(Heading(QStringLiteral("Home"), page), 1, 7);

    for (int k = 0; k < kStoredMoveCount; ++k) {
        // Grid rows 0 and 1 hold the headings, so move k sits on row k + 2.
        const int r = k + 2;
        grid->addWidget(Heading(QString::number(k + 1), page), r, 0);
        accel_[k] = makeField(QStringLiteral("txtAccel%1").arg(k), MoveField::Accel, k);
        decel_[k] = makeField(QStringLiteral("txtDecel%1").arg(k), MoveField::Decel, k);
        velocity_[k] = makeField(QStringLiteral("txtVelocity%1").arg(k), MoveField::Velocity, k);
        position_[k] = makeField(QStringLiteral("txtPosition%1").arg(k), MoveField::Position, k);
        grid->addWidget(accel_[k], r, 1);
        grid->addWidget(decel_[k], r, 2);
        grid->addWidget(velocity_[k], r, 3);
        grid->addWidget(position_[k], r, 4);
        // One group per row makes the three options exclusive within that row only.
        auto* group = new QButtonGroup(this);
        const std::pair<std::array<QRadioButton*, kStoredMoveCount>*, QString> options[] = {
            {&inc_, QStringLiteral("optDI")}, {&abs_, QStringLiteral("optDA")}, {&home_, QStringLiteral("optHome")}};
        int column = 5;
        for (const auto& [array, name] : options) {
            auto* b = new QRadioButton(page);
            b->setObjectName(name + QString::number(k));
            group->addButton(b);
            (*array)[k] = b;
            grid->addWidget(b, r, column++, Qt::AlignCenter);
        }
        // Abs matches StoredMoveRow's default option; render later checks the option the load
        // chose.
        abs_[k]->setChecked(true);
        const auto choose = [this, k](MoveOption option) {
            // pull comes first because chooseOption reads the row's velocity and position texts.
            // render then shows any sign it changed.
            pull();
            editor_.chooseOption(k, option);
            render();
        };
        OnOptionChosen(*inc_[k], [choose] { choose(MoveOption::Inc); });
        OnOptionChosen(*abs_[k], [choose] { choose(MoveOption::Abs); });
        OnOptionChosen(*home_[k], [choose] { choose(MoveOption::Home); });
    }

    scan_ = makeField(QStringLiteral("txtScanTime"), MoveField::ScanTime, 0);
    scan_->setToolTip(QStringLiteral("Debounce time if input is set for triggering moves"));
    scan_->setFixedWidth(60);
    auto* help = new QPushButton(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("cmdHelp"));
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &StoredMoveSetupWindow::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &StoredMoveSetupWindow::cmdCancel_Click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Move Select Input Scan Time:")));
    bottom->addWidget(scan_);
    bottom->addWidget(new QLabel(QStringLiteral("ms")));
    bottom->addStretch();
    bottom->addWidget(help);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(bottom);
    // 7665 by 4800 twips, or what its rows and captions need.
    setFixedSize(QSize(511, 320).expandedTo(minimumSizeHint()));

    // Captions are set before the load. load(true) marks the project modified and clears the
    // changed flag.
    showUnitCaptions();
    editor_.load(true);
    render();
}

StoredMoveSetupWindow::~StoredMoveSetupWindow() = default;

QLineEdit* StoredMoveSetupWindow::makeField(const QString& name, MoveField field, int row)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    // ScanTime uses row 0, since it has no row. Codes stay unique while rows are below 100.
    e->setProperty(kFieldProperty, static_cast<int>(field) * 100 + row);
    e->installEventFilter(this);
    return e;
}

void StoredMoveSetupWindow::showUnitCaptions()
{
    const int unit = state_.drive.setup.MoveUnit;
    accelUnits_[0]->setText(AccelUnitCaption(unit));
    accelUnits_[1]->setText(AccelUnitCaption(unit));
    velocityUnits_->setText(VelocityUnitCaption(unit));
    distanceUnits_->setText(DistanceUnitCaption(unit));
}

void StoredMoveSetupWindow::render()
{
    auto& rows = editor_.rows();
    for (int k = 0; k < kStoredMoveCount; ++k) {
        // setText clears QLineEdit's modified flag, so pull must have folded that flag into typed
        // before any render.
        accel_[k]->setText(rows[k].accel);
        decel_[k]->setText(rows[k].decel);
        velocity_[k]->setText(rows[k].velocity);
        position_[k]->setText(rows[k].position);
        QRadioButton* b = rows[k].option == MoveOption::Home ? home_[k]
            : rows[k].option == MoveOption::Inc              ? inc_[k]
                                                             : abs_[k];
        SetChecked(*b, true, {});
    }
    scan_->setText(editor_.scanText());
}

void StoredMoveSetupWindow::pull()
{
    auto& rows = editor_.rows();
    for (int k = 0; k < kStoredMoveCount; ++k) {
        rows[k].accel = accel_[k]->text();
        rows[k].decel = decel_[k]->text();
        rows[k].velocity = velocity_[k]->text();
        rows[k].position = position_[k]->text();
        // Typing that came out as the shown text is an edit too.
        const QLineEdit* fields[] = {accel_[k], decel_[k], velocity_[k], position_[k]};
        for (std::size_t f = 0; f < 4; ++f)
            rows[k].typed[f] = rows[k].typed[f] || fields[f]->isModified();
        rows[k].option = home_[k]->isChecked() ? MoveOption::Home
            : inc_[k]->isChecked()             ? MoveOption::Inc
                                               : MoveOption::Abs;
    }
    editor_.scanText() = scan_->text();
}

void StoredMoveSetupWindow::leave(const FieldRef& ref)
{
    // Set around the rule so that a focus-out set off by a correction box cannot run a second
    // leave mid-rule.
    if (validating_ || closing_)
        return;  // a correction question took the focus, or the window is going
    validating_ = true;
    // Pulls every field, not just the one left, since home sign rules rewrite another field's
    // text.
    pull();
    switch (ref.field) {
    case MoveField::Accel: editor_.leaveAccel(ref.row); break;
    case MoveField::Decel: editor_.leaveDecel(ref.row); break;
    case MoveField::Velocity: editor_.leaveVelocity(ref.row); break;
    case MoveField::Position: editor_.leavePosition(ref.row); break;
    case MoveField::ScanTime: editor_.roundScanTime(true); break;
    }
    render();
    validating_ = false;
}

bool StoredMoveSetupWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Widgets without the field property get the base class's handling.
    if (!edit || !edit->property(kFieldProperty).isValid())
        return MdiChildWindow::eventFilter(watched, event);
    const int code = edit->property(kFieldProperty).toInt();
    // Decodes the property: 203 is MoveField::Velocity on row 3.
    const FieldRef ref{static_cast<MoveField>(code / 100), code % 100};
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is swallowed in every field. Only in the scan-time field does it round, without
        // counting as leaving.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (ref.field == MoveField::ScanTime) {
                pull();
                editor_.roundScanTime(false);
                render();
            }
            return true;
        }
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
            return false;  // navigation and editing keys
        // Keys with Ctrl or Alt pass unfiltered, so shortcuts keep working.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Returning true discards the key.
        return !StoredMoveEditor::keyPasses(ref.field, edit->text(), text.at(0).unicode());
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another program or a box of our own taking the focus leaves the field as it is.
        if (LeavesField(reason))
            leave(ref);
    }
    return false;
}

void StoredMoveSetupWindow::writeBack()
{
    QWidget* focused = focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focused);
    // Runs only when a registered field still holds the focus, i.e. its focus-out has not run
    // leave yet.
    if (!edit || !edit->hasFocus() || !edit->property(kFieldProperty).isValid())
        return;
    const int code = edit->property(kFieldProperty).toInt();
    // Same decoding as eventFilter.
    leave({static_cast<MoveField>(code / 100), code % 100});
}

void StoredMoveSetupWindow::reload()
{
    showUnitCaptions();
    // load(false) leaves the modified and changed flags as they are. Captions are refreshed first
    // in case the move unit changed.
    editor_.load(false);
    render();
}

void StoredMoveSetupWindow::UpdateMoveProfile()
{
    // Takes the typed texts into the project without OK's scan time or not-downloaded mark.
    pull();
    editor_.updateMoveProfile();
}

void StoredMoveSetupWindow::cmdOK_Click()
{
    // The focused field goes through the same checks as a focus change, possibly with a correction
    // question. pull then picks up the corrected texts before ok reads them.
    writeBack();
    pull();
    editor_.ok();
    // Set before closeWindow so the focus-outs during the close run no leave.
    closing_ = true;
    closeWindow();
}

void StoredMoveSetupWindow::cmdCancel_Click()
{
    // No pull: texts typed but not yet left are dropped.
    editor_.cancel();
    closing_ = true;
    closeWindow();
}

}  // namespace kel

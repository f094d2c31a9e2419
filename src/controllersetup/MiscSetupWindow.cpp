/*
 * Builds the Miscellaneous Setup window from field tables bound to a MiscView, with one
 * FieldBinder per section moving values between the widgets and that view. Loading, a list choice
 * and OK all follow the same path: fields are collected into view_ by pull or collectAll, the
 * MiscSetup functions work on view_ and the project, and render refills every widget. The unit
 * field's binder is kept apart, so a change of unit or port elsewhere refills that field alone.
 * The window is in the window registry while it is open, and the destructor removes it.
 */
#include "MiscSetupWindow.h"

#include "ChoiceWidgets.h"
#include "FieldBinder.h"
#include "IntInputField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

namespace {

// The captions of positions 0 to 3, in the same order as DisplayCombo0..3 and editDF0..3.
const char* const kPositionCaptions[] = {"Upper Left", "Upper Right", "Lower Left", "Lower Right"};

}  // namespace

// linkChange_ ties linkChanged to the link's change notice for as long as the window exists.
MiscSetupWindow::MiscSetupWindow(AppState& state, QWidget* parent)
    : MdiChildWindow(QStringLiteral("fmGeneralSetup"), parent), state_(state),
      linkChange_(state.comm.LinkChanged, [this] { linkChanged(); })
{
    setObjectName(QStringLiteral("fmGeneralSetup"));
    setWindowTitle(QStringLiteral("Miscellaneous Setup"));
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    // The registry follows the open flag: added on open, removed on close; the destructor removes
    // it as well.
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });

    // The type is read again on every call, so the list entries and the text fields' enabled state
    // follow the project's current ControllerType without the tables being rebuilt.
    const auto type = [this] { return state_.project.ControllerType; };
    std::vector<FieldDescriptor> lists;
    std::vector<FieldDescriptor> texts;
    for (int n = 0; n < 4; ++n) {
        // The descriptors bind straight to view_.display[n], so a collect writes into the view and
        // a fill reads from it; binders_ is declared after view_, so the binders are destroyed
        // before the view they point into.
        DisplayPosition& p = view_.display[static_cast<size_t>(n)];
        lists.push_back({.name = QStringLiteral("DisplayCombo%1").arg(n),
                         .caption = kPositionCaptions[n],
                         .kind = FieldKind::List,
                         .access = Bind(p.index),
                         .entries = [type] { return DisplayItems(type()); }});
        texts.push_back({.name = QStringLiteral("editDF%1").arg(n),
                         .kind = FieldKind::Text,
                         .textKeys = TextKeys::SetupValue,
                         .access = Bind(p.text),
                         .enabled = [this, n, type] { return view_.textEnabled(n, type()); }});
    }

    auto* displayFrame = new QGroupBox(QStringLiteral("Diagnostic Display Format"));
    auto* textFrame = new QGroupBox(QStringLiteral("Text"));
    auto* displayGrid = new QGridLayout(displayFrame);
    auto* textGrid = new QGridLayout(textFrame);
    // Each section call appends a binder, and collectAll and render walk them in this order:
    // display lists, texts, unit, the two numbers, stop boxes.
    section(std::move(lists)).build(*displayGrid);
    section(std::move(texts)).build(*textGrid);

    auto* numbersFrame = new QWidget;
    auto* numbers = new QFormLayout(numbersFrame);
    // The binder is owned through a unique_ptr, so this pointer stays valid as binders_ grows.
    unitBinder_ = &section({EntryField(
        {.name = "UnitNumText", .caption = "Set Unit Number To", .changed = [this] { UnitNumText_Change(view_); }},
        view_.unitNumber)});
    unitBinder_->build(*numbers);
    section({EntryField({.name = "PowerUpText", .caption = "Powerup Program"}, view_.powerUp),
             EntryField({.name = "ScanTimeText", .caption = "Scanning Time (ms)"}, view_.scanTime)})
        .build(*numbers);

    auto* scanFrame = new QWidget;
    auto* scan = new QFormLayout(scanFrame);
    // Box k stands for character k of view_.scanStop, Esc first.
    section({{.name = "cbScanStop",
              .caption = "Stop Scanning Program Select Lines After",
              .kind = FieldKind::BitString,
              .items = {"Esc", "Stop", "Limit+", "Limit-", "Kill", "Fault", "Interrupt"},
              .access = Bind(view_.scanStop)}})
        .build(*scan);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    // The seven stop events in two columns, and OK and Cancel under the numbers: the window fits
    // the main window's area at 640 x 480.
    auto* scanBox = scanFrame->findChild<QGroupBox*>(QStringLiteral("cbScanStop"));
    // A widget holds only one layout, so the binder's layout is deleted before the grid takes the
    // box; the check boxes stay children of scanBox. k fills rows k % 4 of column k / 4: Esc to
    // Kill in column 0, Fault at row 1 and Interrupt at row 2 of column 1.
    delete scanBox->layout();
    auto* scanGrid = new QGridLayout(scanBox);
    for (int k = 0; k < 7; ++k)
        scanGrid->addWidget(scanBox->findChild<QCheckBox*>(QStringLiteral("cbScanStop%1").arg(k)), k % 4, k / 4);

    auto* top = new QHBoxLayout;
    top->addWidget(displayFrame);
    top->addWidget(textFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* left = new QVBoxLayout;
    left->addWidget(numbersFrame);
    left->addStretch();
    left->addLayout(buttons);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(scanFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    // SetFixedSize holds the window at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A list choice first pulls every typed field into view_, so render does not overwrite unsaved
    // typing. It then applies the choice rule, and refills all widgets, so an emptied text and its
    // now disabled field show at once.
    for (int n = 0; n < 4; ++n) {
        auto* box = findChild<QComboBox*>(QStringLiteral("DisplayCombo%1").arg(n));
        OnListChosen(*box, [this, n] {
            pull();
            DisplayCombo_Click(view_, n, state_.project.ControllerType);
            render();
        });
    }
    // A double-click selects the whole text; a length of 100 covers any value these fields can
    // hold, such as 99999.
    for (const char* name : {"UnitNumText", "PowerUpText", "ScanTimeText"}) {
        auto* field = findChild<IntInputField*>(QLatin1String(name));
        connect(field, &NumberInputField::dblClick, field, [field] {
            field->setSelStart(0);
            field->setSelLength(100);
        });
    }
    connect(ok, &QPushButton::clicked, this, &MiscSetupWindow::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &MiscSetupWindow::cmdCancel_Click);

    // Load.
    markOpen();
    // Opening marks the project modified before the load.
    state_.project.ProjectModified = true;
    MiscLoad();
}

MiscSetupWindow::~MiscSetupWindow()
{
    state_.windows.registry.remove(this);
}

FieldBinder& MiscSetupWindow::section(std::vector<FieldDescriptor> table)
{
    binders_.push_back(std::make_unique<FieldBinder>(std::move(table)));
    return *binders_.back();
}

// Stops at the first binder that refuses, leaving later sections uncollected, so cmdOK_Click
// writes nothing and the window stays open.
bool MiscSetupWindow::collectAll()
{
    for (auto& b : binders_)
        if (!b->collect())
            return false;
    return true;
}

// Each binder gets at most one try more than it has fields, so a field that keeps refusing cannot
// keep the loop going.
void MiscSetupWindow::pull()
{
    // A refused field has been answered and holds a value again; the next collect takes it. A
    // stored value the user did not type goes on as stored: it meets its check at OK.
    for (auto& b : binders_)
        for (size_t tries = 0; tries <= b->table().size() && !b->collectTyped(); ++tries) {
        }
}

void MiscSetupWindow::render()
{
    for (auto& b : binders_)
        b->fill();
}

void MiscSetupWindow::MiscLoad()
{
    ::kel::MiscLoad(state_, view_);
    render();
}

void MiscSetupWindow::linkChanged()
{
    // Only the unit field, and only when it shows the link's unit anew: what is being typed into
    // the others stays as it is.
    if (::kel::MiscLinkChanged(state_, view_))
        unitBinder_->fill();
}

// Uses pull, not collectAll: a refused field does not stop the write, and the window stays open.
void MiscSetupWindow::MiscOK()
{
    pull();
    ::kel::MiscOK(state_, view_);
}

void MiscSetupWindow::cmdOK_Click()
{
    // A refused field keeps the window open; the field has its last value again.
    if (!collectAll())
        return;
    ::kel::MiscOK(state_, view_);
    closeWindow();
}

// Cancel closes without writing; changes made since the last write are not kept.
void MiscSetupWindow::cmdCancel_Click()
{
    closeWindow();
}

}  // namespace kel

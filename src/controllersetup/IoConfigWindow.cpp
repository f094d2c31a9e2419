/*
 * Builds the I/O configuration window: five tabs of function lists and output-state buttons over
 * an IoView, which the free functions IO_Load and WriteIoSetup fill from the project and write
 * back to it. Data goes from view_ to the controls through render, and from the controls to view_
 * through pull, which copies only list selections. The state buttons and opto type buttons change
 * view_ directly. OK pulls, writes and closes; Cancel only closes, so changes in view_ never reach
 * the project.
 */
#include "IoConfigWindow.h"

#include "TabWidgetPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kel {

namespace {

QComboBox* List(const QString& name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    // A shared minimum width keeps every page's lists, and both lists of an opto point, the same
    // size whatever their entries.
    box->setMinimumContentsLength(22);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QPushButton* Button(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // A fixed width lets a state button keep its size as its text cycles.
    b->setFixedWidth(48);
    return b;
}

QLabel* Label(const QString& text)
{
    return new QLabel(text);
}

// Ten rows of lists and buttons on a page: spaced closely, so that the window opens whole in the
// main window's area at its smallest (640 by 480), on every page.
void Compact(QGridLayout& grid)
{
    grid.setContentsMargins(4, 4, 4, 4);
    grid.setHorizontalSpacing(4);
    grid.setVerticalSpacing(3);
}

// The entries and selection of one list, refilled only when its entries change.
void Show(QComboBox& box, const IoChoice& choice)
{
    // Blocks the box's signals while it is refilled and reselected, so no slot connected to it
    // sees changes made by a load.
    const QSignalBlocker block(&box);
    // Entries are compared name by name; the box is refilled only when they differ, and otherwise
    // only its selection changes.
    bool same = box.count() == choice.list.size();
    for (int i = 0; same && i < box.count(); ++i)
        same = box.itemText(i) == choice.list.names[i];
    if (!same) {
        box.clear();
        box.addItems(choice.list.names);
    }
    box.setCurrentIndex(choice.selected);
}

// The state buttons' headings and legend over a grid whose rows start at 1.
void StateHeadings(QGridLayout& grid, int firstColumn)
{
    grid.addWidget(Label(QStringLiteral("Power Up State")), 0, firstColumn);
    grid.addWidget(Label(QStringLiteral("Fault State")), 0, firstColumn + 1);
    grid.addWidget(Label(QStringLiteral("Stop Kill State")), 0, firstColumn + 2);
    // The legend sits in row 9, below the eight point rows 1..8.
    grid.addWidget(Label(QStringLiteral("X = Unchanged")), 9, firstColumn, 1, 3);
}

}  // namespace

IoConfigWindow::IoConfigWindow(AppState& state, QWidget* parent)
    : MdiChildWindow(QStringLiteral("fmIO_Config"), parent), state_(state)
{
    setObjectName(QStringLiteral("fmIO_Config"));
    setWindowTitle(QStringLiteral("I/O Configuration"));
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    // Registry membership follows the open flag: added on open, removed on close. The destructor
    // also removes the window.
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });

    tabIO_ = new QTabWidget;
    tabIO_->setObjectName(QStringLiteral("tabIO"));
    // render enables tabs by index, so it depends on the order of the tabs added below: 0 Discrete
    // Inputs, 1 Discrete Outputs, 2 Opto I/O, 3 Virtual Inputs, 4 Virtual Outputs.
    pages_ = new TabWidgetPages(*tabIO_);

    // Discrete inputs and outputs, then the virtual ones on their own pages.
    const auto listPage = [this](const QString& listName, int first, std::array<QComboBox*, 16>& lists,
                                 const QString& text, bool states) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        Compact(*grid);
        int row = 0;
        if (!text.isEmpty())
            grid->addWidget(Label(text), row++, 0, 1, 2);
        if (states)
            StateHeadings(*grid, 2);
        for (int n = 0; n < 8; ++n) {
            const int index = first + n;
            // Slot index-1: pages starting at 1 fill slots 0..7, and pages starting at 9 fill
            // slots 8..15 of the same arrays.
            lists[static_cast<size_t>(index - 1)] = List(listName + QString::number(index));
            grid->addWidget(Label(QStringLiteral("%1:").arg(index)), n + 1, 0);
            grid->addWidget(lists[static_cast<size_t>(index - 1)], n + 1, 1);
            if (states) {
                const int k = n;
                // State buttons 0..7 come from the Discrete Outputs page and 8..15 from the opto
                // page, so each state array is full only after both pages are built.
                oep_[k] = Button(QStringLiteral("cmdOEP%1").arg(k), kStateOff);
                oef_[k] = Button(QStringLiteral("cmdOEF%1").arg(k), kStateUnchanged);
                oes_[k] = Button(QStringLiteral("cmdOES%1").arg(k), kStateUnchanged);
                grid->addWidget(oep_[k], n + 1, 2);
                grid->addWidget(oef_[k], n + 1, 3);
                grid->addWidget(oes_[k], n + 1, 4);
            }
        }
        grid->setRowStretch(10, 1);
        return page;
    };
    tabIO_->addTab(
        listPage(QStringLiteral("Indata"), 1, indata_, QStringLiteral("Set the discrete input functions."), false),
        QStringLiteral("Discrete Inputs"));
    tabIO_->addTab(listPage(QStringLiteral("Out"), 1, out_, QString(), true), QStringLiteral("Discrete Outputs"));

    auto* optoPage = new QWidget;
    auto* optoGrid = new QGridLayout(optoPage);
    Compact(*optoGrid);
    optoGrid->addWidget(Label(QStringLiteral("Type")), 0, 1);
    StateHeadings(*optoGrid, 3);
    for (int n = 0; n < 8; ++n) {
        const int member = n + 1;
        const int k = n + 8;
        opto_[n] = Button(QStringLiteral("Opto%1").arg(member), QStringLiteral("Input"));
        opto_[n]->setFixedWidth(64);
        optoIn_[n] = List(QStringLiteral("OptoIn%1").arg(member));
        optoOut_[n] = List(QStringLiteral("OptoOut%1").arg(member));
        auto* place = new QWidget;
        // Both lists of a point share one stacked widget. render finds the stack through optoIn_'s
        // parent, so the two lists must stay in that widget.
        auto* stack = new QStackedLayout(place);
        stack->addWidget(optoIn_[n]);
        stack->addWidget(optoOut_[n]);
        oep_[k] = Button(QStringLiteral("cmdOEP%1").arg(k), kStateOff);
        oef_[k] = Button(QStringLiteral("cmdOEF%1").arg(k), kStateUnchanged);
        oes_[k] = Button(QStringLiteral("cmdOES%1").arg(k), kStateUnchanged);
        optoGrid->addWidget(Label(QStringLiteral("%1:").arg(8 + member)), n + 1, 0);
        optoGrid->addWidget(opto_[n], n + 1, 1);
        optoGrid->addWidget(place, n + 1, 2);
        optoGrid->addWidget(oep_[k], n + 1, 3);
        optoGrid->addWidget(oef_[k], n + 1, 4);
        optoGrid->addWidget(oes_[k], n + 1, 5);
    }
    optoGrid->setRowStretch(10, 1);
    tabIO_->addTab(optoPage, QStringLiteral("Opto I/O"));
    tabIO_->addTab(listPage(QStringLiteral("Indata"), 9, indata_, QString(), false), QStringLiteral("Virtual Inputs"));
    tabIO_->addTab(listPage(QStringLiteral("Out"), 9, out_, QString(), false), QStringLiteral("Virtual Outputs"));

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("IO_OKButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("IO_CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(tabIO_);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (int k = 0; k < 16; ++k) {
        connect(oep_[k], &QPushButton::clicked, this, [this, k] { cmdOEP_Click(k); });
        connect(oef_[k], &QPushButton::clicked, this, [this, k] { cmdOEF_Click(k); });
        connect(oes_[k], &QPushButton::clicked, this, [this, k] { cmdOES_Click(k); });
    }
    for (int n = 0; n < 8; ++n) {
        connect(opto_[n], &QPushButton::clicked, this, [this, n] { Opto_Click(n + 1); });
        // A choice the user made; the load's own selections do not count.
        const auto mark = [this](QComboBox* box, std::array<bool, 8>& edited, int point) {
            // The flag arrays are members of view_ and live as long as the connections. Both opto
            // lists of a point set the same optoEdited flag.
            connect(box, &QComboBox::activated, this, [&edited, point] { edited[static_cast<size_t>(point)] = true; });
        };
        mark(indata_[n], view_.inputEdited, n);
        mark(out_[n], view_.outputEdited, n);
        mark(optoIn_[n], view_.optoEdited, n);
        mark(optoOut_[n], view_.optoEdited, n);
    }
    connect(ok, &QPushButton::clicked, this, &IoConfigWindow::IO_OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &IoConfigWindow::IO_CancelButton_Click);

    // Load.
    pages_->selectPage(0);
    markOpen();
    state_.project.ProjectModified = true;
    IO_Load();
}

IoConfigWindow::~IoConfigWindow()
{
    state_.windows.registry.remove(this);
}

void IoConfigWindow::pull()
{
    for (int n = 0; n < 8; ++n) {
        // Reads the first eight of indata_ and out_ and all eight lists of each opto kind;
        // entries, opto types and states are already in view_.
        view_.inputs[n].selected = indata_[n]->currentIndex();
        view_.outputs[n].selected = out_[n]->currentIndex();
        view_.optoIn[n].selected = optoIn_[n]->currentIndex();
        view_.optoOut[n].selected = optoOut_[n]->currentIndex();
    }
}

void IoConfigWindow::render()
{
    for (int n = 0; n < 8; ++n) {
        Show(*indata_[n], view_.inputs[n]);
        Show(*out_[n], view_.outputs[n]);
        Show(*optoIn_[n], view_.optoIn[n]);
        Show(*optoOut_[n], view_.optoOut[n]);
        opto_[n]->setText(view_.optoOutput[n] ? QStringLiteral("Output") : QStringLiteral("Input"));
        static_cast<QStackedLayout*>(optoIn_[n]->parentWidget()->layout())
            ->setCurrentWidget(view_.optoOutput[n] ? optoOut_[n] : optoIn_[n]);
    }
    for (int k = 0; k < 16; ++k) {
        oep_[k]->setText(view_.powerUp[k]);
        oef_[k]->setText(view_.fault[k]);
        oes_[k]->setText(view_.stop[k]);
    }
    // The virtual tabs always stay disabled; the opto tab follows view_.
    pages_->setPageEnabled(2, view_.optoTabEnabled);
    pages_->setPageEnabled(3, false);
    pages_->setPageEnabled(4, false);
}

void IoConfigWindow::IO_Load()
{
    ::kel::IO_Load(state_.project, view_, state_.prompts());
    render();
}

void IoConfigWindow::IO_OK()
{
    // Pull first: WriteIoSetup reads selections from view_, and the lists' selections reach view_
    // only through pull.
    pull();
    state_.project.ProjectModified = true;
    WriteIoSetup(state_.project, view_);
}

void IoConfigWindow::IO_OKButton_Click()
{
    IO_OK();
    closeWindow();
}

void IoConfigWindow::IO_CancelButton_Click()
{
    closeWindow();
}

void IoConfigWindow::cmdOEP_Click(int index)
{
    view_.powerUpEdited = true;
    // Only this button is redrawn, because no list changes. The edited flag covers the whole
    // column, not one output.
    view_.powerUp[index] = NextPowerUpState(view_.powerUp[index]);
    oep_[index]->setText(view_.powerUp[index]);
}

void IoConfigWindow::cmdOEF_Click(int index)
{
    view_.faultEdited = true;
    view_.fault[index] = NextOutputState(view_.fault[index]);
    oef_[index]->setText(view_.fault[index]);
}

void IoConfigWindow::cmdOES_Click(int index)
{
    view_.stopEdited = true;
    view_.stop[index] = NextOutputState(view_.stop[index]);
    oes_[index]->setText(view_.stop[index]);
}

void IoConfigWindow::Opto_Click(int point)
{
    // point is 1-based; anything outside 1..8 is ignored.
    if (point < 1 || point > 8)
        return;
    // Pulls first because render resets every list's selection from view_ and would otherwise lose
    // choices not yet read.
    pull();
    view_.optoOutput[point - 1] = !view_.optoOutput[point - 1];
    view_.optoEdited[static_cast<size_t>(point - 1)] = true;
    render();
}

}  // namespace kel

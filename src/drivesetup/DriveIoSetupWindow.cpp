/*
 * Builds the I/O setup window and moves values between its widgets and a DriveIoSetup working
 * copy. LoadIOForm fills the copy from the drive setup and then the lists and polarity captions
 * from the copy. The polarity buttons toggle the copy and redraw at once, while list choices reach
 * the copy only in Read_IO_Form, which then writes the copy into the drive setup. OK reads back,
 * marks the project modified and not downloaded only on a change, closes, and has an open status
 * window relabel its lamps.
 */
#include "DriveIoSetupWindow.h"

#include "ProjectFileName.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kel {

namespace {

// 7995 x 2760 twips at 15 twips a pixel.
constexpr int kWidth = 533;
constexpr int kHeight = 184;

// The items keep the order given, so a list index is the position DriveIoSetup stores for that
// list; the box is sized for at least nine characters.
QComboBox* List(const QString& name, const QStringList& items)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    box->setMinimumContentsLength(9);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QPushButton* Button(const QString& name)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setFixedWidth(40);
    return b;
}

// Caption and tooltip both come from the same level, so they never disagree.
void ShowPolarity(QPushButton& button, bool activeHigh)
{
    button.setText(DriveIoNames::polarityCaption(activeHigh));
    button.setToolTip(DriveIoNames::polarityTooltip(activeHigh));
}

}  // namespace

DriveIoSetupWindow::DriveIoSetupWindow(AppState& state, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmIOStepper"), parent), state_(state)
{
    setObjectName(QStringLiteral("frmIOStepper"));
    setWindowTitle(QStringLiteral(" I / O Setup"));
    // The registry holds RegisteredWindow pointers, so the pointer is converted once here and
    // captured with the registry; the lambda does not need state_.
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });

    auto* inputsFrame = new QGroupBox(QStringLiteral("Discrete Inputs"));
    auto* inputsGrid = new QGridLayout(inputsFrame);
    for (int n = 0; n < kDriveInputCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        inputs_[i] = List(QStringLiteral("cboDInputs%1").arg(n), DriveIoNames::inputList(n));
        inputButtons_[i] = Button(QStringLiteral("cmdDInput%1").arg(n));
        // Two inputs a row: the four fit the window's width.
        const int row = n / 2 * 2;
        // Each input takes a label row and a list row, and a list column and a button column. For
        // example, input 3 gives row 2 and column 2: its label spans row 2 over columns 2 and 3,
        // its list sits at row 3, column 2, and its button at row 3, column 3.
        const int column = n % 2 * 2;
        inputsGrid->addWidget(new QLabel(QString::number(n + 1)), row, column, 1, 2, Qt::AlignHCenter);
        inputsGrid->addWidget(inputs_[i], row + 1, column);
        inputsGrid->addWidget(inputButtons_[i], row + 1, column + 1);
        // n is captured by value, so each button toggles only its own input.
        connect(inputButtons_[i], &QPushButton::clicked, this, [this, n] { cmdDInput_Click(n); });
    }
    auto* outputFrame = new QGroupBox(QStringLiteral("Discrete Output"));
    auto* outputGrid = new QGridLayout(outputFrame);
    output_ = List(QStringLiteral("cboDOutput"), DriveIoNames::outputList());
    outputButton_ = Button(QStringLiteral("cmdDOutput"));
    outputGrid->addWidget(new QLabel(QStringLiteral("1")), 0, 0, 1, 2, Qt::AlignHCenter);
    outputGrid->addWidget(output_, 1, 0);
    outputGrid->addWidget(outputButton_, 1, 1);
    // The stretch row under the output keeps its label and list at the top, level with the first
    // row of inputs.
    outputGrid->setRowStretch(2, 1);
    connect(outputButton_, &QPushButton::clicked, this, &DriveIoSetupWindow::cmdDOutput_Click);

    // Kept for its selection; the drive has no analog input to assign.
    auto* analogFrame = new QGroupBox(QStringLiteral("Analog Input"));
    analog_ = List(QStringLiteral("cboAInput"), {QStringLiteral("Unassigned")});
    (new QVBoxLayout(analogFrame))->addWidget(analog_);
    analogFrame->setVisible(false);

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("cmdHelp"));
    connect(ok, &QPushButton::clicked, this, &DriveIoSetupWindow::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &DriveIoSetupWindow::cmdCancel_Click);

    auto* frames = new QHBoxLayout;
    // The inputs frame gets four times the output frame's share of any extra width.
    frames->addWidget(inputsFrame, 4);
    frames->addWidget(outputFrame, 1);
    frames->addWidget(analogFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    setMinimumSize(kWidth, kHeight);
    // The nominal size is only a starting point; it grows if the layout needs more room.
    resize(QSize(kWidth, kHeight).expandedTo(minimumSizeHint()));

    // Runs last because it dereferences every list and button created above.
    LoadIOForm();
}

DriveIoSetupWindow::~DriveIoSetupWindow()
{
    // Leaves no registry pointer to a destroyed window, whatever path closed it.
    state_.windows.registry.remove(this);
}

void DriveIoSetupWindow::LoadIOForm()
{
    io_.load(state_.drive.setup);
    for (int n = 0; n < kDriveInputCount; ++n) {
        QComboBox& box = *inputs_[static_cast<std::size_t>(n)];
        // Blocks the list's signals while its index is set from the model, so nothing listening to
        // it sees a load as a user choice.
        const QSignalBlocker block(&box);
        box.setCurrentIndex(io_.inputPosition(n));
    }
    {
        const QSignalBlocker block(output_);
        output_->setCurrentIndex(io_.outputPosition());
    }
    // Index 0 is the hidden list's only item.
    analog_->setCurrentIndex(0);
    showPolarity();
}

void DriveIoSetupWindow::showPolarity()
{
    for (int n = 0; n < kDriveInputCount; ++n)
        ShowPolarity(*inputButtons_[static_cast<std::size_t>(n)], io_.inputActiveHigh(n));
    ShowPolarity(*outputButton_, io_.outputActiveHigh());
}

bool DriveIoSetupWindow::Read_IO_Form()
{
    for (int n = 0; n < kDriveInputCount; ++n)
        io_.setInputPosition(n, inputs_[static_cast<std::size_t>(n)]->currentIndex());
    io_.setOutputPosition(output_->currentIndex());
    return io_.readBack(state_.drive.setup);
}

void DriveIoSetupWindow::cmdDInput_Click(int index)
{
    // The buttons only send 0 to 3, but this method is public and indexes arrays.
    if (index < 0 || index >= kDriveInputCount)
        return;
    io_.toggleInputPolarity(index);
    showPolarity();
}

void DriveIoSetupWindow::cmdDOutput_Click()
{
    io_.toggleOutputPolarity();
    showPolarity();
}

void DriveIoSetupWindow::cmdOK_Click()
{
    // An unchanged setup leaves both marks untouched.
    if (Read_IO_Form()) {
        SetNotDownloadedMark(state_, true);
        state_.project.ProjectModified = true;
    }
    closeWindow();
    // dynamic_cast gives null when no status window is registered or it does not implement
    // DriveIoLamps; then no lamps are relabelled.
    if (auto* lamps = dynamic_cast<DriveIoLamps*>(state_.windows.registry.find(WindowKind::DriveStatus)))
        lamps->SetIOStatus();
}

void DriveIoSetupWindow::cmdCancel_Click()
{
    closeWindow();
}

}  // namespace kel

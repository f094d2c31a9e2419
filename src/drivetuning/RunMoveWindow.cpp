/*
 * Builds the "Run Stored Move" window over a RunStoredMoves model and drives it. Form_Activate
 * runs the model's read with the wait cursor up, registers the window the first time a read gets
 * under way, renders the model's texts, and closes the window when the read failed. The Run
 * buttons and Stop Move go to the model. Losing the activation marks the model so that the next
 * activation reads nothing; reload clears that mark to force a read. The destructor withdraws the
 * window's deferred codes, undoes the registration and drops a wait cursor still up.
 */
#include "RunMoveWindow.h"

#include "AppState.h"
#include "DriveParamTable.h"
#include "QtButtonPresses.h"

#include "Wait.h"
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

RunMoveWindow::RunMoveWindow(AppState& state, PacketPort& port, DeferRequest defer,
                             std::function<void(std::vector<int>)> withdraw, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmRunMoveStepper"), parent), state_(state), model_(port, std::move(defer)),
      withdraw_(std::move(withdraw))
{
    setObjectName(QStringLiteral("frmRunMoveStepper"));
    setWindowTitle(QStringLiteral("Run Stored Move"));
    auto* grid = new QGridLayout;
    const char* headings[] = {"Move", "Accel", "Decel", "Velocity", "Position / Distance", "Move Type"};
    for (int c = 0; c < 6; ++c) {
        auto* heading = new QLabel(QString::fromLatin1(headings[c]), this);
        // Whole however narrow the columns below it are.
        heading->setMinimumWidth(heading->fontMetrics().horizontalAdvance(heading->text()));
        grid->addWidget(heading, 0, c, Qt::AlignCenter);
    }
    // Unit captions sit in grid row 1 under the four value columns, and Stop Move shares that row
    // in the button column.
    for (int c = 0; c < 4; ++c) {
        units_[c] = new QLabel(this);
        grid->addWidget(units_[c], 1, c + 1, Qt::AlignCenter);
    }
    stop_ = new QPushButton(QStringLiteral("&Stop Move"), this);
    stop_->setObjectName(QStringLiteral("cmdStopMove"));
    stop_->setToolTip(QStringLiteral("Click to Stop Current Move"));
    connect(stop_, &QPushButton::clicked, this, &RunMoveWindow::cmdStopMove_Click);
    StopsMotor(*stop_);
    grid->addWidget(stop_, 1, 6);
    const char* names[] = {"txtAccel", "txtDecel", "txtVelocity", "txtPosition"};
    // Room for a value such as "-12345.678"; the window is no wider than its rows need.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 8;
    // Grid rows 2 to 8 hold moves 1 to 7. Row k shows the number k + 1, while field and button
    // object names use k itself, so move 1 is txtAccel0 and cmdRunMove0.
    for (int k = 0; k < 7; ++k) {
        const int r = k + 2;
        auto* number = new QLabel(QString::number(k + 1), this);
        grid->addWidget(number, r, 0, Qt::AlignCenter);
        // Rows 1, 3, 5 and 7 grey with white text.
        const QString style = k % 2 == 0 ? QStringLiteral("background: grey; color: white; border: none;")
                                         : QStringLiteral("border: none;");
        for (int c = 0; c < 4; ++c) {
            auto* e = new QLineEdit(QStringLiteral("0"), this);
            e->setObjectName(QString::fromLatin1(names[c]) + QString::number(k));
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignCenter);
            e->setStyleSheet(style);
            e->setMinimumWidth(fieldWidth);
            fields_[k][c] = e;
            grid->addWidget(e, r, c + 1);
        }
        types_[k] = new QLabel(this);
        types_[k]->setObjectName(QStringLiteral("lblMoveType%1").arg(k));
        grid->addWidget(types_[k], r, 5, Qt::AlignCenter);
        auto* b = new QPushButton(QStringLiteral("Run Move &%1").arg(k + 1), this);
        b->setObjectName(QStringLiteral("cmdRunMove%1").arg(k));
        b->setToolTip(QStringLiteral("Click to Run Stored Move %1").arg(k + 1));
        // Each button passes its zero-based row to cmdRunMove_Click.
        connect(b, &QPushButton::clicked, this, [this, k] { cmdRunMove_Click(k); });
        StartsMotor(*b);
        grid->addWidget(b, r, 6);
    }
    scan_ = new QLabel(this);
    scan_->setObjectName(QStringLiteral("lblScanTime"));
    resolution_ = new QLabel(this);
    resolution_->setObjectName(QStringLiteral("lblResolution"));
    // The two readings stand one above the other, beside Help and Close.
    auto* readings = new QGridLayout;
    readings->addWidget(new QLabel(QStringLiteral("Move Select Input Scan Time"), this), 0, 0);
    readings->addWidget(scan_, 0, 1);
    readings->addWidget(new QLabel(QStringLiteral("ms"), this), 0, 2);
    readings->addWidget(new QLabel(QStringLiteral("Step Resolution"), this), 1, 0);
    readings->addWidget(resolution_, 1, 1);
    readings->addWidget(new QLabel(QStringLiteral("steps / rev"), this), 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(readings);
    bottom->addStretch();
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setToolTip(QStringLiteral("Will be implemented soon"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &RunMoveWindow::closeWindow);
    bottom->addWidget(help);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    // As wide as its rows need with the project's unit captions.
    renderUnits();
    ensurePolished();  // the rows' style sheets change their fields' size
    // The size is fixed at the smallest the laid-out rows allow, measured after the unit captions
    // and style sheets are in place.
    setFixedSize(minimumSizeHint());
}

RunMoveWindow::~RunMoveWindow()
{
    withdrawRequestsOnce();
    // If a read got under way, the registry entry and the open flag go with the window.
    if (registered_) {
        state_.windows.registry.remove(this);
        state_.windows.RunMoveWindowOpen = false;
    }
    // hourglass_ is true only while Form_Activate has the wait cursor up, so a window destroyed in
    // that span pops the cursor it pushed.
    if (hourglass_)
        QApplication::restoreOverrideCursor();
}

void RunMoveWindow::withdrawRequests()
{
    // Code 18 is the deferred activation read, and 27 to 33 are the deferred runs of moves 1 to 7;
    // an empty withdraw does nothing.
    if (withdraw_)
        withdraw_({18, 27, 28, 29, 30, 31, 32, 33});
}

void RunMoveWindow::renderUnits()
{
    const int unit = state_.drive.setup.MoveUnit;
    // Accel and Decel share the acceleration caption.
    units_[0]->setText(AccelUnitCaption(unit));
    units_[1]->setText(AccelUnitCaption(unit));
    units_[2]->setText(VelocityUnitCaption(unit));
    units_[3]->setText(DistanceUnitCaption(unit));
}

void RunMoveWindow::render()
{
    renderUnits();
    for (int k = 0; k < 7; ++k) {
        // render only copies the texts the model last built, together with its scan time and
        // resolution.
        const RunMoveRow& row = model_.rows[static_cast<size_t>(k)];
        fields_[k][0]->setText(row.accel);
        fields_[k][1]->setText(row.decel);
        fields_[k][2]->setText(row.velocity);
        fields_[k][3]->setText(row.position);
        types_[k]->setText(row.type);
    }
    scan_->setText(model_.scanText);
    resolution_->setText(model_.resolutionText);
}

void RunMoveWindow::Form_Activate()
{
    stop_->setFocus();
    const OwnExchange mark(this);
    hourglass_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RunStoredMoves::Activation a = model_.activate();
    QApplication::restoreOverrideCursor();
    hourglass_ = false;
    // readStarted is set once the link was held and a read began, even if the read then failed. A
    // failed first read therefore registers the window just before closeWindow closes it. A
    // skipped or deferred activation registers nothing.
    if (model_.readStarted && !registered_) {
        state_.windows.registry.add(this);
        state_.windows.RunMoveWindowOpen = true;
        registered_ = true;
    }
    // The texts are rendered on every outcome, Skipped and Deferred included.
    render();
    // Only Failed closes the window; Deferred leaves it open for code 18 to run Form_Activate
    // later.
    if (a == RunStoredMoves::Activation::Failed)
        closeWindow();
}

void RunMoveWindow::reload()
{
    // Clearing the mark makes activate read instead of skipping.
    model_.deactivated = false;
    Form_Activate();
}

void RunMoveWindow::cmdRunMove_Click(int k)
{
    const OwnExchange mark(this);
    model_.runMove(k);
}

void RunMoveWindow::cmdStopMove_Click()
{
    const OwnExchange mark(this);
    model_.stopMove();
}

void RunMoveWindow::changeEvent(QEvent* event)
{
    // Another window taking the activation: the next activation reads nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && registered_)
        model_.deactivated = true;
    MdiChildWindow::changeEvent(event);
}

}  // namespace kel

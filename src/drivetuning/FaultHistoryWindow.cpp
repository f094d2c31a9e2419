/*
 * Builds the fault history window's labels and read-only text box, and shows what FaultHistory
 * read. UpdateFaultWindow runs the model's read under a wait cursor. It copies the three texts
 * into the widgets and closes the window when the read failed. At destruction the window withdraws
 * its waiting code 8.
 */
#include "FaultHistoryWindow.h"

#include "Wait.h"
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace kel {

FaultHistoryWindow::FaultHistoryWindow(PacketPort& port, DeferRequest defer,
                                       std::function<void(std::vector<int>)> withdraw, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmOpLog"), parent), model_(port, std::move(defer)), withdraw_(std::move(withdraw))
{
    setObjectName(QStringLiteral("frmOpLog"));
    setWindowTitle(QStringLiteral("Fault History"));
    auto* grid = new QGridLayout(this);
    auto* runTime = new QLabel(QStringLiteral("Accumulated Hours of Operation :"), this);
    runTime->setObjectName(QStringLiteral("lblRunTime"));
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("lblTime"));
    auto* cyclesLabel = new QLabel(QStringLiteral("Number of Power Cycles :"), this);
    cyclesLabel->setObjectName(QStringLiteral("lblPowerCycle0"));
    cycles_ = new QLabel(this);
    cycles_->setObjectName(QStringLiteral("lblPowerCycle1"));
    auto* event = new QLabel(QStringLiteral("Last Eight Fault Events :"), this);
    event->setObjectName(QStringLiteral("lblEvent"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setReadOnly(true);
    grid->addWidget(runTime, 0, 0);
    grid->addWidget(time_, 0, 1);
    grid->addWidget(cyclesLabel, 1, 0);
    grid->addWidget(cycles_, 1, 1);
    grid->addWidget(event, 2, 0, 1, 2);
    grid->addWidget(text_, 3, 0, 1, 2);
    setFixedSize(441, 249);  // 6615 by 3735 twips
}

FaultHistoryWindow::~FaultHistoryWindow()
{
    withdrawRequestsOnce();
}

void FaultHistoryWindow::withdrawRequests()
{
    // With no withdraw callback given, nothing is withdrawn.
    if (withdraw_)
        withdraw_({8});
}

bool FaultHistoryWindow::UpdateFaultWindow()
{
    const OwnExchange mark(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FaultHistory::Result r = model_.update();
    QApplication::restoreOverrideCursor();
    // Deferred: the labels keep their text and the read runs again when code 8 comes round.
    if (r == FaultHistory::Result::Deferred)
        return true;
    // On failure too, so the cleared hours and cycles and "Communication Failed" are shown before
    // the close.
    time_->setText(model_.timeText);
    cycles_->setText(model_.powerCycles);
    text_->setPlainText(model_.faults);
    if (r == FaultHistory::Result::Failed) {
        closeWindow();
        return false;
    }
    return true;
}

}  // namespace kel

/*
 * Lays out the drive information child window and hands its two actions to a DriveInformation
 * model. cmdRefresh_Click() runs the reads under a wait cursor, copies the model's four strings
 * into the labels, and closes the window when a read fails. DftCnfgBut_Click() runs the restore
 * with a callback that turns the wait cursor on and off. Both hold an OwnExchange while they run,
 * and the destructor withdraws codes 7 and 42.
 */
#include "DriveInformationWindow.h"

#include "Wait.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

namespace {

// Label and Frame only create the widget and give it its object name.
QLabel* Label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QGroupBox* Frame(const QString& name, const QString& caption, QWidget* parent)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

}  // namespace

DriveInformationWindow::DriveInformationWindow(PacketPort& port, DeferRequest defer,
                                               std::function<void(std::vector<int>)> withdraw, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmDriveInfo"), parent), model_(port, std::move(defer)),
      withdraw_(std::move(withdraw))
{
    setObjectName(QStringLiteral("frmDriveInfo"));
    setWindowTitle(QStringLiteral("Drive Information"));

    QGroupBox* drive = Frame(QStringLiteral("frmDrive"), QStringLiteral("Drive"), this);
    auto* driveRow = new QHBoxLayout(drive);
    driveRow->addWidget(Label(QStringLiteral("lblDriveType"), QStringLiteral("Drive Type :"), drive));
    // The value labels start empty and are filled by cmdRefresh_Click().
    type_ = Label(QStringLiteral("lblType"), QString(), drive);
    driveRow->addWidget(type_, 1);

    QGroupBox* hardware = Frame(QStringLiteral("frmHdInfo"), QStringLiteral("Hardware Info"), this);
    auto* hardwareGrid = new QGridLayout(hardware);
    hardwareGrid->addWidget(Label(QStringLiteral("lblAmpInfo0"), QStringLiteral("Amp Board Rev."), hardware), 0, 0);
    amp_ = Label(QStringLiteral("lblAmpInfo1"), QString(), hardware);
    hardwareGrid->addWidget(amp_, 0, 1);
    hardwareGrid->addWidget(Label(QStringLiteral("lblHwInfo0"), QStringLiteral("I / O Board Rev."), hardware), 1, 0);
    io_ = Label(QStringLiteral("lblHwInfo1"), QString(), hardware);
    hardwareGrid->addWidget(io_, 1, 1);

    QGroupBox* firmware = Frame(QStringLiteral("FraFirmwareInfo"), QStringLiteral("Firmware Info"), this);
    auto* firmwareRow = new QHBoxLayout(firmware);
    firmwareRow->addWidget(Label(QStringLiteral("lblFirmwareInfo0"), QStringLiteral("Firmware Rev.:"), firmware));
    firmware_ = Label(QStringLiteral("lblFirmwareInfo1"), QString(), firmware);
    firmwareRow->addWidget(firmware_, 1);

    auto* restore = new QPushButton(QStringLiteral("Restore Factory Settings"), this);
    restore->setObjectName(QStringLiteral("DftCnfgBut"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(restore, &QPushButton::clicked, this, [this] { DftCnfgBut_Click(); });
    connect(close, &QPushButton::clicked, this, [this] { closeWindow(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drive);
    layout->addWidget(hardware);
    layout->addWidget(firmware);
    layout->addLayout(buttons);
    // The window keeps this size; it cannot be resized.
    setFixedSize(318, 282);  // 4770 by 4230 twips
    // Opens on Close: two Enters must not restore the factory settings.
    setTabOrder(close, restore);
    close->setFocus();
}

DriveInformationWindow::~DriveInformationWindow()
{
    withdrawRequestsOnce();
}

void DriveInformationWindow::withdrawRequests()
{
    // Both codes are withdrawn whether or not either one is waiting.
    if (withdraw_)
        withdraw_({7, 42});
}

bool DriveInformationWindow::cmdRefresh_Click()
{
    const OwnExchange mark(this);
    // The cursor is restored right after the call, before the labels change or the window closes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DriveInformation::Result r = model_.refresh();
    QApplication::restoreOverrideCursor();
    // A deferred read leaves the labels as they were and counts as success.
    if (r == DriveInformation::Result::Deferred)
        return true;
    type_->setText(model_.driveType);
    firmware_->setText(model_.firmware);
    amp_->setText(model_.ampBoard);
    io_->setText(model_.ioBoard);
    // The labels are set before the close, so a field the model cleared shows empty; false tells
    // the caller the window has closed.
    if (r == DriveInformation::Result::Failed) {
        closeWindow();
        return false;
    }
    return true;
}

DriveInformation::Restore DriveInformationWindow::DftCnfgBut_Click()
{
    // The restore's wait runs events: a close asked meanwhile waits for it.
    const OwnExchange mark(this);
    // The model turns the cursor on only after Yes, and turns it off on each path after the write,
    // so every set is paired with a restore.
    return model_.restoreFactory([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

}  // namespace kel

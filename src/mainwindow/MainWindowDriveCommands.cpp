// The drive commands of the menus and the child windows they open: status, runs, jog, stored
// moves, fault history, direct parameters, the motor editor.
#include "MainWindow.h"

#include "DirectParameterWindow.h"
#include "DriveAxisSetupWindow.h"
#include "DriveCommands.h"
#include "DriveStatusWindow.h"
#include "FaultHistoryWindow.h"
#include "JogWindow.h"
#include "MotorEditorDialog.h"
#include "ProgramFolder.h"
#include "ProjectFileName.h"
#include "RunMessageDialog.h"
#include "RunMoveWindow.h"
#include "StoredMoveSetupWindow.h"
#include "ControllerTypes.h"
#include "SetupWindows.h"
#include "WindowSync.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kel {

QWidget* MainWindow::findChildWhere(const std::function<bool(QWidget*)>& match) const
{
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (QWidget* w = sub->widget(); w && match(w))
            return w;
    return nullptr;
}

bool MainWindow::raiseChild(const QWidget* widget)
{
    if (!widget)
        return false;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->widget() == widget) {
            mdi_->setActiveSubWindow(sub);
            return true;
        }
    }
    return false;
}

std::function<void(int)> MainWindow::deferFunction()
{
    return [this](int code) { requests_.defer(code); };
}

std::function<void(std::vector<int>)> MainWindow::withdrawFunction()
{
    return [this](std::vector<int> codes) {
        for (int code : codes)
            requests_.withdraw({code});
    };
}

DriveStatusWindow* MainWindow::driveStatusWindow() const
{
    return dynamic_cast<DriveStatusWindow*>(state_.windows.registry.find(WindowKind::DriveStatus));
}

void MainWindow::showDriveStatus()
{
    if (raiseChild(driveStatusWindow()))
        return;
    PacketPort* port = packetPort();
    if (!port || state_.comm.CommBusy)
        return;
    setHourglass(true);
    const std::int16_t target = CheckConnectedTarget(*port, target::Drive);
    setHourglass(false);
    if (target != 0)
        return;
    DriveStatusHost host;
    host.defer = deferFunction();
    host.withdraw = withdrawFunction();
    host.programFolder = ProgramFolder();
    host.showDirectParameters = [this] { showDirectParameters(); };
    host.showFaultHistory = [this] { showFaultHistory(); };
    auto* status = new DriveStatusWindow(state_, *port, std::move(host));
    // Its fault history goes with it.
    connect(status, &QObject::destroyed, this, [this] {
        if (auto* history = childOf<FaultHistoryWindow>())
            if (QWidget* frame = history->parentWidget())
                frame->close();
    });
    showCentredChild(status);
}

ProjectTransfers MainWindow::projectTransfers()
{
    // Send All and Retrieve All are the menu's own commands, whoever implements them.
    const auto run = [this](const char* name) {
        if (QAction* a = findAction(QString::fromLatin1(name)))
            a->trigger();
    };
    return {[run] { run("mnuSendAll"); }, [run] { run("mnuRetrieveAll"); }};
}

bool MainWindow::confirmSentProject(const QString& caption, const QString& abortTitle)
{
    if (!HasNotDownloadedMark(state_))
        return true;
    {
        RunMessageDialog notice(caption, projectTransfers(), this);
        notice.exec();
    }
    if (!HasNotDownloadedMark(state_))
        return true;
    state_.prompts().tell(abortTitle,
                          QStringLiteral("The setup has not been sent or retrieved from the drive successfully. Please "
                                         "check the hardware connection and comm port and click the corresponding "
                                         "menu item to re-launch the process."),
                          PromptIcon::Critical);
    return false;
}

void MainWindow::resumeStatusPolling(std::int16_t suspended)
{
    if (!suspended)
        return;
    if (auto* status = dynamic_cast<StatusPolling*>(state_.windows.registry.find(WindowKind::DriveStatus)))
        status->setPollButtonEnabled(true);
}

void MainWindow::runStoredMoves()
{
    const std::int16_t family = state_.project.ControllerFamily;
    if (family != kFamilyTravix && family >= 0)
        return;  // the command-language run window is the program editor's
    if (RegisteredWindow* open = state_.windows.registry.find(WindowKind::RunMove)) {
        raiseChild(dynamic_cast<QWidget*>(open));
        return;
    }
    PacketPort* port = packetPort();
    if (!port || state_.comm.CommBusy)
        return;
    setHourglass(true);
    const std::int16_t target = CheckConnectedTarget(*port, target::Drive);
    setHourglass(false);
    if (target != 0)
        return;
    resumeStatusPolling(SuspendStatusPolling(state_));
    if (!confirmSentProject(QStringLiteral("Run Stored Move"), QStringLiteral("Run Program Aborted")))
        return;
    auto* w = new RunMoveWindow(state_, *port, deferFunction(), withdrawFunction());
    showCentredChild(w);
    if (!w->bDeactivated())
        w->Form_Activate();
}

void MainWindow::showFaultHistory()
{
    if (raiseChild(childOf<FaultHistoryWindow>()))
        return;
    PacketPort* port = packetPort();
    if (!port)
        return;
    auto* w = new FaultHistoryWindow(*port, deferFunction(), withdrawFunction());
    showCentredChild(w);
    w->UpdateFaultWindow();
}

void MainWindow::showDirectParameters()
{
    if (raiseChild(childOf<DirectParameterWindow>()))
        return;
    PacketPort* port = packetPort();
    if (!port)
        return;
    auto* w = new DirectParameterWindow(*port, deferFunction(), withdrawFunction());
    showCentredChild(w);
    // Only its own Close button closes it.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void MainWindow::jogMotor()
{
    if (RegisteredWindow* open = state_.windows.registry.find(WindowKind::Jog)) {
        raiseChild(dynamic_cast<QWidget*>(open));
        return;
    }
    PacketPort* port = packetPort();
    if (!port)
        return;
    resumeStatusPolling(SuspendStatusPolling(state_));
    if (state_.comm.CommBusy) {
        requests_.defer(action::JogMenu);
        return;
    }
    if (CheckConnectedTarget(*port, target::Drive) != 0)
        return;
    if (!confirmSentProject(QStringLiteral("Run Jog"), QStringLiteral("Run Jog Aborted")))
        return;
    auto* w = new JogWindow(state_, *port, deferFunction(), withdrawFunction(), [this]() -> QTimer* {
        DriveStatusWindow* status = driveStatusWindow();
        return status ? status->statusTimer() : nullptr;
    });
    showCentredChild(w);
    w->UpdateFormInfo();
}

void MainWindow::resetTravix()
{
    PacketPort* port = packetPort();
    if (!port)
        return;
    // A busy link reads no status: the reset defers itself.
    if (state_.comm.CommBusy) {
        ResetDrive(*port, [this](int code) { requests_.defer(code); });
        return;
    }
    setHourglass(true);
    if (CheckConnectedTarget(*port, target::Drive) == 0)
        ResetDrive(*port, [this](int code) { requests_.defer(code); });
    setHourglass(false);
}

void MainWindow::editStoredMoves()
{
    // The program editor of the command-language controllers shares this command.
    const std::int16_t family = state_.project.ControllerFamily;
    if (family != kFamilyTravix && family >= 0)
        return;
    if (state_.windows.registry.isOpen(WindowKind::Program)) {
        raiseChild(childOf<StoredMoveSetupWindow>());
        return;
    }
    showCentredChild(new StoredMoveSetupWindow(state_));
}

void MainWindow::editMotorFile()
{
    if (auto* axis = registered<DriveAxisSetupWindow>(WindowKind::Axis)) {
        axis->cmdEditMotor_Click();
        return;
    }
    if (state_.comm.CommBusy) {
        requests_.defer(action::MotorFile);
        return;
    }
    // The deferred requests wait while the editor is open; the menu takes no motor name from it.
    state_.comm.CommBusy = true;
    {
        MotorEditorDialog editor(state_.drive.setup, state_.prompts(), ProgramFolder(), this);
        editor.exec();
    }
    state_.comm.CommBusy = false;
}

void MainWindow::setupAxis()
{
    if (ShowAxisSetup(state_, *mdi_, [this] { showControllerTypeSelection(); }))
        return;
    // A Travix project: the drive axis window.
    if (raiseChild(registered<DriveAxisSetupWindow>(WindowKind::Axis)))
        return;
    DriveAxisHost host;
    host.defer = deferFunction();
    host.withdraw = withdrawFunction();
    host.programFolder = ProgramFolder();
    auto* window = new DriveAxisSetupWindow(state_, packetPort(), std::move(host));
    QMdiSubWindow* sub = mdi_->addSubWindow(window,
                                            Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    const QSize area = mdi_->viewport()->size();
    sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
    sub->show();
    mdi_->setActiveSubWindow(sub);
}

}  // namespace kel

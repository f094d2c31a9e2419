// The drive commands of the menus and the child windows they open: status, runs, jog, stored
// moves, fault history, drive information, direct parameters, the motor editor, Probe Motor,
// Project Update and the controller type selection.
#include "MainWindow.h"

#include "DirectParameterWindow.h"
#include "DriveAxisSetupWindow.h"
#include "DriveCommands.h"
#include "DriveInformationWindow.h"
#include "DriveStatusWindow.h"
#include "FaultHistoryWindow.h"
#include "JogWindow.h"
#include "DriveCommissioning.h"
#include "DriveObjectReads.h"
#include "MotorEditorDialog.h"
#include "MotorProbe.h"
#include "MotorProbeWindow.h"
#include "ProgramFolder.h"
#include "ProjectFileName.h"
#include "RunMessageDialog.h"
#include "RunMoveWindow.h"
#include "StoredMoveSetupWindow.h"
#include "TransferCommands.h"
#include "ControllerTypes.h"
#include "SetupWindows.h"
#include "WindowSync.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <optional>

namespace kel {

namespace {

// The status read that tells a drive from a Keypad, with the link held for it; 1 (nothing read)
// while another exchange holds the link.
std::int16_t CheckDriveHoldingLink(PacketPort& port)
{
    const LinkHold hold(port.state().comm);
    if (!hold.held())
        return 1;
    return CheckConnectedTarget(port, target::Drive);
}

}  // namespace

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

// A child window of the drive link made and shown; none when it was open already (it comes to the
// front) or there is no link.
template <class W> W* MainWindow::openPortChild(ChildBorder border)
{
    if (raiseChild(childOf<W>()))
        return nullptr;
    PacketPort* port = packetPort();
    if (!port)
        return nullptr;
    auto* w = new W(*port, deferFunction(), withdrawFunction());
    showCentredChild(w, border);
    return w;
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
    const std::int16_t target = CheckDriveHoldingLink(*port);
    setHourglass(false);
    if (target != 0)
        return;
    DriveStatusHost host;
    host.defer = deferFunction();
    host.withdraw = withdrawFunction();
    host.programFolder = ProgramFolder();
    host.showDirectParameters = [this] { showDirectParameters(); };
    host.showFaultHistory = [this] { showFaultHistory(); };
    host.showDriveInfo = [this] { showDriveInfo(); };
    auto* status = new DriveStatusWindow(state_, *port, std::move(host));
    // Its fault history and drive information go with it.
    connect(status, &QObject::destroyed, this, [this] {
        for (QWidget* w : {static_cast<QWidget*>(childOf<FaultHistoryWindow>()),
                           static_cast<QWidget*>(childOf<DriveInformationWindow>())})
            if (QWidget* frame = w ? w->parentWidget() : nullptr)
                frame->close();
    });
    showCentredChild(status);
}

ProjectTransfers MainWindow::projectTransfers()
{
    // The send and retrieve steps: the caller has just checked the drive, so the menu commands'
    // own status read and target choice would only repeat it.
    return {[this] { SendStep(*this); }, [this] { ReceiveStep(*this); }};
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

bool MainWindow::suspendStatusPolling()
{
    return SuspendStatusPolling(state_) == -1;
}

void MainWindow::resumeStatusPolling()
{
    resumeStatusPolling(-1);
}

void MainWindow::resumeStatusPolling(std::int16_t suspended)
{
    if (!suspended)
        return;
    if (auto* status = dynamic_cast<StatusPolling*>(state_.windows.registry.find(WindowKind::DriveStatus)))
        status->setPollButtonEnabled(true);
}

void MainWindow::runProgram()
{
    if (state_.project.ControllerFamily == kFamilyTravix)
        runStoredMoves();
    else if (state_.project.ControllerFamily < 0)
        showRunProgram();
}

void MainWindow::editPrograms()
{
    if (state_.project.ControllerFamily == kFamilyTravix)
        editStoredMoves();
    else if (state_.project.ControllerFamily < 0)
        showProgramEditor();
}

void MainWindow::runStoredMoves()
{
    if (state_.project.ControllerFamily != kFamilyTravix)
        return;
    if (RegisteredWindow* open = state_.windows.registry.find(WindowKind::RunMove)) {
        raiseChild(dynamic_cast<QWidget*>(open));
        return;
    }
    PacketPort* port = packetPort();
    if (!port || state_.comm.CommBusy)
        return;
    setHourglass(true);
    const std::int16_t target = CheckDriveHoldingLink(*port);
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
    auto* w = openPortChild<FaultHistoryWindow>();
    if (!w)
        return;
    w->UpdateFaultWindow();
}

void MainWindow::showDriveInfo()
{
    auto* w = openPortChild<DriveInformationWindow>();
    if (!w)
        return;
    w->cmdRefresh_Click();
}

void MainWindow::showDirectParameters()
{
    // Only its own Close button closes it.
    openPortChild<DirectParameterWindow>(ChildBorder::FixedWithoutClose);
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
    if (CheckDriveHoldingLink(*port) != 0)
        return;
    if (!confirmSentProject(QStringLiteral("Run Jog"), QStringLiteral("Run Jog Aborted")))
        return;
    auto* w = new JogWindow(state_, *port, deferFunction(), withdrawFunction(), [this]() -> QTimer* {
        DriveStatusWindow* status = driveStatusWindow();
        return status ? status->statusTimer() : nullptr;
    });
    ShowChildWindow(*mdi_, w, ChildPlacement::AboveMiddle, ChildBorder::Fixed);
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
    // The status read holds the link, and no event runs between it and the reset, which takes the
    // link itself: nothing can come between them.
    if (CheckDriveHoldingLink(*port) == 0)
        ResetDrive(*port, [this](int code) { requests_.defer(code); });
    setHourglass(false);
}

void MainWindow::editStoredMoves()
{
    if (state_.project.ControllerFamily != kFamilyTravix)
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
    // The deferred requests wait while the editor is open; the menu takes no motor name from it.
    const LinkHold hold(state_.comm);
    if (!hold.held()) {
        requests_.defer(action::MotorFile);
        return;
    }
    MotorEditorDialog editor(state_.drive.setup, state_.prompts(), ProgramFolder(), this);
    editor.exec();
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
    showCentredChild(new DriveAxisSetupWindow(state_, packetPort(), std::move(host)));
}

void MainWindow::runMotorProbe()
{
    PacketPort* port = packetPort();
    if (!port)
        return;
    MotorProbeWindow notice(this);
    ProbeMotor(*port, notice, deferFunction());
}

void MainWindow::probeMotorCommand()
{
    LinkState& comm = state_.comm;
    if (comm.CommBusy) {
        requests_.defer(action::ProbeMotorMenu);
        return;
    }
    PacketPort* port = packetPort();
    if (!port)
        return;
    Prompts& prompts = state_.prompts();
    DriveState& drive = state_.drive;
    std::optional<LinkHold> hold(std::in_place, comm);
    if (!hold->held()) {
        requests_.defer(action::ProbeMotorMenu);
        return;
    }
    if (CheckConnectedTarget(*port, target::Drive) != 0)
        return;
    if (HasNotDownloadedMark(state_)) {
        const PromptAnswer send = prompts.ask(
            QStringLiteral("Motor Probe"),
            QStringLiteral("The current setup not been sent to the drive. A Send All is required before the "
                           "drive probes the motor. Do you want to send the setup ?"),
            PromptIcon::Information, PromptButtons::YesNoCancel);
        if (send == PromptAnswer::Yes) {
            // The Send All takes the link itself; the probe takes it back after it. Released rather
            // than destroyed, the hold stays an object whose state g++ can follow into the new one.
            hold->release();
            SendStep(*this);
            hold.emplace(comm);
            if (!hold->held()) {
                drive.UpdateStepOk = false;
                return;
            }
            if (HasNotDownloadedMark(state_)) {
                prompts.tell(QStringLiteral("Motor Probe Aborted"),
                             QStringLiteral("The setup has not been sent successfully. Please check the hardware "
                                            "connection and the comm port. Then click the corresponding menu item to "
                                            "re-launch the process."),
                             PromptIcon::Critical);
                drive.UpdateStepOk = false;
                return;
            }
        } else if (send != PromptAnswer::No) {
            drive.UpdateStepOk = false;
            return;
        }
    }
    if (prompts.ask(QStringLiteral("Motor Probe"),
                    QStringLiteral("To complete configuration, your motor must be connected to the Travix drive before "
                                   "proceeding. Make sure you remove power from your drive prior to connecting the "
                                   "motor. Click OK to continue."),
                    PromptIcon::Question, PromptButtons::OkCancel)
        != PromptAnswer::Ok)
        return;
    setHourglass(true);
    const CommResult read = ReadDriveStatusQuiet(*port);
    hold.reset();
    setHourglass(false);
    if (read != comm::Ok) {
        prompts.tell(QStringLiteral("Communication Error"),
                     CommErrorText(read)
                         + QStringLiteral(" Cannot communicate with the drive. Please check the wiring, comm port "
                                          "address and unit address."),
                     PromptIcon::Critical);
        drive.UpdateStepOk = false;
        return;
    }
    const QString refusal = ProbeRefusalText(drive.DriveStatus);
    if (refusal.isEmpty()) {
        runMotorProbe();
        return;
    }
    prompts.tell(QStringLiteral("Motor Probe Error"), refusal, PromptIcon::Critical);
    drive.UpdateStepOk = false;
}

void MainWindow::projectUpdate()
{
    LinkState& comm = state_.comm;
    if (comm.CommBusy) {
        requests_.defer(action::ProjectUpdate);
        return;
    }
    PacketPort* port = packetPort();
    if (!port)
        return;
    DriveState& drive = state_.drive;
    std::int16_t target = 0;
    {
        const LinkHold hold(comm);
        if (!hold.held()) {
            requests_.defer(action::ProjectUpdate);
            return;
        }
        setHourglass(true);
        target = CheckConnectedTarget(*port, target::Drive);
        setHourglass(false);
    }
    if (target != 0)
        return;
    drive.UpdateStepOk = false;
    // A Send that never starts (a failed status read, a compile error) would leave the status of an
    // earlier transfer: it counts as failed until the download itself says otherwise.
    comm.TransferStatus = -1;
    SendStep(*this);
    // A tuning dialog that cannot be shown leaves the update incomplete; one not connected is left out.
    const auto show = [&drive](const std::function<bool()>& dialog) {
        if (dialog && !dialog())
            drive.UpdateStepOk = false;
    };
    if (comm.TransferStatus != -1) {
        probeMotorCommand();
        if (drive.UpdateStepOk) {
            if (CheckCurrentMotor(ProgramFolder(), drive.setup.MotorName) == -1) {
                show(showQuellixValueDialog);
                if (drive.UpdateStepOk
                    && state_.prompts().ask(QStringLiteral("Adjust Quellix H1 and H2"),
                                            QStringLiteral("Do you want to adjust Quellix components H1 and H2 ? "),
                                            PromptIcon::None, PromptButtons::YesNo)
                        == PromptAnswer::Yes)
                    show(showWaveformTuningDialog);
            } else {
                show(showWaveformTuningDialog);
            }
        }
    }
    if (drive.UpdateStepOk)
        state_.prompts().tell(QStringLiteral("Finished Successfully"),
                              QStringLiteral("Project Update finished successfully."));
    else
        state_.prompts().tell(QStringLiteral("Finished Incomplete"),
                              QStringLiteral("Project Update finished incomplete."), PromptIcon::Critical);
}

void MainWindow::controllerTypeCommand()
{
    // A new type replaces the project's values and the link's speed: not under a running exchange,
    // whatever the family. The command waits for the link and then runs whole.
    if (state_.comm.CommBusy) {
        requests_.whenFree(waiting::ControllerType, [this] { controllerTypeCommand(); });
        return;
    }
    unloadOpenForms();
    const QString before = state_.project.ControllerType;
    if (state_.project.ControllerFamily == kFamilyTravix)
        selectControllerHoldingLink();
    else
        showControllerTypeSelection();
    // The project now holds another type's defaults: what waited was asked for the one before.
    if (state_.project.ControllerType != before)
        requests_.dropWaitingCodes();
}

void MainWindow::selectControllerHoldingLink()
{
    const LinkHold hold(state_.comm);
    if (!hold.held()) {
        requests_.defer(action::SelectController);
        return;
    }
    showControllerTypeSelection();
}

}  // namespace kel

// The deferred codes: each runs once the link is free, on the window that asked for it. A code
// whose window has closed does nothing. The stops' codes send what the link's pending stops keep:
// those go out whether or not their window is still open.
#include "MainWindow.h"

#include "DirectParameterWindow.h"
#include "DriveAxisSetupWindow.h"
#include "DriveCommands.h"
#include "DriveInformationWindow.h"
#include "DriveStatusWindow.h"
#include "FaultHistoryWindow.h"
#include "JogWindow.h"
#include "CommPortSetupDialog.h"
#include "ProjectCommands.h"
#include "RunMoveWindow.h"
#include "QuellixExchange.h"

namespace kel {

// These asserts keep the axis window's and the Quellix exchange's codes equal to the action codes,
// so a code either one defers reaches the handler registered below for it; if a value drifts, the
// build stops.
static_assert(axis_action::ProbeMotor == action::ProbeMotorMenu && axis_action::EditMotor == action::EditMotor
              && axis_action::ChangeMechanics == action::ChangeMechanics
              && quellix_action::TuningTab == action::TuningTab
              && quellix_action::TurnOffMotor == action::TurnOffMotor);

// Each handler captures this and looks up its child window only when it runs, never at
// registration, so a window closed while its code waited is found missing and skipped.
void MainWindow::registerDeferredActions()
{
    deferredActions_.on(action::CloseMain, [this] { close(); });
    deferredActions_.on(action::OpenProject, [this] { OpenProjectDialog(state_, *this); });
    deferredActions_.on(action::Wizard, [this] { ClickWizard(state_, *this); });
    deferredActions_.on(action::SelectController, [this] { selectControllerHoldingLink(); });
    deferredActions_.on(action::ProjectUpdate, [this] { projectUpdate(); });
    deferredActions_.on(action::ProbeMotorMenu, [this] { probeMotorCommand(); });
    deferredActions_.on(action::ProbeMotor, [this] { runMotorProbe(); });
    deferredActions_.on(action::CommSetupTest, [] { RunDeferredCommSetupTest(); });
    deferredActions_.on(action::TestConnection, [this] { testConnection(); });
    deferredActions_.on(action::MotorFile, [this] { editMotorFile(); });
    deferredActions_.on(action::SendAll, [this] { DeferredSend(*this); });
    deferredActions_.on(action::RetrieveAll, [this] { DeferredRetrieve(*this); });
    deferredActions_.on(action::SendToKeypad, [this] { SendToKeypad(*this); });
    deferredActions_.on(action::Flash, [this] { FlashCommand(*this); });

    deferredActions_.on(action::StatusStartup, [this] {
        // driveStatusWindow() asks the registry for WindowKind::DriveStatus and gives null once
        // that window is gone.
        if (DriveStatusWindow* w = driveStatusWindow())
            w->runStartup();
    });
    deferredActions_.on(action::ZeroPosition, [this] {
        if (DriveStatusWindow* w = driveStatusWindow())
            w->lblDisPosition_Click();
    });
    deferredActions_.on(action::ResetDrive, [this] { resetTravix(); });
    deferredActions_.on(action::FaultHistory, [this] {
        // The window is raised before its refresh, so the user sees the list being read again.
        if (auto* w = childOf<FaultHistoryWindow>()) {
            raiseChild(w);
            w->UpdateFaultWindow();
        }
    });
    deferredActions_.on(action::DriveInfo, [this] {
        if (auto* w = childOf<DriveInformationWindow>()) {
            raiseChild(w);
            w->cmdRefresh_Click();
        }
    });
    deferredActions_.on(action::RestoreFactory, [this] {
        if (auto* w = childOf<DriveInformationWindow>())
            w->DftCnfgBut_Click();
    });
    // Both codes share one handler shape: DirectSend passes 0 to cmdSVar_Click and DirectRetrieve
    // passes 1.
    for (int code : {action::DirectSend, action::DirectRetrieve}) {
        deferredActions_.on(code, [this, code] {
            if (auto* w = childOf<DirectParameterWindow>()) {
                raiseChild(w);
                w->cmdSVar_Click(code == action::DirectSend ? 0 : 1);
            }
        });
    }

    deferredActions_.on(action::RunMoveActivate, [this] {
        if (auto* w = registered<RunMoveWindow>(WindowKind::RunMove))
            w->Form_Activate();
    });
    // Every code from RunMoveFirst to RunMoveLast inclusive gets its own handler, which passes its
    // offset: RunMoveFirst + 2 runs cmdRunMove_Click(2).
    for (int code = action::RunMoveFirst; code <= action::RunMoveLast; ++code) {
        deferredActions_.on(code, [this, code] {
            if (auto* w = registered<RunMoveWindow>(WindowKind::RunMove))
                w->cmdRunMove_Click(code - action::RunMoveFirst);
        });
    }
    // No window lookup here: the stops kept in the link state go out even if the run window has
    // closed.
    deferredActions_.on(action::StopMove, [this] { SendWaitingStops(state_.comm); });

    // The drive axis window's codes.
    deferredActions_.on(action::TuningTab, [this] {
        if (auto* w = registered<DriveAxisSetupWindow>(WindowKind::Axis))
            w->selectTuningPage();
    });
    // Turning the motor off sends the same waiting stops, so it too runs without the axis window.
    deferredActions_.on(action::TurnOffMotor, [this] { SendWaitingStops(state_.comm); });
    deferredActions_.on(action::EditMotor, [this] {
        if (auto* w = registered<DriveAxisSetupWindow>(WindowKind::Axis))
            w->cmdEditMotor_Click();
    });
    deferredActions_.on(action::ChangeMechanics, [this] {
        if (auto* w = registered<DriveAxisSetupWindow>(WindowKind::Axis))
            w->Command1_Click();
    });

    // jogMotor defers JogMenu again if the link is still busy when this runs.
    deferredActions_.on(action::JogMenu, [this] { jogMotor(); });
    deferredActions_.on(action::JogUpdate, [this] {
        if (auto* w = registered<JogWindow>(WindowKind::Jog))
            w->UpdateFormInfo();
    });
    for (int code : {action::JogPressFirst, action::JogPressLast}) {
        // The jog direction is the code's distance from JogPressFirst: JogPressFirst starts jog 0.
        deferredActions_.on(code, [this, code] {
            if (auto* w = registered<JogWindow>(WindowKind::Jog))
                w->StartJog(code - action::JogPressFirst);
        });
    }
    // A release sends the waiting stops whichever button it came from, so it captures no code.
    for (int code : {action::JogReleaseFirst, action::JogReleaseLast})
        deferredActions_.on(code, [this] { SendWaitingStops(state_.comm); });
}

}  // namespace kel

/*
 * Holds the Travix project builder's step logic and the link sequences its download and probe
 * windows run. TravixBuilder keeps which steps are enabled, the current step, the focus, Next and
 * Finish and the map colours. Each step handler enables and moves to the next step only when it
 * succeeds, and every click is ignored once exit_ is set. SendBuilderSetup compiles the image,
 * reads the status and object 119, disables an enabled drive, writes the chain and then clears 119
 * again. RunBuilderProbe sends the probe command and then follows the drive for up to
 * kProbeSeconds.
 */
#include "TravixBuilder.h"

#include "AppState.h"
#include "CommErrors.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DriveProtocol.h"
#include "DriveTransfers.h"
#include "MotorProbe.h"
#include "NumberText.h"
#include "PacketPort.h"
#include "Prompts.h"
#include "TransferJob.h"

namespace kel {

namespace {

const QString kCannotCommunicate =
    QStringLiteral("Cannot communicate with the drive. Please check the wiring, comm port address and unit address.");
const QString kSendAllFailed = QStringLiteral("Send All Failed due to ");

// Writes one word of object 119 through the scratch record.
CommResult WriteDriveDisable(PacketPort& port, double value)
{
    SetScratchRecord(port.state().drive.StepParamTable, drive_object::DriveDisable, 2, 1, value);
    std::int16_t index = kScratchRecord;
    // The write's CommResult is returned as is; callers treat any nonzero result as a failure.
    return WriteDriveParam(port, index);
}

}  // namespace

TravixBuilder::TravixBuilder(AppState& state, PacketPort& port, BuilderScreens& screens, WizardFlow& wizard)
    : state_(state), port_(port), screens_(screens), wizard_(wizard)
{
    // LoadBuilderMap: the wizard's colours, and the builder's own last dot lit.
    map_.assign(kBuilderFinishDot + 1, DotColour::Init);
    const std::vector<DotColour>& shown = wizard_.dotColours();
    // Dots 3 and 5 are never copied and stay Init, the same two dots dotClicked ignores; a dot
    // past the end of the wizard's colour vector also stays Init.
    for (int dot : {0, 1, 2, 4, 6, 7})
        if (dot < static_cast<int>(shown.size()))
            map_[static_cast<std::size_t>(dot)] = shown[static_cast<std::size_t>(dot)];
    // The Finish dot shows Active whatever the wizard had, and setTuningValues later paints it
    // Passed on the wizard.
    map_[kBuilderFinishDot] = DotColour::Active;
}

void TravixBuilder::activate()
{
    // Only the first activation moves the focus to the comm port step, so later activations keep
    // the focus the steps set.
    if (bFocusDone_)
        return;
    focus_ = builder_step::CommPort;
    bFocusDone_ = true;
}

bool TravixBuilder::stepEnabled(int index) const
{
    // An index outside 0..3 counts as disabled instead of being read out of range; at the start
    // only CommPort (index 1) is enabled.
    return index >= 0 && index < static_cast<int>(steps_.size()) && steps_[static_cast<std::size_t>(index)];
}

bool TravixBuilder::navEnabled(int index) const
{
    // Close and Back are always enabled; setTuningValues turns Next off and Finish on.
    switch (index) {
    case builder_nav::Close:
    case builder_nav::Back: return true;
    case builder_nav::Next: return next_;
    case builder_nav::Finish: return finish_;
    default: return false;
    }
}

void TravixBuilder::stepClicked(int index)
{
    // After the page has an exit, clicks do nothing, so the window sees a single way out.
    if (exit_ != BuilderExit::None || !stepEnabled(index))
        return;
    switch (index) {
    case builder_step::CommPort: configCommPort(); break;
    case builder_step::SendAll: sendAll(); break;
    case builder_step::Probe: probeMotor(); break;
    case builder_step::Tuning: setTuningValues(); break;
    default: break;
    }
}

void TravixBuilder::navClicked(int index)
{
    if (exit_ != BuilderExit::None || !navEnabled(index))
        return;
    switch (index) {
    case builder_nav::Close: exit_ = BuilderExit::Close; break;
    case builder_nav::Finish: exit_ = BuilderExit::Finish; break;
    case builder_nav::Back: back(); break;
    case builder_nav::Next:
        // Next runs the step it points at as the step's own button would.
        switch (nCurrentStep_) {
        case builder_step::CommPort: configCommPort(); break;
        case builder_step::SendAll: sendAll(); break;
        case builder_step::Probe: probeMotor(); break;
        case builder_step::Tuning: setTuningValues(); break;
        default: break;
        }
        break;
    default: break;
    }
}

void TravixBuilder::dotClicked(int dot)
{
    // Out-of-range dots and dots 3 and 5 are ignored; any other dot ends the page with MapDot.
    if (exit_ != BuilderExit::None || dot < 0 || dot > kBuilderFinishDot || dot == 3 || dot == 5)
        return;
    exit_ = BuilderExit::MapDot;
}

void TravixBuilder::back()
{
    // Back walks one step down, for example Probe goes to SendAll with the focus on SendAll. From
    // CommPort the default gives ToWizard, which ends the page with Back. AllDone goes back to
    // Tuning and turns Next back on, because setTuningValues turned it off.
    switch (nCurrentStep_) {
    case builder_step::AllDone:
        nCurrentStep_ = builder_step::Tuning;
        next_ = true;
        break;
    case builder_step::Tuning:
        nCurrentStep_ = builder_step::Probe;
        next_ = true;
        break;
    case builder_step::Probe: nCurrentStep_ = builder_step::SendAll; break;
    case builder_step::SendAll: nCurrentStep_ = builder_step::CommPort; break;
    default: nCurrentStep_ = builder_step::ToWizard; break;
    }
    if (nCurrentStep_ == builder_step::ToWizard)
        exit_ = BuilderExit::Back;
    else
        focus_ = nCurrentStep_;
}

void TravixBuilder::configCommPort()
{
    // The flag is the wizard's too: Accept cleared it, and its closing adds the not-downloaded
    // mark only while it stays clear, whatever this dialog answered.
    const bool wizardCancelled = state_.windows.DialogCancelled;
    // The dialog's OK clears the flag, so setting it first makes every other way of closing count
    // as a cancel.
    state_.windows.DialogCancelled = true;
    screens_.showCommPortSetup();
    const bool cancelled = state_.windows.DialogCancelled;
    state_.windows.DialogCancelled = wizardCancelled;
    if (cancelled)
        return;
    // A cancelled dialog leaves the steps as they were; on OK, Send All is enabled and becomes
    // current, so Next runs it.
    steps_[builder_step::SendAll] = true;
    focus_ = builder_step::SendAll;
    nCurrentStep_ = builder_step::SendAll;
}

void TravixBuilder::sendAll()
{
    if (state_.prompts().ask(QString(),
                             QStringLiteral("Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the "
                                            "unit.  Do you wish to continue?"),
                             PromptIcon::Warning, PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    // A failed download leaves Probe as it was. If an earlier send had enabled Probe, the current
    // step still moves there.
    if (screens_.showDownload()) {
        wizard_.SetupDownloaded = true;
        steps_[builder_step::Probe] = true;
    }
    if (steps_[builder_step::Probe]) {
        nCurrentStep_ = builder_step::Probe;
        focus_ = builder_step::Probe;
    }
}

void TravixBuilder::probeMotor()
{
    if (state_.prompts().ask(QStringLiteral("Check Motor Connection"),
                             QStringLiteral("To complete configuration, your motor must be connected to the Travix "
                                            "drive before proceeding. Make sure you remove power from your drive "
                                            "prior to connecting the motor. Click OK to continue."),
                             PromptIcon::Information, PromptButtons::OkCancel)
        != PromptAnswer::Ok)
        return;
    CommResult read = comm::Ok;
    {
        // Another exchange holds the link: the step does nothing.
        const LinkHold hold(state_.comm);
        // The status is read inside the hold's scope, so the hold has ended before any prompt
        // below is shown.
        if (!hold.held())
            return;
        screens_.hourglass(true);
        read = ReadDriveStatusQuiet(port_);
    }
    state_.comm.ShowCommErrors = true;
    screens_.hourglass(false);
    // A status word that did not come from the drive says nothing about it.
    if (read != comm::Ok) {
        state_.prompts().tell(QStringLiteral("Communication Error"), CommErrorText(read) + u' ' + kCannotCommunicate,
                              PromptIcon::Critical);
        return;
    }
    // Passes only a word with no masked fault bits, or with 0x8000 alone; anything else stops the
    // step with its refusal text.
    const QString refusal = BuilderProbeRefusal(state_.drive.DriveStatus);
    if (!refusal.isEmpty()) {
        state_.prompts().tell(QStringLiteral("Motor Probe Error"), refusal, PromptIcon::Critical);
        return;
    }
    screens_.showProbe();
    state_.comm.ShowCommErrors = true;
    // The tuning step is enabled after the probe window closes, since showProbe reports no
    // outcome.
    steps_[builder_step::Tuning] = true;
    focus_ = builder_step::Tuning;
    nCurrentStep_ = builder_step::Tuning;
    next_ = true;
}

void TravixBuilder::setTuningValues()
{
    // An unset specialMotor counts as a standard motor and opens the Quellix values.
    if (specialMotor && specialMotor())
        screens_.showWaveformTuning();
    else
        screens_.showQuellixValues();
    finish_ = true;
    next_ = false;
    focus_ = kFocusFinish;
    nCurrentStep_ = builder_step::AllDone;
    wizard_.paintMapDot(kBuilderFinishDot, DotColour::Passed);
}

QString BuilderProbeRefusal(std::int16_t status)
{
    // Only bits 0xF040 decide the answer. A word of 0x0123 masks to 0 and may be probed, and so
    // may 0x8000.
    const int m = static_cast<std::uint16_t>(status) & 0xF040;
    if (m == 0 || m == 0x8000)
        return {};
    QString text = QStringLiteral("The motor cannot be probed while the drive ");
    // Shutdown is checked before the fault code, so it wins when both are present.
    if (m & drive_status::ShutDown)
        return text + QStringLiteral("is shutdown.");
    static const char* const kFaults[] = {
        "",
        "a stalled fault. ",
        "an undervoltage fault. ",
        "an overvoltage fault. ",
        "an overcurrent fault. ",
        "an interlock fault. ",
        "an over temperature fault. ",
        "an EEPROM checksum fault. ",
    };
    const int code = m >> drive_status::FaultShift;
    // A code past the table's eight entries reads as an undefined fault; code 4, for example,
    // gives "...while the drive has an overcurrent fault. Clear the fault and retry."
    const QString fault = code < 8 ? QString::fromLatin1(kFaults[code]) : QStringLiteral("an undefined fault. ");
    return text + QStringLiteral("has ") + fault + QStringLiteral("Clear the fault and retry.");
}

BuilderSend SendBuilderSetup(PacketPort& port, BuilderDownloadView& view)
{
    AppState& state = port.state();
    DriveState& drive = state.drive;
    // The setup as it is now goes to the drive the link names now, to the end of the send.
    const TransferJob job(state);

    // CompileSetup.
    view.setStatus(QStringLiteral("Compiling the Setup Data.."));
    // The table is filled and the image built from the job's drive state, so a setup edited during
    // the send does not change what is written.
    FillDriveParamTable(job.drive());
    view.setBarRange(0, kImageBuildSteps);
    view.setProgressValue(0);
    DriveImage image;
    // A failed build returns before the link is taken, so nothing reaches the drive.
    if (BuildDriveImageWithProgress(job.drive(), state.prompts(), &view, &image) == -1) {
        view.setStatus(
            QStringLiteral("An error occured in compiling the parameters and data has not been downloaded."));
        return BuilderSend::Failed;
    }
    // The chain write below starts from this record.
    drive.DriveParamListStart = 2;
    drive.KeypadSelectFlag = 0;

    // SendSetupToDrive. Another exchange holds the link: nothing is sent.
    const LinkHold hold(state.comm);
    // The compile runs even while another exchange holds the link; only the sending is skipped.
    if (!hold.held())
        return BuilderSend::Quiet;
    view.setProgressValue(0);
    view.setStatus(QStringLiteral("Checking drive status"));
    state.comm.ShowCommErrors = true;
    // The status read shows its own errors (ShowCommErrors is on), which is why this is Quiet
    // rather than Failed.
    if (ReadDriveStatus(port) != comm::Ok)
        return BuilderSend::Quiet;

    // From here, errors go to the status line through failed, which turns ShowCommErrors back on
    // before returning.
    state.comm.ShowCommErrors = false;
    const auto failed = [&](CommResult r) {
        view.setStatus(kSendAllFailed + CommErrorText(r));
        state.comm.ShowCommErrors = true;
        return BuilderSend::Failed;
    };
    SetScratchRecord(drive.StepParamTable, drive_object::DriveDisable, 2, 1);
    std::int16_t index = kScratchRecord;
    CommResult r = comm::Ok;
    {
        const QuietCommErrors shortReply(state.comm, true);
        r = ReadDriveParamWithRetry(port, index);
    }
    if (r != comm::Ok)
        return failed(r);
    // The value read is rounded half to even, so 0.4 gives 0 and 1.5 gives 2; only a drive read as
    // 0 is disabled here and enabled again after the chain.
    drive.DriveWasDisabled = static_cast<std::int16_t>(RoundHalfEvenToInt(drive.StepParamTable[kScratchRecord].Value));
    const bool disabledHere = drive.DriveWasDisabled == 0;
    if (disabledHere) {
        view.setStatus(QStringLiteral("Kinvora is disabling the drive"));
        if (const CommResult w = WriteDriveDisable(port, 1.0))
            return failed(w);
    }

    view.setStatus(QStringLiteral("Kinvora is downloading Setup Parameters"));
    // The bar counts records: its range is the chain's length, not the build's 26 steps.
    view.setBarRange(0, static_cast<int>(image.Objects().size()));
    view.setProgressValue(0);
    const std::int16_t outcome =
        WriteDriveChain(port, image, drive.DriveParamListStart, [&view](int done) { view.setProgressValue(done); });
    if (outcome != 0) {
        view.setStatus(QStringLiteral("Download has been aborted"));
        state.comm.ShowCommErrors = true;
        return BuilderSend::Failed;
    }
    if (disabledHere)
        WriteDriveDisable(port, 0.0);
    state.comm.ShowCommErrors = true;
    // Only a fully written chain records the send on the job.
    job.NoteSentToUnit();
    return BuilderSend::Sent;
}

BuilderProbe RunBuilderProbe(PacketPort& port, BuilderProbeView& view)
{
    AppState& state = port.state();
    const LinkHold hold(state.comm);
    if (!hold.held()) {
        // Another exchange holds the link: nothing is sent, and the window can be closed.
        view.enableClose();
        return BuilderProbe::WriteFailed;
    }
    view.setStatus(QStringLiteral("Sending Probe Command"));
    CommResult sent = comm::Ok;
    {
        // Short replies are accepted only for the probe command, and the earlier setting is
        // restored right after.
        const bool accept = state.comm.AcceptShortReply;
        state.comm.AcceptShortReply = true;
        sent = SendProbeCommand(port);
        state.comm.AcceptShortReply = accept;
    }
    // A window closed during the send gets no more calls.
    if (view.closed())
        return BuilderProbe::Closed;
    if (sent != comm::Ok) {
        view.setStatus(QStringLiteral("Probe Motor Faild due to ") + CommErrorText(sent));
        view.enableClose();
        return BuilderProbe::WriteFailed;
    }

    view.setStatus(QStringLiteral("Waiting for Drive to finish ..."));
    // The bar counts seconds, advanced by the wait's callback; the wait stops when the window
    // reports closed.
    view.setBarRange(0, kProbeSeconds);
    view.setBarValue(0);
    ProbeEnd end = ProbeEnd::Stopped;
    {
        const QuietCommErrors quiet(state.comm);
        end = WaitForProbeEnd(
            port, [&view](int seconds) { view.setBarValue(seconds); }, [&view] { return view.closed(); });
    }
    state.comm.ShowCommErrors = true;
    switch (end) {
    // Stopped means the user closed the window, so the view is left alone.
    case ProbeEnd::Stopped: return BuilderProbe::Closed;
    case ProbeEnd::TimedOut:
        view.setStatus(QStringLiteral("Motor probe failed. Please contact Kel technical support for further details"));
        view.enableClose();
        return BuilderProbe::TimedOut;
    case ProbeEnd::Finished: break;
    }
    // The bar is filled to the end even when the drive finished early.
    view.setBarValue(kProbeSeconds);
    view.setStatus(QStringLiteral("Motor probe complete"));
    view.enableClose();
    return BuilderProbe::Complete;
}

}  // namespace kel

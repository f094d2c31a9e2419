#pragma once
// frmTravixFinish, the project builder of a new Travix project, without its widgets: the four
// numbered steps (comm port, Send All, motor probe, tuning values) with their enabling and focus,
// Next and the Back table, the progress map, and how the page ends (Back from the first step and a
// map dot hand back to the wizard; Close, Finish and the title bar's close end both). The
// sequences of its two windows are here too, over the link, each reporting to a small view:
// SendBuilderSetup (frmDownload, "Download Setup") and RunBuilderProbe (frmProbeMotor, "Probe
// Motor"). Each exchange holds the link (LinkHold) and does nothing while another holds it; none
// stores a deferred request. The send works on the setup and the link settings as they stood when it
// began (TransferJob).
//
// What the page shows modally is asked of BuilderScreens; the page's window implements it and
// tests fake it:
//   TravixBuilder page(state, port, screens, wizard.flow);
//   page.stepClicked(builder_step::CommPort);   // fmComConfig
//   page.navClicked(builder_nav::Next);         // Send All, after its question
//   if (page.exit() != BuilderExit::None) ...   // the page is done
#include "DriveSequences.h"
#include "WizardFlow.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kel {

class PacketPort;

// The step buttons cmdFinishStep by index, and the values of nCurrentStep.
namespace builder_step {
constexpr int Tuning = 0;
constexpr int CommPort = 1;
constexpr int SendAll = 2;
constexpr int Probe = 3;
constexpr int AllDone = 4;
constexpr int ToWizard = -1;
}  // namespace builder_step

// The navigation buttons cmdNav by index.
namespace builder_nav {
constexpr int Close = 1;
constexpr int Back = 2;
constexpr int Next = 3;
constexpr int Finish = 4;
}  // namespace builder_nav

// The Finish dot of the Travix map, which only the builder lights.
constexpr int kBuilderFinishDot = 8;

// How the page ended.
enum class BuilderExit { None, Back, MapDot, Close, Finish };

// The page's modal windows.
class BuilderScreens {
public:
    virtual ~BuilderScreens() = default;
    // fmComConfig; its OK clears DialogCancelled.
    virtual void showCommPortSetup() = 0;
    // frmDownload, running SendBuilderSetup; true when the whole chain was walked.
    virtual bool showDownload() = 0;
    // frmProbeMotor, running RunBuilderProbe.
    virtual void showProbe() = 0;
    // frmWaveformAdjust (a user motor) and frmSetupOffset.
    virtual void showWaveformTuning() = 0;
    virtual void showQuellixValues() = 0;
    virtual void hourglass(bool /*on*/) {}
};

class TravixBuilder {
public:
    TravixBuilder(AppState& state, PacketPort& port, BuilderScreens& screens, WizardFlow& wizard);

    // Form_Activate: the first one focuses step 1.
    void activate();
    // cmdFinishStep_Click; a disabled step does nothing.
    void stepClicked(int index);
    // cmdNav_Click; a disabled button does nothing.
    void navClicked(int index);
    // picDriveMap_Click: the page ends and the wizard shows the page of Accept again.
    void dotClicked(int dot);
    // The title bar's close is the page's Close.
    void closeRequested() { navClicked(builder_nav::Close); }

    // SpecialMotor: the chosen motor is a user motor (the waveform tuning opens in place of the
    // Quellix values).
    std::function<bool()> specialMotor;

    // Drawn state.
    int currentStep() const { return nCurrentStep_; }
    bool stepEnabled(int index) const;
    bool navEnabled(int index) const;
    // The step button with the focus, or kFocusFinish.
    static constexpr int kFocusFinish = 10;
    static constexpr int kFocusNone = -1;
    int focus() const { return focus_; }
    const std::vector<DotColour>& mapColours() const { return map_; }
    BuilderExit exit() const { return exit_; }

private:
    void configCommPort();
    void sendAll();
    void probeMotor();
    void setTuningValues();
    void back();

    AppState& state_;
    PacketPort& port_;
    BuilderScreens& screens_;
    WizardFlow& wizard_;
    int nCurrentStep_ = builder_step::CommPort;
    bool bFocusDone_ = false;
    std::array<bool, 4> steps_{false, true, false, false};
    bool next_ = true;
    bool finish_ = false;
    int focus_ = kFocusNone;
    std::vector<DotColour> map_;
    BuilderExit exit_ = BuilderExit::None;
};

// The refusal of a probe for a status word: empty when the drive may probe (no fault, or fault 8
// alone: the motor has not been probed), else the text under "Motor Probe Error".
QString BuilderProbeRefusal(std::int16_t status);

// The download window as its sequence sees it: a status line and a bar (the image build steps it).
class BuilderDownloadView : public ImageProgress {
public:
    virtual void setStatus(const QString& text) = 0;
    virtual void setBarRange(int minimum, int maximum) = 0;
};
// Sent: the whole chain was walked (SetupDownloaded). Quiet: nothing sent and nothing to read in
// the window (the link has told why). Failed: the status line says why and stays for the user.
enum class BuilderSend { Sent, Quiet, Failed };
// CompileSetup and SendSetupToDrive: the image built, the status read, object 119 read and set to 1
// when it was 0, the chain written from record 2 (Abort, Retry, Ignore per failed record), 119 put
// back to 0 when this send set it. No stored moves, no project name, no precision.
BuilderSend SendBuilderSetup(PacketPort& port, BuilderDownloadView& view);

// The probe window as its sequence sees it.
class BuilderProbeView {
public:
    virtual ~BuilderProbeView() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setBarRange(int minimum, int maximum) = 0;
    virtual void setBarValue(int value) = 0;
    virtual void enableClose() = 0;
    // The user closed the window while it waited.
    virtual bool closed() const = 0;
};
enum class BuilderProbe { Complete, WriteFailed, TimedOut, Closed };
// RunMotorProbe: the probe code written, then the status followed for up to 60 s. A window closed
// while it waits ends the wait and is not touched again.
BuilderProbe RunBuilderProbe(PacketPort& port, BuilderProbeView& view);

}  // namespace kel

#pragma once
// The project wizard without its widgets: the controller choice, the numbered steps with their
// Next and Back tables, the per-axis loop of the two-axis types, the progress maps and their dots,
// the button enabling, Finish / Accept with the commit, Cancel and the caption mark on closing.
//
// The window (frmWizard) owns one WizardFlow and draws what it holds: the page of `shownPage()`,
// the panel `MapPanel` with the colours of `dotColours()`, the buttons of `buttons()`. What the
// pages themselves do (reading their boxes back, loading them, building the summary lines, the
// Travix motor file) is asked of a WizardPages, which the window implements and tests fake.
//
//   WizardFlow flow(state, pages);
//   flow.load();                      // step 0, Calyra preselected for a new project
//   flow.chooseController(3);         // K150
//   flow.navigate(WizardButton::Next);
//   if (flow.navigate(WizardButton::Finish) == WizardExit::Finished) ...
#include "AppState.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kel {

// Families of map panels; the three Calyra types share one, as the two Travix types do.
enum class WizardKind { V5140, V5150, K140, K150, Q3140, Q3150, Calyra, Travix };
WizardKind WizardKindOf(const QString& controllerType);
bool IsTwoAxisKind(WizardKind kind);

// One dot of a progress map: the step (and axis) it stands for; step -1 for the builder's Finish.
struct MapDotEntry {
    int dot;
    const char* label;
    int step;
    int axis;
};
struct MapPanelEntry {
    WizardKind kind;
    int frame;  // the panel frame of fraStep
    const char* title;
    int dotCount;                                      // dot indexes 0..dotCount-1 (Travix leaves 3 and 5 out)
    std::vector<MapDotEntry> dots;                     // top to bottom
    std::vector<std::pair<int, const char*>> markers;  // axis markers "1", "2" before a dot index
};
const MapPanelEntry& MapPanelOf(WizardKind kind);
// The dot that lights for a step; on the two-axis panels the axis decides between twin dots.
int MapDotForStep(WizardKind kind, int step, int currentAxis);

// The options of step 0.
struct WizardOption {
    int index;
    const char* caption;
    const char* typeName;
    std::int16_t family;
    int picture;
    const char* finishCaption;
    int panel;
    QStringList productLines;  // up to six
};
const std::vector<WizardOption>& WizardOptions();
const WizardOption* WizardOptionAt(int index);
// The option preselected at load for an existing project's type ("Travix" 14...).
int PreselectedOption(const QString& controllerType);

enum class DotColour { Init, Active, Passed };
enum class WizardButton { Cancel = 1, Back = 2, Next = 3, Finish = 4 };
enum class WizardExit { None, Cancelled, Finished, ToBuilder };
enum class CaptionMark { Leave, Add, Remove };

struct NavButtons {
    bool back = false;
    bool next = false;
    bool finish = false;
    bool cancel = true;
};

constexpr int kSummaryStep = 28;
constexpr int kAcceptedStep = 29;
constexpr int kStepFrameCount = 29;

// What the pages do for the flow. The window implements it; every call is made on the axis the
// flow's CurrentAxis names at that moment.
class WizardPages {
public:
    virtual ~WizardPages() = default;
    // ReadControls / LoadControls of the controller pages.
    virtual void readControls() = 0;
    virtual void loadControls() = 0;
    // The page lines of the summary (after its heading and product line).
    virtual void addSummaryLines() = 0;
    // The servo motor page's linear-motor option.
    virtual bool linearMotorSelected() const = 0;
    // Q3140/Q3150: the servo motor page's main-series option selected and handled.
    virtual void selectMainMotorSeries() {}
    // Travix pages.
    virtual void loadTravixMotorList() {}
    // ReadMotorFile, ReselectMechSystem, command type, resolution; false: the motor file could not
    // be read (the user was told) and the page stays.
    virtual bool leaveMotorPage() { return true; }
    virtual void leaveMechanicsPage() {}   // MechSystemInertia from the system inertia box
    // Any button but Cancel pressed on the Travix mechanics page: the load typed (or converted)
    // into its field is taken, as leaving the field takes it.
    virtual void takeMechanicsLoad() {}
    virtual void leaveResolutionPage() {}  // LoadWIODefinitions
    // Next or Finish pressed on the Travix resolution page: its check runs unless it has already
    // run on the resolution shown.
    virtual void takeResolution() {}
    // LoadUnit and TotalInertia of a Travix project as the pages give them now, as the summary
    // works them out.
    virtual void workOutInertia() {}
    // The main window's status bar for a family ("Kel", and for Travix the type's panel text).
    virtual void showStatusBar(std::int16_t /*family*/, const QString& /*typePanel*/) {}
};

class WizardFlow {
public:
    WizardFlow(AppState& state, WizardPages& pages);

    // The window's load handling: resets the project, copies its table, preselects, shows step 0.
    void load();

    // A click on an option of step 0 (also the preselection).
    void chooseController(int option);
    // cmdNav_Click: ToBuilder after Accept of a Travix type, Finished after Finish, Cancelled.
    WizardExit navigate(WizardButton button);
    WizardExit navigate(int buttonIndex);
    // A dot of the panel shown; Travix dots do nothing.
    void clickDot(int dot);
    // cmdFinishAxis_Click.
    void viewAxis(int index);
    // picClick.
    void jumpTo(int step, int axis);
    // The builder handed back through its map: the page shown becomes the current step.
    void handBackShown();
    // A dot of the map shown painted from outside (the builder's Finish dot).
    void paintMapDot(int dot, DotColour colour) { paintDot(dot, colour); }
    // SetStep, as the Travix motor page needs it when MotorName changes.
    void refreshButtons() { setNavButtons(CurrentStep); }

    // SmoothingGain, AntiResGainA (and RecAntiResGainA) from the motor file's values scaled to the
    // inertias the project holds, and both damping gains, within the limits of the drive axis
    // window; the summary and every commit take the gains so.
    void scaleMotorGains();

    // What the closing window does to the caption's not-downloaded mark.
    CaptionMark closingMark() const;
    void applyClosingMark();

    // Summary helpers (AddFinish, AddFinish1, AddFinish2).
    void addFinish(const QString& text) { appendLine(0, text); }
    void addFinish1(const QString& text) { appendLine(5, text); }
    void addFinish2(const QString& text) { appendLine(10, text); }
    const QString& summaryText() const { return summary_; }

    // Drawn state.
    int shownPage() const { return shownPage_; }
    const NavButtons& buttons() const { return buttons_; }
    const std::vector<DotColour>& dotColours() const { return dots_; }
    WizardKind kind() const { return WizardKindOf(WizardControllerType); }
    int selectedOption() const { return option_; }
    QString finishCaption() const;
    QStringList productLines() const;
    bool axisButtonsVisible() const { return IsTwoAxisKind(kind()); }

    // Members the pages share.
    int CurrentStep = 0;
    int CurrentAxis = 0;
    QString WizardControllerType;
    std::int16_t WizardAxisCount = 0;
    SetupParameterTable WizardSetupTable{};
    bool WizardLoading = false;
    bool SummaryReached = false;
    int MapPanel = 15;
    int MapDot = 0;
    int iMechSystemRow = 0;
    int iMechPartRow = 0;
    int iMechExtRow = 0;
    bool SetupDownloaded = false;
    // The Travix motor file (sMotorFilePath) and whether it lies in a user-motor folder: -1 yes,
    // 0 no (the library's own SpecialMotor column counts 1).
    QString sMotorFilePath;
    std::int16_t WizardSpecialMotor = 0;
    // The test speeds and the two gains as the motor file gave them; the commit and the summary
    // scale from these, so a second Accept or summary does not scale them again.
    std::array<double, 3> MotorFileTestSpeeds{};
    double MotorFileSmoothingGain = 0;
    double MotorFileAntiResGainA = 0;
    bool MotorFileRead = false;

    AppState& state() { return state_; }

private:
    // The project as Cancel leaves it: as the wizard opened it, or as the last Accept (and the
    // builder after it) left it.
    struct KeptProject {
        Project project;
        DriveSetup setup;
        StoredMoveSet moves;
        DriveMoveValues driveMoves;
        StepParamArray paramTable;
        StepParamWordList paramWords;
        bool dialogCancelled = true;
    };
    void keepProject();
    void restoreKeptProject();
    void takeMotorFileValues();
    void setStep(int step);
    void setNavButtons(int step);
    void loadMap(int panel);
    void paintDot(int dot, DotColour colour);
    void buildSummary();
    void commit();
    void appendLine(int indent, const QString& text);
    void nextStep();
    void backStep();
    bool isTravix() const { return kind() == WizardKind::Travix; }

    AppState& state_;
    WizardPages& pages_;
    int shownPage_ = 0;
    int option_ = -1;
    NavButtons buttons_;
    std::vector<DotColour> dots_;
    QString summary_;
    std::optional<KeptProject> kept_;
    bool inBuilder_ = false;  // Accept handed over; the next call comes after the builder
};

}  // namespace kel

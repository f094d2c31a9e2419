#pragma once
// frmAxisStepper, "Axis Setup": the drive setup values of a Travix project on the pages of
// stbAxisSetup (0 "Motor", 2 "Mechanics", 4 "Command", 6 "Quellix", 7 "Advanced"; 1, 3 and 5 are
// hidden, the indexes stay). Every field writes its value as it is validated (DriveAxisFields,
// DriveRecommendations); the window keeps the copy that Cancel puts back and OK compares
// (DriveAxisCopy). The Quellix page tunes the drive live (QuellixTuning, QuellixExchange).
//
// A child window of the main window, in the window registry as the axis window from its show
// until it closes. OK, Cancel and the close box stop a running test first; closing withdraws a
// waiting code 10 or 15. The mechanics dialog hands its result back through MechanicsReceiver;
// the status window asks TuningPageView whether the live page is shown.
#include "AppState.h"
#include "DriveAxisFields.h"
#include "DriveAxisSetup.h"
#include "DriveCommands.h"
#include "MdiChildWindow.h"
#include "MechanicsSetup.h"
#include "MotorFile.h"
#include "MotorLibrary.h"
#include "QuellixExchange.h"
#include "QuellixTuning.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace kel {

class PacketPort;
class TabWidgetPages;

// What the axis window asks of the main window.
struct DriveAxisHost {
    DeferRequest defer;
    std::function<void(std::vector<int>)> withdraw;
    QString programFolder;
};

// Codes the window stores while the link is busy (the Quellix page's 15 and 22 are in
// QuellixExchange.h).
namespace axis_action {
constexpr int ProbeMotor = 10;
constexpr int EditMotor = 26;
constexpr int ChangeMechanics = 45;
}  // namespace axis_action

namespace axis_page {
constexpr int Motor = 0, Mechanics = 2, Command = 4, Quellix = 6, Advanced = 7, Count = 8;
}

class DriveAxisSetupWindow : public MdiChildWindow,
                             public RegisteredWindow,
                             public MechanicsReceiver,
                             public TuningPageView {
    Q_OBJECT

public:
    // `port` may be null (no link): the Quellix page then cannot be entered.
    DriveAxisSetupWindow(AppState& state, PacketPort* port, DriveAxisHost host, QWidget* parent = nullptr);
    ~DriveAxisSetupWindow() override;

    WindowKind windowKind() const override { return WindowKind::Axis; }
    // The edits are in the drive setup values already: nothing to write back before a save.
    void writeBack() override {}
    void reload() override { LoadStepperAxisSetup(); }
    bool tuningPageShown() const override;
    void takeMechanics(double totalInertia, std::int16_t moveUnit, double motorRevs, double distance) override;

    // The window filled again from the drive setup values, the copy retaken.
    void LoadStepperAxisSetup();
    // The copy back into the drive setup values.
    void UpdateAxisSetupVariables();
    // Stops a Quellix test run (code 22 while the link is busy).
    void TurnOffMotor();
    // "Edit Motor" (code 26 while the link is busy).
    void cmdEditMotor_Click();
    // "Change Mechanical System / Units" (code 45 while the link is busy).
    void Command1_Click();
    // The total-inertia rule runs on Enter (13); other keys pass.
    void txtTotalInertia_KeyPress(int& key);
    void LoadJogUnits();
    // The stop-mode and idle groups shown from the drive setup values.
    void SetEnableStandby();
    void SetEnableIdle();
    // The motor file of list position n (empty outside the list); whether a motor is the user's
    // (1), the maker's (0) or not in the library (-1).
    QString LocateMotorFile(int n) const { return GetMotorFilePath(library_, n); }
    std::int16_t IsMotorNonKelMotor(const QString& name) const { return GetMotorFileKind(library_, name); }
    void AxisMnuOK_Click();
    void AxisMnuCancel_Click();
    // Code 15: the Quellix page selected again, which enters it anew.
    void selectTuningPage();

    QTabWidget& tabs() const { return *tabs_; }
    TabWidgetPages& pages() const { return *pages_; }
    const DriveAxisCopy& copy() const { return copy_; }
    int motorListIndex() const { return motorListIndex_; }
    const QString& currentMotorFile() const { return currentMotorFile_; }
    const QuellixPage& quellixPage() const { return quellix_; }
    const QuellixLink& quellixLink() const { return link_; }
    const QuellixLCopy& recommendedL() const { return recommendedL_; }

signals:
    // The page-change notification after it was handled: the page and the one before.
    void pageHandled(int page, int previous);

protected:
    void withdrawRequests() override;
    void cancelWindow() override { AxisMnuCancel_Click(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QWidget* buildMotorPage();
    QWidget* buildMechanicsPage();
    QWidget* buildCommandPage();
    QWidget* buildQuellixPage();
    QWidget* buildAdvancedPage();
    QLineEdit* ruleField(const QString& name, DriveAxisField field, QWidget* parent);
    QLineEdit* lockedField(const QString& name, QWidget* parent);

    // The fillers.
    void UpdateAxisSetupMotor();
    void FillMotorList();
    void ShowMotorFields();
    void UpdateAxisSetupAdvancedVarTemp();
    void UpdateAxisSetupCommand();
    void UpdateAxisSetupMechanics();
    void UpdateAxisSetupTuning();
    void UpdateAxisSetupJog();
    void UpdateAxisSetupTuningOffset();
    void ShowJogValues();
    void ShowAntiResonance();
    void ShowTestSpeeds();
    void ShowRecommendedLValues();
    void SetDirection();
    void SetShutDownPolarity();
    void SetStopRate();
    void showJerkFilter();
    void enableStandby(bool on);
    void enableIdle(bool on);
    void setDistanceRatioEnabled(bool on);

    // Handlers.
    void stbAxisSetup_Click(int page, int previous);
    void cboMotorType_Click();
    void showProjectMotorInList();
    void cboMDistUnit_Click();
    void dbcboStepRes_Click();
    void dbcboStepRes_LostFocus();
    void cmdDirection_Click();
    void cmdSDPolarity_Click();
    void chkPrecision_Click(int member);
    void profilingClicked();
    void chkAntiResEnabled_Click();
    void chkStallDetection_Click();
    void chkEStdBy_Click();
    void chkEIdle_Click();
    void checkField(DriveAxisField field, QLineEdit* edit);
    void enterField(DriveAxisField field, QLineEdit* edit);
    void distanceRatioChanged(bool motorRevs);
    void totalInertiaRule();
    void showRescaledGains();
    void operatingCurrentRule();
    void saturationCurrentRule();
    void openConverter(const QString& table, QLineEdit* field);

    // The Quellix page.
    void enterQuellixPage(int previous);
    void leaveQuellixPage();
    void backToPage(int page);
    void quellixSliderMoved(QuellixComponent c, int value);
    void quellixFieldEdited(QuellixComponent c);
    void quellixFieldLeft(QuellixComponent c);
    void cmdRestore_Click(int pair);
    void cmdRun_Click(int pair);
    void showRunTestState();
    void showQuellixValue(QuellixComponent c);
    void queryUnload();

    AppState& state_;
    PacketPort* port_;
    DriveAxisHost host_;
    DriveAxisCopy copy_;
    QuellixLCopy recommendedL_;
    QuellixPage quellix_;
    QuellixLink link_;
    MotorLibraryIndex library_;
    int motorListIndex_ = -1;
    QString currentMotorFile_;
    // The chosen motor file could not be read (the user was told): the tuning does not read it again.
    bool motorFileUnreadable_ = false;
    bool multiStepping_ = false;
    bool dynamicSmoothing_ = false;
    std::int32_t resolutionBefore_ = 0;
    bool swallowPageChange_ = false;
    bool loading_ = false;
    bool closing_ = false;
    // What the close would send, for an end that comes without it.
    std::optional<CloseStopEntry> closeStop_;
    bool cancelled_ = false;

    QTabWidget* tabs_ = nullptr;
    TabWidgetPages* pages_ = nullptr;
    // Motor.
    QComboBox* cboMotorType_ = nullptr;
    QLineEdit* txtMTKt_ = nullptr;
    QLineEdit* txtOPCurrent_ = nullptr;
    QLineEdit* txtSatCurrent_ = nullptr;
    QLineEdit* txtMtInertial_ = nullptr;
    QLineEdit* txtToothCounts_ = nullptr;
    // Mechanics.
    QComboBox* cboMDistUnit_ = nullptr;
    QLineEdit* txtTotalInertia_ = nullptr;
    QGroupBox* fraRatio_ = nullptr;
    QLabel* lblMGRatioN_ = nullptr;
    QLabel* lblMGRatioD_ = nullptr;
    QLabel* lblPer_ = nullptr;
    QLabel* label4_ = nullptr;
    QLineEdit* txtMMotorUnit_ = nullptr;
    QLineEdit* txtMDistUnit_ = nullptr;
    // Command.
    QComboBox* dbcboStepRes_ = nullptr;
    QLineEdit* txtStopRate_ = nullptr;
    QLabel* lblSTRateU_ = nullptr;
    QPushButton* cmdDirection_ = nullptr;
    QPushButton* cmdSDPolarity_ = nullptr;
    QLineEdit* txtJogAccel_ = nullptr;
    QLineEdit* txtJogHigh_ = nullptr;
    QLineEdit* txtJogLow_ = nullptr;
    QLabel* lblJAccelUnit_ = nullptr;
    QLabel* lblJHVelUnit_ = nullptr;
    QLabel* lblJLVelUnit_ = nullptr;
    std::array<QCheckBox*, 2> chkPrecision_{};
    // Quellix: members 0 H, 1 M, 2 L.
    std::array<QLineEdit*, kQuellixPairs> txtA_{}, txtB_{};
    std::array<QSlider*, kQuellixComponents> sliders_{};
    std::array<QPushButton*, kQuellixPairs> cmdRestore_{}, cmdRun_{};
    std::array<QLineEdit*, 3> testSpeed_{}, recTestSpeed_{};
    QLabel* lblRec3rdAmp_ = nullptr;
    QLabel* lblRec3rdPhase_ = nullptr;
    // Advanced.
    QCheckBox* chkAntiResEnabled_ = nullptr;
    std::array<QLineEdit*, 2> txtDampingG_{}, txtDampingGRec_{};
    QCheckBox* chkStallDetection_ = nullptr;
    QCheckBox* chkEStdBy_ = nullptr;
    QLineEdit* txtSTTime_ = nullptr;
    QCheckBox* chkEIdle_ = nullptr;
    QLineEdit* txtIdleTime_ = nullptr;
    QLineEdit* txtIdlePercent_ = nullptr;
    QCheckBox* chkEnableMultiStep_ = nullptr;
    QCheckBox* chkEnableDynSm_ = nullptr;
    QLineEdit* txtBandWidth_ = nullptr;
    QLineEdit* txtRecDynSmG_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kel

/*
 * Edits the drive's stepper axis setup held in state_.drive.setup across tabbed pages for the
 * motor, command, mechanics, tuning (the Quellix page), jog and advanced values. The constructor
 * builds the widgets, ties the window's open state to the window registry and calls
 * LoadStepperAxisSetup, which snapshots the setup into copy_ and then runs each UpdateAxisSetup*
 * step to fill the pages. Handlers write each accepted edit straight into the shared setup through
 * check and apply helpers, then show the text those helpers hand back. OK marks the project not
 * downloaded when copy_ reports a change, while Cancel restores the snapshot. The Quellix handlers
 * exchange packets over port_ under an OwnExchange mark, and closing or leaving the page stops a
 * running test.
 */
#include "DriveAxisSetupWindow.h"

#include "MechanicsCatalogue.h"

#include "DriveParamTable.h"
#include "DriveRecommendations.h"
#include "MechanicsSetupDialog.h"
#include "MotorEditorDialog.h"
#include "NumberText.h"
#include "ProjectFileName.h"
#include "QtButtonPresses.h"
#include "SelectionWidgets.h"
#include "SetupDialogWidgets.h"
#include "TabWidgetPages.h"
#include "UnitsConverterDialog.h"

#include "KeyFilterValidator.h"

#include "Wait.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace kel {

namespace {

// 8550 x 4725 twips at 15 twips a pixel.
constexpr int kWidth = 570;
constexpr int kHeight = 315;

// A text set from code, only where it differs: a field already showing it keeps its caret.
void SetText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Turns a component into an array index for QuellixValuesOf and sliders_;
// UpdateAxisSetupTuningOffset builds components from 0 to kQuellixComponents - 1, so they line up
// with array positions.
std::size_t Index(QuellixComponent c)
{
    return static_cast<std::size_t>(c);
}

}  // namespace

// build() runs before LoadStepperAxisSetup because the load writes into the widgets it creates,
// and the fixed size is set last so minimumSizeHint reflects the filled pages.
DriveAxisSetupWindow::DriveAxisSetupWindow(AppState& state, PacketPort* port, DriveAxisHost host, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmAxisStepper"), parent), state_(state), port_(port), host_(std::move(host))
{
    setObjectName(QStringLiteral("frmAxisStepper"));
    setWindowTitle(QStringLiteral("Axis Setup"));
    // The close turns the Quellix test's motor off from its page or the advanced page.
    closeStop_.emplace(state_.comm, this, [this]() -> std::optional<MotionRecord> {
        // No stop record is built without a port, on a window that is not open, during an OK or
        // Cancel (those stop the motor themselves through queryUnload), or before the tabs exist.
        if (!port_ || !isOpen() || closing_ || closing() || !tabs_)
            return std::nullopt;
        const int page = tabs_->currentIndex();
        // Only these two pages can have the test motor running.
        if (page != axis_page::Quellix && page != axis_page::Advanced)
            return std::nullopt;
        return StopRecordAt(state_.comm, MotorStop::QuellixTest, link_.unit.link());
    });
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    // The registry holds the window only while it is open; the flag callback adds it on open and
    // removes it on close.
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });
    build();

    // Opening the window counts as a change of the project.
    state_.project.ProjectModified = true;
    LoadStepperAxisSetup();
    // Never smaller than its shown pages need: every caption shows whole.
    setFixedSize(QSize(kWidth, kHeight).expandedTo(minimumSizeHint()));
}

DriveAxisSetupWindow::~DriveAxisSetupWindow()
{
    withdrawRequestsOnce();
    // Removed here as well, so the registry never keeps this window after it is destroyed, even if
    // no close ran.
    state_.windows.registry.remove(this);
}

void DriveAxisSetupWindow::withdrawRequests()
{
    // A deferred entry of the Quellix page will not come: its Poll button goes back.
    if (state_.comm.PendingAction == quellix_action::TuningTab)
        if (auto* status = dynamic_cast<StatusPolling*>(state_.windows.registry.find(WindowKind::DriveStatus)))
            status->setPollButtonEnabled(true);
    // The probe-motor and tuning-page actions are handed to the host to withdraw; with no withdraw
    // callback this step is skipped.
    if (host_.withdraw)
        host_.withdraw({axis_action::ProbeMotor, quellix_action::TuningTab});
}

void DriveAxisSetupWindow::LoadStepperAxisSetup()
{
    DriveSetup& s = state_.drive.setup;
    // Set for the whole fill and cleared only after copy_ has recorded what the pages show.
    loading_ = true;
    pages_->selectPage(axis_page::Motor);
    // The snapshot is taken before any Update step runs, because some of them write the setup (the
    // jog step can clear AntiResEnabled, and the tuning step can compute test speeds); Cancel
    // restores exactly the values the window opened with.
    copy_.take(s);
    // The recommended L values start from the project; reading a motor file may replace them.
    recommendedL_ = {s.Component3L1, s.Component3L2};
    // The pages of the other command types stay hidden.
    pages_->setPageVisible(axis_page::Motor, true);
    for (int hidden : {1, 3, 5})
        pages_->setPageVisible(hidden, false);
    // Motor must run before Tuning: it sets motorListIndex_, currentMotorFile_ and
    // motorFileUnreadable_, and Tuning uses all three to decide where the test speeds come from.
    UpdateAxisSetupMotor();
    UpdateAxisSetupAdvancedVarTemp();
    UpdateAxisSetupCommand();
    UpdateAxisSetupMechanics();
    UpdateAxisSetupTuning();
    UpdateAxisSetupJog();
    // Records the setup after the fill's own adjustments.
    copy_.shown(s);
    loading_ = false;
}

void DriveAxisSetupWindow::UpdateAxisSetupVariables()
{
    // Writes the snapshot back over the setup, undoing every handler's writes since the window
    // opened.
    copy_.restore(state_.drive.setup);
}

void DriveAxisSetupWindow::FillMotorList()
{
    // The library is rebuilt on each call, so motors saved in the editor show up in the list.
    library_ = BuildMotorLibrary(host_.programFolder);
    // The clear and refill change the current index; blocking signals keeps those changes from
    // reaching a handler as a pick.
    const QSignalBlocker block(cboMotorType_);
    cboMotorType_->clear();
    for (const MotorLibraryEntry& e : library_)
        cboMotorType_->addItem(e.Name);
}

void DriveAxisSetupWindow::UpdateAxisSetupMotor()
{
    DriveSetup& s = state_.drive.setup;
    FillMotorList();
    // A negative index means the project's motor name is not in the library.
    motorListIndex_ = FindMotorInList(library_, s.MotorName);
    motorFileUnreadable_ = false;
    if (motorListIndex_ >= 0) {
        // Showing the project's motor takes only its file's recommendations: the motor data and
        // the values in force are read from the file when the user picks a motor or edits one,
        // so an open or a reload keeps what the project holds.
        SetComboIndex(*cboMotorType_, motorListIndex_, {});
        currentMotorFile_ = LocateMotorFile(motorListIndex_);
        // Recorded so the tuning step does not try to read the same file again.
        motorFileUnreadable_ =
            !LoadMotorFileRecommendations(currentMotorFile_, state_.drive.setup, recommendedL_, state_.prompts());
        ShowMotorFields();
        return;
    }
    {
        // An unknown motor keeps no list selection, but its name stays visible as the combo's edit
        // text.
        const QSignalBlocker block(cboMotorType_);
        cboMotorType_->setCurrentIndex(-1);
        cboMotorType_->setEditText(s.MotorName);
    }
    // With no file to read, recommendations are derived from the setup itself.
    RecommendWithoutMotorFile(s);
    ShowMotorFields();
}

void DriveAxisSetupWindow::cboMotorType_Click()
{
    const int index = cboMotorType_->currentIndex();
    // A negative index means nothing was picked from the list, for example after a cleared list or
    // typed text.
    if (index < 0)
        return;
    const QString file = LocateMotorFile(index);
    // On success this writes the file's motor data into the setup and its L values into
    // recommendedL_.
    if (!LoadMotorFileData(file, state_.drive.setup, recommendedL_, state_.prompts())) {
        // A file that cannot be read was told and gave nothing: the list shows the project's
        // motor again, as before the pick.
        showProjectMotorInList();
        return;
    }
    currentMotorFile_ = file;
    motorFileUnreadable_ = false;
    ShowMotorFields();
    ShowTestSpeeds();
    ShowRecommendedLValues();
}

void DriveAxisSetupWindow::ShowMotorFields()
{
    const DriveSetup& s = state_.drive.setup;
    const MotorFieldTexts t = MotorFieldsText(s);
    SetText(txtMTKt_, t.ratedTorque);
    SetText(txtOPCurrent_, t.operatingCurrent);
    SetText(txtSatCurrent_, t.saturationCurrent);
    SetText(txtMtInertial_, t.rotorInertia);
    SetText(txtToothCounts_, t.toothCount);
    SetText(txtTotalInertia_, t.totalInertia);
    // The smoothing gain is shown here only while a profiling box is ticked; otherwise
    // showJerkFilter sets the field's text and enabled state.
    if (multiStepping_ || dynamicSmoothing_)
        SetText(txtBandWidth_, FormatInteger(s.SmoothingGain));
    // The damping fields follow the anti-resonance box: empty and disabled while it is off.
    ShowAntiResonance();
}

void DriveAxisSetupWindow::UpdateAxisSetupAdvancedVarTemp()
{
    bool multi = false;
    bool dynamic = false;
    // When ProfilingMode maps to no combination of the two boxes, both boxes keep their current
    // state.
    if (!ProfilingChecksFrom(state_.drive.setup.ProfilingMode, multi, dynamic))
        return;
    // The callback runs profilingClicked, which keeps multiStepping_ and dynamicSmoothing_ in step
    // with the boxes.
    SetChecked(*chkEnableMultiStep_, multi, [this] { profilingClicked(); });
    SetChecked(*chkEnableDynSm_, dynamic, [this] { profilingClicked(); });
}

void DriveAxisSetupWindow::profilingClicked()
{
    // These flags mirror the boxes for ShowMotorFields and showRescaledGains, which test them
    // rather than the widgets.
    multiStepping_ = chkEnableMultiStep_->isChecked();
    dynamicSmoothing_ = chkEnableDynSm_->isChecked();
    showJerkFilter();
}

void DriveAxisSetupWindow::showJerkFilter()
{
    // SetJerkFilter works from the two flags and returns the gain text, its enabled state and the
    // recommended value to show.
    const JerkFilterView v = SetJerkFilter(state_.drive.setup, multiStepping_, dynamicSmoothing_);
    txtBandWidth_->setEnabled(v.gainEnabled);
    SetText(txtBandWidth_, v.gain);
    SetText(txtRecDynSmG_, v.recommended);
}

void DriveAxisSetupWindow::UpdateAxisSetupCommand()
{
    SetDirection();
    SetShutDownPolarity();
    // Showing the profiling boxes writes no mode: one they cannot show stays until the user ticks.
    const double profiling = state_.drive.setup.ProfilingMode;
    // showJerkFilter can write ProfilingMode from the two flags, so the value is saved beforehand
    // and put back afterwards.
    showJerkFilter();
    state_.drive.setup.ProfilingMode = profiling;
    dbcboStepRes_->setEditText(ResolutionText(state_.drive.setup.StepResolution));
    // The last accepted resolution is kept so CheckResolution can fall back to it when an entry is
    // rejected.
    resolutionBefore_ = state_.drive.setup.StepResolution;
    SetEnableStandby();
    SetEnableIdle();
    SetStopRate();
}

void DriveAxisSetupWindow::SetDirection()
{
    // Any nonzero StepDirection is shown as "Direction -"; only 0 is shown as "Direction +".
    cmdDirection_->setText(state_.drive.setup.StepDirection != 0 ? QStringLiteral("Direction -")
                                                                 : QStringLiteral("Direction +"));
}

void DriveAxisSetupWindow::SetShutDownPolarity()
{
    // Only the value 1 is shown as active high; every other value reads as active low.
    cmdSDPolarity_->setText(state_.drive.setup.ShutdownPolarity == 1 ? QStringLiteral("Shutdown Active High")
                                                                     : QStringLiteral("Shutdown Active Low"));
}

void DriveAxisSetupWindow::SetStopRate()
{
    SetText(txtStopRate_, MoveFieldText(state_.drive.setup, DriveAxisField::StopRate));
}

void DriveAxisSetupWindow::enableStandby(bool on)
{
    // Blocked so setting the box from code does not run chkEStdBy_Click again.
    const QSignalBlocker block(chkEStdBy_);
    chkEStdBy_->setChecked(on);
    txtSTTime_->setEnabled(on);
}

void DriveAxisSetupWindow::enableIdle(bool on)
{
    const QSignalBlocker block(chkEIdle_);
    chkEIdle_->setChecked(on);
    txtIdleTime_->setEnabled(on);
    txtIdlePercent_->setEnabled(on);
}

void DriveAxisSetupWindow::SetEnableStandby()
{
    const DriveSetup& s = state_.drive.setup;
    enableStandby(s.StopModeEnabled);
    // While standby is off, the time field is empty as well as disabled.
    SetText(txtSTTime_, s.StopModeEnabled ? StopModeTimeText(s.StopModeDelay) : QString());
}

void DriveAxisSetupWindow::SetEnableIdle()
{
    const DriveSetup& s = state_.drive.setup;
    enableIdle(s.IdleModeEnabled);
    SetText(txtIdleTime_, s.IdleModeEnabled ? IdleTimeText(s.IdleModeDelay) : QString());
    SetText(txtIdlePercent_, s.IdleModeEnabled ? QString::number(s.IdleCurrentPercent) : QString());
}

void DriveAxisSetupWindow::UpdateAxisSetupMechanics()
{
    const DriveSetup& s = state_.drive.setup;
    // The move unit selects the list entry, with 0 handed in as the default index; the callback
    // updates the ratio captions and which fields are enabled.
    SetComboIndexOrDefault(*cboMDistUnit_, s.MoveUnit, 0, [this] { cboMDistUnit_Click(); });
    SetText(txtMMotorUnit_, FormatPlain(s.GearRatioMotorRevs));
    SetText(txtMDistUnit_, FormatPlain(s.GearRatioDistance));
    // This replaces the total inertia that ShowMotorFields showed, now with one to three decimals.
    SetText(txtTotalInertia_, FormatDecimalsRange(s.TotalInertia, 1, 3));
}

void DriveAxisSetupWindow::UpdateAxisSetupTuning()
{
    DriveSetup& s = state_.drive.setup;
    // With no library motor, test speeds are computed unless the fourth entry holds
    // kAllTestSpeedsHeld; with a readable file they come from the file; with an unreadable file
    // the stored speeds stay.
    if (motorListIndex_ < 0) {
        if (s.RecTestSpeeds[3] != kAllTestSpeedsHeld)
            CalcRecommendedTestSpeeds(s);
    } else if (!motorFileUnreadable_) {
        LoadMotorFileTuning(currentMotorFile_, s, recommendedL_, state_.prompts());
    }
    ShowTestSpeeds();
    ShowRecommendedLValues();
    UpdateAxisSetupTuningOffset();
}

void DriveAxisSetupWindow::UpdateAxisSetupJog()
{
    DriveSetup& s = state_.drive.setup;
    LoadJogUnits();
    ShowJogValues();
    // Anti-resonance with both gains at zero cannot stay on, so it is switched off before the box
    // is shown.
    if (s.AntiResGainA == 0 && s.AntiResGainB == 0)
        s.AntiResEnabled = false;
    // The click callback runs ShowAntiResonance, which empties and disables the damping fields
    // while the box is off.
    SetChecked(*chkAntiResEnabled_, s.AntiResEnabled, [this] { chkAntiResEnabled_Click(); });
    // The box's rule is the user's tick: a stored value other than on (0) or off (1) stays.
    SetChecked(*chkStallDetection_, s.EncoderResolution == 0, {});
    // The two precision boxes act as a pair: NumericPrecision false ticks box 0, and true ticks
    // box 1.
    const QSignalBlocker b0(chkPrecision_[0]);
    const QSignalBlocker b1(chkPrecision_[1]);
    chkPrecision_[0]->setChecked(!s.NumericPrecision);
    chkPrecision_[1]->setChecked(s.NumericPrecision);
}

void DriveAxisSetupWindow::LoadJogUnits()
{
    const int unit = state_.drive.setup.MoveUnit;
    lblJAccelUnit_->setText(AccelUnitCaption(unit));
    lblSTRateU_->setText(AccelUnitCaption(unit));
    lblJLVelUnit_->setText(VelocityUnitCaption(unit));
    lblJHVelUnit_->setText(VelocityUnitCaption(unit));
}

void DriveAxisSetupWindow::ShowJogValues()
{
    const DriveSetup& s = state_.drive.setup;
    SetText(txtJogAccel_, MoveFieldText(s, DriveAxisField::JogAccel));
    SetText(txtJogLow_, MoveFieldText(s, DriveAxisField::JogLow));
    SetText(txtJogHigh_, MoveFieldText(s, DriveAxisField::JogHigh));
}

void DriveAxisSetupWindow::ShowAntiResonance()
{
    DriveSetup& s = state_.drive.setup;
    const bool on = s.AntiResEnabled;
    // Turning anti-resonance off zeroes both stored gains; saved that way, the next open finds
    // both at zero and keeps the box off.
    if (!on) {
        s.AntiResGainA = 0;
        s.AntiResGainB = 0;
    }
    for (QLineEdit* e : txtDampingG_)
        e->setEnabled(on);
    SetText(txtDampingG_[0], on ? FormatInteger(s.AntiResGainA) : QString());
    SetText(txtDampingG_[1], on ? FormatDecimals(s.AntiResGainB, 1) : QString());
    SetText(txtDampingGRec_[0], on ? RecommendationText(s.RecAntiResGainA, 0, 0) : QString());
    SetText(txtDampingGRec_[1], on ? RecommendationText(s.RecAntiResGainB, 1, 3) : QString());
}

void DriveAxisSetupWindow::ShowTestSpeeds()
{
    const DriveSetup& s = state_.drive.setup;
    // Only the first three test speeds are shown; the fourth entry of RecTestSpeeds is the marker
    // tested in UpdateAxisSetupTuning.
    for (std::size_t i = 0; i < 3; ++i) {
        SetText(testSpeed_[i], FormatDecimals(s.TestSpeeds[i], 2));
        SetText(recTestSpeed_[i], FormatDecimals(s.RecTestSpeeds[i], 2));
    }
}

void DriveAxisSetupWindow::ShowRecommendedLValues()
{
    lblRec3rdAmp_->setText(QString::number(recommendedL_.L1));
    lblRec3rdPhase_->setText(QString::number(recommendedL_.L2));
}

void DriveAxisSetupWindow::UpdateAxisSetupTuningOffset()
{
    for (int c = 0; c < kQuellixComponents; ++c)
        showQuellixValue(static_cast<QuellixComponent>(c));
}

void DriveAxisSetupWindow::showQuellixValue(QuellixComponent c)
{
    const std::int32_t value = QuellixValuesOf(state_.drive.setup)[Index(c)];
    const int pair = QuellixPair(c);
    // Each pair has an A field and a B field; the pair's first component goes to txtA_ and the
    // other to txtB_.
    QLineEdit* edit = (c == QuellixFirst(pair) ? txtA_ : txtB_)[static_cast<std::size_t>(pair)];
    SetText(edit, QString::number(value));
    QSlider* slider = sliders_[Index(c)];
    // Blocked so moving the slider from code does not reach quellixSliderMoved and send the value
    // to the drive again.
    const QSignalBlocker block(slider);
    slider->setValue(QuellixSliderPosition(c, value));
}

// ---- handlers --------------------------------------------------------------------------------

void DriveAxisSetupWindow::checkField(DriveAxisField field, QLineEdit* edit)
{
    DriveSetup& s = state_.drive.setup;
    Prompts& prompts = state_.prompts();
    const QString text = edit->text();
    QString shown;
    // Each check writes any accepted value into the setup and returns the text to show, which is
    // either the corrected entry or the value kept.
    switch (field) {
    case DriveAxisField::SmoothingGain: shown = CheckSmoothingGain(s, copy_.values(), prompts, text); break;
    case DriveAxisField::DampingGain1: shown = CheckDampingGain1(s, text); break;
    case DriveAxisField::DampingGain2: shown = CheckDampingGain2(s, text); break;
    case DriveAxisField::IdlePercent: shown = CheckIdlePercent(s, text); break;
    case DriveAxisField::IdleTime: shown = CheckIdleTime(s, text); break;
    case DriveAxisField::StopModeTime: shown = CheckStopModeTime(s, text); break;
    case DriveAxisField::JogAccel:
    case DriveAxisField::JogHigh:
    case DriveAxisField::JogLow:
    case DriveAxisField::StopRate: shown = CheckMoveField(state_.drive, prompts, field, text); break;
    // The test speed's number is read from the field's "testSpeed" property, so one case serves
    // all three speed fields.
    case DriveAxisField::TestSpeed: shown = CheckTestSpeed(s, edit->property("testSpeed").toInt(), text); break;
    }
    SetText(edit, shown);
}

void DriveAxisSetupWindow::enterField(DriveAxisField field, QLineEdit* edit)
{
    // The field decides what Enter does: Discard ignores it, FillZero turns an empty field into
    // "0", and Check runs the full check.
    switch (DriveAxisEnterAction(field)) {
    case EnterAction::Discard: break;
    case EnterAction::FillZero:
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("0"));
        break;
    case EnterAction::Check: checkField(field, edit); break;
    }
}

void DriveAxisSetupWindow::dbcboStepRes_Click()
{
    // An empty selection is ignored.
    if (dbcboStepRes_->currentText().isEmpty())
        return;
    // A resolution picked from the list meets the check of a typed one: the list holds values
    // that this motor's tooth count does not allow.
    dbcboStepRes_LostFocus();
}

void DriveAxisSetupWindow::dbcboStepRes_LostFocus()
{
    const QString shown =
        CheckResolution(state_.drive.setup, state_.prompts(), dbcboStepRes_->currentText(), resolutionBefore_);
    dbcboStepRes_->setEditText(shown);
    // Whatever the check kept becomes the fallback for the next entry.
    resolutionBefore_ = state_.drive.setup.StepResolution;
}

void DriveAxisSetupWindow::cmdDirection_Click()
{
    // The caption drives the toggle: "Direction +" stores 1, which SetDirection then shows as
    // "Direction -", and the reverse happens on the next click.
    state_.drive.setup.StepDirection = cmdDirection_->text() == QStringLiteral("Direction +") ? 1 : 0;
    SetDirection();
}

void DriveAxisSetupWindow::cmdSDPolarity_Click()
{
    // A caption of "Shutdown Active High" stores 0, which then shows as active low; any other
    // caption stores 1.
    state_.drive.setup.ShutdownPolarity = cmdSDPolarity_->text() == QStringLiteral("Shutdown Active High") ? 0 : 1;
    SetShutDownPolarity();
}

void DriveAxisSetupWindow::chkPrecision_Click(int member)
{
    const QSignalBlocker b0(chkPrecision_[0]);
    const QSignalBlocker b1(chkPrecision_[1]);
    // The clicked box always ends up ticked and the other cleared, even when the click itself
    // cleared a box, so exactly one box stays ticked.
    chkPrecision_[member == 0 ? 0 : 1]->setChecked(true);
    chkPrecision_[member == 0 ? 1 : 0]->setChecked(false);
    state_.drive.setup.NumericPrecision = member == 1;
}

void DriveAxisSetupWindow::chkAntiResEnabled_Click()
{
    state_.drive.setup.AntiResEnabled = chkAntiResEnabled_->isChecked();
    ShowAntiResonance();
}

void DriveAxisSetupWindow::chkStallDetection_Click()
{
    // A ticked box stores 0, the same value UpdateAxisSetupJog reads as ticked.
    state_.drive.setup.EncoderResolution = chkStallDetection_->isChecked() ? 0 : 1;
}

void DriveAxisSetupWindow::chkEStdBy_Click()
{
    state_.drive.setup.StopModeEnabled = chkEStdBy_->isChecked();
    SetEnableStandby();
}

void DriveAxisSetupWindow::chkEIdle_Click()
{
    DriveSetup& s = state_.drive.setup;
    s.IdleModeEnabled = chkEIdle_->isChecked();
    enableIdle(s.IdleModeEnabled);
    SetText(txtIdleTime_, s.IdleModeEnabled ? u' ' + IdleTimeText(s.IdleModeDelay) : QString());
    SetText(txtIdlePercent_, s.IdleModeEnabled ? QString::number(s.IdleCurrentPercent) : QString());
}

void DriveAxisSetupWindow::cboMDistUnit_Click()
{
    const int unit = cboMDistUnit_->currentIndex();
    // Unit index 0 disables the ratio fields and counts the motor side in steps; any other unit
    // uses motor revolutions.
    setDistanceRatioEnabled(unit != 0);
    lblMGRatioN_->setText(unit == 0 ? QStringLiteral("Motor ( steps )") : QStringLiteral("Motor ( revs )"));
    label4_->setText(QStringLiteral("( ") + cboMDistUnit_->currentText() + QStringLiteral(" )"));
}

void DriveAxisSetupWindow::setDistanceRatioEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{fraRatio_, lblMGRatioN_, lblMGRatioD_, lblPer_, label4_,
                                                      txtMMotorUnit_, txtMDistUnit_})
        w->setEnabled(on);
}

void DriveAxisSetupWindow::distanceRatioChanged(bool motorRevs)
{
    QLineEdit* edit = motorRevs ? txtMMotorUnit_ : txtMDistUnit_;
    DriveSetup& s = state_.drive.setup;
    double& value = motorRevs ? s.GearRatioMotorRevs : s.GearRatioDistance;
    // TakeDistanceRatioText writes the value and returns the text to keep; when that differs from
    // the typed text, the field takes it without signals and the caret moves to the end.
    const QString kept = TakeDistanceRatioText(value, edit->text());
    if (kept != edit->text()) {
        const QSignalBlocker block(edit);
        edit->setText(kept);
        edit->setCursorPosition(static_cast<int>(kept.size()));
    }
}

void DriveAxisSetupWindow::totalInertiaRule()
{
    // An empty field is treated as "0" before the value is applied.
    if (txtTotalInertia_->text().isEmpty())
        txtTotalInertia_->setText(QStringLiteral("0"));
    // When the apply reports a change, the gains it may have rescaled are shown again.
    if (ApplyTotalInertia(state_.drive.setup, txtTotalInertia_->text()))
        showRescaledGains();
}

void DriveAxisSetupWindow::showRescaledGains()
{
    const DriveSetup& s = state_.drive.setup;
    if (multiStepping_ || dynamicSmoothing_)
        SetText(txtBandWidth_, FormatInteger(s.SmoothingGain));
    // The damping gain fields are filled only while anti-resonance is on, which matches
    // ShowAntiResonance leaving them empty when it is off.
    if (s.AntiResEnabled) {
        SetText(txtDampingGRec_[0], RecommendationText(s.RecAntiResGainA, 0, 0));
        SetText(txtDampingG_[0], FormatInteger(s.AntiResGainA));
    }
}

void DriveAxisSetupWindow::txtTotalInertia_KeyPress(int& key)
{
    // Only key 13, the carriage return, applies the inertia.
    if (key != 13)
        return;
    totalInertiaRule();
    // Setting the key to 0 consumes it, so the field never sees the Enter.
    key = 0;
}

void DriveAxisSetupWindow::operatingCurrentRule()
{
    if (txtOPCurrent_->text().isEmpty())
        txtOPCurrent_->setText(QStringLiteral("0"));
    // A new operating current can yield a saturation current text, which is shown whenever one is
    // returned.
    if (const auto sat = ApplyOperatingCurrent(state_.drive.setup, txtOPCurrent_->text()))
        SetText(txtSatCurrent_, *sat);
}

void DriveAxisSetupWindow::saturationCurrentRule()
{
    if (txtSatCurrent_->text().isEmpty())
        txtSatCurrent_->setText(QStringLiteral("0"));
    ApplySaturationCurrent(state_.drive.setup, txtSatCurrent_->text());
}

void DriveAxisSetupWindow::openConverter(const QString& table, QLineEdit* field)
{
    ConverterHandOver handOver;
    handOver.table = table;
    // The field's text is read as a number for the converter.
    handOver.value = Val(field->text());
    // The converter only shows the value in other units; nothing comes back.
    UnitsConverterDialog::Convert(handOver, state_.prompts(), host_.programFolder, this);
}

void DriveAxisSetupWindow::takeMechanics(double totalInertia, std::int16_t moveUnit, double motorRevs, double distance)
{
    SetText(txtTotalInertia_, FormatDecimalsRange(totalInertia, 1, 3));
    SetComboIndexOrDefault(*cboMDistUnit_, moveUnit, 0, [this] { cboMDistUnit_Click(); });
    // The ratio is shown whole, and the shown number is what the change rule keeps.
    SetText(txtMMotorUnit_, FormatInteger(motorRevs));
    SetText(txtMDistUnit_, FormatInteger(distance));
    // The fields are set to whole numbers first, so the ratio rule then stores the rounded values
    // the user sees, for example 2.6 revs shown and kept as 3.
    distanceRatioChanged(true);
    distanceRatioChanged(false);
    // The total handed over, not its rounded text: a new total counts however it rounds.
    if (ApplyTotalInertia(state_.drive.setup, totalInertia))
        showRescaledGains();
    // The move unit may have changed, so the jog and stop rate unit captions are rebuilt.
    LoadJogUnits();
}

void DriveAxisSetupWindow::cmdEditMotor_Click()
{
    // While the link is busy, the edit is handed to the host as a deferred action instead of
    // opening the editor.
    if (state_.comm.CommBusy) {
        if (host_.defer)
            host_.defer(axis_action::EditMotor);
        return;
    }
    DriveSetup& s = state_.drive.setup;
    bool handedBack = false;
    {
        // The editor is scoped so it is gone before the list is rebuilt from the program folder.
        MotorEditorDialog editor(s, state_.prompts(), host_.programFolder, this);
        editor.exec();
        // Only a motor the user chose or saved in the editor is read again: an OK over the motor
        // shown keeps the project's data.
        const QString defined = editor.editor().definedName();
        handedBack = editor.editor().updateInfo() && editor.editor().motorChosen() && !defined.isEmpty();
        if (handedBack)
            s.MotorName = defined;
    }
    FillMotorList();
    motorListIndex_ = FindMotorInList(library_, s.MotorName);
    // An editor left by Cancel, or by an OK that chose or defined no motor, hands nothing back:
    // the list shows the motor again, its file unread.
    if (motorListIndex_ >= 0) {
        if (handedBack) {
            // The click handler reads the handed-back motor's file into the setup, exactly as if
            // the user had picked it from the list.
            SetComboIndex(*cboMotorType_, motorListIndex_, [this] { cboMotorType_Click(); });
        } else {
            SetComboIndex(*cboMotorType_, motorListIndex_, {});
            currentMotorFile_ = LocateMotorFile(motorListIndex_);
        }
    }
    // Whatever the outcome, the project's motor name ends up as the edit text; when it is missing
    // from the list, nothing is selected.
    const QSignalBlocker block(cboMotorType_);
    if (motorListIndex_ < 0)
        cboMotorType_->setCurrentIndex(-1);
    cboMotorType_->setEditText(s.MotorName);
}

void DriveAxisSetupWindow::showProjectMotorInList()
{
    const QString& name = state_.drive.setup.MotorName;
    motorListIndex_ = FindMotorInList(library_, name);
    const QSignalBlocker block(cboMotorType_);
    // The index may be -1, which clears the selection while the name stays shown as the edit text.
    cboMotorType_->setCurrentIndex(motorListIndex_);
    cboMotorType_->setEditText(name);
}

void DriveAxisSetupWindow::Command1_Click()
{
    const LinkHold hold(state_.comm);
    // Without a hold on the link, the mechanics change is deferred to the host.
    if (!hold.held()) {
        if (host_.defer)
            host_.defer(axis_action::ChangeMechanics);
        return;
    }
    // The dialog gets the setup and the window itself, and runs modally while the link is held.
    MechanicsSetupDialog dialog(state_.drive.setup, state_.prompts(), host_.programFolder, *this, this);
    dialog.exec();
}

// ---- pages -----------------------------------------------------------------------------------

bool DriveAxisSetupWindow::tuningPageShown() const
{
    return tabs_->currentIndex() == axis_page::Quellix;
}

void DriveAxisSetupWindow::selectTuningPage()
{
    pages_->selectPage(axis_page::Quellix);
}

void DriveAxisSetupWindow::stbAxisSetup_Click(int page, int previous)
{
    // A page change caused by backToPage neither enters nor leaves the Quellix page, but listeners
    // are still told about it.
    if (swallowPageChange_) {
        swallowPageChange_ = false;
        emit pageHandled(page, previous);
        return;
    }
    // Leaving the Quellix page is handled before entering it, and a change between two other pages
    // triggers neither.
    if (previous == axis_page::Quellix && page != axis_page::Quellix)
        leaveQuellixPage();
    if (page == axis_page::Quellix && previous != axis_page::Quellix)
        enterQuellixPage(previous);
    emit pageHandled(page, previous);
}

void DriveAxisSetupWindow::backToPage(int page)
{
    swallowPageChange_ = true;
    pages_->selectPage(page);
    // The flag is cleared here too, in case selecting the page emitted no change and the handler
    // never ran.
    swallowPageChange_ = false;
}

void DriveAxisSetupWindow::enterQuellixPage(int previous)
{
    const OwnExchange mark(this);
    // With no port the page cannot be entered, so the tab goes back to where it was.
    if (!port_) {
        backToPage(previous);
        return;
    }
    // The entry exchange runs while the call waits, so a wait cursor is shown until it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QuellixEntry entry = EnterQuellixPage(*port_, link_, host_.defer);
    QApplication::restoreOverrideCursor();
    // Any outcome other than Entered returns to the previous page and leaves the test state
    // untouched.
    if (entry != QuellixEntry::Entered) {
        backToPage(previous);
        return;
    }
    quellix_.enter();
    UpdateAxisSetupTuningOffset();
    ShowTestSpeeds();
    ShowRecommendedLValues();
    showRunTestState();
}

void DriveAxisSetupWindow::leaveQuellixPage()
{
    const OwnExchange mark(this);
    if (port_)
        LeaveQuellixPage(*port_, host_.defer, link_.unit.link());
}

void DriveAxisSetupWindow::TurnOffMotor()
{
    const OwnExchange mark(this);
    if (port_)
        TurnOffQuellixMotor(*port_, host_.defer, link_.unit.link());
}

void DriveAxisSetupWindow::quellixSliderMoved(QuellixComponent c, int value)
{
    const OwnExchange mark(this);
    SetQuellixValue(state_.drive.setup, c, value);
    const int pair = QuellixPair(c);
    SetText((c == QuellixFirst(pair) ? txtA_ : txtB_)[static_cast<std::size_t>(pair)], QString::number(value));
    // The value goes to the drive only when quellix_ allows a send for this move and a port
    // exists; the setup and the field are updated either way.
    if (quellix_.sliderMoved() && port_)
        SendQuellixComponent(*port_, link_, c);
}

void DriveAxisSetupWindow::quellixFieldEdited(QuellixComponent c)
{
    const OwnExchange mark(this);
    // The value in force goes out, not the text being typed.
    if (quellix_.fieldChanged() && port_)
        SendQuellixComponent(*port_, link_, c);
}

void DriveAxisSetupWindow::quellixFieldLeft(QuellixComponent c)
{
    const OwnExchange mark(this);
    const int pair = QuellixPair(c);
    QLineEdit* edit = (c == QuellixFirst(pair) ? txtA_ : txtB_)[static_cast<std::size_t>(pair)];
    const std::int32_t current = QuellixValuesOf(state_.drive.setup)[Index(c)];
    // An empty result means the entry was refused; the field then shows the stored value again.
    const auto value = CheckQuellixField(c, edit->text(), current, state_.prompts());
    if (value)
        SetQuellixValue(state_.drive.setup, c, *value);
    showQuellixValue(c);
    if (value && quellix_.fieldValidated() && port_)
        SendQuellixComponent(*port_, link_, c);
}

void DriveAxisSetupWindow::cmdRestore_Click(int pair)
{
    const OwnExchange mark(this);
    // A restore is ignored while the link is busy or when there is no port.
    if (!port_ || state_.comm.CommBusy)
        return;
    RestoreQuellixPair(*port_, link_, pair);
    showQuellixValue(QuellixFirst(pair));
    showQuellixValue(QuellixSecond(pair));
    // Showing the values is a change of the fields: it disarms, the pair being written already.
    quellix_.fieldChanged();
}

void DriveAxisSetupWindow::cmdRun_Click(int pair)
{
    const OwnExchange mark(this);
    if (!port_)
        return;
    if (state_.comm.CommBusy) {
        // A start waits for nothing; the running test's Stop is shown at once and goes out as
        // soon as the link is free.
        if (pair != quellix_.runningTest())
            return;
        // A stop needs no resolution or speed, so both are passed as 0.
        quellix_.runClicked(pair, 0, 0);
        showRunTestState();
        TurnOffMotor();
        return;
    }
    const DriveSetup& s = state_.drive.setup;
    // runClicked switches the pair's state and returns the velocity to send, derived from the
    // resolution and that pair's test speed.
    const double v = quellix_.runClicked(pair, s.StepResolution, s.TestSpeeds[static_cast<std::size_t>(pair)]);
    showRunTestState();
    SendTestRunVelocity(*port_, v, link_.unit.link());
}

void DriveAxisSetupWindow::showRunTestState()
{
    for (int pair = 0; pair < kQuellixPairs; ++pair) {
        // For each pair, quellix_ decides whether the sliders are enabled, what the Run caption
        // says and whether the button is styled as a stop.
        const bool on = quellix_.slidersEnabled(pair);
        sliders_[Index(QuellixFirst(pair))]->setEnabled(on);
        sliders_[Index(QuellixSecond(pair))]->setEnabled(on);
        cmdRun_[static_cast<std::size_t>(pair)]->setText(quellix_.runCaption(pair));
        StopsMotor(*cmdRun_[static_cast<std::size_t>(pair)], quellix_.showsStop(pair));
    }
}

// ---- OK, Cancel, closing ---------------------------------------------------------------------

void DriveAxisSetupWindow::queryUnload()
{
    // On the Quellix page the leave exchange stops the test; on the advanced page the motor is
    // turned off directly.
    const int page = tabs_->currentIndex();
    if (page == axis_page::Quellix)
        leaveQuellixPage();
    else if (page == axis_page::Advanced)
        TurnOffMotor();
}

void DriveAxisSetupWindow::AxisMnuOK_Click()
{
    // closing_ ignores a second OK or Cancel, and the disabled buttons show that the close is
    // under way.
    if (closing_)
        return;
    closing_ = true;
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    queryUnload();
    // The project is marked not downloaded only when copy_ finds the setup changed since the
    // window opened.
    if (copy_.changed(state_.drive.setup))
        SetNotDownloadedMark(state_, true);
    closeWindow();
}

void DriveAxisSetupWindow::AxisMnuCancel_Click()
{
    if (closing_)
        return;
    closing_ = true;
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    queryUnload();
    // The setup goes back to the snapshot before closing.
    UpdateAxisSetupVariables();
    // Read by closeEvent so a close that completes later restores the setup once more.
    cancelled_ = true;
    closeWindow();
}

void DriveAxisSetupWindow::closeEvent(QCloseEvent* event)
{
    MdiChildWindow::closeEvent(event);
    // A Cancel during an exchange closes when it ends: what the exchange read is not kept either.
    if (event->isAccepted() && cancelled_)
        UpdateAxisSetupVariables();
}

}  // namespace kel

/*
 * Holds the wizard's fixed tables (progress-map panels and step-0 options) and the WizardFlow
 * logic that walks them. load resets the project, snapshots it as the Cancel target and shows step
 * 0. Each button then goes through navigate: Back and Next follow the hard-coded step tables in
 * backStep and nextStep, and setStep repaints the map dots and recomputes the button enabling.
 * Finish commits the wizard copies into the project, snapshots again, and either ends or hands
 * over to the builder. Cancel puts back the last snapshot.
 */
#include "WizardFlow.h"

#include "ProjectBaseline.h"
#include "ControllerDefaults.h"
#include "ControllerTypes.h"
#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "DriveParamTable.h"
#include "DriveRecommendations.h"
#include "NumberText.h"
#include "ProjectFileName.h"
#include "ProjectModel.h"

namespace kel {

namespace {

// A motor file's "no recommendation".
constexpr double kNoRecommendation = -1;

// Built once on first call. Each entry gives the kind, panel frame, title, dot count, the dots as
// {dot, label, step, axis} in top-to-bottom map order, and the axis markers. Dot numbers need not
// follow list order: on V5140, Mechanics is dot 3 but listed before Units, dot 2. Travix's Finish
// dot has step -1, so no step lights it.
const std::vector<MapPanelEntry>& panels()
{
    static const std::vector<MapPanelEntry> table = {
        {WizardKind::V5140,
         9,
         "V5140",
         5,
         {{0, "Control", 0, 0}, {1, "Encoder", 6, 0}, {3, "Mechanics", 8, 0}, {2, "Units", 7, 0}, {4, "Finish", 28, 0}},
         {}},
        {WizardKind::V5150,
         10,
         "V5150",
         8,
         {{0, "Control", 0, 0},
          {1, "Encoder", 6, 0},
          {3, "Mechanics", 8, 0},
          {2, "Units", 7, 0},
          {4, "Encoder", 6, 1},
          {6, "Mechanics", 8, 1},
          {5, "Units", 7, 1},
          {7, "Finish", 28, 1}},
         {{1, "1"}, {4, "2"}}},
        {WizardKind::K140,
         11,
         "K140",
         6,
         {{0, "Control", 0, 0},
          {1, "Drive Type", 1, 0},
          {2, "Encoder", 6, 0},
          {3, "Mechanics", 8, 0},
          {4, "Units", 7, 0},
          {5, "Finish", 28, 0}},
         {}},
        {WizardKind::K150,
         12,
         "K150",
         10,
         {{0, "Control", 0, 0},
          {1, "Drive Type", 1, 0},
          {2, "Encoder", 6, 0},
          {3, "Mechanics", 8, 0},
          {4, "Units", 7, 0},
          {5, "Drive Type", 1, 1},
          {6, "Encoder", 6, 1},
          {7, "Mechanics", 8, 1},
          {8, "Units", 7, 1},
          {9, "Finish", 28, 0}},
         {{1, "1"}, {5, "2"}}},
        {WizardKind::Q3140,
         13,
         "Q3140",
         5,
         {{0, "Control", 0, 0}, {1, "Motor", 2, 0}, {3, "Mechanics", 8, 0}, {2, "Units", 7, 0}, {4, "Finish", 28, 0}},
         {}},
        {WizardKind::Q3150,
         14,
         "Q3150",
         8,
         {{0, "Control", 0, 0},
          {1, "Motor", 2, 0},
          {3, "Mechanics", 8, 0},
          {2, "Units", 7, 0},
          {4, "Motor", 2, 1},
          {6, "Mechanics", 8, 1},
          {5, "Units", 7, 1},
          {7, "Finish", 28, 0}},
         {{1, "1"}, {4, "2"}}},
        {WizardKind::Calyra,
         15,
         "Calyra",
         6,
         {{0, "Control", 0, 0},
          {1, "Motor", 5, 0},
          {2, "Encoder", 6, 0},
          {4, "Mechanics", 8, 0},
          {3, "Units", 7, 0},
          {5, "Finish", 28, 0}},
         {}},
        {WizardKind::Travix,
         21,
         "Travix",
         9,
         {{0, "Control", 0, 0},
          {2, "Motor", 23, 0},
          {4, "Mechanics", 25, 0},
          {1, "Resolution", 22, 0},
          {6, "I/O", 27, 0},
          {7, "Accept", 28, 0},
          {8, "Finish", -1, 0}},
         {}},
    };
    return table;
}

QString servoLineText()
{
    return QStringLiteral("Brushless Servo Drive Line");
}

}  // namespace

// Exact, case-sensitive matches only. Any other string falls through to Calyra, including the
// empty string and the typeNames "Calyra240V" and "Calyra23", so all three Calyra options share
// one kind.
WizardKind WizardKindOf(const QString& type)
{
    if (type == QLatin1String("V5140"))
        return WizardKind::V5140;
    if (type == QLatin1String("V5150"))
        return WizardKind::V5150;
    if (type == QLatin1String("K140"))
        return WizardKind::K140;
    if (type == QLatin1String("K150"))
        return WizardKind::K150;
    if (type == QLatin1String("Q3140"))
        return WizardKind::Q3140;
    if (type == QLatin1String("Q3150"))
        return WizardKind::Q3150;
    if (type == QLatin1String("Travix") || type == QLatin1String("Travix - Orvane"))
        return WizardKind::Travix;
    return WizardKind::Calyra;
}

// Only the three *150 kinds; every other kind, Travix included, is single-axis.
bool IsTwoAxisKind(WizardKind kind)
{
    return kind == WizardKind::V5150 || kind == WizardKind::K150 || kind == WizardKind::Q3150;
}

// Linear search. All eight kinds have an entry, so the fallback to the first (V5140) panel is
// reached only if the table loses one.
const MapPanelEntry& MapPanelOf(WizardKind kind)
{
    for (const auto& p : panels())
        if (p.kind == kind)
            return p;
    return panels().front();
}

// Worked case: K150, step 6 (Encoder), axis 1. Dot 2 (step 6, axis 0) is kept as `first`, then dot
// 6 (step 6, axis 1) matches and is returned. For K150's Finish (step 28) on axis 1, only dot 9
// (axis 0) exists, so the loop ends and `first` = 9 is returned.
int MapDotForStep(WizardKind kind, int step, int currentAxis)
{
    const MapPanelEntry& panel = MapPanelOf(kind);
    // Any non-zero axis counts as the second; single-axis kinds always use 0.
    const int axis = (IsTwoAxisKind(kind) && currentAxis != 0) ? 1 : 0;
    int first = -1;
    for (const auto& d : panel.dots) {
        if (d.step != step)
            continue;
        if (!IsTwoAxisKind(kind) || d.axis == axis)
            return d.dot;
        if (first < 0)
            first = d.dot;  // the Finish dot stands for one axis only
    }
    if (first >= 0)
        return first;
    // A step with no dot on the panel, such as the accepted step 29, lights dot 5 on Calyra and
    // dot 0 elsewhere.
    return kind == WizardKind::Calyra ? 5 : 0;
}

// The `index` field is the option's id, not its position: the list runs 0..9 and then 14, and ids
// 10..13 do not exist. `micro` is a function-local static so the shared line is built once.
const std::vector<WizardOption>& WizardOptions()
{
    static const QString micro = QStringLiteral("Microstepping Indexer and Drive");
    static const std::vector<WizardOption> table = {
        {0,
         "V5140",
         "V5140",
         kFamilyCommand,
         103,
         "&Finish",
         9,
         {"V5140", "6 Amp Max Current", "Single Axis", "Programmable", micro}},
        {1,
         "V5150",
         "V5150",
         kFamilyCommand,
         103,
         "&Finish",
         10,
         {"V5150", "6 Amp Max current", "Dual Axis", "Programmable", micro}},
        {2, "K140", "K140", kFamilyCommand, 103, "&Finish", 11, {"K140", "Single Axis", "Programmable", "Indexer"}},
        {3, "K150", "K150", kFamilyCommand, 103, "&Finish", 12, {"K150", "Dual Axis", "Programmable", "Indexer"}},
        {4,
         "Q3140",
         "Q3140",
         kFamilyCommand,
         101,
         "&Finish",
         13,
         {"Q3140", "10 Amp Max Current", "Single Axis", "Programmable", servoLineText()}},
        {5,
         "Q3150",
         "Q3150",
         kFamilyCommand,
         101,
         "&Finish",
         14,
         {"Q3150", "10 Amp Max Current", "Dual Axis", "Programmable", servoLineText()}},
        {6,
         "Calyra",
         "Calyra",
         kFamilyCommand,
         102,
         "&Finish",
         15,
         {"Calyra", "8 Amp Max Current", "Single Axis", "Programmable", micro}},
        {7,
         "Calyra-240",
         "Calyra240V",
         kFamilyCommand,
         102,
         "&Finish",
         15,
         {"Calyra240V", "8 Amp Max Current", "Single Axis", "Programmable", micro}},
        {8,
         "Calyra23",
         "Calyra23",
         kFamilyCommand,
         102,
         "&Finish",
         15,
         {"Calyra23", "8 Amp Max Current", "Single Axis", "Programmable", micro}},
        {9,
         "Travix - Orvane",
         "Travix - Orvane",
         kFamilyTravix,
         126,
         "&Accept",
         21,
         {"Travix - Orvane", "4 Amp Max Current", "Single Axis", "Microstepping Drive"}},
        {14,
         "Travix",
         "Travix",
         kFamilyTravix,
         126,
         "&Accept",
         21,
         {"Travix", "4 Amp Max Current", "Single Axis", "Microstepping Drive"}},
    };
    return table;
}

// Looks up by the id field. An unknown id such as 10 gives nullptr, which makes chooseController
// do nothing.
const WizardOption* WizardOptionAt(int index)
{
    for (const auto& o : WizardOptions())
        if (o.index == index)
            return &o;
    return nullptr;
}

// Matches an option's typeName exactly, e.g. "Travix" gives 14 and "Calyra240V" gives 7. Anything
// unmatched gives 6, the plain Calyra option.
int PreselectedOption(const QString& type)
{
    for (const auto& o : WizardOptions())
        if (type == QLatin1String(o.typeName))
            return o.index;
    return 6;
}

WizardFlow::WizardFlow(AppState& state, WizardPages& pages) : state_(state), pages_(pages) {}

// The order of steps matters. StartNewProject runs before the project's type, axis count and 61
// table values are copied into the wizard fields. WizardLoading stays true across chooseController
// so an existing project's table is not overwritten by controller defaults. keepProject comes last
// so Cancel before any Accept returns to the state built here.
void WizardFlow::load()
{
    Project& p = state_.project;
    SummaryReached = false;
    CurrentAxis = 0;
    WizardLoading = true;
    MapPanel = 15;
    MapDot = 0;
    CurrentStep = 0;
    shownPage_ = 0;
    p.ControllerFamily = kFamilyCommand;
    StartNewProject(state_);
    p.DriveProjectName = QStringLiteral("untitled");
    p.ProjectModified = true;
    WizardControllerType = p.ControllerType;
    WizardAxisCount = p.AxisCount;
    // Inclusive bound: entries 0..60, 61 in all; commit copies the same range back.
    for (int i = 0; i <= 60; ++i)
        WizardSetupTable[i].Value = p.SetupParameterTable[i].Value;
    loadMap(15);
    // A new project always starts on Calyra (option 6); an existing one reopens on the option of
    // its type.
    chooseController(p.ProjectIsNew ? 6 : PreselectedOption(WizardControllerType));
    setStep(0);
    pages_.loadControls();
    WizardLoading = false;
    SetupDownloaded = false;
    iMechSystemRow = iMechPartRow = iMechExtRow = 0;
    state_.drive.setup.MoveUnit = move_unit::Revolutions;
    inBuilder_ = false;
    keepProject();
    // A drive's type left from the project before is no type of the command-language project the
    // wizard opened with.
    if (IsTravixType(kept_->project.ControllerType) && kept_->project.ControllerFamily != kFamilyTravix)
        kept_->project.ControllerType.clear();
}

// A full value copy of the project, drive setup, moves, step parameters and DialogCancelled. It is
// taken at the end of load, after each Finish/Accept commit, and on the first call after the
// builder hands back.
void WizardFlow::keepProject()
{
    const DriveState& d = state_.drive;
    kept_ = KeptProject{state_.project,      d.setup,          d.moves, d.driveMoves, d.StepParamTable,
                        d.StepParamWords,    state_.windows.DialogCancelled};
}

// Without a snapshot Cancel changes nothing. The fields are assigned first and the setters run
// after them, so they act on the restored values.
void WizardFlow::restoreKeptProject()
{
    if (!kept_)
        return;
    const KeptProject& k = *kept_;
    const QString fileName = k.project.ProjectFileName;
    state_.project = k.project;
    DriveState& d = state_.drive;
    d.setup = k.setup;
    d.moves = k.moves;
    d.driveMoves = k.driveMoves;
    d.StepParamTable = k.paramTable;
    d.StepParamWords = k.paramWords;
    state_.windows.DialogCancelled = k.dialogCancelled;
    // The link's speed and the caption follow the type and the name put back.
    SetControllerType(state_, k.project.ControllerType);
    SetProjectFileName(state_, fileName);
    SetNotDownloadedMark(state_, k.project.NotDownloaded);
}

// An unknown option id returns with nothing changed. WizardControllerType is set before loadMap,
// because loadMap sizes the dots from that type, not from its panel argument.
void WizardFlow::chooseController(int option)
{
    const WizardOption* o = WizardOptionAt(option);
    if (!o)
        return;
    Project& p = state_.project;
    option_ = option;
    p.ControllerFamily = kFamilyCommand;
    WizardControllerType = QString::fromLatin1(o->typeName);
    // Ids 4 and 5 are Q3140 and Q3150.
    if (o->index == 4 || o->index == 5)
        pages_.selectMainMotorSeries();
    if (o->family == kFamilyCommand) {
        loadMap(o->panel);
        pages_.showStatusBar(kFamilyCommand, QString());
        // Defaults are applied on a user click, or during load only for a new project. Type and
        // axis count are taken only when ApplyControllerDefaults returns true.
        if (p.ProjectIsNew || !WizardLoading) {
            QString typeOut = WizardControllerType;
            std::int16_t axes = WizardAxisCount;
            if (ApplyControllerDefaults(WizardControllerType, WizardSetupTable, typeOut, axes)) {
                WizardControllerType = typeOut;
                WizardAxisCount = axes;
            }
        }
        pages_.loadControls();
    } else {
        // Travix options reuse the family field reset above. Clearing MotorFileRead makes the next
        // scaleMotorGains take fresh motor-file values.
        p.ControllerFamily = kFamilyTravix;
        loadMap(21);
        // Id 9 ("Travix - Orvane") shows "Travix - VN"; id 14 shows "Travix".
        pages_.showStatusBar(kFamilyTravix, o->index == 9 ? QStringLiteral("Travix - VN") : QStringLiteral("Travix"));
        SetTravixDefaults(state_.drive);
        FillDriveParamTable(state_.drive);
        MotorFileRead = false;
    }
    setStep(0);
    pages_.loadControls();
}

QString WizardFlow::finishCaption() const
{
    return isTravix() ? QStringLiteral("&Accept") : QStringLiteral("&Finish");
}

// Always six lines, padded with empty strings. Before any option is chosen (option_ -1) all six
// are empty.
QStringList WizardFlow::productLines() const
{
    QStringList lines;
    if (const WizardOption* o = WizardOptionAt(option_))
        lines = o->productLines;
    while (lines.size() < 6)
        lines << QString();
    return lines;
}

// Every dot is reset to Init and the active dot to 0. Example: after choosing K150 there are 10
// dots.
void WizardFlow::loadMap(int panel)
{
    MapPanel = panel;
    dots_.assign(static_cast<std::size_t>(MapPanelOf(WizardKindOf(WizardControllerType)).dotCount), DotColour::Init);
    MapDot = 0;
}

// Out-of-range dots such as -1 are ignored, so callers need not check.
void WizardFlow::paintDot(int dot, DotColour colour)
{
    if (dot >= 0 && dot < static_cast<int>(dots_.size()))
        dots_[static_cast<std::size_t>(dot)] = colour;
}

// The summary is rebuilt before SummaryReached is set, so setNavButtons can enable Finish on this
// call. While CurrentStep is the accepted step 29, shownPage_ keeps the page last shown. The old
// dot turns Passed and then the new one Active, so if both are the same dot it stays Active.
void WizardFlow::setStep(int step)
{
    if (step == kSummaryStep) {
        buildSummary();
        SummaryReached = true;
    }
    if (CurrentStep != kAcceptedStep)
        shownPage_ = step;
    const int dot = MapDotForStep(kind(), step, CurrentAxis);
    paintDot(MapDot, DotColour::Passed);
    paintDot(dot, DotColour::Active);
    MapDot = dot;
    setNavButtons(step);
}

// Finish stays enabled once the summary has been seen, since only load clears SummaryReached. On
// the Travix motor page (23), Next needs a motor name; refreshButtons reruns this when that name
// changes.
void WizardFlow::setNavButtons(int step)
{
    CurrentStep = step;
    buttons_.cancel = true;
    buttons_.back = step != 0;
    buttons_.next = step != kSummaryStep;
    if (step == 23)
        buttons_.next = !state_.drive.setup.MotorName.isEmpty();
    buttons_.finish = SummaryReached;
}

// The controls are read while CurrentAxis still names the old axis, so its values are saved to
// that axis before the page is loaded for the new one.
void WizardFlow::jumpTo(int step, int axis)
{
    pages_.readControls();
    CurrentAxis = axis;
    pages_.loadControls();
    setStep(step);
}

// Travix maps are not clickable. The first dot entry with this number and a real step is used; an
// unknown dot does nothing.
void WizardFlow::clickDot(int dot)
{
    const WizardKind k = kind();
    if (k == WizardKind::Travix)
        return;
    for (const auto& d : MapPanelOf(k).dots)
        if (d.dot == dot && d.step >= 0) {
            jumpTo(d.step, d.axis);
            return;
        }
}

// Only 0..WizardAxisCount-1 are accepted; e.g. with 2 axes, index 1 shows the summary for axis 2.
void WizardFlow::viewAxis(int index)
{
    if (index < 0 || index >= WizardAxisCount)
        return;
    jumpTo(kSummaryStep, index);
}

// If the builder hands back without a navigate call in between, what it did becomes the new Cancel
// target. The page shown before the handover becomes current again.
void WizardFlow::handBackShown()
{
    if (inBuilder_) {
        inBuilder_ = false;
        keepProject();
    }
    CurrentStep = shownPage_;
    setStep(shownPage_);
}

// Command sequences per axis, e.g. K150: 0→1→6→8→7, then either the next axis or the summary.
// Q3140/Q3150 skip Mechanics (8) when a linear motor is chosen. Travix: 0→23→25→22→27→28. Steps
// with no case (28, 29) leave everything as it is.
void WizardFlow::nextStep()
{
    const WizardKind k = kind();
    int to = CurrentStep;
    switch (CurrentStep) {
    case 0:
        switch (k) {
        case WizardKind::V5140:
        case WizardKind::V5150: to = 6; break;
        case WizardKind::K140:
        case WizardKind::K150: to = 1; break;
        case WizardKind::Q3140:
        case WizardKind::Q3150: to = 2; break;
        case WizardKind::Calyra: to = 5; break;
        case WizardKind::Travix:
            state_.drive.setup.MotorName.clear();
            pages_.loadTravixMotorList();
            to = 23;
            break;
        }
        break;
    case 1: to = 6; break;
    case 2: to = pages_.linearMotorSelected() ? 7 : 8; break;
    case 5: to = 6; break;
    case 6: to = 8; break;
    case 7:
        // With one axis, axis 0 goes straight to the summary. A count of 0 also ends here, since 0
        // >= -1.
        if (CurrentAxis >= WizardAxisCount - 1) {
            to = kSummaryStep;
        } else {
            // The next axis starts on K150's drive page (1), Q3150's motor page (2), or otherwise
            // the encoder page (6). jumpTo saves and switches the axis before setStep below shows
            // that page.
            const int first = k == WizardKind::K150 ? 1 : k == WizardKind::Q3150 ? 2 : 6;
            jumpTo(first, CurrentAxis + 1);
            to = first;
        }
        break;
    case 8: to = 7; break;
    case 22:
        pages_.leaveResolutionPage();
        to = 27;
        break;
    case 23:
        // A motor file that cannot be read keeps the motor page, with no step change.
        if (!pages_.leaveMotorPage())
            return;
        to = 25;
        break;
    case 25:
        pages_.leaveMechanicsPage();
        to = 22;
        break;
    case 27: to = kSummaryStep; break;
    default: return;
    }
    setStep(to);
}

// Back mirrors nextStep's tables. From the first page of a later axis it goes to the Units page
// (7) of the previous axis. On V5 kinds, step 6 of a later axis always goes back to axis 0, and
// step 0 has no Back.
void WizardFlow::backStep()
{
    const WizardKind k = kind();
    int to = CurrentStep;
    switch (CurrentStep) {
    case 1:
    case 2:
        if (CurrentAxis == 0) {
            to = 0;
        } else {
            jumpTo(7, CurrentAxis - 1);
            to = 7;
        }
        break;
    case 5: to = 0; break;
    case 6:
        switch (k) {
        case WizardKind::V5140:
        case WizardKind::V5150:
            if (CurrentAxis == 0) {
                to = 0;
            } else {
                jumpTo(7, 0);
                to = 7;
            }
            break;
        case WizardKind::K140:
        case WizardKind::K150: to = 1; break;
        case WizardKind::Q3140:
        case WizardKind::Q3150: to = 2; break;
        default: to = 5; break;
        }
        break;
    case 7: to = pages_.linearMotorSelected() ? 2 : 8; break;
    case 8: to = (k == WizardKind::Q3140 || k == WizardKind::Q3150) ? 2 : 6; break;
    case 22: to = 25; break;
    case 23:
        // Leaving the Travix motor page for step 0 resets the caption's file name.
        SetProjectFileName(state_, QStringLiteral("untitled.kel"));
        to = 0;
        break;
    case 25: to = 23; break;
    case 27: to = 22; break;
    case kSummaryStep: to = isTravix() ? 27 : 7; break;
    case kAcceptedStep: to = kSummaryStep; break;
    default: return;
    }
    setStep(to);
}

// Only 1..4 are cast, matching WizardButton's Cancel..Finish values; anything else does nothing.
WizardExit WizardFlow::navigate(int index)
{
    if (index < 1 || index > 4)
        return WizardExit::None;
    return navigate(static_cast<WizardButton>(index));
}

// These steps run before the button is handled, so the Travix mechanics load and resolution are
// taken even when the button then only moves a step.
WizardExit WizardFlow::navigate(WizardButton button)
{
    // Back from the builder: what the builder did after the Accept stands too.
    if (inBuilder_) {
        inBuilder_ = false;
        keepProject();
    }
    // A key press on a button leaves the load field without its focus moving.
    if (button != WizardButton::Cancel && shownPage_ == 25)
        pages_.takeMechanicsLoad();
    if ((button == WizardButton::Next || button == WizardButton::Finish) && CurrentStep == 22)
        pages_.takeResolution();
    switch (button) {
    case WizardButton::Cancel:
        restoreKeptProject();
        return WizardExit::Cancelled;
    case WizardButton::Back: backStep(); return WizardExit::None;
    case WizardButton::Next: nextStep(); return WizardExit::None;
    case WizardButton::Finish: break;
    }
    // Accept on the motor page takes the motor chosen there, as Next would; a file that cannot be
    // read has been told and the page stays.
    if (isTravix() && CurrentStep == 23 && !state_.drive.setup.MotorName.isEmpty() && !pages_.leaveMotorPage())
        return WizardExit::None;
    // Clearing DialogCancelled makes closingMark give Add unless a setup is later downloaded. The
    // snapshot after commit makes a later Cancel return to this accepted state rather than to
    // load's.
    state_.windows.DialogCancelled = false;
    commit();
    if (state_.windows.ClearProgramOnFinish) {
        for (auto& t : state_.project.ProgramTexts)
            t.clear();
        state_.windows.ClearProgramOnFinish = false;
    }
    keepProject();
    // A negative family ends the wizard; any other hands over to the builder.
    if (state_.project.ControllerFamily < 0)
        return WizardExit::Finished;
    inBuilder_ = true;
    paintDot(MapDot, DotColour::Passed);
    // The step is advanced along the Travix order, with 28 becoming 29, so that setStep then
    // leaves shownPage_ alone.
    switch (CurrentStep) {
    case 0: CurrentStep = 23; break;
    case 22: CurrentStep = 27; break;
    case 23: CurrentStep = 25; break;
    case 25: CurrentStep = 22; break;
    case 27: CurrentStep = 28; break;
    case 28: CurrentStep = kAcceptedStep; break;
    default: break;
    }
    return WizardExit::ToBuilder;
}

// Command types read the last page's controls before copying axis count, type and the 61 table
// values into the project. Travix commits scale gains and test speeds from the motor-file values,
// so repeated Accepts give the same result.
void WizardFlow::commit()
{
    Project& p = state_.project;
    if (!isTravix()) {
        pages_.readControls();
        p.AxisCount = WizardAxisCount;
        SetControllerType(state_, WizardControllerType);
        for (int i = 0; i <= 60; ++i)
            p.SetupParameterTable[i].Value = WizardSetupTable[i].Value;
        return;
    }
    DriveSetup& s = state_.drive.setup;
    SetControllerType(state_, WizardControllerType);
    // The gains and the test speeds of the motor now chosen, all scaled with the same inertias,
    // from whichever page Accept was pressed.
    pages_.workOutInertia();
    scaleMotorGains();
    for (std::size_t i = 0; i < 3; ++i)
        s.TestSpeeds[i] = ScaleByInertiaRatio(s, MotorFileTestSpeeds[i]);
    s.RecSmoothingGain = s.SmoothingGain;
    for (std::size_t i = 0; i < 3; ++i)
        s.RecTestSpeeds[i] = s.TestSpeeds[i];
    s.RecTestSpeeds[3] = 7;
    // The mechanics list rows are stored narrowed to 16 bits.
    s.MechSystem = static_cast<std::int16_t>(iMechSystemRow);
    s.MechPartNumber = static_cast<std::int16_t>(iMechPartRow);
    s.MechLength = static_cast<std::int16_t>(iMechExtRow);
}

// Returns early once the values are taken, so later scaling never starts from already-scaled
// gains. chooseController re-arms this for a Travix option.
void WizardFlow::takeMotorFileValues()
{
    if (MotorFileRead)
        return;
    const DriveSetup& s = state_.drive.setup;
    MotorFileTestSpeeds = s.TestSpeeds;
    MotorFileSmoothingGain = s.SmoothingGain;
    MotorFileAntiResGainA = s.AntiResGainA;
    MotorFileRead = true;
}

// The smoothing gain is rounded half-even after scaling and then set through SetSmoothingGain;
// damping gain A is only limited, not rounded. Damping gain B is not scaled, only limited, and its
// recommendation is limited only when it is not the -1 "none" marker, so that marker survives.
void WizardFlow::scaleMotorGains()
{
    takeMotorFileValues();
    DriveSetup& s = state_.drive.setup;
    // The gain scaled to the load is the recommendation, and it is put in force as every change
    // of the gain is, its feed-forward following.
    s.RecSmoothingGain = SmoothingGainInForce(RoundHalfEven(ScaleByInertiaRatio(s, MotorFileSmoothingGain)));
    SetSmoothingGain(s, s.RecSmoothingGain);
    s.AntiResGainA = DampingGain1InForce(ScaleByInertiaRatio(s, MotorFileAntiResGainA));
    s.RecAntiResGainA = s.AntiResGainA;
    s.AntiResGainB = DampingGain2InForce(s.AntiResGainB);
    if (s.RecAntiResGainB != kNoRecommendation)
        s.RecAntiResGainB = DampingGain2InForce(s.RecAntiResGainB);
}

// Indents with spaces and ends with CRLF; addFinish1 and addFinish2 indent by 5 and 10.
void WizardFlow::appendLine(int indent, const QString& text)
{
    summary_ += QString(indent, QLatin1Char(' ')) + text + QStringLiteral("\r\n");
}

// Rebuilt from scratch for the current axis; the heading is 1-based, so axis 0 reads "Axis #1".
// The product text carries its own CRLF, so appendLine's second one leaves a blank line after it.
void WizardFlow::buildSummary()
{
    summary_ =
        QStringLiteral(" Wizard Settings:  Axis #") + QString::number(CurrentAxis + 1) + QStringLiteral("\r\n\r\n");
    addFinish1(QStringLiteral("Product:  ") + WizardControllerType + QStringLiteral("\r\n"));
    pages_.addSummaryLines();
    if (isTravix()) {
        addFinish(QStringLiteral(" "));
        addFinish(QStringLiteral(" *Note: Advanced drive settings and fine tuning can be"));
        addFinish(QStringLiteral("        configured under the Setup->Axis menu option. Non-Kel"));
        addFinish(QStringLiteral("        motor settings can be defined under the Edit->Motor File"));
        addFinish(QStringLiteral("        menu option."));
    } else {
        addFinish(QStringLiteral(" "));
        addFinish1(QStringLiteral("Additional Setup Required for:"));
        addFinish2(QStringLiteral("Home Offset"));
    }
}

// A downloaded setup wins. Otherwise any Finish/Accept that was not undone by Cancel gives Add,
// since Cancel restores the DialogCancelled value from the snapshot.
CaptionMark WizardFlow::closingMark() const
{
    if (SetupDownloaded)
        return CaptionMark::Remove;
    if (!state_.windows.DialogCancelled)
        return CaptionMark::Add;
    return CaptionMark::Leave;
}

void WizardFlow::applyClosingMark()
{
    switch (closingMark()) {
    case CaptionMark::Remove:
        // The builder noted what it sent; a change made after that still shows.
        SetNotDownloadedMark(state_, false);
        RefreshNotDownloadedMark(state_);
        break;
    case CaptionMark::Add: SetNotDownloadedMark(state_, true); break;
    case CaptionMark::Leave: break;
    }
}

}  // namespace kel

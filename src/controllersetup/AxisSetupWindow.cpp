/*
 * Builds a seven-tab form for one controller axis and keeps it in step with the AxisSetup held in
 * axis_. Each group of fields is declared as a table of descriptors and handed to a FieldBinder,
 * which places the widgets and moves values between them and axis_.controls. Lists, checks and
 * axis buttons run through act(): typed values are pulled into the controls, the AxisSetup handler
 * runs, then render() refills every binder and sets labels, visibility, pictures and scroll bars
 * from axis_.controls and axis_.rules. rendering_ is raised during render() so that signals fired
 * by refilled widgets neither re-enter act() nor let a scroll bar rewrite its field. OK collects
 * every binder with its checks before asking axis_.OK(); Cancel only closes.
 */
#include "AxisSetupWindow.h"

#include "ChoiceWidgets.h"
#include "FieldBinder.h"
#include "IntInputField.h"
#include "NumberText.h"
#include "ProgramFolder.h"
#include "RealInputField.h"
#include "TabWidgetPages.h"
#include "TextInputField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kel {

namespace {

// Our own pictures in the program folder; a window without them still works.
QPixmap Picture(const char* name)
{
    // The file is looked for as pictures/<name>.svg under the program folder.
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("pictures/%1.svg").arg(QLatin1String(name)));
    // A missing file yields a null pixmap, which ShowPicture turns into an empty label.
    return QFileInfo(path).isFile() ? QPixmap(path) : QPixmap();
}

// Placeholder, and any value not listed, falls through to the generic "motor-other" picture.
const char* PictureName(MotorPicture p)
{
    switch (p) {
    case MotorPicture::ServoController: return "motor-servo-controller";
    case MotorPicture::CalyraDrive: return "motor-calyra-drive";
    case MotorPicture::IndexerDrive: return "motor-indexer-drive";
    case MotorPicture::LinearMotor: return "motor-linear";
    case MotorPicture::Placeholder: break;
    }
    return "motor-other";
}

void ShowPicture(QLabel& label, const char* name, int height)
{
    const QPixmap pixmap = Picture(name);
    // Scaling keeps the aspect ratio at the given height. A null picture is set unscaled, which
    // clears whatever the label showed before.
    label.setPixmap(pixmap.isNull() ? QPixmap() : pixmap.scaledToHeight(height, Qt::SmoothTransformation));
}

// The object name is what render(), refusals() and connectHandlers() later pass to findChild, so
// it must be unique within the window.
QLabel* NamedLabel(const char* name, const QString& text = {})
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Named for the same findChild lookups as NamedLabel; render() shows and hides frames by these
// names.
QGroupBox* Frame(const char* name, const QString& caption)
{
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// The field's whole text selected, as a double click on it does.
void SelectOnDoubleClick(NumberInputField* field, int start, int length)
{
    // The field is also the connection's context object, so the connection goes away with the
    // field.
    QObject::connect(field, &NumberInputField::dblClick, field, [field, start, length] {
        field->setSelStart(start);
        field->setSelLength(length);
    });
}

// A double click on a text box selects a fixed span in place of the toolkit's word under the
// pointer.
class SelectSpanOnDoubleClick : public QObject {
public:
    // Parented to the field, so the filter is deleted with it; callers create it with a bare new
    // and keep no pointer.
    SelectSpanOnDoubleClick(QLineEdit* field, int start, int length)
        : QObject(field), field_(field), start_(start), length_(length)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other objects and other events pass through untouched.
        if (watched != field_ || event->type() != QEvent::MouseButtonDblClick)
            return false;
        // The swallowed double click would otherwise have given the field focus, and a selection
        // in an unfocused box does not show.
        field_->setFocus(Qt::MouseFocusReason);
        field_->setSelection(start_, length_);
        // Returning true stops the toolkit from replacing the span with its own word selection.
        return true;
    }

private:
    QLineEdit* field_;
    int start_;
    int length_;
};

// The micro sign, used to build the "(µm)" label pairs on the Motor and Encoder tabs.
const QString kMicro = QStringLiteral("\u00B5");

// Lays a frame's options out side by side in place of one above the other.
void OptionsInRow(QWidget& frame)
{
    // The frame must already have a layout; its widgets are collected in their layout order.
    QList<QWidget*> options;
    QLayout* column = frame.layout();
    // Taking item 0 until none is left empties the layout front to back, so options keep their
    // order in the row.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (item->widget())
            options << item->widget();
        // Only the layout item is deleted; the widget it held is kept and re-added below.
        delete item;
    }
    // A widget takes only one layout, so the old column must go before the new row can be
    // installed on the frame.
    delete column;
    auto* row = new QHBoxLayout(&frame);
    // One row of options needs little room above and below: the page fits the window's height.
    const QMargins m = row->contentsMargins();
    // Only the top and bottom margins change, to 2 pixels; the side margins stay as the style gave
    // them.
    row->setContentsMargins(m.left(), 2, m.right(), 2);
    for (QWidget* option : options)
        row->addWidget(option);
}

}  // namespace

// Widgets are built first, then field checks and handlers are wired by name, and only then are the
// values loaded and shown.
AxisSetupWindow::AxisSetupWindow(AppState& state, std::function<void()> selectController, QWidget* parent)
    : MdiChildWindow(QStringLiteral("fmAxis"), parent), axis_(state)
{
    setObjectName(QStringLiteral("fmAxis"));
    setWindowTitle(QStringLiteral("Axis Setup"));
    axis_.selectController = std::move(selectController);
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state.windows.registry;
    // The registry follows the open flag: the window is added when it opens and removed when it
    // closes.
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });

    labelName_ = NamedLabel("labelName");
    QFont bold = labelName_->font();
    bold.setBold(true);
    // The axis name is shown 1.3 times the default size, for example 9 points becomes 11.7.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    labelName_->setFont(bold);
    labelName_->setStyleSheet(QStringLiteral("color: red"));
    labelName_->setAlignment(Qt::AlignCenter);

    axisButtons_ = new QButtonGroup(this);
    auto* axisRow = new QHBoxLayout;
    // Button ids 0 to 3 are the axis indexes used by connectHandlers and render; captions count
    // from 1 while object names count from 0.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QStringLiteral("Axis %1").arg(i + 1));
        b->setObjectName(QStringLiteral("AxisNum%1").arg(i));
        axisButtons_->addButton(b, i);
        axisRow->addWidget(b);
    }
    axisRow->addStretch();
    axisRow->addWidget(labelName_);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    // Page indexes follow the addTab order below, so Tuning is page 5 and Clamping page 6 when
    // render() enables them.
    pages_ = new TabWidgetPages(*tabs_);
    tabs_->addTab(buildMotorTab(), QStringLiteral("Motor"));
    tabs_->addTab(buildEncoderTab(), QStringLiteral("Encoder"));
    tabs_->addTab(buildMechanicsTab(), QStringLiteral("Mechanics"));
    tabs_->addTab(buildJogTab(), QStringLiteral("Jog"));
    tabs_->addTab(buildLimitsTab(), QStringLiteral("Limits"));
    tabs_->addTab(buildTuningTab(), QStringLiteral("Tuning"));
    tabs_->addTab(buildClampingTab(), QStringLiteral("Clamping"));

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("AxisMnuOK0"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("AxisMnuCancel0"));
    connect(ok, &QPushButton::clicked, this, &AxisSetupWindow::AxisMnuOK_Click);
    connect(cancel, &QPushButton::clicked, this, &AxisSetupWindow::AxisMnuCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(axisRow);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // Both steps look widgets up by object name, so every tab must already be built.
    refusals();
    connectHandlers();

    // Load.
    markOpen();
    state.project.ProjectModified = true;
    // Loading ends in render(), so the widgets hold the axis's values before the size is fixed.
    LoadAxisSetup();
    // 7875 by 4725 twips, or what the type's pages need. Layouts keep the sizes they had before
    // the type's rules hid some fields of the unshown window.
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    // Each side takes the larger of the base size and the hint: a hint of 540 by 300 gives 540 by
    // 315.
    setFixedSize(QSize(525, 315).expandedTo(minimumSizeHint()));
}

AxisSetupWindow::~AxisSetupWindow()
{
    // Clears the registry entry so that it never points at a destroyed window.
    axis_.state().windows.registry.remove(this);
}

// Binders are held through unique_ptr, so the returned reference stays valid when later sections
// grow the vector.
FieldBinder& AxisSetupWindow::section(std::vector<FieldDescriptor> table, QGridLayout& grid, int row, int column)
{
    binders_.push_back(std::make_unique<FieldBinder>(std::move(table)));
    // The section's fields are placed in the grid from the given row and column onward.
    binders_.back()->build(grid, row, column);
    return *binders_.back();
}

// Two columns: a grid of type, resolution, toggles, stop rate, polarity and mode checks on the
// left, and the picture with the current and anti-res frames on the right.
QWidget* AxisSetupWindow::buildMotorTab()
{
    AxisControls& c = axis_.controls;
    const AxisTypeRules& r = axis_.rules;
    auto* page = new QWidget;
    auto* left = new QGridLayout;
    // The entries lambdas read the controls at fill time, so list contents follow handlers that
    // change them.
    section({{.name = "MotorCombo",
              .caption = "Type",
              .kind = FieldKind::List,
              .access = Bind(c.motor.selected),
              .entries = [&c] { return c.motor.entries; }},
             {.name = "MotorResCombo",
              .caption = "Resolution",
              .kind = FieldKind::List,
              .access = Bind(c.resolution.selected),
              .entries = [&c] { return c.resolution.entries; }}},
            *left);
    auto* micro = new QHBoxLayout;
    micro->setSpacing(0);
    for (QLabel* l :
         {NamedLabel("DResLbl_0", QStringLiteral("(") + kMicro), NamedLabel("DResLbl_1", QStringLiteral("m)"))}) {
        micro->addWidget(l);
        micrometreLabels_.push_back(l);
    }
    micro->addStretch();
    // The "(µm)" pair sits beside Resolution in row 1; render() shows it only when the controls
    // call for linear labels.
    left->addLayout(micro, 1, 2);
    // The visible lambdas hold a reference to the rules, so each fill reads the rules as they
    // stand after the last handler.
    section({{.name = "cmdMotorDir",
              .kind = FieldKind::Toggle,
              .items = {"Direction +", "Direction -"},
              .access = Bind(c.motorDirection)},
             {.name = "cmdInductance",
              .kind = FieldKind::Toggle,
              .items = {"Inductance High", "Inductance Low"},
              .access = Bind(c.inductance),
              .visible = [&r] { return r.inductanceWave; }},
             {.name = "cmdWave",
              .kind = FieldKind::Toggle,
              .items = {"Pure Sine", "-4% 3rd harmonic"},
              .access = Bind(c.wave),
              .visible = [&r] { return r.inductanceWave; }},
             EntryField({.name = "StopDecelText", .caption = "Stop Rate"}, c.stopRate)},
            *left, 2);
    // Row 5 is the fourth row of the section begun at row 2, where Stop Rate falls, so the unit
    // stands beside it.
    left->addWidget(NamedLabel("StopDecelUnit", QStringLiteral("(RPS\u00B2)")), 5, 2);

    auto* polarity = new QGridLayout;
    FieldBinder& options = section({{.name = "MotorEnablePolarityRB",
                                     .caption = "Enable Polarity",
                                     .kind = FieldKind::Options,
                                     .items = {"Active Low", "Active High"},
                                     .access = Bind(c.enablePolarity),
                                     .visible = [&r] { return r.polarityFrames; }},
                                    {.name = "MotorFaultPolarityRB",
                                     .caption = "Fault Polarity",
                                     .kind = FieldKind::Options,
                                     .items = {"Active Low", "Active High"},
                                     .access = Bind(c.faultPolarity),
                                     .visible = [&r] { return r.polarityFrames; }}},
                                   *polarity);
    // The binder's two option frames are renamed after being built; later lookups by the old names
    // no longer match these widgets.
    options.widget("MotorEnablePolarityRB")->setObjectName(QStringLiteral("EnablePolarityFrame"));
    options.widget("MotorFaultPolarityRB")->setObjectName(QStringLiteral("FaultPolarityFrame"));
    // The two frames side by side: the page fits the window's height.
    QWidget* fault = options.widget("MotorFaultPolarityRB");
    polarity->removeWidget(fault);
    // The fault frame moves to row 0, column 2, spanning two columns, next to the enable frame.
    polarity->addWidget(fault, 0, 2, 1, 2);
    // Rows 6 and 7 hold the polarity frames and the mode checks, so the stretch row comes after
    // them.
    left->addLayout(polarity, 6, 0, 1, 3);
    // Rows stay together at the top when some of them are hidden.
    left->setRowStretch(8, 1);

    auto* currentFrame = Frame("MotorCurrentFrame", QStringLiteral("Motor Current *"));
    auto* currentGrid = new QGridLayout(currentFrame);
    section({EntryField({.name = "MotorCurrentValue", .caption = "Amps"}, c.motorCurrent)}, *currentGrid);
    sbMotorCurrent_ = new QScrollBar(Qt::Horizontal);
    sbMotorCurrent_->setObjectName(QStringLiteral("sbMotorCurrent"));
    // The bar counts tenths of an amp: 0 to 300 is 0.0 to 30.0 A until render() sets the maximum
    // from the rules.
    sbMotorCurrent_->setRange(0, 300);
    currentGrid->addWidget(sbMotorCurrent_, 1, 0, 1, 2);

    auto* antiResFrame = Frame("AntiResFrame", QStringLiteral("Anti-Res"));
    auto* antiResGrid = new QGridLayout(antiResFrame);
    section({EntryField({.name = "AntiResValue", .caption = "Gain"}, c.antiRes)}, *antiResGrid);
    sbAntiRes_ = new QScrollBar(Qt::Horizontal);
    sbAntiRes_->setObjectName(QStringLiteral("sbAntiRes"));
    // Anti-res gain is counted in whole steps, 0 to 30.
    sbAntiRes_->setRange(0, 30);
    antiResGrid->addWidget(sbAntiRes_, 1, 0, 1, 2);

    auto* checks = new QGridLayout;
    section({{.name = "chkIdle",
              .caption = "Enable idle mode",
              .kind = FieldKind::Check,
              .access = Bind(c.idle),
              .visible = [&r] { return r.idleRest; }},
             {.name = "chkRest",
              .caption = "Enable rest mode",
              .kind = FieldKind::Check,
              .access = Bind(c.rest),
              .visible = [&r] { return r.idleRest; }}},
            *checks);

    imgMotor_ = NamedLabel("imgMotor");
    imgMotor_->setFixedSize(120, 96);
    imgMotor_->setAlignment(Qt::AlignCenter);
    currentNote_ =
        NamedLabel("lblCurrentNote",
                   QStringLiteral("* Multiply the current rating of other makers' motors by 1.2 for these drives."));
    currentNote_->setWordWrap(true);

    // The two frames side by side under the picture: the page fits the window's height.
    auto* frames = new QHBoxLayout;
    frames->addWidget(currentFrame);
    frames->addWidget(antiResFrame);
    // The note under the frame it speaks of, in two lines: the page fits the window's height.
    currentNote_->setMinimumHeight(2 * currentNote_->fontMetrics().lineSpacing());
    auto* right = new QVBoxLayout;
    right->addWidget(imgMotor_);
    right->addLayout(frames);
    right->addWidget(currentNote_);
    // The checks go in row 7 under the polarity frames, leaving the stretch in row 8 below every
    // used row.
    left->addLayout(checks, 7, 0, 1, 3);
    right->addStretch();
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addLayout(right);
    return page;
}

QWidget* AxisSetupWindow::buildEncoderTab()
{
    AxisControls& c = axis_.controls;
    const AxisTypeRules& r = axis_.rules;
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    // Fields sharing a lambda are enabled or greyed together when the rules change.
    const auto inRange = [&r] { return r.inRangeFields; };
    const auto pm = [&r] { return r.pmFields; };
    section(
        {EntryField({.name = "EResText",
                     .caption = "Resolution (Post Quad, 4X)",
                     .labelName = "EResLbl_1",
                     .enabled = [&c] { return c.encoderResolutionEnabled; }},
                    c.encoderResolution),
         EntryField({.name = "FolErrText", .caption = "Following Error (Motor Steps)"}, c.followingError),
         EntryField({.name = "InRangeText", .caption = "In-Range Window (4X)", .enabled = inRange}, c.inRange),
         EntryField({.name = "InRangeTimeText", .caption = "In-Range Time (ms)", .enabled = inRange}, c.inRangeTime),
         EntryField({.name = "PMGainText", .caption = "PM Gain", .enabled = pm}, c.pmGain),
         EntryField({.name = "PMDeadBandText", .caption = "PM Deadband (Motor Steps)", .enabled = pm}, c.pmDeadband),
         EntryField({.name = "PMVmaxText", .caption = "PM Vmax", .enabled = pm}, c.pmVmax)},
        *grid);
    auto* micro = new QHBoxLayout;
    micro->setSpacing(0);
    for (QLabel* l :
         {NamedLabel("EResLbl_2", QStringLiteral("(") + kMicro), NamedLabel("EResLbl_3", QStringLiteral("m)"))}) {
        micro->addWidget(l);
        micrometreLabels_.push_back(l);
    }
    micro->addStretch();
    // The "(µm)" pair sits beside Encoder Resolution in row 0.
    grid->addLayout(micro, 0, 2);
    // Row 6 is PM Vmax, the seventh field; render() fills this label with the velocity unit.
    grid->addWidget(NamedLabel("VelUnitsText5"), 6, 2);
    auto* modes = new QGridLayout;
    // Five options; render() finds the fifth, Position Maintenance, as LoopBtn4 to enable or grey
    // it.
    section({{.name = "LoopBtn",
              .caption = "Encoder Mode",
              .kind = FieldKind::Options,
              .items = {"Open Loop", "Open with Stall Detection", "Closed Loop", "Servo-Closed Loop",
                        "Position Maintenance"},
              .access = Bind(c.encoderMode)}},
            *modes);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(modes);
    return page;
}

QWidget* AxisSetupWindow::buildMechanicsTab()
{
    AxisControls& c = axis_.controls;
    auto* page = new QWidget;
    auto* units = Frame("fraUserUnits", QStringLiteral("User Units"));
    auto* unitsGrid = new QGridLayout(units);
    section({{.name = "DistanceCombo",
              .caption = "Distance",
              .kind = FieldKind::List,
              .access = Bind(c.distance.selected),
              .entries = [&c] { return c.distance.entries; }},
             {.name = "VelocityCombo",
              .caption = "Velocity",
              .kind = FieldKind::List,
              .access = Bind(c.velocity.selected),
              .entries = [&c] { return c.velocity.entries; }},
             {.name = "AccelerationCombo",
              .caption = "Acceleration",
              .kind = FieldKind::List,
              .access = Bind(c.acceleration.selected),
              .entries = [&c] { return c.acceleration.entries; }}},
            *unitsGrid);

    auto* ratio = Frame("fraDistanceRatio", QStringLiteral("Distance Ratio"));
    auto* ratioGrid = new QGridLayout(ratio);
    // Both sides of the ratio are enabled or greyed together.
    const auto ratioEnabled = [&c] { return c.ratioEnabled; };
    // Ratio A sits in row 0, "per" in row 1 and Ratio B in row 2, stacked in one column.
    section({EntryField({.name = "RatioAText", .labelName = "labelGRLeft", .enabled = ratioEnabled}, c.ratioA)},
            *ratioGrid, 0);
    ratioGrid->addWidget(NamedLabel("labelPer", QStringLiteral("per")), 1, 1, Qt::AlignCenter);
    section({EntryField({.name = "RatioBText", .labelName = "labelGRRight", .enabled = ratioEnabled}, c.ratioB)},
            *ratioGrid, 2);

    auto* grid = new QGridLayout;
    FieldDescriptor maxVelocity = EntryField({.name = "MaxVelocityText", .caption = "Max Velocity"}, c.maxVelocity);
    // Max velocity is the only field on this tab marked storeShownText.
    maxVelocity.storeShownText = true;
    section({maxVelocity, EntryField({.name = "BacklashText", .caption = "Backlash"}, c.backlash),
             EntryField({.name = "ExcelLimitText", .caption = "Accel Limit"}, c.accelLimit)},
            *grid);
    // Unit labels stand beside the three fields, rows 0 to 2; render() sets their text from the
    // chosen units.
    grid->addWidget(NamedLabel("VelUnitsText3"), 0, 2);
    grid->addWidget(NamedLabel("DistUnitsText1"), 1, 2);
    grid->addWidget(NamedLabel("ExcelLimitUnit"), 2, 2);

    imgMechanics_ = NamedLabel("imgMechanics");
    imgMechanics_->setFixedSize(120, 96);
    imgMechanics_->setAlignment(Qt::AlignCenter);

    auto* left = new QVBoxLayout;
    left->addWidget(units);
    left->addLayout(grid);
    auto* right = new QVBoxLayout;
    right->addWidget(ratio);
    right->addWidget(imgMechanics_);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    return page;
}

QWidget* AxisSetupWindow::buildJogTab()
{
    AxisControls& c = axis_.controls;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Jog enable uses fixed Yes/No items rather than an entries lambda.
    section({{.name = "JogEnableCombo",
              .caption = "Enable",
              .kind = FieldKind::List,
              .items = {"Yes", "No"},
              .access = Bind(c.jogEnable)},
             EntryField({.name = "JogAccelText", .caption = "Jog Accel"}, c.jogAccel),
             EntryField({.name = "JogLowText", .caption = "Jog-Low"}, c.jogLow),
             EntryField({.name = "JogHighText", .caption = "Jog-High"}, c.jogHigh)},
            *grid);
    // Units sit beside Jog Accel, Jog-Low and Jog-High, rows 1 to 3.
    grid->addWidget(NamedLabel("AccelUnitsText"), 1, 2);
    grid->addWidget(NamedLabel("VelUnitsText1"), 2, 2);
    grid->addWidget(NamedLabel("VelUnitsText2"), 3, 2);
    // The stretch row below the last field keeps the fields at the top of the page.
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* AxisSetupWindow::buildLimitsTab()
{
    AxisControls& c = axis_.controls;
    auto* page = new QWidget;
    auto* options = new QGridLayout;
    section({{.name = "OptHomeMode",
              .caption = "Homing Method",
              .kind = FieldKind::Options,
              .items = {"To Switch only", "To Switch then Z Channel", "To Z Channel only"},
              .access = Bind(c.homeMode)},
             {.name = "optET",
              .caption = "End of Travel Switches",
              .kind = FieldKind::Options,
              .items = {"Normally Open", "Normally Closed"},
              .access = Bind(c.endOfTravel)},
             {.name = "optHS",
              .caption = "Home Switch ",
              .kind = FieldKind::Options,
              .items = {"Normally Closed", "Normally Open"},
              .access = Bind(c.homeSwitch)}},
            *options);
    // The section just built is the last binder, the same one section() returned.
    FieldBinder& homing = *binders_.back();
    auto* more = new QGridLayout;
    section({{.name = "optHE",
              .caption = "Home Edge",
              .kind = FieldKind::Options,
              .items = {"Positive", "Negative"},
              .access = Bind(c.homeEdge)},
             {.name = "optHF",
              .caption = "Home Final Direction",
              .kind = FieldKind::Options,
              .items = {"Negative", "Positive"},
              .access = Bind(c.homeFinal)}},
            *more);
    FieldBinder& home = *binders_.back();
    // Pairs of options stand in a row: the page fits the window's height.
    OptionsInRow(*homing.widget("optET"));
    OptionsInRow(*homing.widget("optHS"));
    OptionsInRow(*home.widget("optHE"));
    OptionsInRow(*home.widget("optHF"));
    auto* offset = Frame("fraHomeOffset", QStringLiteral("Home Offset"));
    auto* offsetGrid = new QGridLayout(offset);
    FieldBinder& box =
        section({{.name = "HomeOffsetText", .kind = FieldKind::Text, .access = Bind(c.homeOffset)}}, *offsetGrid);
    // Right alignment only changes how the text sits; the offset stays plain text in homeOffset.
    box.textField("HomeOffsetText")->setAlignment(Qt::AlignRight);
    // A double click selects the first 10 characters; the filter is owned by the box.
    new SelectSpanOnDoubleClick(box.textField("HomeOffsetText"), 0, 10);
    offsetGrid->addWidget(NamedLabel("DistUnitsText3"), 0, 2);
    // The offset frame goes in row 2 of the right grid, under Home Edge and Home Final Direction.
    more->addWidget(offset, 2, 0, 1, 2);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(options);
    layout->addLayout(more);
    return page;
}

QWidget* AxisSetupWindow::buildTuningTab()
{
    AxisControls& c = axis_.controls;
    auto* page = new QWidget;
    auto* gains = Frame("fraGains", QStringLiteral("Gains"));
    auto* gainsGrid = new QGridLayout(gains);
    section({EntryField({.name = "KVGainText", .caption = "Velocity (Kv)"}, c.kv),
             EntryField({.name = "KPGainText", .caption = "Position (Kp)"}, c.kp),
             EntryField({.name = "KiGainText", .caption = "Integral (Ki)"}, c.ki)},
            *gainsGrid);
    auto* forward = Frame("fraFeedForward", QStringLiteral("Feed Forward"));
    auto* forwardGrid = new QGridLayout(forward);
    section({EntryField({.name = "FeedFwdVelText", .caption = "Velocity (Kfv)"}, c.fv),
             EntryField({.name = "FeedFwdAccelText", .caption = "Acceleration (Kfa)"}, c.fa)},
            *forwardGrid);
    auto* checks = new QGridLayout;
    // Both checks also run their own AxisSetup handlers through act(); see connectHandlers.
    section({{.name = "AntiHuntCB", .caption = "Anti-hunt", .kind = FieldKind::Check, .access = Bind(c.antiHunt)},
             {.name = "AntiInertialCB",
              .caption = "Anti-inertial Windup",
              .kind = FieldKind::Check,
              .access = Bind(c.antiInertial)}},
            *checks);
    auto* right = new QVBoxLayout;
    right->addWidget(forward);
    right->addLayout(checks);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(gains);
    layout->addLayout(right);
    return page;
}

QWidget* AxisSetupWindow::buildClampingTab()
{
    AxisControls& c = axis_.controls;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    section({EntryField({.name = "BreakVelocityText", .caption = "Break Velocity"}, c.breakVelocity),
             {.name = "ClampingUnitsRB",
              .caption = "Clamping Units",
              .kind = FieldKind::Options,
              .items = {"Amps", "Percent Torque"},
              .access = Bind(c.clampUnits)}},
            *grid);
    // The velocity unit stands beside Break Velocity in row 0, and the stretch in row 2 keeps the
    // two rows at the top.
    grid->addWidget(NamedLabel("VelUnitsText4"), 0, 2);
    grid->setRowStretch(2, 1);
    return page;
}

void AxisSetupWindow::refusals()
{
    // Each listed field answers a refused entry through the shared prompts with its own message.
    Prompts& prompts = axis_.state().prompts();
    const struct {
        const char* field;
        const char* message;
    } messages[] = {
        {"FolErrText", "Following Error must be a positive integer."},
        {"EResText", "Encoder Resolution must be a positive integer."},
        {"StopDecelText", "Stop Deceleration Rate must be 0 or greater."},
        {"MotorCurrentValue", ""},
        {"BacklashText", "Backlash must be a positive integer."},
        {"MaxVelocityText", "Max velocity must be a positive number."},
        {"RatioAText", "Ratio A must be a positive integer."},
        {"RatioBText", "Ratio B must be a positive integer."},
        {"JogAccelText", "Jog Acceleration must be 0 or greater."},
        {"JogLowText", "Jog Low Velocity must be numeric."},
        {"JogHighText", "Jog High Velocity must be numeric."},
    };
    // Every name in the table must belong to a NumberInputField built by a tab, since the lookup
    // result is used without a check.
    for (const auto& m : messages)
        findChild<NumberInputField*>(QLatin1String(m.field))
            ->setRefusalHandler(RefusalMessage(prompts, QLatin1String(m.message), 0));
    // Selecting 100 characters from the start covers the whole text of any shorter entry;
    // InRangeText gets this selection but no refusal message.
    for (const char* name : {"FolErrText", "InRangeText", "EResText", "StopDecelText", "BacklashText", "RatioAText",
                             "RatioBText", "JogLowText", "JogHighText"})
        SelectOnDoubleClick(findChild<NumberInputField*>(QLatin1String(name)), 0, 100);
    // Jog Accel selects just two characters, starting after the first.
    SelectOnDoubleClick(findChild<NumberInputField*>(QStringLiteral("JogAccelText")), 1, 2);
}

void AxisSetupWindow::connectHandlers()
{
    // Wraps an AxisSetup handler in act(), so a list choice first pulls typed values and is then
    // shown by a render.
    const auto onList = [this](const char* name, void (AxisSetup::*handler)()) {
        OnListChosen(*findChild<QComboBox*>(QLatin1String(name)),
                     [this, handler] { act([this, handler] { (axis_.*handler)(); }); });
    };
    onList("MotorCombo", &AxisSetup::MotorCombo_Click);
    onList("MotorResCombo", &AxisSetup::MotorResCombo_Click);
    onList("DistanceCombo", &AxisSetup::DistanceCombo_Click);
    onList("VelocityCombo", &AxisSetup::VelocityCombo_Click);
    onList("AccelerationCombo", &AxisSetup::AccelerationCombo_Click);
    connect(findChild<QAbstractButton*>(QStringLiteral("AntiHuntCB")), &QAbstractButton::clicked, this,
            [this] { act([this] { axis_.AntiHuntCB_Click(); }); });
    connect(findChild<QAbstractButton*>(QStringLiteral("AntiInertialCB")), &QAbstractButton::clicked, this,
            [this] { act([this] { axis_.AntiInertialCB_Click(); }); });
    // The chosen index is stored in selectedAxis before AxisNum_Click runs with it.
    for (int id = 0; id < 4; ++id) {
        OnOptionChosen(*axisButtons_->button(id), [this, id] {
            act([this, id] {
                axis_.selectedAxis = id;
                axis_.AxisNum_Click(id);
            });
        });
    }

    auto* offset = findChild<TextInputField*>(QStringLiteral("HomeOffsetText"));
    // Home offset edits bypass act() and go straight to their own check on each keystroke.
    connect(offset, &QLineEdit::textEdited, this, &AxisSetupWindow::homeOffsetEdited);

    auto* current = findChild<RealInputField*>(QStringLiteral("MotorCurrentValue"));
    connect(current, &QLineEdit::textEdited, this, &AxisSetupWindow::followCurrentField);
    // Both typing and key release move the bar, so it tracks edits either way.
    connect(current, &NumberInputField::keyUp, this, &AxisSetupWindow::followCurrentField);
    // The bar writes tenths back as amps: 125 becomes 12.5. This is skipped while rendering, so
    // render() setting the bar never overwrites the field.
    connect(sbMotorCurrent_, &QScrollBar::valueChanged, this, [this, current](int value) {
        if (!rendering_)
            current->setNumber(value / 10.0);
    });
    auto* antiRes = findChild<RealInputField*>(QStringLiteral("AntiResValue"));
    const auto followAntiRes = [this, antiRes] {
        // Blocking stops the bar's valueChanged from writing a rounded number back into the field
        // being typed in.
        const QSignalBlocker block(sbAntiRes_);
        // The typed gain is rounded half to even and clamped to the bar: 2.5 gives 2, and 45 gives
        // 30.
        sbAntiRes_->setValue(static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(antiRes->textNumber()),
                                                                       sbAntiRes_->minimum(), sbAntiRes_->maximum())));
    };
    connect(antiRes, &QLineEdit::textEdited, this, followAntiRes);
    connect(antiRes, &NumberInputField::keyUp, this, followAntiRes);
    connect(sbAntiRes_, &QScrollBar::valueChanged, this, [this, antiRes](int value) {
        if (!rendering_)
            antiRes->setNumber(value);
    });
}

void AxisSetupWindow::followCurrentField()
{
    auto* current = findChild<RealInputField*>(QStringLiteral("MotorCurrentValue"));
    // Amps become tenths with half-to-even rounding: 1.25 gives 12.5, which rounds to 12.
    const std::int64_t tenths = RoundHalfEvenToInt(current->textNumber() * 10);
    // Without the blocker, the bar's valueChanged would rewrite the text as 1.2 while the user
    // types.
    const QSignalBlocker block(sbMotorCurrent_);
    sbMotorCurrent_->setValue(
        static_cast<int>(std::clamp<std::int64_t>(tenths, sbMotorCurrent_->minimum(), sbMotorCurrent_->maximum())));
}

void AxisSetupWindow::homeOffsetEdited()
{
    auto* box = findChild<TextInputField*>(QStringLiteral("HomeOffsetText"));
    // The text and an edited flag go into the controls before the check reads them.
    axis_.controls.homeOffset = box->text();
    axis_.controls.homeOffsetEdited = true;
    // A refused offset is replaced in the box by whatever value the check left in homeOffset, and
    // focus returns to the box.
    if (!axis_.HomeOffsetText_Change()) {
        box->setText(axis_.controls.homeOffset);
        box->setFocus();
    }
}

// Stops at the first binder that refuses, so later binders are not collected.
bool AxisSetupWindow::collectAll()
{
    for (auto& b : binders_)
        if (!b->collect())
            return false;
    return true;
}

// Each binder gets at most one more try than its table has fields: 3 fields allow 4 tries, so a
// field that keeps failing cannot hold the loop.
void AxisSetupWindow::pull()
{
    // A refused field has been answered and holds a value again; the next collect takes it. A
    // stored value the user did not type goes on as stored: it meets its check at OK.
    for (auto& b : binders_)
        for (size_t tries = 0; tries <= b->table().size() && !b->collectTyped(); ++tries) {
        }
}

// Signals fired while render() fills widgets are ignored here, which stops fill from re-entering
// handlers.
void AxisSetupWindow::act(const std::function<void()>& handler)
{
    if (rendering_)
        return;
    // Values are pulled before the handler so it works on what the user typed; render() then shows
    // what the handler changed.
    pull();
    handler();
    render();
}

// rendering_ stays raised until the scroll bars are set, covering every widget change below.
void AxisSetupWindow::render()
{
    rendering_ = true;
    const AxisControls& c = axis_.controls;
    const AxisTypeRules& r = axis_.rules;
    // Binders are filled first, then labels, frames and bars are set from the same controls and
    // rules.
    for (auto& b : binders_)
        b->fill();

    labelName_->setText(axis_.labelName);
    for (QLabel* l : micrometreLabels_)
        l->setVisible(c.linearLabels);
    findChild<QLabel*>(QStringLiteral("EResLbl_1"))->setText(c.encoderResolutionCaption);
    findChild<QLabel*>(QStringLiteral("labelGRLeft"))->setText(c.ratioLeftCaption);
    findChild<QLabel*>(QStringLiteral("labelGRRight"))->setText(c.ratioRightCaption);
    for (const char* name : {"DistUnitsText1", "DistUnitsText3"})
        findChild<QLabel*>(QLatin1String(name))->setText(c.distanceUnitLabel);
    for (const char* name : {"VelUnitsText1", "VelUnitsText2", "VelUnitsText3", "VelUnitsText4", "VelUnitsText5"})
        findChild<QLabel*>(QLatin1String(name))->setText(c.velocityUnitLabel);
    for (const char* name : {"ExcelLimitUnit", "AccelUnitsText"})
        findChild<QLabel*>(QLatin1String(name))->setText(c.accelUnitLabel);
    ShowPicture(*imgMotor_, PictureName(c.picture), 90);

    findChild<QWidget*>(QStringLiteral("MotorCurrentFrame"))->setVisible(r.motorCurrentFrame);
    findChild<QWidget*>(QStringLiteral("AntiResFrame"))->setVisible(r.antiResFrame);
    currentNote_->setVisible(r.currentNote);
    findChild<QRadioButton*>(QStringLiteral("LoopBtn4"))->setEnabled(r.positionMaintenance);
    // Pages 5 and 6 are Tuning and Clamping in the order the constructor added them.
    pages_->setPageEnabled(5, r.tuningClamping);
    pages_->setPageEnabled(6, r.tuningClamping);

    for (int i = 0; i < 4; ++i) {
        QAbstractButton* b = axisButtons_->button(i);
        // Only the first enabledAxisButtons buttons are enabled: a count of 2 leaves Axis 1 and
        // Axis 2 usable.
        b->setEnabled(i < axis_.enabledAxisButtons);
        // The blocker keeps setChecked from firing the option handler for the stored axis.
        const QSignalBlocker block(b);
        if (i == axis_.selectedAxis)
            b->setChecked(true);
    }

    // The maximum is set before the value so that the clamp range and the bar's range agree.
    sbMotorCurrent_->setMaximum(r.currentBarMaximum);
    // 3.14 A becomes 31 tenths, clamped to the current maximum.
    sbMotorCurrent_->setValue(static_cast<int>(
        std::clamp<std::int64_t>(RoundHalfEvenToInt(c.motorCurrent.number() * 10), 0, r.currentBarMaximum)));
    // Anti-res gain is rounded to a whole step and clamped to the bar's fixed 0 to 30.
    sbAntiRes_->setValue(static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(c.antiRes.number()), 0, 30)));
    rendering_ = false;
}

void AxisSetupWindow::LoadAxisSetup()
{
    // Each load starts on the Motor page.
    pages_->selectPage(0);
    axis_.LoadAxisSetup();
    // The mechanics picture is fixed, so it is set on load rather than in render().
    ShowPicture(*imgMechanics_, "axis-gears", 90);
    render();
}

void AxisSetupWindow::reload()
{
    LoadAxisSetup();
    // Repaints after the reload has refilled every widget.
    update();
}

void AxisSetupWindow::ReadAndSave()
{
    // Typed values are pulled first so that the save sees them; nothing is rendered afterwards.
    pull();
    axis_.ReadAndSave();
}

void AxisSetupWindow::AxisMnuOK_Click()
{
    // A refused field keeps the window open; its handler has answered.
    if (!collectAll())
        return;
    // A binder refusal has already stopped things above, so this branch covers only the axis's own
    // checks.
    if (!axis_.OK()) {
        // The stored home offset met its check: the box shows the 0 it put in, with the focus.
        render();
        auto* box = findChild<TextInputField*>(QStringLiteral("HomeOffsetText"));
        // The page holding the offset box is looked up by ancestry rather than assumed, then
        // shown.
        for (int page = 0; page < tabs_->count(); ++page)
            if (tabs_->widget(page)->isAncestorOf(box))
                pages_->selectPage(page);
        box->setFocus();
        return;
    }
    // Closing lowers the open flag, which takes the window out of the registry.
    closeWindow();
}

void AxisSetupWindow::AxisMnuCancel_Click()
{
    // Nothing is collected, so typed values not yet pulled do not reach the axis.
    closeWindow();
}

}  // namespace kel

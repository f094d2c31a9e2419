// The drive axis window's pages and their controls.
#include "DriveAxisSetupWindow.h"

#include "MechanicsCatalogue.h"

#include "ChoiceWidgets.h"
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

#include <QApplication>
#include <QCheckBox>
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

// The same tooltip goes on all six Quellix fields.
const QString kNotSentToolTip = QStringLiteral("Enter the Desired Value and hit ENTER, the Value will be Sent to the "
                                               "Drive Instantly");

QLabel* Label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the object name unset, which the plain captions below use.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QCheckBox* Check(const QString& name, const QString& text, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

// Read-only, right-aligned and never given focus, so Tab skips these fields; they show recommended
// values.
QLineEdit* Shown(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Keys of the Quellix fields: "-", "." and digits.
bool QuellixKeys(const QString&, const QString& after)
{
    // Only which characters appear is tested, not their order or how often they occur, so "-" and
    // "." may stand anywhere in the text.
    for (QChar c : after)
        if (!c.isDigit() && c != u'-' && c != u'.')
            return false;
    return true;
}

// Both tables are indexed through Index(c), so their entries follow the numeric values of
// QuellixComponent.
const char* const kSliderNames[kQuellixComponents] = {"sldOffsetA",  "sldOffsetB",  "sldOffsetA2",
                                                      "sldOffsetB2", "sldOffsetA3", "sldOffsetB3"};
const char* const kSliderTips[kQuellixComponents] = {
    "Slide to Adjust Value of Component A", "Slide to Adjust Value of Component B",
    "Slide to Adjust Value of Component C", "Slide to Adjust Value of Component D",
    "Slide to Adjust Value of Component E", "Slide to Adjust Value of Component F"};

std::size_t Index(QuellixComponent c)
{
    return static_cast<std::size_t>(c);
}

}  // namespace

QLineEdit* DriveAxisSetupWindow::ruleField(const QString& name, DriveAxisField field, QWidget* parent)
{
    // The validator compares the text before and after each edit against the field's keys, for
    // example a 5-character limit with no point for the smoothing gain.
    const NumberKeys keys = DriveAxisFieldKeys(field);
    QLineEdit* edit = RuleField(name, parent, [keys](const QString& before, const QString& after) {
        return PassesNumberKeys(before, after, keys);
    });
    FieldEvents* events = FieldEvents::On(edit);
    events->onEnter = [this, field, edit] { enterField(field, edit); };
    // The leave check is skipped while the window is closing or the field is disabled, so closing
    // does not start its checks or their questions.
    events->onLeave = [this, field, edit] {
        if (!closing_ && edit->isEnabled())
            checkField(field, edit);
    };
    // Passing through keeps the value in force, however many decimals it has.
    events->onPassThrough = [] {};
    return edit;
}

// Unlike Shown, this keeps the default focus policy, so the field can take focus and the enter and
// leave rules attached to it can run.
QLineEdit* DriveAxisSetupWindow::lockedField(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void DriveAxisSetupWindow::build()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("stbAxisSetup"));
    // The captions are indexed by page number, while the switch below picks each builder by its
    // axis_page constant, so the caption order must follow those constants.
    const QString captions[axis_page::Count] = {
        QStringLiteral("Motor"),   QStringLiteral("Command"), QStringLiteral("Mechanics"), QStringLiteral("FeedBack"),
        QStringLiteral("Command"), QStringLiteral("Limits"),  QStringLiteral("Quellix"),   QStringLiteral("Advanced")};
    // Every page is built before the resolution list is filled at the end, since dbcboStepRes_
    // comes into being in buildCommandPage. Pages with no builder get an empty widget.
    for (int i = 0; i < axis_page::Count; ++i) {
        QWidget* page = nullptr;
        switch (i) {
        case axis_page::Motor: page = buildMotorPage(); break;
        case axis_page::Mechanics: page = buildMechanicsPage(); break;
        case axis_page::Command: page = buildCommandPage(); break;
        case axis_page::Quellix: page = buildQuellixPage(); break;
        case axis_page::Advanced: page = buildAdvancedPage(); break;
        default: page = new QWidget; break;
        }
        tabs_->addTab(page, captions[i]);
    }
    pages_ = new TabWidgetPages(*tabs_);
    // Each change of page goes to stbAxisSetup_Click.
    connect(pages_, &TabWidgetPages::pageChanged, this, &DriveAxisSetupWindow::stbAxisSetup_Click);

    auto* help = DialogButton(QStringLiteral("cmdHelp"), QStringLiteral("&Help"),
                              QStringLiteral("Will be implemented soon"), this);
    ok_ = DialogButton(QStringLiteral("AxisMnuOK"), QStringLiteral("&OK"),
                       QStringLiteral("Click to Save the Changes and Close the Window"), this);
    cancel_ = DialogButton(QStringLiteral("AxisMnuCancel"), QStringLiteral("&Cancel"),
                           QStringLiteral("Abandon the Changes and Close the Window"), this);
    connect(ok_, &QPushButton::clicked, this, &DriveAxisSetupWindow::AxisMnuOK_Click);
    connect(cancel_, &QPushButton::clicked, this, &DriveAxisSetupWindow::AxisMnuCancel_Click);

    // The Help button sits on the left, and the stretch pushes OK and Cancel to the right.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // The stretch factor 1 gives the tabs all the height the buttons leave.
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    // The resolutions are read once; a missing database leaves the list empty.
    dbcboStepRes_->addItems(ReadResolutionList(host_.programFolder, state_.prompts()));
}

QWidget* DriveAxisSetupWindow::buildMotorPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label(QStringLiteral("lblMotorName"), QStringLiteral("Motor Name"), page), 0, 0);
    cboMotorType_ = new QComboBox(page);
    cboMotorType_->setObjectName(QStringLiteral("cboMotorType"));
    // The motor is chosen from the list only; the text shows a motor without a file too.
    EditableList::Make(*cboMotorType_)->onChosen = [this] { cboMotorType_Click(); };
    // The line edit is read-only, so a motor is set only through the list's choice, which runs
    // cboMotorType_Click.
    cboMotorType_->lineEdit()->setReadOnly(true);
    grid->addWidget(cboMotorType_, 0, 1, 1, 2);
    auto* edit = DialogButton(QStringLiteral("cmdEditMotor"), QStringLiteral("Edit Motor"),
                              QStringLiteral("Click to Edit or Create a non-Kel Motor"), page);
    connect(edit, &QPushButton::clicked, this, &DriveAxisSetupWindow::cmdEditMotor_Click);
    grid->addWidget(edit, 0, 3);

    auto* electrical = new QGroupBox(QStringLiteral("Electrical"), page);
    electrical->setObjectName(QStringLiteral("fraElectrical"));
    auto* eg = new QGridLayout(electrical);
    // The caption label is kept in a variable so it can take the double-click below.
    QLabel* kt = Label(QStringLiteral("lblKtt"), QStringLiteral("Rated Torque  (N-m)"), electrical);
    // The electrical fields are locked against typing but can still take focus, so the current
    // rules below run on Enter and on leaving them.
    txtMTKt_ = lockedField(QStringLiteral("txtMTKt"), electrical);
    txtOPCurrent_ = lockedField(QStringLiteral("txtOPCurrent"), electrical);
    txtSatCurrent_ = lockedField(QStringLiteral("txtSatCurrent"), electrical);
    eg->addWidget(kt, 0, 0);
    eg->addWidget(txtMTKt_, 0, 1);
    eg->addWidget(Label(QStringLiteral("lblOPCurrent"), QStringLiteral("Operating Current    (A)"), electrical), 1, 0);
    eg->addWidget(txtOPCurrent_, 1, 1);
    eg->addWidget(Label(QStringLiteral("lblSatCurrent"), QStringLiteral("Saturation Current   (A)"), electrical), 2, 0);
    eg->addWidget(txtSatCurrent_, 2, 1);

    auto* mechanical = new QGroupBox(QStringLiteral("Mechanical"), page);
    mechanical->setObjectName(QStringLiteral("fraMechanical"));
    auto* mg = new QGridLayout(mechanical);
    QLabel* inertia = Label(QStringLiteral("lblMtInertial"), QStringLiteral("Rotor Inertia  (kg-cm²)"), mechanical);
    txtMtInertial_ = lockedField(QStringLiteral("txtMtInertial"), mechanical);
    txtToothCounts_ = lockedField(QStringLiteral("txtToothCounts"), mechanical);
    mg->addWidget(inertia, 0, 0);
    mg->addWidget(txtMtInertial_, 0, 1);
    mg->addWidget(Label(QStringLiteral("lblToothCounts"), QStringLiteral("Tooth Count"), mechanical), 1, 0);
    mg->addWidget(txtToothCounts_, 1, 1);
    mg->setRowStretch(2, 1);

    // The two groups share the row, each spanning two columns; the stretch in row 2 keeps them at
    // the top.
    grid->addWidget(electrical, 1, 0, 1, 2);
    grid->addWidget(mechanical, 1, 2, 1, 2);
    grid->setRowStretch(2, 1);

    // Double-clicking the caption opens the converter on "RKtTable" for the torque field; the
    // inertia caption does the same on "Rinertia" for the rotor inertia.
    FieldEvents::On(kt)->onDoubleClick = [this] { openConverter(QStringLiteral("RKtTable"), txtMTKt_); };
    FieldEvents::On(inertia)->onDoubleClick = [this] { openConverter(QStringLiteral("Rinertia"), txtMtInertial_); };
    FieldEvents* op = FieldEvents::On(txtOPCurrent_);
    op->onEnter = [this] { operatingCurrentRule(); };
    op->onLeave = [this] { operatingCurrentRule(); };
    // As in ruleField, passing through the field runs no rule.
    op->onPassThrough = [] {};
    FieldEvents* sat = FieldEvents::On(txtSatCurrent_);
    sat->onEnter = [this] { saturationCurrentRule(); };
    sat->onLeave = [this] { saturationCurrentRule(); };
    sat->onPassThrough = [] {};
    return page;
}

QWidget* DriveAxisSetupWindow::buildMechanicsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label(QStringLiteral("lblMDistUnit"), QStringLiteral("Distance Unit"), page), 0, 0);
    cboMDistUnit_ = new QComboBox(page);
    cboMDistUnit_->setObjectName(QStringLiteral("cboMDistUnit"));
    // The names come from MechMoveUnitNames, and each item carries its list position as data.
    const QStringList& units = MechMoveUnitNames();
    for (int i = 0; i < units.size(); ++i)
        cboMDistUnit_->addItem(units[i], i);
    // Locked: the mechanics dialog sets the unit.
    cboMDistUnit_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Taking no focus, together with ignoring the mouse, leaves the mechanics dialog the only way
    // to change the unit.
    cboMDistUnit_->setFocusPolicy(Qt::NoFocus);
    cboMDistUnit_->setToolTip(QStringLiteral("Click \"Change Mechanical System / Units\" to change"));
    grid->addWidget(cboMDistUnit_, 0, 1);

    QLabel* total = Label(QStringLiteral("lblTotalInertia"), QStringLiteral("Total Inertia  (kg-cm²)"), page);
    txtTotalInertia_ = lockedField(QStringLiteral("txtTotalInertia"), page);
    txtTotalInertia_->setToolTip(QStringLiteral("Total Reflected Inertia"));
    grid->addWidget(total, 1, 0);
    grid->addWidget(txtTotalInertia_, 1, 1);
    // The total inertia caption opens the converter on "Rinertia" for this field.
    FieldEvents::On(total)->onDoubleClick = [this] { openConverter(QStringLiteral("Rinertia"), txtTotalInertia_); };
    FieldEvents* events = FieldEvents::On(txtTotalInertia_);
    // The inertia rule runs both on Enter and on leaving the field.
    events->onEnter = [this] { totalInertiaRule(); };
    events->onLeave = [this] { totalInertiaRule(); };
    events->onPassThrough = [] {};

    fraRatio_ = new QGroupBox(QStringLiteral("Distance Ratio"), page);
    fraRatio_->setObjectName(QStringLiteral("fraDistRatio"));
    auto* rg = new QGridLayout(fraRatio_);
    lblMGRatioN_ = Label(QStringLiteral("lblMGRatioN"), QStringLiteral("Motor ( revs )"), fraRatio_);
    lblMGRatioD_ = Label(QStringLiteral("lblMGRatioD"), QStringLiteral("Distance"), fraRatio_);
    lblPer_ = Label(QStringLiteral("lblPer"), QStringLiteral("per"), fraRatio_);
    // This label starts with no text.
    label4_ = Label(QStringLiteral("Label4"), QString(), fraRatio_);
    txtMMotorUnit_ = lockedField(QStringLiteral("txtMMotorUnit"), fraRatio_);
    txtMDistUnit_ = lockedField(QStringLiteral("txtMDistUnit"), fraRatio_);
    rg->addWidget(lblMGRatioN_, 0, 0);
    rg->addWidget(lblMGRatioD_, 0, 2);
    rg->addWidget(txtMMotorUnit_, 1, 0);
    rg->addWidget(lblPer_, 1, 1);
    rg->addWidget(txtMDistUnit_, 1, 2);
    rg->addWidget(label4_, 1, 3);
    // The ratio fields are read-only: what the mechanics dialog hands back is taken where it is
    // shown (takeMechanics); a load only shows the ratio held.
    grid->addWidget(fraRatio_, 2, 0, 1, 2);

    auto* change =
        DialogButton(QStringLiteral("Command1"), QStringLiteral("Change Mechanical System / Units"), QString(), page);
    // Command1_Click opens the mechanics dialog.
    connect(change, &QPushButton::clicked, this, &DriveAxisSetupWindow::Command1_Click);
    grid->addWidget(change, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* DriveAxisSetupWindow::buildCommandPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);

    auto* signal = new QGroupBox(QStringLiteral("Command Signal Configuration"), page);
    signal->setObjectName(QStringLiteral("fraCommandSignal"));
    auto* sg = new QGridLayout(signal);
    sg->addWidget(Label(QStringLiteral("lblStepRes"), QStringLiteral("Drive Resolution"), signal), 0, 0);
    dbcboStepRes_ = new QComboBox(signal);
    dbcboStepRes_->setObjectName(QStringLiteral("dbcboStepRes"));
    EditableList* res = EditableList::Make(*dbcboStepRes_);
    {
        // Digits only, typing stops at 7 characters; the grouping commas shown at load may stay.
        QLineEdit* line = dbcboStepRes_->lineEdit();
        // The validator sees only the new text, so the previous text is tracked on each change and
        // shared with it. The validator runs before the change lands, so `*before` still holds the
        // old text when it compares.
        auto before = std::make_shared<QString>();
        connect(line, &QLineEdit::textChanged, line, [before](const QString& t) { *before = t; });
        // The same keys as a rule field: no minus, no point, no decimal limit, and at most 7
        // characters.
        const NumberKeys keys{.minus = false, .point = false, .decimals = -1, .maxLength = 7};
        line->setValidator(new KeyFilterValidator(
            [before, keys](const QString& after) { return PassesNumberKeys(*before, after, keys); }, line));
    }
    res->onChosen = [this] { dbcboStepRes_Click(); };
    // Enter does nothing in the resolution list; the check runs when the list loses focus, except
    // while the window is closing.
    res->onEnter = [] {};
    res->onLeave = [this] {
        if (!closing_)
            dbcboStepRes_LostFocus();
    };
    // Passing through keeps the resolution held: one its motor does not allow meets the check
    // when the user types or picks one, and the Send All's compile tells of it.
    res->onPassThrough = [] {};
    sg->addWidget(dbcboStepRes_, 0, 1);
    sg->addWidget(Label(QStringLiteral("lblStopRate"), QStringLiteral("Stop Rate"), signal), 1, 0);
    // The stop rate uses the move-field rule, and its unit label starts empty.
    txtStopRate_ = ruleField(QStringLiteral("txtStopRate0"), DriveAxisField::StopRate, signal);
    sg->addWidget(txtStopRate_, 1, 1);
    lblSTRateU_ = Label(QStringLiteral("lblSTRateU0"), QString(), signal);
    sg->addWidget(lblSTRateU_, 1, 2);
    cmdDirection_ = DialogButton(QStringLiteral("cmdDirection0"), QStringLiteral("Direction +"), QString(), signal);
    // These buttons start with the captions "Direction +" and "Shutdown Active Low"; their click
    // handlers run cmdDirection_Click and cmdSDPolarity_Click.
    cmdSDPolarity_ =
        DialogButton(QStringLiteral("cmdSDPolarity0"), QStringLiteral("Shutdown Active Low"), QString(), signal);
    connect(cmdDirection_, &QPushButton::clicked, this, &DriveAxisSetupWindow::cmdDirection_Click);
    connect(cmdSDPolarity_, &QPushButton::clicked, this, &DriveAxisSetupWindow::cmdSDPolarity_Click);
    sg->addWidget(cmdDirection_, 2, 0, 1, 3);
    sg->addWidget(cmdSDPolarity_, 3, 0, 1, 3);
    sg->setRowStretch(4, 1);

    auto* right = new QVBoxLayout;
    auto* jog = new QGroupBox(QStringLiteral("Jog Input Configuration"), page);
    jog->setObjectName(QStringLiteral("fraJog"));
    auto* jg = new QGridLayout(jog);
    // The three jog fields go through the same move rule as the stop rate, each with its own
    // limits from RuleOf.
    txtJogAccel_ = ruleField(QStringLiteral("txtJogAccel"), DriveAxisField::JogAccel, jog);
    txtJogLow_ = ruleField(QStringLiteral("txtJogLow"), DriveAxisField::JogLow, jog);
    txtJogHigh_ = ruleField(QStringLiteral("txtJogHigh"), DriveAxisField::JogHigh, jog);
    lblJAccelUnit_ = Label(QStringLiteral("lblJAccelUnit"), QString(), jog);
    lblJLVelUnit_ = Label(QStringLiteral("lblJLVelUnit"), QString(), jog);
    lblJHVelUnit_ = Label(QStringLiteral("lblJHVelUnit"), QString(), jog);
    jg->addWidget(Label(QStringLiteral("lblJogAccel"), QStringLiteral("Jog Accel"), jog), 0, 0);
    jg->addWidget(txtJogAccel_, 0, 1);
    jg->addWidget(lblJAccelUnit_, 0, 2);
    jg->addWidget(Label(QStringLiteral("lblJogLow"), QStringLiteral("Jog-Low"), jog), 1, 0);
    jg->addWidget(txtJogLow_, 1, 1);
    jg->addWidget(lblJLVelUnit_, 1, 2);
    jg->addWidget(Label(QStringLiteral("lblJogHigh"), QStringLiteral("Jog-High"), jog), 2, 0);
    jg->addWidget(txtJogHigh_, 2, 1);
    jg->addWidget(lblJHVelUnit_, 2, 2);
    right->addWidget(jog);

    auto* precision = new QGroupBox(QStringLiteral("Numeric Precision"), page);
    precision->setObjectName(QStringLiteral("fraPrecision"));
    auto* pg = new QHBoxLayout(precision);
    const QString names[2] = {QStringLiteral("Standard"), QStringLiteral("Extended")};
    // Box 0 is Standard and box 1 is Extended; the index m goes to chkPrecision_Click. The clicked
    // signal comes only from a user click, not from setChecked, so loading the boxes runs no
    // handler.
    for (int m = 0; m < 2; ++m) {
        chkPrecision_[static_cast<std::size_t>(m)] =
            Check(QStringLiteral("chkPrecision%1").arg(m), names[m], precision);
        pg->addWidget(chkPrecision_[static_cast<std::size_t>(m)]);
        connect(chkPrecision_[static_cast<std::size_t>(m)], &QCheckBox::clicked, this,
                [this, m] { chkPrecision_Click(m); });
    }
    right->addWidget(precision);
    right->addStretch();

    row->addWidget(signal, 1);
    row->addLayout(right, 1);
    return page;
}

QWidget* DriveAxisSetupWindow::buildQuellixPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setSpacing(4);
    // Frames left to right: "Quellix #1" the L pair, "#2" the M pair, "#3" the H pair.
    for (int frame = 0; frame < kQuellixPairs; ++frame) {
        // The frames run in reverse pair order: frame 0 shows pair 2 (the L pair) and frame 2
        // shows pair 0 (the H pair). The object names use the pair number, so "Quellix #1" holds
        // txtA2 and txtB2.
        const int pair = kQuellixPairs - 1 - frame;
        const auto p = static_cast<std::size_t>(pair);
        auto* box = new QGroupBox(QStringLiteral("Quellix #%1").arg(frame + 1), page);
        box->setObjectName(QStringLiteral("fraQuellix%1").arg(frame + 1));
        auto* g = new QGridLayout(box);
        g->setContentsMargins(4, 4, 4, 4);
        g->setVerticalSpacing(2);
        const QString letter = pair == 0 ? QStringLiteral("H") : pair == 1 ? QStringLiteral("M") : QStringLiteral("L");
        for (int second = 0; second < 2; ++second) {
            // Column 0 holds each pair's first component and column 2 its second, named txtA and
            // txtB.
            const QuellixComponent c = second == 0 ? QuellixFirst(pair) : QuellixSecond(pair);
            const QString name = (second == 0 ? QStringLiteral("txtA%1") : QStringLiteral("txtB%1")).arg(pair);
            QLineEdit* edit = RuleField(name, box, QuellixKeys);
            edit->setToolTip(kNotSentToolTip);
            (second == 0 ? txtA_ : txtB_)[p] = edit;
            // textEdited comes only from the user's typing, not from setText, so filling the
            // fields on load does not run quellixFieldEdited.
            connect(edit, &QLineEdit::textEdited, this, [this, c] { quellixFieldEdited(c); });
            FieldEvents* events = FieldEvents::On(edit);
            // Enter gives focus to the same frame's Restore button, then runs the leave rule for
            // the component. The button is created further down this loop, and the lambda runs
            // only after the frame is built.
            events->onEnter = [this, c, p] {
                cmdRestore_[p]->setFocus(Qt::OtherFocusReason);
                quellixFieldLeft(c);
            };
            events->onLeave = [this, c] {
                if (!closing_)
                    quellixFieldLeft(c);
            };
            auto* slider = new QSlider(Qt::Vertical, box);
            slider->setObjectName(QLatin1String(kSliderNames[Index(c)]));
            slider->setToolTip(QLatin1String(kSliderTips[Index(c)]));
            const QuellixRange range = QuellixSliderRange(c);
            // Each slider's range comes from QuellixSliderRange for its component, and every
            // slider starts disabled.
            slider->setRange(range.minimum, range.maximum);
            slider->setEnabled(false);
            sliders_[Index(c)] = slider;
            // Only the user's moves: actionTriggered carries the position the move leads to.
            connect(slider, &QSlider::actionTriggered, this,
                    [this, c, slider](int) { quellixSliderMoved(c, slider->sliderPosition()); });
            g->addWidget(Label(QString(), letter + QString::number(second + 1), box), 0, second * 2);
            g->addWidget(edit, 1, second * 2);
            g->addWidget(slider, 2, second * 2, Qt::AlignHCenter);
        }
        // Only pair 2, in the frame "Quellix #1", shows the recommended amplitude and phase
        // labels.
        if (pair == 2) {
            g->addWidget(Label(QString(), QStringLiteral("Recommended"), box), 3, 0, 1, 3);
            lblRec3rdAmp_ = Label(QStringLiteral("lblRec3rdAmp1"), QString(), box);
            lblRec3rdPhase_ = Label(QStringLiteral("lblRec3rdPhase1"), QString(), box);
            g->addWidget(lblRec3rdAmp_, 4, 0);
            g->addWidget(lblRec3rdPhase_, 4, 2);
        }
        auto* speeds = new QGridLayout;
        speeds->setVerticalSpacing(1);
        const QString speedName = QStringLiteral("txtTSpeed%1").arg(pair + 1);
        // The test speed field is named txtTSpeed{pair+1}0, and its recommended neighbour
        // txtTSpeed{pair+1}1. The "testSpeed" property carries the pair, so a handler can tell
        // from the widget alone which of the three it is.
        testSpeed_[p] = ruleField(speedName + u'0', DriveAxisField::TestSpeed, box);
        testSpeed_[p]->setProperty("testSpeed", pair);
        recTestSpeed_[p] = Shown(speedName + u'1', box);
        // A fixed width of 48 keeps the three frames the same width, since the row gives each
        // frame a stretch of 1.
        testSpeed_[p]->setFixedWidth(48);
        recTestSpeed_[p]->setFixedWidth(48);
        QLabel* recommended = Label(QString(), QStringLiteral("Recommended Test Speed"), box);
        recommended->setWordWrap(true);
        speeds->addWidget(Label(QString(), QStringLiteral("Test Speed"), box), 0, 0);
        speeds->addWidget(testSpeed_[p], 0, 1);
        speeds->addWidget(Label(QString(), QStringLiteral("(rps)"), box), 0, 2);
        speeds->addWidget(recommended, 1, 0);
        speeds->addWidget(recTestSpeed_[p], 1, 1);
        speeds->addWidget(Label(QString(), QStringLiteral("(rps)"), box), 1, 2);
        speeds->setColumnStretch(0, 1);
        g->addLayout(speeds, 5, 0, 1, 3);
        cmdRestore_[p] =
            DialogButton(QStringLiteral("cmdRestore%1").arg(pair), QStringLiteral("Restore"), QString(), box);
        cmdRun_[p] = DialogButton(QStringLiteral("cmdRun%1").arg(pair), QStringLiteral("Run Test"), QString(), box);
        // Restore and Run Test pass the pair number, not the frame number, to their handlers.
        connect(cmdRestore_[p], &QPushButton::clicked, this, [this, pair] { cmdRestore_Click(pair); });
        connect(cmdRun_[p], &QPushButton::clicked, this, [this, pair] { cmdRun_Click(pair); });
        // The predicate is true unless this pair's own test is running.
        StartsMotor(*cmdRun_[p], [this, pair] { return quellix_.runningTest() != pair; });
        auto* b = new QHBoxLayout;
        b->addWidget(cmdRestore_[p]);
        b->addWidget(cmdRun_[p]);
        g->addLayout(b, 6, 0, 1, 3);
        row->addWidget(box, 1);
    }
    return page;
}

QWidget* DriveAxisSetupWindow::buildAdvancedPage()
{
    auto* page = new QWidget;
    // Two columns that keep their own heights: anti-resonance over current reduction, stall
    // detection over profiling. Rows shared across them would not fit the window's height.
    auto* grid = new QGridLayout(page);
    // The two column layouts go into one grid row, so each column stacks its groups at its own
    // height.
    grid->setSpacing(4);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(4);
    right->setSpacing(4);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);

    auto* anti = new QGroupBox(QStringLiteral("Anti-Resonance"), page);
    anti->setObjectName(QStringLiteral("fraAntiRes"));
    auto* ag = new QGridLayout(anti);
    // Enabling anti-resonance goes to chkAntiResEnabled_Click.
    chkAntiResEnabled_ = Check(QStringLiteral("chkAntiResEnabled"), QStringLiteral("Enabled"), anti);
    connect(chkAntiResEnabled_, &QCheckBox::clicked, this, &DriveAxisSetupWindow::chkAntiResEnabled_Click);
    ag->addWidget(chkAntiResEnabled_, 0, 0);
    ag->addWidget(Label(QString(), QStringLiteral("Recommended Values"), anti), 0, 2);
    const QString captions[2] = {QStringLiteral("Damping Gain 1"), QStringLiteral("Damping Gain 2")};
    for (int m = 0; m < 2; ++m) {
        const auto i = static_cast<std::size_t>(m);
        // Row 0 is damping gain 1 and row 1 is damping gain 2; each sits beside a read-only
        // recommended value.
        txtDampingG_[i] = ruleField(QStringLiteral("txtDampingG%1").arg(m),
                                    m == 0 ? DriveAxisField::DampingGain1 : DriveAxisField::DampingGain2, anti);
        txtDampingGRec_[i] = Shown(QStringLiteral("txtDampingGRec%1").arg(m), anti);
        txtDampingG_[i]->setMinimumWidth(64);
        txtDampingGRec_[i]->setMaximumWidth(80);
        ag->addWidget(Label(QString(), captions[m], anti), m + 1, 0);
        ag->addWidget(txtDampingG_[i], m + 1, 1);
        ag->addWidget(txtDampingGRec_[i], m + 1, 2);
    }
    left->addWidget(anti);

    auto* stall = new QGroupBox(QStringLiteral("Stall Detection"), page);
    stall->setObjectName(QStringLiteral("fraStall"));
    chkStallDetection_ = Check(QStringLiteral("chkStallDetection"), QStringLiteral("Enabled"), stall);
    // Stall detection has one check box handled by chkStallDetection_Click.
    connect(chkStallDetection_, &QCheckBox::clicked, this, &DriveAxisSetupWindow::chkStallDetection_Click);
    (new QVBoxLayout(stall))->addWidget(chkStallDetection_);
    right->addWidget(stall);

    auto* current = new QGroupBox(QStringLiteral("Current Reduction Mode"), page);
    current->setObjectName(QStringLiteral("fraCurrentReduction"));
    auto* cg = new QGridLayout(current);
    // Stop mode takes a time in milliseconds, while idle mode takes a time in seconds and a
    // current percent. All three fields use the rules of DriveAxisFields.
    chkEStdBy_ = Check(QStringLiteral("chkEStdBy0"), QStringLiteral("Stop"), current);
    txtSTTime_ = ruleField(QStringLiteral("txtSTTime0"), DriveAxisField::StopModeTime, current);
    chkEIdle_ = Check(QStringLiteral("chkEIdle0"), QStringLiteral("Idle"), current);
    txtIdleTime_ = ruleField(QStringLiteral("txtIdleTime0"), DriveAxisField::IdleTime, current);
    txtIdlePercent_ = ruleField(QStringLiteral("txtIdlePercent"), DriveAxisField::IdlePercent, current);
    connect(chkEStdBy_, &QCheckBox::clicked, this, &DriveAxisSetupWindow::chkEStdBy_Click);
    connect(chkEIdle_, &QCheckBox::clicked, this, &DriveAxisSetupWindow::chkEIdle_Click);
    cg->addWidget(chkEStdBy_, 0, 0);
    cg->addWidget(txtSTTime_, 0, 1);
    cg->addWidget(Label(QString(), QStringLiteral("ms"), current), 0, 2);
    cg->addWidget(chkEIdle_, 1, 0);
    cg->addWidget(txtIdleTime_, 1, 1);
    cg->addWidget(Label(QString(), QStringLiteral(" s"), current), 1, 2);
    cg->addWidget(txtIdlePercent_, 2, 1);
    cg->addWidget(Label(QString(), QStringLiteral("%"), current), 2, 2);
    left->addWidget(current);

    auto* profiling = new QGroupBox(QStringLiteral("Profiling"), page);
    profiling->setObjectName(QStringLiteral("fraProfiling"));
    auto* pg = new QGridLayout(profiling);
    chkEnableMultiStep_ =
        Check(QStringLiteral("chkEnableMultiStep"), QStringLiteral("Multi-Stepping Enabled"), profiling);
    chkEnableDynSm_ = Check(QStringLiteral("chkEnableDynSm"), QStringLiteral("Dynamic Smoothing Enabled"), profiling);
    // One handler serves both profiling boxes.
    connect(chkEnableMultiStep_, &QCheckBox::clicked, this, &DriveAxisSetupWindow::profilingClicked);
    connect(chkEnableDynSm_, &QCheckBox::clicked, this, &DriveAxisSetupWindow::profilingClicked);
    // The gain field uses the smoothing-gain rule, and the recommended gain beside it is
    // read-only.
    txtBandWidth_ = ruleField(QStringLiteral("txtBandWidth0"), DriveAxisField::SmoothingGain, profiling);
    txtRecDynSmG_ = Shown(QStringLiteral("txtRecDynSmG"), profiling);
    pg->addWidget(chkEnableMultiStep_, 0, 0, 1, 2);
    pg->addWidget(chkEnableDynSm_, 1, 0, 1, 2);
    pg->addWidget(Label(QString(), QStringLiteral("Gain"), profiling), 2, 0);
    pg->addWidget(txtBandWidth_, 2, 1);
    pg->addWidget(Label(QString(), QStringLiteral("Recommended Gain"), profiling), 3, 0);
    pg->addWidget(txtRecDynSmG_, 3, 1);
    right->addWidget(profiling);
    // The stretches at the bottom keep each column's groups at the top of the page.
    left->addStretch();
    right->addStretch();
    return page;
}

// ---- loading ---------------------------------------------------------------------------------

}  // namespace kel

/*
 * Builds the fixed-size project wizard window: a map of steps on the left, one hidden frame per
 * step, and a strip of navigation buttons, all mirroring the WizardModel. Every user action goes
 * through the `act` wrapper: it is ignored while `rendering_` is set, then `pull` copies typed and
 * checked values into the model, the model acts, and `render` redraws every widget from the model.
 * Navigation buttons go through `cmdNav_Click`, which also lets the Travix pages take typed text
 * and closes the dialog when the flow reports an exit. `RunProjectWizard` keeps one dialog alive
 * across round trips to the project builder.
 */
#include "WizardDialog.h"

#include "ChoiceWidgets.h"
#include "IntInputField.h"
#include "ProgramFolder.h"
#include "TravixWizardPages.h"
#include "WindowPlacement.h"
#include "WizardMapWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kel {

namespace {

// Twips to pixels.
constexpr int tw(int twips)
{
    // Integer division truncates, so tw(2200) is 146 pixels, not 146.67.
    return twips / 15;
}

constexpr int kPageLeft = tw(2200);
// 606 - 146 - 4 = 456 pixels wide.
constexpr int kPageWidth = tw(9090) - tw(2200) - 4;
// 320 - 40 = 280 pixels, leaving the bottom 40 pixels of the window to the navigation strip.
constexpr int kPageHeight = tw(4800) - tw(600);

// Returns the same pointer with its own type, so a widget can be created, placed and kept in one
// expression.
template <typename W> W* place(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

// Wraps words; the default height of 18 fits one line, and callers pass more for longer text.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int width, int height = 18)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return place(l, x, y, width, height);
}

QComboBox* combo(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return place(c, x, y, width, 22);
}

// Signals are blocked so that refilling or reselecting does not fire the chosen-handlers. A fixed
// list is refilled only when its items differ, which keeps an unchanged box as it is. An editable
// box is always refilled. A selected index of -1 leaves no entry chosen.
void showList(QComboBox* box, const ChoiceList& list, bool editable = false)
{
    QSignalBlocker block(box);
    if (!editable) {
        QStringList now;
        for (int i = 0; i < box->count(); ++i)
            now << box->itemText(i);
        if (now != list.items) {
            box->clear();
            box->addItems(list.items);
        }
    } else {
        box->clear();
        box->addItems(list.items);
    }
    box->setCurrentIndex(list.selected);
    box->setEnabled(list.enabled);
}

}  // namespace

// Order matters: the pages and buttons must exist before placeStrip moves them, and the flow is
// loaded before the first render reads it.
WizardDialog::WizardDialog(AppState& state, QWidget* parent, std::function<void(bool, const QString&)> statusBar)
    : QDialog(parent), state_(state), model_(std::make_unique<WizardModel>(state))
{
    model_->statusBar = std::move(statusBar);
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Kel Project Wizard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Fixed at 606 by 320 pixels of outer size.
    SetOuterSize(*this, {tw(9090), tw(4800)}, OuterSizing::Fixed);
    buildPages();
    placeStrip();
    CenterForm(*this);
    model_->flow.load();
    render();
}

WizardDialog::~WizardDialog()
{
    // Hiding moves the focus out of a field; nothing may act on that while the window goes.
    rendering_ = true;
    hide();
}

// Maps a picture number to the name "wizard-<number>".
QPixmap WizardDialog::picture(int number) const
{
    return picture(QStringLiteral("wizard-%1").arg(number));
}

QPixmap WizardDialog::picture(const QString& name) const
{
    static QHash<QString, QPixmap> cache;  // each picture is drawn once per run
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("pictures/%1.svg").arg(name));
    if (auto it = cache.constFind(path); it != cache.constEnd())
        return *it;
    // The entry is stored even when the file is absent, so a missing picture is looked for once
    // and then handed back as a null pixmap.
    QPixmap& shown = cache[path];
    if (QFileInfo(path).isFile())
        shown = QPixmap(path).scaled(tw(2400), tw(2400), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return shown;
}

// Creates a hidden frame for a step and stores it at frames_[step], so the step must be within
// frames_. Only render shows a frame, the one matching the flow's shown page.
QWidget* WizardDialog::page(int step)
{
    auto* f = new QWidget(this);
    f->setObjectName(QStringLiteral("fraStep%1").arg(step));
    f->setGeometry(kPageLeft, 0, kPageWidth, kPageHeight);
    f->hide();
    frames_[static_cast<std::size_t>(step)] = f;
    return f;
}

void WizardDialog::buildPages()
{
    WizardModel& m = *model_;
    ControllerPageModel& c = m.controller;
    // The returned handler ignores any signal arguments, so the same wrapper can serve clicked,
    // index and row signals. The model action runs between pull and render.
    const auto act = [this](auto&& f) {
        return [this, f](auto&&...) {
            if (rendering_)
                return;
            pull();
            f();
            render();
        };
    };

    map_ = new WizardMapWidget(this);
    map_->setGeometry(tw(50), tw(240), tw(2000), tw(3600));
    // act builds the handler and the trailing () runs it at once with the clicked dot.
    map_->onDotClicked = [this, act](int dot) { act([this, dot] { model_->flow.clickDot(dot); })(); };

    // Step 0: the controller choice.
    QWidget* p0 = page(0);
    label(p0, QStringLiteral("Select A Control"), 170, 0, 200)->setStyleSheet(QStringLiteral("font-weight: bold"));
    // Smaller than the other pages' pictures: the product's lines below it stay above the buttons.
    imgProduct_ = place(new QLabel(p0), 0, tw(240), tw(2100), tw(2100));
    imgProduct_->setObjectName(QStringLiteral("imgStep1"));
    lblProduct_ = label(p0, QString(), 0, tw(240) + tw(2100) + 2, 170, 100);
    lblProduct_->setObjectName(QStringLiteral("lblProduct"));
    lblProduct_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* indexer = place(new QGroupBox(QStringLiteral("Indexer"), p0), 170, 22, 120, 60);
    auto* servo = place(new QGroupBox(QStringLiteral("Servo"), p0), 170, 90, 120, 60);
    auto* stepper = place(new QGroupBox(QStringLiteral("Stepper"), p0), 300, 22, 140, 190);
    // Each option is stored at radioController_[index], by its model index and not by its row, and
    // choosing it hands that index to the flow.
    const auto addOption = [&](QGroupBox* box, int index, int row) {
        const WizardOption* o = WizardOptionAt(index);
        auto* r =
            place(new QRadioButton(QString::fromLatin1(o->caption), box), 8, 18 + row * 22, box->width() - 12, 20);
        r->setObjectName(QStringLiteral("radioController%1").arg(index));
        radioController_[static_cast<std::size_t>(index)] = r;
        OnOptionChosen(*r, act([this, index] { model_->flow.chooseController(index); }));
    };
    addOption(indexer, 2, 0);
    addOption(indexer, 3, 1);
    addOption(servo, 4, 0);
    addOption(servo, 5, 1);
    int row = 0;
    // The stepper box lists the options in this order, top to bottom, so index 14 sits in the
    // sixth row. radioController_ must therefore hold at least 15 entries.
    for (int index : {6, 7, 8, 0, 1, 14, 9})
        addOption(stepper, index, row++);

    // Step 1: the indexer's drive.
    QWidget* p1 = page(1);
    imgDrive_ = place(new QLabel(p1), 0, tw(240), tw(2400), tw(2400));
    imgDrive_->setObjectName(QStringLiteral("imgStep0"));
    label(p1, QStringLiteral("Select a drive for the indexer."), 170, 0, 270);
    label(p1, QStringLiteral("Select a Drive Type:"), 170, 24, 200);
    cboDriveType_ = combo(p1, "cboDriveType", 170, 42, 150);
    OnListChosen(*cboDriveType_, act([this] { model_->controller.chooseDriveType(cboDriveType_->currentIndex()); }));
    label(p1, QStringLiteral("Select a Drive Resolution"), 170, 70, 200);
    cboMR_ = combo(p1, "cboMR", 170, 88, 150);
    // No model method here: the chosen resolution is only recorded.
    OnListChosen(*cboMR_, act([this] { model_->controller.cboMR.selected = cboMR_->currentIndex(); }));
    auto* el = place(new QGroupBox(QStringLiteral("Enable Polarity"), p1), 170, 120, 120, 60);
    optELHigh_ = place(new QRadioButton(QStringLiteral("High"), el), 8, 18, 100, 18);
    optELLow_ = place(new QRadioButton(QStringLiteral("Low"), el), 8, 38, 100, 18);
    auto* fl = place(new QGroupBox(QStringLiteral("Fault Polarity"), p1), 300, 120, 120, 60);
    optFLHigh_ = place(new QRadioButton(QStringLiteral("High"), fl), 8, 18, 100, 18);
    optFLLow_ = place(new QRadioButton(QStringLiteral("Low"), fl), 8, 38, 100, 18);
    optELHigh_->setObjectName(QStringLiteral("optELHigh"));
    optELLow_->setObjectName(QStringLiteral("optELLow"));
    optFLHigh_->setObjectName(QStringLiteral("optFLHigh"));
    optFLLow_->setObjectName(QStringLiteral("optFLLow"));
    for (QRadioButton* r : {optELHigh_, optELLow_, optFLHigh_, optFLLow_})
        connect(r, &QRadioButton::clicked, this, act([] {}));

    // Step 2: the servo motor.
    QWidget* p2 = page(2);
    imgServo_ = place(new QLabel(p2), 0, tw(240), tw(2400), tw(2400));
    imgServo_->setObjectName(QStringLiteral("imgStep2"));
    label(p2, QStringLiteral("Servo Motor"), 170, 0, 200);
    auto* motors = place(new QGroupBox(QStringLiteral("Select an Kel Motor:"), p2), 170, 20, 250, 104);
    const char* servoNames[] = {"optMainMotor", "optAltMotor", "optLMotor", "optOtherMotor"};
    const char* servoCaptions[] = {"Kelmotion Servo Motors", "Kelmotion Compact Servos", "Linear",
                                   "Not using an Kel Motor"};
    for (int i = 0; i < 4; ++i) {
        auto* r = place(new QRadioButton(QString::fromLatin1(servoCaptions[i]), motors), 8, 18 + i * 21, 236, 20);
        r->setObjectName(QLatin1String(servoNames[i]));
        servoOptions_[static_cast<std::size_t>(i)] = r;
        // Option i (0 to 3, top to bottom) is handed to the model as the servo option.
        OnOptionChosen(*r, act([this, i] { model_->controller.chooseServoOption(i); }));
    }
    label(p2, QStringLiteral("Part Number:"), 170, 130, 200);
    cboServoMotor_ = combo(p2, "cboServoMotor", 170, 148, 200);
    OnListChosen(*cboServoMotor_, act([this] { model_->controller.chooseServoMotor(cboServoMotor_->currentIndex()); }));
    label(p2, QStringLiteral("Resolution:"), 170, 176, 200);
    cboServoMR_ = combo(p2, "cboServoMR", 170, 194, 120);
    OnListChosen(*cboServoMR_, act([this] { model_->controller.cboServoMR.selected = cboServoMR_->currentIndex(); }));

    // Step 5: the Calyra motor.
    QWidget* p5 = page(5);
    place(new QLabel(p5), 0, tw(240), tw(2400), tw(2400))->setPixmap(picture(102));
    label(p5, QStringLiteral("Kel Stepper Motors"), 170, 0, 200);
    label(p5, QStringLiteral("Select a Motor for the Calyra:"), 170, 24, 200);
    cboCalyraMotor_ = combo(p5, "cboCalyraMotor", 170, 42, 150);
    OnListChosen(*cboCalyraMotor_,
                 act([this] { model_->controller.cboCalyraMotor.selected = cboCalyraMotor_->currentIndex(); }));
    auto* lblCalyra = label(
        p5,
        QStringLiteral("Kel has a broad line of high quality industrial stepper motors. "
                       "Select the motor you are using from the list.  Motors ending in T have series wound windings "
                       "for peak torque. Motors ending in V have parallel windings optimized for velocity."),
        170, 76, 270, 110);
    lblCalyra->setObjectName(QStringLiteral("lblCalyraMotor"));
    lblCalyra->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    // Step 6: the encoder.
    QWidget* p6 = page(6);
    // The motor page's picture 400 is no encoder: this page has its own.
    place(new QLabel(p6), 0, tw(240), tw(2400), tw(2400))->setPixmap(picture(QStringLiteral("wizard-encoder")));
    auto* modes = place(new QGroupBox(QStringLiteral("Encoder Operation Mode"), p6), 170, 0, 284, 130);
    emGroup_ = new QButtonGroup(this);
    emGroup_->setExclusive(false);  // "none selected" must be showable
    const char* modeCaptions[] = {"Open Loop ( no encoder )", "Open with Stall Detection", "Closed Loop",
                                  "Servo-Closed Loop", "Closed With Position Maintenance"};
    for (int i = 0; i < 5; ++i) {
        auto* r = place(new QRadioButton(QString::fromLatin1(modeCaptions[i]), modes), 8, 18 + i * 21, 270, 20);
        r->setObjectName(QStringLiteral("optEM%1").arg(i));
        // Each option's own exclusivity is off as well, so render alone decides which mode is
        // checked.
        r->setAutoExclusive(false);
        optEM_[static_cast<std::size_t>(i)] = r;
        OnOptionChosen(*r, act([this, i] { model_->controller.chooseEncoderMode(i); }));
    }
    // The unit notes take the room of their whole text beside the fields.
    auto* settings = place(new QGroupBox(QStringLiteral("Encoder Settings"), p6), 170, 136, 284, 76);
    label(settings, QStringLiteral("Encoder Resolution "), 8, 20, 122);
    txtER_ = place(new IntInputField(settings), 132, 18, 66, 20);
    txtER_->setObjectName(QStringLiteral("txtER"));
    label(settings, QStringLiteral("(Post Quad)"), 202, 20, 78);
    label(settings, QStringLiteral("Following Error"), 8, 46, 122);
    txtFE_ = place(new IntInputField(settings), 132, 44, 66, 20);
    txtFE_->setObjectName(QStringLiteral("txtFE"));
    label(settings, QStringLiteral("(Motor Cts)"), 202, 46, 78);
    for (IntInputField* f : {txtER_, txtFE_}) {
        f->setRange(0, kEncoderFieldMax);
        // Nothing to do on finishing an edit except the wrapper's pull, which stores the checked
        // value, and render.
        connect(f, &QLineEdit::editingFinished, this, act([] {}));
    }

    // Step 7: the units.
    QWidget* p7 = page(7);
    place(new QLabel(p7), 0, tw(240), tw(2400), tw(2400))->setPixmap(picture(121));
    auto* lblUnits = label(p7,
                           QStringLiteral("Kel's Velisk Command Language allows you to program your application in "
                                          "the acceleration, velocity and distance you prefer."),
                           170, 0, 284, 72);
    lblUnits->setObjectName(QStringLiteral("lblUnits"));
    // Room for four lines: the introduction wraps to three or four with the desktop's font.
    lblUnits->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label(p7, QStringLiteral("Distance"), 170, 80, 100);
    cboDU_ = combo(p7, "cboDU", 270, 78, 140);
    OnListChosen(*cboDU_, act([this] { model_->controller.chooseDistanceUnit(cboDU_->currentIndex()); }));
    label(p7, QStringLiteral("Velocity"), 170, 110, 100);
    cboVU_ = combo(p7, "cboVU", 270, 108, 140);
    OnListChosen(*cboVU_, act([this] { model_->controller.cboVU.selected = cboVU_->currentIndex(); }));
    label(p7, QStringLiteral("Acceleration"), 170, 140, 100);
    cboAU_ = combo(p7, "cboAU", 270, 138, 140);
    OnListChosen(*cboAU_, act([this] { model_->controller.cboAU.selected = cboAU_->currentIndex(); }));

    // Step 8: the mechanics.
    QWidget* p8 = page(8);
    imgMech_ = place(new QLabel(p8), 0, tw(240), tw(2400), tw(2400));
    imgMech_->setObjectName(QStringLiteral("imgStep6"));
    imgMech_->setFrameShape(QFrame::Box);
    label(p8, QStringLiteral("Select an Kel Mechanical System:"), 170, 0, 270);
    lstMech_ = place(new QListWidget(p8), 170, 20, 270, 170);
    lstMech_->setObjectName(QStringLiteral("lstMech"));
    connect(lstMech_, &QListWidget::currentRowChanged, this,
            act([this] { model_->controller.chooseMechanics(lstMech_->currentRow()); }));
    label(p8, QStringLiteral("Part#"), 170, 198, 40);
    cboMechPN_ = combo(p8, "cboMechPN", 210, 196, 150);
    EditableList* part = EditableList::Make(*cboMechPN_);
    // Picking an entry of the part box selects that part in the mechanics model.
    part->onChosen = act([this] { model_->controller.mech.selectPart(cboMechPN_->currentIndex()); });
    // The box has no rule of its own: the typed part is read back as typed.
    part->onEnter = act([] {});
    part->onLeave = act([] {});

    // Step 28: the summary.
    QWidget* p28 = page(kSummaryStep);
    txtFinish_ = place(new QPlainTextEdit(p28), 0, tw(240), kPageWidth - 4, tw(3600) - 30);
    txtFinish_->setObjectName(QStringLiteral("txtFinish"));
    txtFinish_->setReadOnly(true);
    txtFinish_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtFinish_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Four axis buttons sit side by side in 96-pixel steps, below the summary text.
    for (int i = 0; i < 4; ++i) {
        auto* b = place(new QPushButton(QStringLiteral("View Axis #%1").arg(i + 1), p28), i * 96,
                        tw(240) + tw(3600) - 26, 92, 22);
        b->setObjectName(QStringLiteral("cmdFinishAxis%1").arg(i));
        cmdFinishAxis_[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, act([this, i] { model_->flow.viewAxis(i); }));
    }

    // The Travix pages.
    travix_ = new TravixWizardPages(
        m, {page(22), page(23), page(25), page(27)},
        [this](std::function<void()> f) {
            if (rendering_)
                return;
            pull();
            f();
            render();
        },
        [this](int number) { return picture(number); }, this);

    // The navigation strip.
    const char* captions[] = {"", "Cancel", "< &Back", "&Next >", "&Finish"};
    const int xs[] = {0, 3030, 4260, 5520, 6720};
    for (int i = 1; i <= 4; ++i) {
        auto* b = place(new QPushButton(QString::fromLatin1(captions[i]), this), tw(xs[i]), tw(4800) - tw(600) + 10,
                        tw(1092), tw(285) + 4);
        b->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        b->setAutoDefault(false);
        nav_[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    }
    (void)m;
    (void)c;
}

void WizardDialog::placeStrip()
{
    // The buttons sit 30 pixels above the bottom edge. At the fixed height of 320 this is 290, and
    // the frames keep min(280, 288) = 280.
    const int buttons = height() - tw(600) + 10;
    for (QWidget* f : frames_)
        if (f)
            f->resize(f->width(), qMin(kPageHeight, buttons - 2));
    for (QPushButton* b : nav_)
        if (b)
            b->move(b->x(), buttons);
}

void WizardDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeStrip();
}

// Copies the widget values that no choose-handler passes to the model: the polarities, the encoder
// fields and the typed part. The encoder values are stored as decimal text.
void WizardDialog::pull()
{
    ControllerPageModel& c = model_->controller;
    c.optELHigh = optELHigh_->isChecked();
    c.optFLHigh = optFLHigh_->isChecked();
    c.txtER = QString::number(txtER_->checkedValue());
    c.txtFE = QString::number(txtFE_->checkedValue());
    // A typed part leaves no entry of the box chosen.
    c.mech.partText = cboMechPN_->currentText();
    // A typed text that matches no entry leaves the index at -1, and the model's selection follows
    // it.
    if (cboMechPN_->currentIndex() < 0)
        c.mech.cboMechPN.selected = -1;
}

// Cancel (index 1) skips takeTyped, so typed Travix values are not checked when leaving. The model
// navigates, the window is redrawn, and any exit is stored for lastExit before the dialog closes.
// Cancelled goes to QDialog::reject directly, because this class's reject would call back here.
WizardExit WizardDialog::cmdNav_Click(int index)
{
    pull();
    if (index != 1)
        travix_->takeTyped();
    const WizardExit exit = model_->flow.navigate(index);
    render();
    if (exit != WizardExit::None) {
        exit_ = exit;
        if (exit == WizardExit::Cancelled)
            QDialog::reject();
        else
            accept();
    }
    return exit;
}

void WizardDialog::reject()
{
    // Escape and the title bar's close are Cancel.
    cmdNav_Click(1);
}

// rendering_ makes every act handler return early while widgets are set from the model.
// pageChanged is computed before shownPage_ takes the new page.
void WizardDialog::render()
{
    rendering_ = true;
    const QPointer<QWidget> focusBefore = focusWidget();
    const bool pageChanged = shownPage_ != model_->flow.shownPage();
    shownPage_ = model_->flow.shownPage();
    const WizardFlow& f = model_->flow;
    const ControllerPageModel& c = model_->controller;
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i])
            frames_[i]->setVisible(static_cast<int>(i) == f.shownPage());
    map_->showPanel(f.kind(), f.dotColours());

    for (std::size_t i = 0; i < radioController_.size(); ++i)
        if (QRadioButton* r = radioController_[i]) {
            QSignalBlocker block(r);
            // The options stand in three group boxes; the chosen option of another box must
            // clear, which an exclusive option refuses.
            r->setAutoExclusive(false);
            r->setChecked(static_cast<int>(i) == f.selectedOption());
            r->setAutoExclusive(true);
        }
    // A selected option of none shows no picture, and the old picture stays.
    if (const WizardOption* o = WizardOptionAt(f.selectedOption()))
        imgProduct_->setPixmap(
            picture(o->picture).scaled(imgProduct_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Each product line ends with CR LF, the last one included.
    lblProduct_->setText(f.productLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    showList(cboDriveType_, c.cboDriveType);
    showList(cboMR_, c.cboMR);
    imgDrive_->setPixmap(picture(c.drivePicture));
    for (QRadioButton* r : {optELHigh_, optELLow_, optFLHigh_, optFLLow_}) {
        QSignalBlocker block(r);
        r->setEnabled(c.polarityEnabled);
    }
    (c.optELHigh ? optELHigh_ : optELLow_)->setChecked(true);
    (c.optFLHigh ? optFLHigh_ : optFLLow_)->setChecked(true);

    for (int i = 0; i < 4; ++i) {
        QSignalBlocker block(servoOptions_[static_cast<std::size_t>(i)]);
        servoOptions_[static_cast<std::size_t>(i)]->setChecked(c.servoOption == i);
    }
    showList(cboServoMotor_, c.cboServoMotor);
    showList(cboServoMR_, c.cboServoMR);
    imgServo_->setPixmap(picture(c.servoPicture));
    showList(cboCalyraMotor_, c.cboCalyraMotor);

    for (int i = 0; i < 5; ++i) {
        QSignalBlocker block(optEM_[static_cast<std::size_t>(i)]);
        optEM_[static_cast<std::size_t>(i)]->setChecked(c.encoderMode == i);
    }
    // The stored text is read back as a number, and text that is not a number shows as 0.
    txtER_->setValue(c.txtER.toInt());
    txtFE_->setValue(c.txtFE.toInt());
    txtER_->setEnabled(c.encoderFieldsEnabled);
    txtFE_->setEnabled(c.encoderFieldsEnabled);

    showList(cboDU_, c.cboDU);
    showList(cboVU_, c.cboVU);
    showList(cboAU_, c.cboAU);

    {
        QSignalBlocker block(lstMech_);
        QStringList now;
        for (int i = 0; i < lstMech_->count(); ++i)
            now << lstMech_->item(i)->text();
        if (now != c.mech.lstMech.items) {
            lstMech_->clear();
            lstMech_->addItems(c.mech.lstMech.items);
        }
        lstMech_->setCurrentRow(c.mech.lstMech.selected);
    }
    // Refilling and selecting set the part box's edit text, so the typed part is put back
    // afterwards.
    showList(cboMechPN_, c.mech.cboMechPN, true);
    {
        QSignalBlocker block(cboMechPN_);
        cboMechPN_->setEditText(c.mech.partText);
    }
    imgMech_->setPixmap(picture(c.mech.picture));

    travix_->render();

    txtFinish_->setPlainText(f.summaryText());
    for (int i = 0; i < 4; ++i)
        cmdFinishAxis_[static_cast<std::size_t>(i)]->setVisible(i < 2 && f.axisButtonsVisible());

    const NavButtons& b = f.buttons();
    nav_[1]->setEnabled(b.cancel);
    nav_[2]->setEnabled(b.back);
    nav_[3]->setEnabled(b.next);
    nav_[4]->setEnabled(b.finish);
    nav_[4]->setText(f.finishCaption());
    setWindowTitle(QStringLiteral("Kel Project Wizard"));
    // A new page takes the focus on its first field, whichever way it was reached; a focus left
    // to drift would land on whatever follows in the tab order (Cancel).
    QWidget* page =
        shownPage_ >= 0 && shownPage_ < kStepFrameCount ? frames_[static_cast<std::size_t>(shownPage_)] : nullptr;
    // The focus moves only on a page change, and only when it is not already on a visible widget
    // of the new page. A click on a map dot, for example, leaves the focus on the map, so the new
    // page's first field takes it.
    if (pageChanged && !(focusBefore && page && focusBefore->isVisible() && page->isAncestorOf(focusBefore)))
        focusFirstField(page);
    // Cleared last, so handlers fired by any step of render stay ignored.
    rendering_ = false;
}

// Walks the dialog's focus chain once, starting after the dialog itself. It focuses the first
// widget inside the frame that is visible, enabled, takes Tab focus and has no focus proxy. A null
// frame, or a frame with no such widget, leaves the focus where it is.
void WizardDialog::focusFirstField(QWidget* frame)
{
    if (!frame)
        return;
    const auto takes = [](const QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
    };
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (!frame->isAncestorOf(w) || !takes(w))
            continue;
        // Tab into a set of options lands on the chosen one, a Tab stop or not: Qt keeps the option
        // focused last as the set's stop, which another axis's options may have left unchosen.
        if (qobject_cast<QRadioButton*>(w))
            for (QRadioButton* r : frame->findChildren<QRadioButton*>())
                if (r->isChecked() && r->isVisible() && r->isEnabled()) {
                    w = r;
                    break;
                }
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

// One dialog serves the whole run. `current` points to it while it is open and is cleared before
// returning. Each time the dialog exits toward the builder and a builder is given, the builder
// runs: Back steps the flow back, MapDot hands back the shown page, and any other answer ends the
// loop.
void RunProjectWizard(AppState& state, QWidget* parent, ProjectBuilder* builder, QPointer<WizardDialog>& current,
                      std::function<void(bool, const QString&)> statusBar)
{
    WizardDialog wizard(state, parent, std::move(statusBar));
    current = &wizard;
    for (;;) {
        wizard.exec();
        if (wizard.lastExit() != WizardExit::ToBuilder || !builder)
            break;
        const BuilderAnswer answer = builder->run(wizard.model(), parent);
        if (answer == BuilderAnswer::Back)
            wizard.model().flow.navigate(WizardButton::Back);
        else if (answer == BuilderAnswer::MapDot)
            wizard.model().flow.handBackShown();
        else
            break;
        // These flow calls bypass the act wrapper, so the window is redrawn here before exec shows
        // it again.
        wizard.render();
    }
    current = nullptr;
    // Runs once, after the last exit, whether it was a cancel, a finish or a return from the
    // builder.
    wizard.model().flow.applyClosingMark();
}

}  // namespace kel

/*
 * Builds the widgets of the four Travix pages in the frames it is given and connects them to the
 * wizard model. A user action on a widget never writes the setup itself: each handler captures
 * what the widget shows, then passes act_ a closure that calls the page model. render copies the
 * page models back into the widgets with their signals blocked, so showing a state runs no
 * handler. An event filter screens keys in the load and ratio fields and opens the units converter
 * on a double click. The motor editor and the converter are reached only through the
 * runMotorEditor and runConverter members set in the constructor.
 */
#include "TravixWizardPages.h"

#include "ChoiceWidgets.h"
#include "MotorEditorDialog.h"
#include "ProgramFolder.h"
#include "UnitsConverterDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace kel {

namespace {

constexpr int tw(int twips)
{
    // Layout values in twips become pixels at 15 per pixel: tw(2400) is 160.
    return twips / 15;
}

template <typename W> W* place(W* w, int x, int y, int width, int height)
{
    // Returns the widget it was given, so creation and placement fit in one expression.
    w->setGeometry(x, y, width, height);
    return w;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int width, int height = 18)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return place(l, x, y, width, height);
}

QComboBox* combo(QWidget* parent, const QString& name, int x, int y, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return place(c, x, y, width, 22);
}

QLabel* picture(QWidget* page, const QString& name)
{
    // A 160 × 160 picture at the page's left, 16 pixels down.
    auto* l = place(new QLabel(page), 0, tw(240), tw(2400), tw(2400));
    l->setObjectName(name);
    return l;
}

void showItems(QComboBox* box, const QStringList& items, int selected)
{
    // Blocked so that refilling or reselecting runs no chosen handler.
    QSignalBlocker block(box);
    QStringList now;
    for (int i = 0; i < box->count(); ++i)
        now << box->itemText(i);
    // Items are replaced only when they differ, which keeps an open or edited list undisturbed.
    if (now != items) {
        box->clear();
        box->addItems(items);
    }
    // A position past the list, or -1, shows no selection.
    box->setCurrentIndex(selected < items.size() ? selected : -1);
}

void showText(QLineEdit* edit, const QString& text)
{
    // Setting equal text would move the cursor of a field being typed in.
    if (edit->text() == text)
        return;
    QSignalBlocker block(edit);
    edit->setText(text);
}

QChar KeyChar(const QKeyEvent* e)
{
    // Backspace becomes character 8, the code KeyAccepted allows.
    if (e->key() == Qt::Key_Backspace)
        return QChar(8);
    // Keys without text, such as arrows, give a null character, and the callers let those through.
    return e->text().isEmpty() ? QChar() : e->text().front();
}

// The text a typed character would join: the selection is replaced by it.
QString Unselected(const QLineEdit* edit)
{
    // Example: "12345" with "23" selected gives "145".
    QString t = edit->text();
    if (edit->hasSelectedText())
        t.remove(edit->selectionStart(), edit->selectedText().size());
    return t;
}

bool IsEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

TravixWizardPages::TravixWizardPages(WizardModel& model, const std::array<QWidget*, 4>& frames, Act act,
                                     Picture picture, QObject* parent)
    : QObject(parent), model_(model), act_(std::move(act)), picture_(std::move(picture))
{
    // The dialog's result code is not used; without updated info the editor counts as cancelled.
    runMotorEditor = [this](QWidget* parentWidget) -> std::optional<QString> {
        DriveSetup& s = model_.flow.state().drive.setup;
        MotorEditorDialog editor(s, model_.flow.state().prompts(), ProgramFolder(), parentWidget);
        editor.exec();
        if (!editor.editor().updateInfo())
            return std::nullopt;
        return editor.editor().chosenName();
    };
    runConverter = [this](const ConverterHandOver& handOver, QWidget* parentWidget) {
        return UnitsConverterDialog::Convert(handOver, model_.flow.state().prompts(), ProgramFolder(), parentWidget);
    };
    // Frames are taken in the order resolution, motor, mechanics, I/O.
    buildResolutionPage(frames[0]);
    buildMotorPage(frames[1]);
    buildMechanicsPage(frames[2]);
    buildIoPage(frames[3]);
}

void TravixWizardPages::buildMotorPage(QWidget* p)
{
    picture(p, QStringLiteral("imgStep3"))->setPixmap(picture_(400));
    auto* text = label(p,
                       QStringLiteral("Kel has a broad line of high quality industrial stepping motors.  Select the "
                                      "motor you are using from the list below."),
                       170, 0, 270, 50);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label(p, QStringLiteral("Select a Motor from the List"), 170, 60, 270);
    cboWMType_ = combo(p, QStringLiteral("cboWMType"), 170, 80, 200);
    EditableList::Make(*cboWMType_)->onChosen = [this] {
        // The index is read when the signal fires, before act_ runs the model call.
        act_([this, i = cboWMType_->currentIndex()] { model_.travixMotor.chooseEntry(i); });
    };
    // Typed text is only shown: it selects no motor.
    connect(cboWMType_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { model_.travixMotor.typeText(t); });
    cmdWEditMotor_ = place(new QPushButton(QStringLiteral("Add Custom Motor"), p), 170, 112, 130, 24);
    cmdWEditMotor_->setObjectName(QStringLiteral("cmdWEditMotor"));
    cmdWEditMotor_->setAutoDefault(false);
    connect(cmdWEditMotor_, &QPushButton::clicked, this, [this] {
        // The owning window is captured now, so the dialog opens over the wizard.
        QWidget* owner = cmdWEditMotor_->window();
        act_([this, owner] {
            const std::optional<QString> chosen = runMotorEditor(owner);
            // A cancelled editor still rebuilds the list, with an empty name.
            model_.travixMotor.editorClosed(chosen.has_value(), chosen.value_or(QString()));
        });
    });
}

void TravixWizardPages::buildMechanicsPage(QWidget* p)
{
    imgMech_ = picture(p, QStringLiteral("imgStep7"));
    imgMech_->setPixmap(picture_(122));
    imgMech_->setFrameShape(QFrame::Box);
    label(p, QStringLiteral("Select an Kel Mechanical System:"), 170, 0, 270);
    DBList1_ = place(new QListWidget(p), 170, 18, 270, 70);
    DBList1_->setObjectName(QStringLiteral("DBList1"));
    connect(DBList1_, &QListWidget::currentRowChanged, this, [this](int row) {
        act_([this, row] {
            // The row is passed on only when it differs from the model's systemRow.
            if (row != model_.travixMechanics.view().systemRow)
                model_.travixMechanics.chooseSystem(row);
        });
    });
    // Of these labels only 1, 2, 3 and 5 are placed below and shown by render; the rest stay
    // hidden.
    for (std::size_t i = 0; i < lblWMechanical_.size(); ++i) {
        auto* l = new QLabel(p);
        l->setObjectName(QStringLiteral("lblWMechanical%1").arg(i));
        l->hide();
        lblWMechanical_[i] = l;
    }
    place(lblWMechanical_[1], 170, 94, 40, 18)->setText(QStringLiteral("Part#"));
    cboWMechPN_ = combo(p, QStringLiteral("cboWMechPN"), 210, 92, 100);
    OnListChosen(*cboWMechPN_,
                 [this] { act_([this, i = cboWMechPN_->currentIndex()] { model_.travixMechanics.choosePart(i); }); });
    // Captions as long as "Table Diameter" over the extension list: the room up to the page's edge.
    place(lblWMechanical_[2], 316, 94, 124, 16);
    cboWMechExt_ = combo(p, QStringLiteral("cboWMechExt"), 316, 110, 70);
    place(lblWMechanical_[5], 390, 112, 50, 18);
    OnListChosen(*cboWMechExt_, [this] {
        act_([this, i = cboWMechExt_->currentIndex()] { model_.travixMechanics.chooseExtension(i); });
    });

    // The ratio frame covers the part row; render shows only one of them at a time.
    fraWMRatio_ = place(new QGroupBox(QStringLiteral("Distance Ratio"), p), 170, 90, 270, 50);
    fraWMRatio_->setObjectName(QStringLiteral("fraWMRatio"));
    Label24_ = label(fraWMRatio_, QString(), 6, 14, 100);
    Label24_->setObjectName(QStringLiteral("Label24"));
    Text1_ = place(new QLineEdit(fraWMRatio_), 6, 28, 80, 18);
    Text1_->setObjectName(QStringLiteral("Text1"));
    label(fraWMRatio_, QStringLiteral("per"), 110, 30, 30);
    Label26_ = label(fraWMRatio_, QString(), 150, 14, 116);
    Label26_->setObjectName(QStringLiteral("Label26"));
    Text2_ = place(new QLineEdit(fraWMRatio_), 150, 28, 80, 18);
    Text2_->setObjectName(QStringLiteral("Text2"));
    // Both ratio fields share their handlers; `first` tells the model which one changed.
    for (QLineEdit* t : {Text1_, Text2_}) {
        const bool first = t == Text1_;
        t->installEventFilter(this);
        connect(t, &QLineEdit::textEdited, this, [this, first](const QString& text) {
            act_([this, first, text] { model_.travixMechanics.ratioChanged(first, text); });
        });
        connect(t, &QLineEdit::editingFinished, this,
                [this, first] { act_([this, first] { model_.travixMechanics.ratioLeft(first); }); });
    }

    place(lblWMechanical_[3], 170, 146, 130, 18);
    txtWMechInertia_ = place(new QLineEdit(p), 300, 144, 70, 20);
    txtWMechInertia_->setObjectName(QStringLiteral("txtWMechInertia"));
    // Shows the mechanics' own inertia, which the user cannot edit.
    txtWMechInertia_->setReadOnly(true);
    label(p, QStringLiteral("( kg-cm² )"), 374, 146, 70);
    lblWMLoadInertia_ = label(p, QString(), 170, 172, 130);
    lblWMLoadInertia_->setObjectName(QStringLiteral("lblWMLoadInertia"));
    txtWMLoadInertia_ = place(new QLineEdit(p), 300, 170, 70, 20);
    txtWMLoadInertia_->setObjectName(QStringLiteral("txtWMLoadInertia"));
    // Filtered so that Enter stores the load and keys are screened by LoadKeyAccepted.
    txtWMLoadInertia_->installEventFilter(this);
    connect(txtWMLoadInertia_, &QLineEdit::textEdited, this,
            [this](const QString& t) { act_([this, t] { model_.travixMechanics.loadTyped(t); }); });
    connect(txtWMLoadInertia_, &QLineEdit::editingFinished, this,
            [this] { act_([this] { model_.travixMechanics.storeLoad(); }); });
    lblWMInertiaUnit_ = label(p, QString(), 374, 172, 70);
    lblWMInertiaUnit_->setObjectName(QStringLiteral("lblWMInertiaUnit"));
    lblWMInertiaUnit_->setToolTip(QStringLiteral("Double Click for Unit Conversion"));
    // Filtered so that a double click opens the units converter.
    lblWMInertiaUnit_->installEventFilter(this);
    label(p, QStringLiteral("Move Unit"), 170, 198, 70);
    cboMUnit_ = combo(p, QStringLiteral("cboMUnit"), 240, 196, 90);
    cboMUnit_->addItems(TravixMechanicsPage::MoveUnitNames());
    OnListChosen(*cboMUnit_,
                 [this] { act_([this, i = cboMUnit_->currentIndex()] { model_.travixMechanics.chooseMoveUnit(i); }); });
}

void TravixWizardPages::buildResolutionPage(QWidget* p)
{
    picture(p, QStringLiteral("imgStep4"))->setPixmap(picture_(500));
    label(p, QStringLiteral("Command Type"), 170, 0, 200);
    label(p, QStringLiteral("Step/Direction"), 170, 18, 200);
    cboWCmdType_ = combo(p, QStringLiteral("cboWCmdType"), 170, 18, 150);
    cboWCmdType_->addItem(TravixResolutionPage::kCommandTypeText);
    // Hidden and disabled, since there is one command type; the label above names it.
    cboWCmdType_->setEnabled(false);
    cboWCmdType_->hide();
    lblWRes_ = label(p, QString(), 170, 50, 200);
    lblWRes_->setObjectName(QStringLiteral("lblWRes"));
    dbcboWRes_ = combo(p, QStringLiteral("dbcboWRes"), 170, 68, 120);
    EditableList* res = EditableList::Make(*dbcboWRes_);
    res->onChosen = [this] {
        act_([this, i = dbcboWRes_->currentIndex()] { model_.travixResolution.chooseEntry(i); });
    };
    res->onEnter = [] {};  // refused like every key but digits and Backspace
    // Returning true lets the key through: control keys other than Backspace pass, and printable
    // keys are judged on the text without its selection.
    res->acceptsKey = [this](const QKeyEvent& key) {
        const QChar c = KeyChar(&key);
        if (c.isNull() || (!c.isPrint() && c != QChar(8)))
            return true;
        return TravixResolutionPage::KeyAccepted(Unselected(dbcboWRes_->lineEdit()), c);
    };
    // Checked whenever the user leaves it, typed or not: a resolution the motor cannot take is
    // told here, not when the builder sends it.
    res->onLeave = [this] { act_([this] { model_.travixResolution.check(); }); };
    // Pasted text fits when it has at most 7 characters or is no longer than before, and is made
    // of digits, plus ',' only if the text before had one. Example: "25,000" replaced by "25,100"
    // fits. Text that does not fit never reaches the model.
    connect(dbcboWRes_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        // Pasted text passes the same keys as typed text (digits, at most 7).
        const QString before = model_.travixResolution.text;
        bool fits = t.size() <= 7 || t.size() <= before.size();
        for (QChar c : t)
            fits = fits && ((c >= u'0' && c <= u'9') || (c == u',' && before.contains(u',')));
        act_([this, t, fits] {
            if (fits)
                model_.travixResolution.typed(t);
        });
    });
    label(p, QStringLiteral("Select the step resolution"), 170, 96, 200);
}

void TravixWizardPages::buildIoPage(QWidget* p)
{
    picture(p, QStringLiteral("imgStep5"))->setPixmap(picture_(501));
    label(p, QStringLiteral("Select I/O Definition and Polarity"), 170, 0, 270);
    auto* inputs = place(new QGroupBox(QStringLiteral("Discrete Input"), p), 170, 20, 270, 126);
    for (int n = 0; n < 4; ++n) {
        const std::size_t i = static_cast<std::size_t>(n);
        label(inputs, QString::number(n + 1), 8, 22 + n * 25, 14);
        cboWDInput_[i] = combo(inputs, QStringLiteral("cboWDInput%1").arg(n), 24, 20 + n * 25, 150);
        cboWDInput_[i]->addItems(TravixIoPage::InputItems(n));
        // activated fires for user choices only, not for render's reselection.
        connect(cboWDInput_[i], &QComboBox::activated, this,
                [this, n](int pos) { act_([this, n, pos] { model_.travixIo.chooseInput(n, pos); }); });
        cmdWDInput_[i] = place(new QPushButton(inputs), 184, 20 + n * 25, 50, 22);
        cmdWDInput_[i]->setObjectName(QStringLiteral("cmdWDInput%1").arg(n));
        cmdWDInput_[i]->setAutoDefault(false);
        connect(cmdWDInput_[i], &QPushButton::clicked, this,
                [this, n] { act_([this, n] { model_.travixIo.toggleInput(n); }); });
    }
    auto* output = place(new QGroupBox(QStringLiteral("Discrete Output"), p), 170, 152, 270, 50);
    label(output, QStringLiteral("1"), 8, 22, 14);
    cboWDOutput_ = combo(output, QStringLiteral("cboWDOutput"), 24, 20, 150);
    cboWDOutput_->addItems(TravixIoPage::OutputItems());
    connect(cboWDOutput_, &QComboBox::activated, this,
            [this](int pos) { act_([this, pos] { model_.travixIo.chooseOutput(pos); }); });
    cmdWDOutput_ = place(new QPushButton(output), 184, 20, 50, 22);
    cmdWDOutput_->setObjectName(QStringLiteral("cmdWDOutput"));
    cmdWDOutput_->setAutoDefault(false);
    connect(cmdWDOutput_, &QPushButton::clicked, this, [this] { act_([this] { model_.travixIo.toggleOutput(); }); });
}

bool TravixWizardPages::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblWMInertiaUnit_ && event->type() == QEvent::MouseButtonDblClick) {
        QWidget* owner = lblWMInertiaUnit_->window();
        act_([this, owner] {
            if (const auto back = runConverter(model_.travixMechanics.converterCall(), owner))
                model_.travixMechanics.converterDone(*back);
        });
        // The double click is consumed here.
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QChar c = KeyChar(key);
    if (watched == txtWMLoadInertia_) {
        if (IsEnter(key)) {
            act_([this] { model_.travixMechanics.storeLoad(); });
            return true;
        }
        if (c.isNull() || (!c.isPrint() && c != QChar(8)))
            return false;
        // Returning true swallows the key, so keys LoadKeyAccepted refuses never reach the field.
        return !TravixMechanicsPage::LoadKeyAccepted(Unselected(txtWMLoadInertia_), c);
    }
    if (watched == Text1_ || watched == Text2_) {
        // With the move unit in steps, every key that has text is swallowed in the ratio fields.
        if (model_.flow.state().drive.setup.MoveUnit == move_unit::Steps && !c.isNull())
            return true;
        if (IsEnter(key)) {
            // Enter in either ratio field puts the focus on the first one.
            Text1_->setFocus();
            return true;
        }
        // Only '.' is refused here; every other key reaches the field.
        return c == u'.';
    }
    return false;
}

void TravixWizardPages::takeTyped()
{
    // Unlike the page's leave, this checks only text that changed, not a page never checked.
    if (model_.travixResolution.pending())
        model_.travixResolution.check();
}

void TravixWizardPages::render()
{
    // Motor page.
    const TravixMotorPage& motor = model_.travixMotor;
    showItems(cboWMType_, motor.items, motor.selected);
    showText(cboWMType_->lineEdit(), motor.listText);

    // Mechanics page.
    const TravixMechanicsView& m = model_.travixMechanics.view();
    {
        QSignalBlocker block(DBList1_);
        QStringList now;
        for (int i = 0; i < DBList1_->count(); ++i)
            now << DBList1_->item(i)->text();
        if (now != m.systems) {
            DBList1_->clear();
            DBList1_->addItems(m.systems);
        }
        // Reselected with signals blocked, so currentRowChanged's handler does not run.
        DBList1_->setCurrentRow(m.systemRow);
    }
    // A picture of 0 or below keeps the one shown.
    if (m.picture > 0)
        imgMech_->setPixmap(picture_(m.picture));
    // The part row is hidden while the ratio frame takes its place.
    lblWMechanical_[1]->setVisible(m.partVisible && !m.ratioVisible);
    cboWMechPN_->setVisible(m.partVisible && !m.ratioVisible);
    showItems(cboWMechPN_, m.parts, m.partRow);
    lblWMechanical_[2]->setVisible(m.extVisible);
    lblWMechanical_[2]->setText(m.extCaption);
    lblWMechanical_[5]->setVisible(m.extVisible);
    lblWMechanical_[5]->setText(m.extUnit);
    cboWMechExt_->setVisible(m.extVisible);
    showItems(cboWMechExt_, m.extensions, m.extRow);
    lblWMechanical_[3]->setVisible(true);
    lblWMechanical_[3]->setText(m.inertiaLabel);
    showText(txtWMechInertia_, m.inertiaText);
    lblWMLoadInertia_->setText(m.loadLabel);
    showText(txtWMLoadInertia_, m.loadText);
    lblWMInertiaUnit_->setText(m.loadUnit);
    showItems(cboMUnit_, TravixMechanicsPage::MoveUnitNames(), m.moveUnit);
    fraWMRatio_->setVisible(m.ratioVisible);
    fraWMRatio_->setEnabled(m.ratioEnabled);
    showText(Text1_, m.text1);
    showText(Text2_, m.text2);
    Label24_->setText(m.label24);
    Label26_->setText(m.label26);

    // Resolution page.
    const TravixResolutionPage& r = model_.travixResolution;
    lblWRes_->setText(r.label);
    lblWRes_->setVisible(r.visible);
    dbcboWRes_->setVisible(r.visible);
    // -1: the list shows no selection; the resolution appears as the line edit's text.
    showItems(dbcboWRes_, r.resolutions, -1);
    showText(dbcboWRes_->lineEdit(), r.text);

    // I/O page.
    const TravixIoPage& io = model_.travixIo;
    for (std::size_t n = 0; n < 4; ++n) {
        // The item lists are rebuilt on each render, but showItems refills a list only when its
        // items differ.
        showItems(cboWDInput_[n], TravixIoPage::InputItems(static_cast<int>(n)), io.inputSelected[n]);
        cmdWDInput_[n]->setText(TravixIoPage::Caption(io.inputHigh[n]));
        cmdWDInput_[n]->setToolTip(TravixIoPage::Tooltip(io.inputHigh[n]));
    }
    showItems(cboWDOutput_, TravixIoPage::OutputItems(), io.outputSelected);
    cmdWDOutput_->setText(TravixIoPage::Caption(io.outputHigh));
    cmdWDOutput_->setToolTip(TravixIoPage::Tooltip(io.outputHigh));
}

}  // namespace kel

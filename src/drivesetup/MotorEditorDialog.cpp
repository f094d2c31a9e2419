/*
 * Builds the motor editor window as a thin view over a MotorEditor, which holds every value and
 * makes every decision. Each user action is passed to the editor: choosing or typing a name,
 * editing, entering or leaving a field, a button, or the close box. refresh() then copies the
 * editor's list, name, six field texts and edit flag back into the widgets. The editor moves the
 * focus through onFocus, which focusOn() applies at once. Closing always goes through tryClose(),
 * which asks queryClose() and, when the window goes, sets closing_ so that the leave and
 * pass-through hooks wrapped by whileOpen() stay silent.
 */
#include "MotorEditorDialog.h"

#include "AdvancedMotorEditorDialog.h"
#include "ChoiceWidgets.h"
#include "SetupDialogWidgets.h"
#include "UnitsConverterDialog.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <span>

namespace kel {

namespace {

// Positions in kActions and cmdAction_, and the member numbers that action() receives; position 3
// has no case there and falls to the default.
constexpr int kSave = 0, kOk = 1, kCancel = 2, kDelete = 4, kAdvanced = 5;

// One row of a field frame: the editor field it edits, the object names of the edit box and its
// label, the label caption, and the two tool tips.
struct FieldSpec {
    MotorField field;
    const char* name;
    const char* label;
    const char* labelName;
    const char* labelTip;
    const char* tip;
};

// Row order within the electrical frame; it need not follow MotorField, because fields_ is indexed
// by the field itself.
const FieldSpec kElectrical[] = {
    {MotorField::OPCurrent, "txtOPCurrent", "Operating Current  (A)", "lblOPCurrent", "", ""},
    {MotorField::SatCurrent, "txtSatCurrent", "Saturation Current (A)", "lblSatCurrent", "", ""},
    {MotorField::Kt, "txtKt", "Rated Torque (N-m)", "Label9", "", ""},
    {MotorField::IGEN, "txtIGEN", "Rated Current ( A )", "lblIGEN", "", ""},
};
// Together with kElectrical these cover each of the six MotorField values once, which refresh()
// relies on when it walks fields_ by index 0 to 5.
const FieldSpec kMechanical[] = {
    {MotorField::MInertia, "txtMInertia", "Rotor Inertia (kg-cm²)", "Label3",
     "Rotor inertia, double click for unit conversion", ""},
    {MotorField::ToothCnt, "txtToothCnt", "Tooth Count", "lblToothCnt", "", "Enter tooth count"},
};

// Captions and tips of the six buttons, in the order the k constants above number them.
const struct {
    const char* caption;
    const char* tip;
} kActions[] = {
    {"&Save", "Click to Save Current Settings to the Motor File"},
    {"&OK", "Click to Save the Current Setting and Exit This Window"},
    {"&Cancel", "Click to Exit This Window without Saving the Current Settings"},
    {"&Help", "Not implemented yet"},
    {"&Delete", "Click to Delete the Current Motor File"},
    {"&Advanced", "Click to Setup Test Speed, Gains and Waveform Offsets"},
};

}  // namespace

// onFocus is set and the widgets are built before open(), so any focus move open() makes finds its
// target; refresh() then shows what open() loaded.
MotorEditorDialog::MotorEditorDialog(DriveSetup& setup, Prompts& prompts, const QString& programFolder, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      editor_(setup, prompts, programFolder), prompts_(prompts), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("frmConfigMotor"));
    setWindowTitle(QStringLiteral("Motor Editor"));
    setModal(true);
    build();
    editor_.onFocus = [this](EditorFocus where) { focusOn(where); };
    editor_.open();
    refresh();
    CenterForm(*this);
}

void MotorEditorDialog::build()
{
    cboMotorName_ = new QComboBox(this);
    cboMotorName_->setObjectName(QStringLiteral("cboMotorName"));
    cboMotorName_->setToolTip(QStringLiteral("Select a motor from the list or type in a motor name"));
    EditableList* name = EditableList::Make(*cboMotorName_);
    // Only a name the user typed is taken: the name shown is no new motor. A refused name stays
    // as typed, for the user to mend.
    name->onEnter = [this] {
        if (editor_.leaveName(cboMotorName_->currentText()))
            refresh();
    };
    // Leaving the name does what Enter does, but not while the window is closing.
    name->onLeave = whileOpen(name->onEnter);
    // Passing through the name reloads nothing: the values typed meanwhile stay.
    name->onPassThrough = whileOpen([this] { editor_.checkName(cboMotorName_->currentText()); });
    connect(cboMotorName_->lineEdit(), &QLineEdit::textEdited, this, [this] { editor_.nameTyped(); });
    // Choosing a list entry loads that motor in the editor, and refresh() shows its values.
    name->onChosen = [this] {
        editor_.chooseEntry(cboMotorName_->currentIndex());
        refresh();
    };

    const auto addFields = [this](QGroupBox* frame, std::span<const FieldSpec> specs) {
        auto* grid = new QGridLayout(frame);
        int row = 0;
        for (const FieldSpec& s : specs) {
            QLineEdit* edit =
                RuleField(QLatin1String(s.name), frame, [f = s.field](const QString&, const QString& after) {
                    return MotorEditor::FieldAccepts(f, after);
                });
            edit->setToolTip(QString::fromUtf8(s.tip));
            // Fields start disabled; refresh() enables them only when editEnabled() is true.
            edit->setEnabled(false);
            // Indexed by the MotorField value, so Kt is slot 0 and ToothCnt slot 5, whatever frame
            // or row the field sits in.
            fields_[static_cast<size_t>(s.field)] = edit;
            QLabel* label = DialogLabel(QLatin1String(s.labelName), QString::fromUtf8(s.label), frame,
                                        QString::fromUtf8(s.labelTip));
            label->setBuddy(edit);
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            ++row;
            connect(edit, &QLineEdit::textEdited, this,
                    [this, f = s.field](const QString& text) { editor_.fieldEdited(f, text); });
            FieldEvents* events = FieldEvents::On(edit);
            // Only the operating current, saturation current and tooth count have a rule; the
            // other fields just refresh on Enter and get no leave hook.
            std::function<void()> rule;
            if (s.field == MotorField::OPCurrent)
                rule = [this] { editor_.operatingCurrentRule(); };
            else if (s.field == MotorField::SatCurrent)
                rule = [this] { editor_.saturationCurrentRule(); };
            else if (s.field == MotorField::ToothCnt)
                rule = [this] { editor_.toothCountRule(); };
            events->onEnter = [this, rule] {
                if (rule)
                    rule();
                refresh();
            };
            if (rule)
                events->onLeave = whileOpen(events->onEnter);
            // Passing through replaces no value; the checks still run.
            std::function<void()> check;
            // Passing through the saturation current checks nothing. Passing through the operating
            // current runs its rule with edited false, so only the range is checked and the
            // saturation current is not reset.
            if (s.field == MotorField::OPCurrent)
                check = [this] { editor_.operatingCurrentRule(false); };
            else if (s.field == MotorField::ToothCnt)
                check = rule;
            events->onPassThrough = whileOpen([this, check] {
                if (check) {
                    check();
                    refresh();
                }
            });
            // Only the inertia and torque labels open the units converter on a double click.
            if (s.field == MotorField::MInertia || s.field == MotorField::Kt)
                FieldEvents::On(label)->onDoubleClick = [this, f = s.field] { convert(f); };
        }
    };
    auto* electrical = new QGroupBox(QStringLiteral("Motor Electrical"), this);
    electrical->setObjectName(QStringLiteral("fraElectrical"));
    addFields(electrical, kElectrical);
    auto* mechanical = new QGroupBox(QStringLiteral("Motor Mechanical"), this);
    mechanical->setObjectName(QStringLiteral("fraMechanical"));
    addFields(mechanical, kMechanical);

    auto* notice = DialogLabel(QStringLiteral("lblNotice"),
                               QStringLiteral("Consult Manual or Factory for Technical Assistance"), this);
    QFont bold = notice->font();
    bold.setBold(true);
    notice->setFont(bold);
    notice->setStyleSheet(QStringLiteral("color: red"));

    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = DialogButton(QStringLiteral("cmdAction%1").arg(i), QString::fromLatin1(kActions[i].caption),
                                      QString::fromLatin1(kActions[i].tip), this);
        cmdAction_[static_cast<size_t>(i)] = b;
        buttons->addWidget(b);
        // The button's position i is its member number, so action(i) matches the k constants.
        connect(b, &QPushButton::clicked, this, [this, i] { action(i); });
    }

    auto* top = new QHBoxLayout;
    top->addWidget(DialogLabel(QStringLiteral("lblMotorName"), QStringLiteral("Motor File Name"), this));
    top->addWidget(cboMotorName_, 1);
    auto* frames = new QHBoxLayout;
    frames->addWidget(electrical);
    frames->addWidget(mechanical);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frames);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    // 8430 by 4245 twips, or what its rows need.
    SetOuterSize(*this, {562, 283}, OuterSizing::Fixed);
}

void MotorEditorDialog::refresh()
{
    {
        // Blocked so that rebuilding the list and setting the index or text does not fire the name
        // hooks back into the editor.
        const QSignalBlocker block(cboMotorName_);
        QStringList shown;
        for (int i = 0; i < cboMotorName_->count(); ++i)
            shown.append(cboMotorName_->itemText(i));
        // The list is rebuilt only when its names differ from the editor's, so an unchanged list
        // keeps its state.
        if (shown != editor_.list()) {
            cboMotorName_->clear();
            cboMotorName_->addItems(editor_.list());
        }
        if (cboMotorName_->currentIndex() != editor_.listIndex())
            cboMotorName_->setCurrentIndex(editor_.listIndex());
        // Set after the index, because choosing an index replaces the edit text; a typed name the
        // editor keeps would otherwise be lost.
        if (cboMotorName_->currentText() != editor_.nameText())
            cboMotorName_->setEditText(editor_.nameText());
    }
    const bool enabled = editor_.editEnabled();
    for (int i = 0; i < 6; ++i) {
        QLineEdit* edit = fields_[static_cast<size_t>(i)];
        const QString& text = editor_.fieldText(static_cast<MotorField>(i));
        // Set only when different, so a field the user is typing in keeps its cursor.
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(enabled);
    }
    // OK, Cancel and Help stay enabled whatever the editor allows.
    for (int member : {kSave, kDelete, kAdvanced})
        cmdAction_[static_cast<size_t>(member)]->setEnabled(enabled);
}

void MotorEditorDialog::focusOn(EditorFocus where)
{
    // The name list is the target for EditorFocus::Name.
    QWidget* target = cboMotorName_;
    switch (where) {
    case EditorFocus::Name: break;
    case EditorFocus::Kt: target = field(MotorField::Kt); break;
    case EditorFocus::OPCurrent: target = field(MotorField::OPCurrent); break;
    case EditorFocus::SatCurrent: target = field(MotorField::SatCurrent); break;
    case EditorFocus::IGEN: target = field(MotorField::IGEN); break;
    case EditorFocus::MInertia: target = field(MotorField::MInertia); break;
    case EditorFocus::ToothCnt: target = field(MotorField::ToothCnt); break;
    }
    // At once, inside the rule: the widget the user was moving to never takes the focus, and its
    // own rule does not run.
    target->setFocus(Qt::OtherFocusReason);
}

void MotorEditorDialog::action(int member)
{
    switch (member) {
    case kSave: editor_.save(); break;
    case kOk:
        // The window closes only when ok() agrees and queryClose() then agrees too; once it closes
        // there is no refresh.
        if (editor_.ok()) {
            tryClose(QDialog::Accepted);
            return;
        }
        break;
    case kCancel:
        // Cancel always tries to close; tryClose() refreshes on its own when the closing is
        // refused, hence the return.
        editor_.cancel();
        tryClose(QDialog::Rejected);
        return;
    case kDelete: editor_.deleteMotor(); break;
    case kAdvanced:
        if (editor_.advanced()) {
            // The advanced window works on this same editor, reading and setting its flags and
            // texts; the refresh below shows what it changed.
            AdvancedMotorEditorDialog advanced(editor_, prompts_, this);
            advanced.exec();
        }
        break;
    default: break;
    }
    refresh();
}

// The close box and Escape both arrive here, so they take the Cancel path and queryClose() decides
// them too.
void MotorEditorDialog::reject()
{
    editor_.cancel();
    tryClose(QDialog::Rejected);
}

// Wraps a hook so that it is skipped once closing_ is set.
std::function<void()> MotorEditorDialog::whileOpen(std::function<void()> hook)
{
    return [this, hook = std::move(hook)] {
        if (!closing_)
            hook();
    };
}

void MotorEditorDialog::tryClose(int result)
{
    // closing_ is set only when the window really closes, and nothing here clears it again.
    if (editor_.queryClose()) {
        // Hiding takes the focus from a field: that is not the user leaving it.
        closing_ = true;
        QDialog::done(result);
        return;
    }
    refresh();
}

void MotorEditorDialog::convert(MotorField f)
{
    const ConverterRequest request = MotorEditor::ConverterFor(f, editor_.texts());
    // When Convert gives back no value, the field stays as it was; refresh runs either way.
    if (const auto back = UnitsConverterDialog::Convert({kUnitConvDatabase, request.table, request.value}, prompts_,
                                                        programFolder_, this))
        editor_.converterDone(f, *back);
    refresh();
}

}  // namespace kel

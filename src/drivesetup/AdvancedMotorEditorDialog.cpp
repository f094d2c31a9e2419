/*
 * Builds the modal window of the advanced motor editor around an AdvancedMotorEditor, which holds
 * the texts and rules while the window only shows them. User edits go to the editor as they
 * happen. refresh copies its texts, enabled state and recommendations back into the widgets, once
 * after open and again after each Quellix check. The two Quellix fields report key presses and are
 * checked when the focus leaves them, unless closing_ shows that OK or Cancel is already closing
 * the window.
 */
#include "AdvancedMotorEditorDialog.h"

#include "SetupDialogWidgets.h"
#include "WindowPlacement.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

namespace {

// Object names of the nine fields, in AdvancedField order.
const char* const kFieldNames[kAdvancedFieldCount] = {"txtTSpeed1", "txtTSpeed2",   "txtTSpeed3",
                                                      "txt3rdAmp",  "txt3rdPhase",  "txtDynGain",
                                                      "txtDynFF",   "txtDampingG1", "txtDampingG2"};

// An empty right-aligned label for one recommendation; refresh fills it.
QLabel* Recommended(const QString& name, QWidget* parent)
{
    QLabel* label = DialogLabel(name, QString(), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(60);
    return label;
}

}  // namespace

// A fixed-size dialog with a title and a close button only.
AdvancedMotorEditorDialog::AdvancedMotorEditorDialog(MotorEditor& editor, Prompts& prompts, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      advanced_(editor, prompts)
{
    setObjectName(QStringLiteral("frmAdvConfigMotor"));
    setWindowTitle(QStringLiteral("Motor Editor - Advanced"));
    setModal(true);

    for (int i = 0; i < kAdvancedFieldCount; ++i) {
        const auto f = static_cast<AdvancedField>(i);
        // The rule is given the text the edit would leave, and FieldAccepts decides by that text
        // alone.
        QLineEdit* edit = RuleField(QLatin1String(kFieldNames[i]), this, [f](const QString&, const QString& after) {
            return AdvancedMotorEditor::FieldAccepts(f, after);
        });
        // Disabled until refresh applies the editor's enabled state.
        edit->setEnabled(false);
        fields_[static_cast<size_t>(i)] = edit;
        // textEdited comes only from the user, so refresh's setText does not feed back into
        // fieldEdited.
        connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& text) { advanced_.fieldEdited(f, text); });
        FieldEvents* events = FieldEvents::On(edit);
        // Every field gets an empty Enter handler; L1 and L2 replace it below so that Enter counts
        // as a key there.
        events->onEnter = [] {};
        if (f == AdvancedField::ThirdAmp || f == AdvancedField::ThirdPhase) {
            // Every key the field is typed with, taken or not, but Backspace (and the keys that
            // move the focus or close the window).
            events->onEnter = [this] { advanced_.quellixKeyPressed(); };
            events->onKeyText = [this](const QString& text) {
                // Backspace, Tab and Escape are left out of the key count.
                if (text != QStringLiteral("\b") && text != QStringLiteral("\t") && text != QStringLiteral("\x1b"))
                    advanced_.quellixKeyPressed();
            };
            events->onLeave = [this, f] {
                // Once closing has begun the check is skipped, so leaving L1 or L2 as the window
                // closes asks nothing.
                if (closing_)
                    return;
                advanced_.checkQuellixValue(f);
                // Shows the corrected or restored value in the field.
                refresh();
            };
        }
    }
    for (int i = 0; i < 3; ++i)
        lblTSpeed_[static_cast<size_t>(i)] = Recommended(QStringLiteral("lblTSpeed%1").arg(i), this);
    lblDynGain_ = Recommended(QStringLiteral("lblDynGain"), this);
    lblDynFF_ = Recommended(QStringLiteral("lblDynFF"), this);
    lblDampingGain1_ = Recommended(QStringLiteral("lblDampingGain1"), this);

    // The fields as wide as their values and the headings in two lines: the window fits the
    // smallest screen.
    const QFontMetrics metrics = fontMetrics();
    for (QLineEdit* edit : fields_)
        edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0000.00")) + 12);  // "9999.99", "32767"
    // Adds the two-line "Recommended Value" heading in column 2; the tuning grid also gets an
    // empty heading above its units column.
    const auto header = [this, &metrics](QGridLayout* grid, bool units) {
        auto* heading = new QLabel(QStringLiteral("Recommended Value"), this);
        heading->setWordWrap(true);
        // As wide as the longer of the two words plus 4, so the heading wraps after "Recommended".
        heading->setFixedSize(qMax(metrics.horizontalAdvance(QStringLiteral("Recommended")),
                                   metrics.horizontalAdvance(QStringLiteral("Value")))
                                  + 4,
                              2 * metrics.lineSpacing());
        grid->addWidget(heading, 0, 2);
        if (units)
            grid->addWidget(new QLabel(QString(), this), 0, 3);
    };
    // The rows are captioned from the top, while their fields hold test speeds 3, 2 and 1.
    auto* tuning = new QGroupBox(QStringLiteral("Tuning (Unloaded Motor)"), this);
    auto* tuningGrid = new QGridLayout(tuning);
    header(tuningGrid, true);
    for (int row = 0; row < 3; ++row) {
        const int speed = 2 - row;  // the field and recommendation of test speed speed + 1
        tuningGrid->addWidget(new QLabel(QStringLiteral("Test Speed %1").arg(row + 1), tuning), row + 1, 0);
        tuningGrid->addWidget(field(static_cast<AdvancedField>(speed)), row + 1, 1);
        // The top row, captioned Test Speed 1, shows TSpeed3's field and lblTSpeed_[2], the f/4
        // recommendation.
        tuningGrid->addWidget(lblTSpeed_[static_cast<size_t>(speed)], row + 1, 2);
        tuningGrid->addWidget(new QLabel(QStringLiteral("(rps)"), tuning), row + 1, 3);
    }
    // The Quellix rows have no recommendation beside them.
    tuningGrid->addWidget(new QLabel(QStringLiteral("Quellix #1 (L1)"), tuning), 4, 0);
    tuningGrid->addWidget(field(AdvancedField::ThirdAmp), 4, 1);
    tuningGrid->addWidget(new QLabel(QStringLiteral("Quellix #1 (L2)"), tuning), 5, 0);
    tuningGrid->addWidget(field(AdvancedField::ThirdPhase), 5, 1);

    auto* smoothing = new QGroupBox(QStringLiteral("Dynamic Smoothing"), this);
    auto* smoothingGrid = new QGridLayout(smoothing);
    header(smoothingGrid, false);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("Gain"), smoothing), 1, 0);
    smoothingGrid->addWidget(field(AdvancedField::DynGain), 1, 1);
    smoothingGrid->addWidget(lblDynGain_, 1, 2);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("Feed Forward"), smoothing), 2, 0);
    smoothingGrid->addWidget(field(AdvancedField::DynFF), 2, 1);
    smoothingGrid->addWidget(lblDynFF_, 2, 2);

    auto* damping = new QGroupBox(QStringLiteral("Anti-Resonance"), this);
    auto* dampingGrid = new QGridLayout(damping);
    header(dampingGrid, false);
    dampingGrid->addWidget(new QLabel(QStringLiteral("Damping Gain 1"), damping), 1, 0);
    dampingGrid->addWidget(field(AdvancedField::DampingG1), 1, 1);
    dampingGrid->addWidget(lblDampingGain1_, 1, 2);
    dampingGrid->addWidget(new QLabel(QStringLiteral("Damping Gain 2"), damping), 2, 0);
    dampingGrid->addWidget(field(AdvancedField::DampingG2), 2, 1);

    auto* ok = DialogButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"), QString(), this);
    auto* cancel = DialogButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), QString(), this);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A refused gain keeps the window open and puts the focus in that field.
        if (!advanced_.ok()) {
            field(advanced_.refusedField())->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Set before accept, so the focus leaving an L1 or L2 field during the close runs no
        // check.
        closing_ = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &AdvancedMotorEditorDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(smoothing);
    right->addWidget(damping);
    auto* frames = new QHBoxLayout;
    frames->addWidget(tuning);
    frames->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // The window keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes down the rows as they stand, and the window opens in the top one.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{
             field(AdvancedField::TSpeed3), field(AdvancedField::TSpeed2), field(AdvancedField::TSpeed1),
             field(AdvancedField::ThirdAmp), field(AdvancedField::ThirdPhase), field(AdvancedField::DynGain),
             field(AdvancedField::DynFF), field(AdvancedField::DampingG1), field(AdvancedField::DampingG2), ok, cancel}) {
        // Each widget follows the one before it, from TSpeed3 through Cancel.
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // The editor's values are loaded before the first refresh fills the widgets, and only then is
    // the window centred.
    advanced_.open();
    refresh();
    CenterForm(*this);
}

void AdvancedMotorEditorDialog::refresh()
{
    for (int i = 0; i < kAdvancedFieldCount; ++i) {
        QLineEdit* edit = fields_[static_cast<size_t>(i)];
        const QString& text = advanced_.fieldText(static_cast<AdvancedField>(i));
        // Setting only a changed text leaves the cursor where it is in the field being typed in.
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(advanced_.fieldsEnabled());
    }
    for (size_t i = 0; i < 3; ++i)
        lblTSpeed_[i]->setText(advanced_.recommendedTestSpeeds()[i]);
    lblDynGain_->setText(advanced_.recommendedGain());
    lblDynFF_->setText(advanced_.recommendedFeedForward());
    lblDampingGain1_->setText(advanced_.recommendedDampingGain1());
}

void AdvancedMotorEditorDialog::reject()
{
    // Escape and the close button also reach this through QDialog, so a Quellix field losing the
    // focus as the window closes is not checked.
    closing_ = true;
    QDialog::reject();
}

}  // namespace kel

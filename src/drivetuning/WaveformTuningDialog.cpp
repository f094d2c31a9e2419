/*
 * Builds the waveform tuning dialog around a WaveformTuning: three frames, one per component pair,
 * each with two value boxes and sliders, a test speed box, a recommended speed, Run Test and
 * Restore. Slider signals, box focus loss and button clicks forward to WaveformTuning inside an
 * OwnExchange mark, and its changed callback redraws boxes, sliders and captions through render().
 * The constructor opens the tuning under a wait cursor, and exec() refuses to show a dialog whose
 * reads failed. done() stops any test and may defer closing until a running exchange ends, and
 * RunWaveformTuning runs the whole sequence and returns UpdateStepOk.
 */
#include "WaveformTuningDialog.h"
#include "FieldLeave.h"

#include "AppState.h"
#include "PacketPort.h"
#include "QtButtonPresses.h"
#include "Wait.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace kel {

namespace {

// 10500 by 4500 twips.
constexpr int kWidth = 700;
constexpr int kHeight = 300;

// Indexed by the component's slot (its enum value), both for the row labels and for the tooltip
// letters.
const char* const kRowNames[] = {"H1", "H2", "M1", "M2", "L1", "L2"};
// Indexed by column, so column 2 is captioned "Quellix #1" and column 0 "Quellix #3".
const char* const kFrameCaptions[] = {"Quellix #3", "Quellix #2", "Quellix #1"};
const char* const kComponentLetters[] = {"A and B", "C and D", "E and F"};

// Wait cursor tied to a scope: it is restored however the scope ends, including early returns out
// of open() or runTest().
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// Row A of a frame is its pair's first component, row B the second.
QuellixComponent Component(int column, bool rowB)
{
    return rowB ? QuellixSecond(column) : QuellixFirst(column);
}

QLabel* RightLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

// closeStop_ asks tuning_ each time its lambda is invoked, so it answers with the test state of
// that moment.
WaveformTuningDialog::WaveformTuningDialog(PacketPort& port, QWidget* parent)
    : QDialog(parent), port_(port), tuning_(port), closeStop_(port.state().comm, this, [this] { return tuning_.closeStop(); })
{
    setObjectName(QStringLiteral("frmWaveformAdjust"));
    setWindowTitle(QStringLiteral("Setup Waveform Components"));
    // The fixed-size hint goes with the fixed outer size set at the end of the constructor.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Only the frames' captions are bold; a font with nothing set of its own would take the
    // frame's bold.
    QFont normal = font();
    normal.setBold(false);
    const QFontMetrics metrics(normal);
    // Room for "-2457" and the like: the boxes need not be wider than their values.
    const int boxWidth = metrics.horizontalAdvance(QStringLiteral("-000000")) + 12;
    // Two frames side by side over the third and the buttons: three in a row are wider than the
    // smallest screen.
    auto* frames = new QGridLayout;
    int placed = 0;
    // Column 2 is placed first: placed 0 goes to cell (0,0), column 1 to (0,1) and column 0 to
    // (1,0), which leaves (1,1) for the Help and Finish row.
    for (int column = kQuellixPairs - 1; column >= 0; --column) {
        auto* frame = new QGroupBox(QString::fromLatin1(kFrameCaptions[column]), this);
        frame->setObjectName(QStringLiteral("fraWWfmComp%1").arg(column));
        // Bold is set on the frame, and every child widget is given `normal` explicitly to undo
        // it.
        QFont bold = frame->font();
        bold.setBold(true);
        frame->setFont(bold);
        auto* grid = new QGridLayout(frame);
        for (int row = 0; row < 2; ++row) {
            const QuellixComponent c = Component(column, row == 1);
            const auto i = static_cast<std::size_t>(c);
            const QString letter = row == 0 ? QStringLiteral("A") : QStringLiteral("B");
            auto* name = new QLabel(QString::fromLatin1(kRowNames[i]), frame);
            name->setFont(normal);
            auto* edit = new QLineEdit(frame);
            // The object name carries the row letter and the column, e.g. txtWWfmCompB1 for row B
            // of column 1.
            edit->setObjectName(QStringLiteral("txtWWfmComp%1%2").arg(letter).arg(column));
            edit->setFont(normal);
            edit->setAlignment(Qt::AlignRight);
            edit->setFixedWidth(boxWidth);
            edit->setToolTip(
                QStringLiteral("Enter the Desired Value and hit ENTER, the Value will be Sent to the Drive Instantly"));
            // The box has no signal connection; its keys and its focus loss reach the tuning only
            // through eventFilter().
            edit->installEventFilter(this);
            auto* slide = new QSlider(Qt::Horizontal, frame);
            slide->setObjectName(QStringLiteral("sldWWfmComp%1%2").arg(letter).arg(column));
            const QuellixRange range = QuellixSliderRange(c);
            slide->setRange(range.minimum, range.maximum);
            slide->setSingleStep(1);
            // Single and page steps of 1 mean a groove click or a key moves one unit, and each
            // unit emits valueChanged and so one write.
            slide->setPageStep(1);
            slide->setTickPosition(QSlider::NoTicks);
            // The letter follows the slot: slot 0 gives "A" and slot 5 gives "F".
            slide->setToolTip(QStringLiteral("Slide to Adjust Value of Component %1").arg(QChar(u'A' + int(i))));
            // valueChanged also fires on setValue, which is why render() blocks the slider's
            // signals; what reaches this lambda is drags, clicks and keys.
            connect(slide, &QSlider::valueChanged, this, [this, c](int v) {
                const OwnExchange mark(this);
                tuning_.sliderMoved(c, v);
            });
            connect(slide, &QSlider::sliderReleased, this,
                    [this, c, slide] {
                        const OwnExchange mark(this);
                        // The release passes the slider's own position; WaveformTuning compares it
                        // with the shown value.
                        tuning_.sliderReleased(c, slide->value());
                    });
            boxes_[i] = edit;
            sliders_[i] = slide;
            grid->addWidget(name, row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(slide, row, 2);
            // Only column 2, the L pair, has recommended values; its "Recommended" caption sits
            // once, above row 0.
            if (column == 2) {
                auto* rec = new QLabel(tuning_.recommendedText(c), frame);
                rec->setObjectName(QStringLiteral("lblWWfmComp3%1").arg(row));
                rec->setFont(normal);
                grid->addWidget(rec, row, 4);
                if (row == 0) {
                    auto* caption = new QLabel(QStringLiteral("Recommended"), frame);
                    caption->setFont(normal);
                    grid->addWidget(caption, row, 3);
                }
            }
        }
        auto* speed = new QLineEdit(frame);
        speed->setObjectName(QStringLiteral("txtWWfmTSpeed1%1").arg(column));
        speed->setFont(normal);
        speed->setAlignment(Qt::AlignRight);
        speed->setFixedWidth(boxWidth);
        speed->setToolTip(QStringLiteral("Enter the Desired Test Speed for Component %1").arg(column + 1));
        speed->installEventFilter(this);
        // textEdited comes from user typing only, not from setText, so the constructor's filling
        // of the box does not mark it edited.
        connect(speed, &QLineEdit::textEdited, this, [this, column] { tuning_.testSpeedEdited(column); });
        speeds_[static_cast<std::size_t>(column)] = speed;
        auto* speedLabel = RightLabel(QStringLiteral("Test Speed"), frame);
        speedLabel->setFont(normal);
        auto* rps = new QLabel(QStringLiteral("(rps)"), frame);
        rps->setFont(normal);
        grid->addWidget(speedLabel, 2, 0, 1, 2);
        grid->addWidget(speed, 2, 2, Qt::AlignRight);
        grid->addWidget(rps, 2, 3);
        auto* recLabel = RightLabel(QStringLiteral("Recommended Test Speed"), frame);
        recLabel->setFont(normal);
        recLabel->setWordWrap(true);
        // Its two lines, however little room the layout would give the row.
        recLabel->setMinimumHeight(2 * recLabel->fontMetrics().lineSpacing());
        auto* recSpeed = RightLabel(QString(), frame);
        // The constructor finds this label again by this name after open().
        recSpeed->setObjectName(QStringLiteral("lblWWfmTSpeed1%1").arg(column));
        recSpeed->setFont(normal);
        recSpeed->setToolTip(
            QStringLiteral("This is factory suggested test speed for component %1. Enter this speed into the test "
                           "speed box above, if you don't a specific test speed for these components")
                .arg(QString::fromLatin1(kComponentLetters[column])));
        auto* recRps = new QLabel(QStringLiteral("(rps)"), frame);
        recRps->setFont(normal);
        grid->addWidget(recLabel, 3, 0, 1, 2);
        grid->addWidget(recSpeed, 3, 2);
        grid->addWidget(recRps, 3, 3);
        auto* run = new QPushButton(QStringLiteral("Run Test"), frame);
        run->setObjectName(QStringLiteral("cmdWWfmRunTest%1").arg(column));
        run->setFont(normal);
        connect(run, &QPushButton::clicked, this, [this, column] {
            // The cursor is set before the mark, so it stays through the whole exchange, including
            // any failure prompt.
            const Hourglass wait;
            const OwnExchange mark(this);
            tuning_.runTest(column);
        });
        StartsMotor(*run, [this, column] { return tuning_.runningTest() != column; });
        auto* restore = new QPushButton(QStringLiteral("Restore"), frame);
        restore->setObjectName(QStringLiteral("cmdWWfmRestore%1").arg(column));
        restore->setFont(normal);
        connect(restore, &QPushButton::clicked, this, [this, column] {
            const OwnExchange mark(this);
            tuning_.restore(column);
        });
        run_[static_cast<std::size_t>(column)] = run;
        restore_[static_cast<std::size_t>(column)] = restore;
        grid->addWidget(run, 4, 0, 1, 2);
        grid->addWidget(restore, 4, 2, 1, 2);
        frames->addWidget(frame, placed / 2, placed % 2);
        ++placed;
    }

    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmdWWfmHelp"));
    help->setToolTip(QStringLiteral("Will be implemented soon"));
    // With auto-default off, focus moving onto a button never makes it the dialog's default, so
    // Enter in a box presses no button.
    help->setAutoDefault(false);
    auto* finish = new QPushButton(QStringLiteral("&Finish"), this);
    finish->setObjectName(QStringLiteral("cmdWWfmClose"));
    finish->setToolTip(QStringLiteral("Click to close the window"));
    finish->setAutoDefault(false);
    // accept() goes through the done() override, so Finish also stops a running test.
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* b : run_)
        b->setAutoDefault(false);
    for (QPushButton* b : restore_)
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(finish);
    frames->addLayout(buttons, 1, 1, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    // Never smaller than its frames need: every caption shows whole.
    SetOuterSize(*this, {kWidth, kHeight}, OuterSizing::Fixed);

    {
        const Hourglass wait;
        // When open() fails nothing is rendered and the boxes stay empty; exec() then reports the
        // failure instead of showing the dialog.
        if (tuning_.open()) {
            render();
            for (int column = 0; column < kQuellixPairs; ++column) {
                const auto i = static_cast<std::size_t>(column);
                speeds_[i]->setText(tuning_.testSpeedText(column));
                findChild<QLabel*>(QStringLiteral("lblWWfmTSpeed1%1").arg(column))
                    ->setText(tuning_.recommendedSpeedText(column));
            }
        }
    }
    // Set after the first render, so the callback serves only later changes.
    tuning_.changed = [this] { render(); };
    CenterForm(*this);
}

QLineEdit* WaveformTuningDialog::box(QuellixComponent c) const
{
    return boxes_[static_cast<std::size_t>(c)];
}

QSlider* WaveformTuningDialog::slider(QuellixComponent c) const
{
    return sliders_[static_cast<std::size_t>(c)];
}

void WaveformTuningDialog::render()
{
    for (int i = 0; i < kQuellixComponents; ++i) {
        const auto c = static_cast<QuellixComponent>(i);
        // A box being typed in keeps its text until it is left, unless its own value moved.
        auto& shown = shown_[static_cast<std::size_t>(i)];
        // Example: "12" half-typed in the M1 box survives a render caused by another slider, but a
        // Restore that changes M1 replaces it.
        if (!box(c)->hasFocus() || shown != tuning_.value(c))
            box(c)->setText(tuning_.boxText(c));
        // shown_ keeps the value last rendered, so the next render can tell whether this
        // component's value moved.
        shown = tuning_.value(c);
        // Positions set here are no user moves.
        const QSignalBlocker quiet(slider(c));
        slider(c)->setValue(tuning_.sliderPosition(c));
    }
    renderTestState();
}

void WaveformTuningDialog::renderTestState()
{
    for (int column = 0; column < kQuellixPairs; ++column) {
        run_[static_cast<std::size_t>(column)]->setText(tuning_.runCaption(column));
        // Both sliders of a column follow the same slidersEnabled flag.
        StopsMotor(*run_[static_cast<std::size_t>(column)], tuning_.showsStop(column));
        const bool enabled = tuning_.slidersEnabled(column);
        slider(QuellixFirst(column))->setEnabled(enabled);
        slider(QuellixSecond(column))->setEnabled(enabled);
    }
}

int WaveformTuningDialog::exec()
{
    // The failure is told before any window shows; done(Rejected) goes through the same stop path
    // as any other close.
    if (!tuning_.opened()) {
        port_.state().prompts().tell(QStringLiteral("Communication Failed"),
                                     QStringLiteral("Kinvora failed to communicate with the target "),
                                     PromptIcon::Critical);
        done(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void WaveformTuningDialog::done(int result)
{
    {
        const OwnExchange mark(this);
        // The stop runs in an OwnExchange like every other exchange this window starts.
        tuning_.stopTest();
    }
    // Shows the captions and sliders that stopTest() cleared, even when the close itself is
    // deferred.
    renderTestState();
    // Asked during an exchange: the window goes when the exchange has ended.
    if (!HoldUntilWaitsEnd(this, closePending_, [this, result] { QDialog::done(result); }))
        QDialog::done(result);
}

bool WaveformTuningDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The loop finds which value box the event belongs to; events for any other object fall
    // through to QDialog.
    for (int i = 0; i < kQuellixComponents; ++i) {
        if (watched != boxes_[static_cast<std::size_t>(i)])
            continue;
        const auto c = static_cast<QuellixComponent>(i);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The box then loses the focus, which takes and writes its value.
                restore_[static_cast<std::size_t>(QuellixPair(c))]->setFocus(Qt::TabFocusReason);
                // Enter is swallowed, so the box itself never sees the Return key.
                return true;
            }
            const QString text = key->text();
            // Backspace, keys without printable text and Ctrl or Alt combinations pass, so editing
            // keys and shortcuts keep working.
            if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint()
                || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            // Returning true swallows the key: "a" or "+" never reach the box, while digits, "-",
            // "." and "/" do.
            return !WaveformTuning::componentKeyPasses(text.at(0));
        }
        // Focus loss is observed but not consumed; LeavesField decides which reasons count as
        // leaving the box.
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (LeavesField(reason)) {
                const OwnExchange mark(this);
                tuning_.entryLeft(c, box(c)->text());
            }
        }
    }
    for (int column = 0; column < kQuellixPairs; ++column) {
        QLineEdit* speed = speeds_[static_cast<std::size_t>(column)];
        if (watched != speed)
            continue;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Unlike a value box, Enter keeps the focus here; the box shows what
                // testSpeedEntered returns, e.g. 50 for a typed 72.
                speed->setText(tuning_.testSpeedEntered(column, speed->text()));
                return true;
            }
            const QString text = key->text();
            if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint()
                || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            // The speed key test leaves out "-", so a minus key is swallowed here.
            return !WaveformTuning::testSpeedKeyPasses(text.at(0));
        }
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (LeavesField(reason))
                speed->setText(tuning_.testSpeedEntered(column, speed->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RunWaveformTuning(PacketPort& port, QWidget* parent)
{
    {
        // The dialog lives in its own scope, so finishStop() can send a stop queued at close while
        // the dialog still exists, before this function returns.
        WaveformTuningDialog dialog(port, parent);
        dialog.exec();
        dialog.tuning().finishStop();
    }
    // The answer is the state open() left in the drive state, read after the dialog has gone.
    return port.state().drive.UpdateStepOk;
}

}  // namespace kel

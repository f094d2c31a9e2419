/*
 * Builds the Run Program child window: a number field plus Run, Stop and Close buttons. Run passes
 * the field's value to RunProgramNumber. When the link is busy, it queues the same value to run
 * after the status refresh. Stop sends StopProgram to the link held in unit_. Each press first
 * checks that the project is still of the command family, and closes the window when it is not.
 */
#include "RunProgramWindow.h"

#include "AppState.h"
#include "IntInputField.h"
#include "IoStatus.h"
#include "LinePort.h"
#include "ProgramEditor.h"
#include "QtButtonPresses.h"

#include "Wait.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace kel {

namespace {

QPushButton* Button(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

RunProgramWindow::RunProgramWindow(LinePort& line, QWidget* parent)
    : MdiChildWindow(QStringLiteral("fmRun"), parent), line_(line)
{
    setObjectName(QStringLiteral("fmRun"));
    setWindowTitle(QStringLiteral("Run Program"));
    auto* label = new QLabel(QStringLiteral("Run Program"));
    label->setObjectName(QStringLiteral("RunProgLbl"));
    number_ = new IntInputField;
    number_->setObjectName(QStringLiteral("ProgramNum"));
    // Typed numbers reach Run and its range message; only a text set by code is clamped.
    number_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    number_->setValue(1);
    // A double click selects the whole text; 100 characters is longer than any int the field can
    // hold.
    connect(number_, &NumberInputField::dblClick, number_, [this] {
        number_->setSelStart(0);
        number_->setSelLength(100);
    });
    auto* run = Button("cmdRun", "&Run");
    auto* stop = Button("Command1", "&Send Stop Cmd");
    auto* close = Button("cmdClose", "&Close");
    connect(run, &QPushButton::clicked, this, &RunProgramWindow::cmdRun_Click);
    StartsMotor(*run);
    connect(stop, &QPushButton::clicked, this, &RunProgramWindow::Command1_Click);
    StopsMotor(*stop);
    connect(close, &QPushButton::clicked, this, &RunProgramWindow::cmdClose_Click);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(number_, 0, 1);
    layout->addWidget(run, 1, 0);
    layout->addWidget(stop, 1, 1);
    layout->addWidget(close, 1, 2);
}

bool RunProgramWindow::stillCommandLanguage()
{
    if (line_.state().project.ControllerFamily == kFamilyCommand)
        return true;
    closeWindow();
    return false;
}

void RunProgramWindow::cmdRun_Click()
{
    const OwnExchange mark(this);
    if (!stillCommandLanguage())
        return;
    const long long value = number_->checkedValue();
    // Only LinkBusy goes on to the retry. Any other outcome, success or error, ends the press
    // here.
    if (RunProgramNumber(line_, value, QString::number(value), &unit_) != CommandOutcome::LinkBusy)
        return;
    // The number in the field at the press is the one that runs.
    WaitForStatusRefresh(
        line_.state(),
        [self = QPointer<RunProgramWindow>(this), value] {
            if (self && self->takesRequests() && self->stillCommandLanguage())
                RunProgramNumber(self->line_, value, QString::number(value), &self->unit_);
        },
        true);
}

void RunProgramWindow::Command1_Click()
{
    const OwnExchange mark(this);
    if (!stillCommandLanguage())
        return;
    // unit_ was filled by the last Run, so Stop reaches that unit.
    StopProgram(line_, unit_.link());
}

void RunProgramWindow::cmdClose_Click()
{
    closeWindow();
}

void RunProgramWindow::projectTypeChanged()
{
    // Its result is unused; closing the window is the effect wanted.
    stillCommandLanguage();
}

void RunProgramWindow::setProgramNumberText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return;
    // For example, "0.4" becomes 1, "512" becomes kEditorProgramCount and "12.7" becomes 13. "2.5"
    // becomes 2 under the default round-to-nearest-even mode. Text that is not a number leaves the
    // field as it was.
    number_->setValue(value < 1                         ? 1
                          : value > kEditorProgramCount ? kEditorProgramCount
                                                        : static_cast<int>(std::nearbyint(value)));
}

void RunProgramWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the field presses the default button; a focused button took its own Enter.
        if (auto* stop = findChild<QPushButton*>(QStringLiteral("Command1")))
            PressFromKeyboard(*stop);
        // Enter is consumed even if the Stop button cannot be found.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    MdiChildWindow::keyPressEvent(event);
}

}  // namespace kel

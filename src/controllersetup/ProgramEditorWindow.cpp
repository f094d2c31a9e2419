/*
 * Shows the program editor on screen: a directory list with Prev, Next, Send, Run and Stop, a
 * fixed-pitch text box, and a Help button, all driven by a ProgramEditor. Each navigation first
 * copies the box's text into the editor, turning LF back into CR LF, then lets the editor switch
 * slots, and showModel writes the editor's state back into the widgets. loading_ is true from the
 * switch until showModel ends, so directory signals raised then are ignored and the box's refill
 * does not count as an edit. The one-second timer turns edits into ProjectModified. Tab in the box
 * inserts four spaces, Shift+Tab moves to the directory, and the buttons leave the tab order while
 * the box has focus.
 */
#include "ProgramEditorWindow.h"

#include "AppState.h"
#include "ChoiceWidgets.h"
#include "IoStatus.h"
#include "LinePort.h"
#include "ProgramSendFlow.h"
#include "QtButtonPresses.h"
#include "TextFile.h"

#include "Wait.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

namespace {

// The editor box: refuses pasted text that Latin-1 cannot hold, as typed keys are refused.
class ProgramTextBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Both checks refuse text Latin-1 cannot hold, so a paste or a drop is stopped the same way as
    // a typed key.
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source->hasText() && FitsLatin1(source->text());
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source->hasText() && FitsLatin1(source->text()))
            QPlainTextEdit::insertFromMimeData(source);
    }
};

// The box shows line breaks as LF; the project keeps CR LF.
QString ToBox(const QString& text)
{
    QString shown = text;
    // Only CR LF pairs change: "a\r\nb" shows as "a\nb", and FromBox turns it back into "a\r\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QString FromBox(const QString& shown)
{
    QString text = shown;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QPushButton* Button(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a button never becomes the default when it takes focus.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ProgramEditorWindow::ProgramEditorWindow(AppState& state, LinePort& line, QWidget* parent)
    : MdiChildWindow(QStringLiteral("fmProgEditor"), parent), state_(state), line_(line), editor_(state)
{
    setObjectName(QStringLiteral("fmProgEditor"));
    setWindowTitle(editor_.caption());
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });

    directory_ = new QComboBox;
    directory_->setObjectName(QStringLiteral("DirectoryCombo"));
    directory_->setMaxVisibleItems(20);
    auto* prev = Button("cmdPrev", "<< &Prev");
    auto* next = Button("cmdNext", "&Next >>");
    auto* send = Button("cmdSendProgram", "&Send");
    auto* run = Button("Run", "&Run");
    auto* stop = Button("cmdStop", "Stop");
    auto* help = Button("cmdGrow", "Command &Help");
    help->setStyleSheet(QStringLiteral("background-color: #c0ffff;"));
    // The stop takes no focus at any time: a click stops at once, wherever the user types.
    buttons_ = {prev, next, send, run, help};
    StopsMotor(*stop);

    text_ = new ProgramTextBox;
    text_->setObjectName(QStringLiteral("EditorText"));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setTabChangesFocus(false);
    text_->installEventFilter(this);
    // Every change of the text counts, not only keys: a paste, a cut, a clear, the box's own menu.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            editor_.characterTyped();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(directory_, 1);
    for (QPushButton* b : {prev, next, send, run, stop})
        top->addWidget(b);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(text_, 1);
    layout->addLayout(bottom);
    resize(565, 412);

    connect(prev, &QPushButton::clicked, this, &ProgramEditorWindow::cmdPrev_Click);
    connect(next, &QPushButton::clicked, this, &ProgramEditorWindow::cmdNext_Click);
    connect(send, &QPushButton::clicked, this, &ProgramEditorWindow::cmdSendProgram_Click);
    connect(run, &QPushButton::clicked, this, &ProgramEditorWindow::Run_Click);
    StartsMotor(*run);
    connect(stop, &QPushButton::clicked, this, &ProgramEditorWindow::cmdStop_Click);
    connect(help, &QPushButton::clicked, this, &ProgramEditorWindow::cmdGrow_Click);
    EditableList* directory = EditableList::Make(*directory_);
    directory->onChosen = [this] { afterDirectoryClick(directory_->currentIndex()); };
    directory->onEnter = [this] { confirmTyped(true); };
    directory->onLeave = [this] { confirmTyped(false); };

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &ProgramEditorWindow::Timer1_Timer);
    timer_->start();

    editor_.load();
    showModel();
}

ProgramEditorWindow::~ProgramEditorWindow() = default;

QString ProgramEditorWindow::shownText() const
{
    return FromBox(text_->toPlainText());
}

// The list is refilled only when its count differs; otherwise only changed entries are renamed.
// The box is set only when its text differs, so an unchanged box keeps its cursor and scroll
// position.
void ProgramEditorWindow::showModel()
{
    loading_ = true;
    if (directory_->count() != editor_.directory().size()) {
        directory_->clear();
        directory_->addItems(editor_.directory());
    } else {
        for (int i = 0; i < directory_->count(); ++i)
            if (directory_->itemText(i) != editor_.directory()[i])
                directory_->setItemText(i, editor_.directory()[i]);
    }
    directory_->setCurrentIndex(editor_.slot());
    directory_->setEditText(editor_.directoryText());
    if (text_->toPlainText() != ToBox(editor_.text()))
        text_->setPlainText(ToBox(editor_.text()));
    setWindowTitle(editor_.caption());
    loading_ = false;
}

void ProgramEditorWindow::LoadValues()
{
    editor_.loadValues();
    showModel();
}

void ProgramEditorWindow::fmProgEditorSave()
{
    editor_.setText(shownText());
    editor_.save();
}

void ProgramEditorWindow::cmdNext_Click()
{
    editor_.setText(shownText());
    // loading_ is set before the switch, which may ask the size question, so directory signals
    // raised until showModel ends are ignored.
    loading_ = true;
    editor_.next();
    showModel();
}

void ProgramEditorWindow::cmdPrev_Click()
{
    editor_.setText(shownText());
    loading_ = true;
    editor_.prev();
    showModel();
}

void ProgramEditorWindow::afterDirectoryClick(int position)
{
    if (loading_)
        return;
    editor_.setText(shownText());
    loading_ = true;
    // The popup's visibility says whether the list is still dropped down.
    editor_.clickDirectory(position, directory_->view()->isVisible());
    showModel();
}

void ProgramEditorWindow::confirmTyped(bool moveFocus)
{
    if (loading_)
        return;
    editor_.setText(shownText());
    loading_ = true;
    editor_.confirmTyped(directory_->currentText());
    showModel();
    // Focus moves to the box only on Enter, and only while the window is enabled and visible.
    if (moveFocus && isEnabled() && isVisible())
        text_->setFocus();
}

void ProgramEditorWindow::cmdSendProgram_Click()
{
    // While the link is busy, the press is tried again after a status refresh, and only if the
    // window still exists and takes requests; the QPointer becomes null if the window is deleted
    // first.
    if (state_.comm.CommBusy) {
        WaitForStatusRefresh(state_, [self = QPointer<ProgramEditorWindow>(this)] {
            if (self && self->takesRequests())
                self->cmdSendProgram_Click();
        });
        return;
    }
    // The emptiness check reads the box itself, before the text is saved into the project.
    if (text_->toPlainText().isEmpty()) {
        state_.prompts().tell(QString(), QStringLiteral("Nothing to send!"), PromptIcon::Information);
        return;
    }
    // The shown text is stored into the project first, so the send uses what the box holds.
    fmProgEditorSave();
    const OwnExchange mark(this);
    const LinkHold hold(state_.comm);
    if (!hold.held())
        return;
    // The send dialogs run the exchange: what they do acts for this hold.
    const LinkHold::OwnModal dialogs(hold);
    // Either dialog may be unset; then that step is skipped.
    if (runSendDialog)
        runSendDialog(line_);
    if (state_.comm.SendProgramFlags.GoAhead && runDownloadDialog)
        runDownloadDialog(line_);
}

void ProgramEditorWindow::Run_Click()
{
    const int slot = editor_.slot();
    const OwnExchange mark(this);
    // Only LinkBusy leads to one more try after the next status refresh; Sent and NotSent end the
    // press.
    if (RunProgramFromEditor(line_, slot, &unit_) != CommandOutcome::LinkBusy)
        return;
    // The program shown at the press is the one that runs.
    WaitForStatusRefresh(
        state_,
        [self = QPointer<ProgramEditorWindow>(this), slot] {
            if (self && self->takesRequests())
                RunProgramFromEditor(self->line_, slot, &self->unit_);
        },
        true);
}

void ProgramEditorWindow::cmdStop_Click()
{
    const OwnExchange mark(this);
    // The stop goes to unit_'s link, the unit the last run read.
    StopProgram(line_, unit_.link());
}

void ProgramEditorWindow::cmdGrow_Click()
{
    if (openHelp)
        openHelp();
}

void ProgramEditorWindow::Timer1_Timer()
{
    editor_.tick();
}

void ProgramEditorWindow::cancelWindow()
{
    // Closing through cancel still stores the shown text into the project.
    fmProgEditorSave();
    closeWindow();
}

void ProgramEditorWindow::setButtonsTabStop(bool on)
{
    // ClickFocus while the box has focus keeps Tab from moving into the buttons; leaving the box
    // restores StrongFocus.
    directory_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    for (QPushButton* b : buttons_)
        b->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool ProgramEditorWindow::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    // Only a backward step from outside the box is handled here; forward steps and steps from the
    // box go to the base class.
    if (next || !from || !isAncestorOf(from) || from == text_)
        return MdiChildWindow::focusNextPrevChild(next);
    for (QWidget* w = from->previousInFocusChain(); w && w != from; w = w->previousInFocusChain()) {
        // The box and its children are skipped, so Shift+Tab from the buttons never lands in the
        // text.
        if (w == text_ || !isAncestorOf(w) || text_->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return MdiChildWindow::focusNextPrevChild(next);
}

bool ProgramEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_) {
        switch (event->type()) {
        case QEvent::FocusIn: setButtonsTabStop(false); break;
        case QEvent::FocusOut: setButtonsTabStop(true); break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Tab moves to the directory and is counted as an edit, though the text does not
            // change.
            if (key->key() == Qt::Key_Backtab
                || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
                editor_.characterTyped();
                directory_->setFocus(Qt::BacktabFocusReason);
                return true;
            }
            if (key->key() == Qt::Key_Tab) {
                editor_.characterTyped();
                // The event is used up here, so no tab character reaches the box; the inserted
                // spaces also raise textChanged.
                text_->insertPlainText(QStringLiteral("    "));
                return true;
            }
            if (!key->text().isEmpty()) {
                // A key whose text Latin-1 cannot hold is swallowed; keys with no text, such as
                // arrows, go on to the box.
                if (!FitsLatin1(key->text()))
                    return true;
                editor_.characterTyped();
            }
            break;
        }
        default: break;
        }
    }
    return MdiChildWindow::eventFilter(watched, event);
}

}  // namespace kel

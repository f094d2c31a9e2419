/*
 * Builds the I/O status child window's widgets and joins its buttons, timers and terminal pane to
 * the refresh logic of IoStatus. A refresh runs PollIoStatus into records_, and showRefresh then
 * turns those records into status text, lamp colours and position boxes. Typed keys queue in
 * keysWaiting_ and go out under a LinkHold. While a typed line is unfinished or keys wait, a
 * refresh is held back through refreshWaits_ and the 20 ms refreshRetry_ timer. The open-flag
 * callback registers the window and attaches the pane; on close it stops every timer and drops
 * whatever still waits.
 */
#include "IoStatusWindow.h"

#include "AppState.h"
#include "CommandLine.h"
#include "ControllerTypes.h"
#include "LinePort.h"
#include "LookupTables.h"
#include "TextFile.h"

#include "Wait.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kel {

namespace {

const QString kUnitsDesignText = QStringLiteral("( Units )");

// A bold 9.75 pt group box; LampRows copies this font and clears the bold, so only the caption
// stays bold.
QGroupBox* Frame(const char* name, const char* caption)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption));
    frame->setObjectName(QString::fromLatin1(name));
    QFont font = frame->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    frame->setFont(font);
    return frame;
}

// A row of numbers and lamps in a frame.
void LampRows(QGroupBox* frame, const char* numberName, const char* lampName, int firstNumber,
              std::array<QLabel*, 8>& lamps, std::array<QLabel*, 8>* numbers = nullptr)
{
    // The grid belongs to the frame. Row i holds the number in column 0 and the lamp in column 1;
    // with firstNumber 9 the opto rows are numbered 9 to 16.
    auto* grid = new QGridLayout(frame);
    QFont plain = frame->font();
    plain.setBold(false);
    for (int i = 0; i < 8; ++i) {
        auto* number = new QLabel(QString::number(firstNumber + i));
        number->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(numberName)).arg(i));
        number->setFont(plain);
        auto* lamp = new QLabel;
        lamp->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(lampName)).arg(i));
        lamp->setFont(plain);
        grid->addWidget(number, i, 0);
        grid->addWidget(lamp, i, 1);
        lamps[static_cast<size_t>(i)] = lamp;
        if (numbers)
            (*numbers)[static_cast<size_t>(i)] = number;
    }
}

// A lamp's text stays the I/O name; only its palette's WindowText colour changes, red for on and
// black for off.
void SetLamp(QLabel* lamp, bool on)
{
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::WindowText, on ? Qt::red : Qt::black);
    lamp->setPalette(palette);
}

QPushButton* Button(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The link-change listener only stops the poll timer; the records and the values already shown
// stay as they are.
IoStatusWindow::IoStatusWindow(LinePort& line, std::function<void(ReceivedTextSink*)> attachPane,
                               std::function<bool()> otherWaiting, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmIOStatus"), parent), line_(line), attachPane_(std::move(attachPane)),
      otherWaiting_(std::move(otherWaiting)), linkChange_(line.state().comm.LinkChanged, [this] {
          if (polling())
              stopPolling();
      })
{
    setObjectName(QStringLiteral("frmIOStatus"));
    setWindowTitle(kStatusCaptionIdle);
    // The registry is given the RegisteredWindow base pointer; remove on close must be passed that
    // same pointer.
    RegisteredWindow* self = this;
    WindowRegistry* registry = &line_.state().windows.registry;
    // Opening registers the window, attaches the pane and hooks the unit's backspace callback.
    // Closing undoes these and also stops polling, the start-up refresh, the key retries and a
    // waiting refresh, so no timer fires into a closed window.
    setOpenFlag([this, registry, self](bool open) {
        if (open) {
            registry->add(self);
            if (attachPane_)
                attachPane_(this);
            line_.SetTypedKeysErased([this](qsizetype keys) { lineErased(keys); });
        } else {
            line_.SetTypedKeysErased({});
            stopPolling();
            startupTimer_->stop();
            // Keys still waiting for another exchange are withdrawn with the window.
            keyRetry_->stop();
            keysWaiting_.clear();
            refreshRetry_->stop();
            refreshWaits_ = false;
            registry->remove(self);
            if (attachPane_)
                attachPane_(nullptr);
        }
    });

    auto* inFrame = Frame("fraIOStatus", "Input Status");
    LampRows(inFrame, "lblIONum", "lblInput", 1, inputs_);
    auto* outFrame = Frame("fraOut", "Output Status");
    LampRows(outFrame, "lblONum", "lblOutput", 1, outputs_);
    auto* optoFrame = Frame("fraAnaIO", "OPTO I / O");
    // Only the opto frame keeps its number labels, because UpdateStatusForm hides them along with
    // the lamps for some controller types.
    LampRows(optoFrame, "lblAIONum", "lblAIO", 9, optos_, &optoNumbers_);
    optoFrame_ = optoFrame;

    auto* posFrame = Frame("fraPosition", "Position");
    auto* posGrid = new QGridLayout(posFrame);
    // Each unit label starts with the design text and changes only when PositionUnitText returns a
    // non-empty name.
    for (int n = 0; n < kPositionBoxes; ++n) {
        auto* label = new QLabel(QStringLiteral("Axis %1").arg(n + 1));
        label->setObjectName(QStringLiteral("lblPos%1").arg(n));
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("txtPos%1").arg(n));
        box->setReadOnly(true);
        auto* unit = new QLabel(kUnitsDesignText);
        unit->setObjectName(QStringLiteral("lblPosUnit%1").arg(n));
        posGrid->addWidget(label, n, 0);
        posGrid->addWidget(box, n, 1);
        posGrid->addWidget(unit, n, 2);
        posLabels_[static_cast<size_t>(n)] = label;
        positions_[static_cast<size_t>(n)] = box;
        units_[static_cast<size_t>(n)] = unit;
    }

    status_ = new QPlainTextEdit;
    status_->setObjectName(QStringLiteral("txtStatus"));
    status_->setReadOnly(true);
    status_->setLineWrapMode(QPlainTextEdit::NoWrap);
    status_->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    terminal_ = new QPlainTextEdit;
    terminal_->setObjectName(QStringLiteral("txtTerminal"));
    // An undo history would keep every piece received, and every piece dropped, for good.
    terminal_->setUndoRedoEnabled(false);
    terminal_->setStyleSheet(QStringLiteral("color: #00ff00; background-color: black; font-weight: bold;"));
    // The filter sees key presses before the pane edits itself, so typed keys can go to the link
    // instead of into the text.
    terminal_->installEventFilter(this);
    connect(terminal_, &QPlainTextEdit::textChanged, this, &IoStatusWindow::paneChanged);

    poll_ = Button("cmdPoll", "Poll ...");
    refresh_ = Button("cmdRefresh", "Refresh");
    connect(poll_, &QPushButton::clicked, this, &IoStatusWindow::cmdPoll_Click);
    connect(refresh_, &QPushButton::clicked, this, &IoStatusWindow::cmdRefresh_Click);

    auto* lamps = new QHBoxLayout;
    lamps->addWidget(inFrame);
    lamps->addWidget(outFrame);
    lamps->addWidget(optoFrame);
    auto* right = new QVBoxLayout;
    right->addWidget(posFrame);
    right->addWidget(status_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(poll_);
    buttons->addWidget(refresh_);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addLayout(lamps, 3);
    top->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(terminal_, 1);
    resize(574, 360);
    // It opens where the user types commands, not in a box that only shows a value.
    terminal_->setFocus();

    // Repeats every 750 ms until a refresh actually starts; StartupTimer_Timer stops it only at
    // that point.
    startupTimer_ = new QTimer(this);
    startupTimer_->setInterval(750);
    connect(startupTimer_, &QTimer::timeout, this, &IoStatusWindow::StartupTimer_Timer);
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(1000);
    connect(statusTimer_, &QTimer::timeout, this, &IoStatusWindow::StatusTimer_Timer);
    // Both retry timers tick every 20 ms, so waiting keys or a waiting refresh go out soon after
    // the link frees.
    keyRetry_ = new QTimer(this);
    keyRetry_->setInterval(20);
    keyRetry_->setTimerType(Qt::PreciseTimer);
    connect(keyRetry_, &QTimer::timeout, this, &IoStatusWindow::sendWaitingKeys);
    refreshRetry_ = new QTimer(this);
    refreshRetry_->setInterval(20);
    refreshRetry_->setTimerType(Qt::PreciseTimer);
    connect(refreshRetry_, &QTimer::timeout, this, &IoStatusWindow::runWaitingRefresh);

    // Runs before the start-up timer, so lamp names and unit labels are in place before the first
    // refresh.
    UpdateStatusForm();
    startupTimer_->start();
}

IoStatusWindow::~IoStatusWindow()
{
    // Closing has already detached the pane when the window is no longer open.
    if (isOpen() && attachPane_)
        attachPane_(nullptr);
}

void IoStatusWindow::UpdateStatusForm()
{
    AppState& state = line_.state();
    // When the type test is true, only axis 1's position is filled in, and the axis-2 widgets and
    // the opto frame are disabled.
    const bool calyra = IsCalyraType(state.project.ControllerType);
    const int units = calyra ? 1 : 2;
    posLabels_[1]->setEnabled(!calyra);
    positions_[1]->setEnabled(!calyra);
    units_[1]->setEnabled(!calyra);
    optoFrame_->setEnabled(!calyra);
    for (size_t i = 0; i < 8; ++i) {
        optoNumbers_[i]->setVisible(!calyra);
        optos_[i]->setVisible(!calyra);
    }
    for (int n = 0; n < units; ++n) {
        const QString unit = PositionUnitText(state.project, n, GetTables());
        // An empty unit text leaves the label's current text, the design text or an earlier unit.
        if (!unit.isEmpty())
            units_[static_cast<size_t>(n)]->setText(unit);
    }
    // LoadLampTexts loads the I/O model, which can show its messages and set ProjectModified.
    lampTexts_ = LoadLampTexts(state);
    for (size_t i = 0; i < 8; ++i) {
        inputs_[i]->setText(lampTexts_.input[i]);
        outputs_[i]->setText(lampTexts_.output[i]);
        optos_[i]->setText(lampTexts_.opto[i]);
    }
}

bool IoStatusWindow::polling() const
{
    return statusTimer_->isActive();
}

void IoStatusWindow::stopPolling()
{
    statusTimer_->stop();
    poll_->setText(kPollCaption);
    refresh_->setEnabled(true);
}

void IoStatusWindow::cmdPoll_Click()
{
    if (statusTimer_->isActive()) {
        stopPolling();
    } else {
        statusTimer_->start();
        poll_->setText(kStopPollingCaption);
        refresh_->setEnabled(false);
    }
}

// Example: with no refresh running, the link free and keysWaiting_ holding "AB", the two keys are
// sent and false is returned, so this refresh is skipped.
bool IoStatusWindow::linkFreeForRefresh()
{
    if (refreshing_ || line_.state().comm.CommBusy)
        return false;
    if (keysWaiting_.isEmpty())
        return true;
    sendWaitingKeys();
    return false;
}

void IoStatusWindow::StartupTimer_Timer()
{
    // A start-up refresh that finds the link taken, or a line being typed, tries again at the
    // next tick.
    if (typingLine() || !linkFreeForRefresh())
        return;
    startupTimer_->stop();
    refresh();
}

void IoStatusWindow::StatusTimer_Timer()
{
    // A tick during typing is skipped, not queued; the next tick a second later tries again.
    if (typingLine())
        return;
    refresh();
}

void IoStatusWindow::cmdRefresh_Click()
{
    if (typingLine()) {
        waitToRefresh();
        return;
    }
    refresh();
}

void IoStatusWindow::waitToRefresh()
{
    refreshWaits_ = true;
    // With keys waiting but the line finished, the timer starts now. With the line unfinished,
    // lineErased or sendWaitingKeys starts it once the line is gone or finished.
    if (!lineUnfinished())
        refreshRetry_->start();
}

void IoStatusWindow::runWaitingRefresh()
{
    if (!refreshWaits_ || lineUnfinished()) {
        // The Enter that finishes the line starts the timer again.
        refreshRetry_->stop();
        return;
    }
    const AppState& state = line_.state();
    // The timer keeps ticking until the link, the key queue, the commands waiting for a refresh
    // and other requests are all clear.
    if (refreshing_ || state.comm.CommBusy || !keysWaiting_.isEmpty() || !state.comm.WaitingForStatusRefresh.empty()
        || (otherWaiting_ && otherWaiting_()))
        return;
    refreshRetry_->stop();
    refresh();
}

void IoStatusWindow::refresh()
{
    AppState& state = line_.state();
    if (!linkFreeForRefresh())
        return;
    refreshWaits_ = false;
    refreshRetry_->stop();
    // Set before polling so that linkFreeForRefresh and sendWaitingKeys, which may run during the
    // poll, see the link as taken.
    refreshing_ = true;
    const OwnExchange mark(this);
    setWindowTitle(kStatusCaptionPolling);
    // Paints the polling caption at once, before the queries start.
    repaint();
    // A close asked meanwhile ends the refresh after its current query.
    const PollOutcome outcome = PollIoStatus(line_, records_, [this] {
        return closePending() || !keysWaiting_.isEmpty() || (otherWaiting_ && otherWaiting_());
    });
    refreshing_ = false;
    // A refresh that gave way queues itself again unless the window is closing.
    if (outcome == PollOutcome::Interrupted && !closePending())
        waitToRefresh();
    // Keys typed during the refresh queued behind it and go out first, before any waiting command.
    sendWaitingKeys();
    if (outcome == PollOutcome::PortFailed) {
        closeWindow();
    } else {
        // LinkBusy sent nothing, so the records are unchanged and the display is not redrawn.
        if (outcome != PollOutcome::LinkBusy)
            showRefresh();
        setWindowTitle(kStatusCaptionDone);
        // The close waits for this refresh, which leaves the link free now.
        if (closePending())
            eraseLineOnClose();
    }
    // The window may be closing: only the state is used from here on.
    RunCommandsWaitingForRefresh(state);
}

void IoStatusWindow::showRefresh()
{
    const int axes = StatusAxisCount(line_.state().project);
    const StatusText status = BuildStatusText(records_, axes, GetTables());
    status_->setPlainText(TerminalDisplayText(status.text));
    // A comm error ends polling; a single Refresh is unaffected.
    if (status.commError)
        stopPolling();
    const IoLamps lamps = ComputeLamps(records_, lampTexts_.opto);
    for (size_t i = 0; i < 8; ++i) {
        if (lamps.inputFresh)
            SetLamp(inputs_[i], lamps.input[i]);
        if (lamps.outputFresh)
            SetLamp(outputs_[i], lamps.output[i]);
        if (lamps.optoFresh[i])
            SetLamp(optos_[i], lamps.opto[i]);
    }
    // The boxes start with their shown texts, so any box ApplyPositions skips keeps its value.
    std::array<QString, kPositionBoxes> boxes;
    for (size_t n = 0; n < boxes.size(); ++n)
        boxes[n] = positions_[n]->text();
    ApplyPositions(records_, axes, boxes);
    for (size_t n = 0; n < boxes.size(); ++n)
        positions_[n]->setText(boxes[n]);
}

void IoStatusWindow::cancelWindow()
{
    // During a refresh the link is taken: the refresh rubs the line out as it ends.
    eraseLineOnClose();
    closeWindow();
}

void IoStatusWindow::withdrawRequests()
{
    keyRetry_->stop();
    keysWaiting_.clear();
    refreshRetry_->stop();
    refreshWaits_ = false;
}

bool IoStatusWindow::lineUnfinished() const
{
    return line_.TypedKeysHeld() > 0;
}

void IoStatusWindow::lineErased(qsizetype keys)
{
    // With local echo the unit echoes nothing: the pane rubs the characters out itself, one by one.
    if (line_.state().link.LocalEcho) {
        for (qsizetype i = 0; i < keys; ++i)
            ShowDataOnTerminal(QString(QChar(8)));
    }
    // A refresh that waited for the line can go ahead now that the unit has rubbed the line out.
    if (refreshWaits_)
        refreshRetry_->start();
}

void IoStatusWindow::eraseLineOnClose()
{
    LinkState& comm = line_.state().comm;
    // With the link busy the line is left; the next line the program sends rubs it out.
    if (!lineUnfinished() || comm.CommBusy)
        return;
    const LinkHold hold(comm);
    line_.EraseTypedKeys();
}

void IoStatusWindow::ShowDataOnTerminal(const QString& text)
{
    QString data = text;
    // The pane model answers with an edit: characters to chop from the end, text to append and
    // characters to drop from the front, applied in that order.
    const TerminalEdit edit = pane_.showData(data);
    if (edit.isEmpty())
        return;
    // Keeps paneChanged from copying these edits back into pane_ as if the user had typed them.
    updatingPane_ = true;
    QTextDocument* document = terminal_->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (edit.chopBack > 0) {
        // characterCount includes the final paragraph separator, so "abc" gives 4 and an end
        // position of 3. A chopBack of 1 then selects 2 to 3 and removes "c"; the max clamps a
        // chop longer than the text to 0.
        const int end = document->characterCount() - 1;
        cursor.setPosition(end);
        cursor.setPosition(std::max(0, end - static_cast<int>(edit.chopBack)), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (!edit.insert.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(edit.insert);
    }
    if (edit.dropFront > 0) {
        cursor.setPosition(0);
        // The min keeps the selection within the text when dropFront exceeds its length.
        cursor.setPosition(std::min(document->characterCount() - 1, static_cast<int>(edit.dropFront)),
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    terminal_->moveCursor(QTextCursor::End);
    terminal_->ensureCursorVisible();
    updatingPane_ = false;
}

void IoStatusWindow::paneChanged()
{
    // Typing while the port is closed edits the pane like any text box.
    if (!updatingPane_)
        pane_.setText(TerminalTextFromDisplay(terminal_->toPlainText()));
}

void IoStatusWindow::sendWaitingKeys()
{
    if (keysWaiting_.isEmpty()) {
        keyRetry_->stop();
        return;
    }
    AppState& state = line_.state();
    // held() is false while another exchange has the link; the keys then stay queued.
    const LinkHold hold(state.comm);
    if (!hold.held()) {
        // A refresh sends them itself when its query ends; another exchange is watched for.
        if (!refreshing_ && !keyRetry_->isActive())
            keyRetry_->start();
        return;
    }
    keyRetry_->stop();
    QByteArray keys;
    // The queue is emptied before sending, so keys typed during the send start a new queue behind
    // these.
    keys.swap(keysWaiting_);
    // A key the port refuses has been told, and counts nowhere.
    if (!line_.SendTypedKeys(keys))
        return;
    // Finishing the line lets a waiting refresh start on the next retry tick.
    if (refreshWaits_ && !lineUnfinished())
        refreshRetry_->start();
    // With local echo the unit sends nothing back, so the keys are shown in the pane from here.
    if (state.link.LocalEcho)
        ShowDataOnTerminal(QString::fromLatin1(keys));
}

bool IoStatusWindow::PortOpenForTyping()
{
    if (line_.IsOpen())
        return true;
    // Typing goes to the user's port, whatever another exchange left open.
    const LinkHold hold(line_.state().comm);
    // The port is opened only when the link hold is obtained.
    return hold.held() && line_.OpenForTyping();
}

bool IoStatusWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == terminal_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Refused at the key, as in the program editor: the line carries Latin-1 only.
        if (!FitsLatin1(typed))
            return true;
        // Keys without text (arrows, function keys), copy, paste, or a port that will not open
        // fall back to normal editing, which paneChanged then takes into pane_.
        if (typed.isEmpty() || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)
            || !PortOpenForTyping())
            return MdiChildWindow::eventFilter(watched, event);
        // Keys queue behind each other, so none overtakes one that waits for the link.
        keysWaiting_ += typed.toLatin1();
        sendWaitingKeys();
        // The key is consumed: the pane shows it only through the unit's echo or through local
        // echo in sendWaitingKeys.
        return true;
    }
    return MdiChildWindow::eventFilter(watched, event);
}

}  // namespace kel

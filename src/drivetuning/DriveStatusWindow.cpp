/*
 * Builds the diagnostic status window's widgets and drives them from a DriveStatusPoll. Each
 * button, timer tick and link change calls one poll method and then render. render copies the
 * poll's public members onto the labels, lamps, buttons, timers and wait cursor. So the timers
 * follow startupTimerOn and statusTimerOn rather than being started directly. The host callbacks
 * reach the main window for deferred codes, their withdrawal and the other windows.
 */
#include "DriveStatusWindow.h"

#include "AppState.h"

#include "Wait.h"
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

namespace {

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel* Label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

DriveStatusWindow::DriveStatusWindow(AppState& state, PacketPort& port, DriveStatusHost host, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmStepStatus"), parent), state_(state), host_(std::move(host)),
      poll_(port, host_.defer), linkChange_(state.comm.LinkChanged, [this] { linkChanged(); })
{
    setObjectName(QStringLiteral("frmStepStatus"));
    setWindowTitle(QStringLiteral("Diagnostic Status"));
    // The window is in the registry exactly while its open flag is true.
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });

    status_ = new QPlainTextEdit(this);
    status_->setObjectName(QStringLiteral("txtDrvStatus"));
    status_->setReadOnly(true);

    auto* io = new QGroupBox(QStringLiteral("I / O Status"), this);
    io->setObjectName(QStringLiteral("fraIOStatus"));
    auto* inputs = new QGroupBox(QStringLiteral("Discrete Inputs"), io);
    inputs->setObjectName(QStringLiteral("fraDInputs"));
    auto* inputGrid = new QGridLayout(inputs);
    // Four input rows, each a lamp and a label. The lamps are fixed at 20 by 20, and setLamp
    // scales its cached pictures to that size.
    for (int i = 0; i < 4; ++i) {
        inputLamps_[i] = Label(QStringLiteral("imgInput%1").arg(i), QString(), inputs);
        inputLamps_[i]->setFixedSize(20, 20);
        inputLabels_[i] = Label(QStringLiteral("lblDInput%1").arg(i), QStringLiteral("Not Assigned"), inputs);
        inputGrid->addWidget(inputLamps_[i], i, 0);
        inputGrid->addWidget(inputLabels_[i], i, 1);
    }
    auto* output = new QGroupBox(QStringLiteral("Discrete Output"), io);
    output->setObjectName(QStringLiteral("fraDOutput"));
    auto* outputRow = new QHBoxLayout(output);
    outputLamp_ = Label(QStringLiteral("imgOutput0"), QString(), output);
    outputLamp_->setFixedSize(20, 20);
    outputLabel_ = Label(QStringLiteral("lblDOutput0"), QStringLiteral("Not Defined"), output);
    outputRow->addWidget(outputLamp_);
    outputRow->addWidget(outputLabel_, 1);
    auto* ioLayout = new QVBoxLayout(io);
    ioLayout->addWidget(inputs);
    ioLayout->addWidget(output);

    auto* values = new QGroupBox(QStringLiteral("Position / Velocity"), this);
    values->setObjectName(QStringLiteral("fraVelPos"));
    auto* valueGrid = new QGridLayout(values);
    for (int i = 0; i < 2; ++i) {
        QLabel* item = Label(QStringLiteral("lblDisplayItem%1").arg(i),
                             i == 0 ? QStringLiteral("Position") : QStringLiteral("Velocity"), values);
        item->setToolTip(QStringLiteral("Double click to select display unit"));
        valueGrid->addWidget(item, i, 0);
    }
    position_ = Label(QStringLiteral("lblDisPosition"), QStringLiteral("0"), values);
    velocity_ = Label(QStringLiteral("lblDispVelocity"), QStringLiteral("0"), values);
    position_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    velocity_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the position value gets this filter: a mouse release on it zeroes the position through
    // eventFilter.
    position_->installEventFilter(this);
    positionUnit_ = Label(QStringLiteral("lblPosUnit"), QStringLiteral("( steps )"), values);
    velocityUnit_ = Label(QStringLiteral("lblVelUnit"), QStringLiteral("( steps / s )"), values);
    valueGrid->addWidget(position_, 0, 1);
    valueGrid->addWidget(velocity_, 1, 1);
    valueGrid->addWidget(positionUnit_, 0, 2);
    valueGrid->addWidget(velocityUnit_, 1, 2);

    auto* close = Button(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    auto* info = Button(QStringLiteral("cmdDriveInfo"), QStringLiteral("Drive In&fo"), this);
    auto* faults = Button(QStringLiteral("cmdFaultHis"), QStringLiteral("&Fault History"), this);
    refresh_ = Button(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), this);
    refresh_->setToolTip(QStringLiteral("Click to Get a Snap Shot of the Drive Status"));
    pollButton_ = Button(QStringLiteral("cmdPoll"), QStringLiteral("&Poll..."), this);
    auto* help = Button(QStringLiteral("cmdHelp"), QStringLiteral("&Help"), this);
    help->setToolTip(QStringLiteral("Will be implemented soon"));
    connect(close, &QPushButton::clicked, this, [this] { cancelWindow(); });
    connect(info, &QPushButton::clicked, this, [this] {
        if (host_.showDriveInfo)
            host_.showDriveInfo();
    });
    connect(faults, &QPushButton::clicked, this, [this] {
        if (host_.showFaultHistory)
            host_.showFaultHistory();
    });
    connect(refresh_, &QPushButton::clicked, this, &DriveStatusWindow::cmdRefresh_Click);
    connect(pollButton_, &QPushButton::clicked, this, &DriveStatusWindow::cmdPoll_Click);

    // 10 ms starts the one-shot read almost as soon as the event loop runs; StatusTimer's 300 ms
    // spaces the poll reads.
    startupTimer_ = new QTimer(this);
    startupTimer_->setObjectName(QStringLiteral("StartupTimer"));
    startupTimer_->setInterval(10);
    connect(startupTimer_, &QTimer::timeout, this, &DriveStatusWindow::startupTick);
    statusTimer_ = new QTimer(this);
    statusTimer_->setObjectName(QStringLiteral("StatusTimer"));
    statusTimer_->setInterval(300);
    connect(statusTimer_, &QTimer::timeout, this, &DriveStatusWindow::statusTick);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Drive Status"), this));
    left->addWidget(status_, 1);
    left->addWidget(values);
    auto* right = new QVBoxLayout;
    right->addWidget(io);
    // Three buttons a row: the lamps and the buttons fit the window's height.
    auto* buttons = new QGridLayout;
    buttons->addWidget(refresh_, 0, 0);
    buttons->addWidget(pollButton_, 0, 1);
    buttons->addWidget(faults, 0, 2);
    buttons->addWidget(info, 1, 0);
    buttons->addWidget(help, 1, 1);
    buttons->addWidget(close, 1, 2);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    setFixedSize(QSize(578, 340).expandedTo(minimumSizeHint()));  // 8670 by 5100 twips, or what it shows
    // The window sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Opened while the link is busy, the reads wait for code 1; the window is laid out all the same.
    opened_ = poll_.open();
    // The labels come from the setup in AppState, not from the drive, so they are filled even when
    // open was deferred.
    SetIOStatus();
    markOpen();
    // This render starts the startup timer and the wait cursor that a successful open asked for.
    render();
    // The axis window's live tuning owns the link while its page is shown.
    if (TuningPageShown(state_))
        pollButton_->setEnabled(false);
}

DriveStatusWindow::~DriveStatusWindow()
{
    withdrawRequestsOnce();
    // A window destroyed in the middle of a read still pops the wait cursor that render pushed.
    if (hourglass_)
        QApplication::restoreOverrideCursor();
}

void DriveStatusWindow::withdrawRequests()
{
    // Codes 1 and 43 are the deferred startup read and the deferred zeroing, stored by the poll's
    // open, startupTick and zeroPosition.
    if (host_.withdraw)
        host_.withdraw({1, 43});
}

void DriveStatusWindow::render()
{
    // The text is replaced only when it differs, so a poll step with the same status leaves the
    // box as it is.
    if (status_->toPlainText() != poll_.statusText)
        status_->setPlainText(poll_.statusText);
    // The lamps wait for the first good status word; until then they stay blank.
    if (poll_.lampsShown) {
        for (int i = 0; i < 4; ++i)
            setLamp(inputLamps_[i], StatusLampOn(poll_.lampStatus, i));
        setLamp(outputLamp_, StatusLampOn(poll_.lampStatus, 4));
    }
    position_->setText(poll_.positionText);
    velocity_->setText(poll_.velocityText);
    positionUnit_->setText(poll_.positionUnit);
    velocityUnit_->setText(poll_.velocityUnit);
    refresh_->setEnabled(poll_.refreshEnabled);
    pollButton_->setText(poll_.statusTimerOn ? QStringLiteral("Stop Polling") : QStringLiteral("&Poll..."));
    // Timers are started or stopped only on a change, since start on an active QTimer restarts its
    // interval.
    if (poll_.startupTimerOn != startupTimer_->isActive())
        poll_.startupTimerOn ? startupTimer_->start() : startupTimer_->stop();
    if (poll_.statusTimerOn != statusTimer_->isActive())
        poll_.statusTimerOn ? statusTimer_->start() : statusTimer_->stop();
    // The cursor is pushed once when hourglass turns on and popped once when it turns off, so set
    // and restore stay paired.
    if (poll_.hourglass != hourglass_) {
        hourglass_ = poll_.hourglass;
        hourglass_ ? QApplication::setOverrideCursor(Qt::WaitCursor) : QApplication::restoreOverrideCursor();
    }
}

void DriveStatusWindow::setLamp(QLabel* lamp, bool on)
{
    // Every poll step comes here: a lamp that shows its state already is left alone, and each
    // picture is read from disk once.
    const QVariant shown = lamp->property("lampOn");
    // Example: a lamp already showing on, asked for on again, returns here. The first lamp turned
    // off loads misc14.ico, and later off lamps reuse it.
    if (shown.isValid() && shown.toBool() == on)
        return;
    std::optional<QPixmap>& picture = lampPictures_[on ? 1 : 0];
    if (!picture) {
        // A missing picture leaves the lamp blank.
        const QString path = host_.programFolder + u'/' + StatusLampFile(on);
        QPixmap loaded;
        if (QFileInfo::exists(path))
            loaded.load(path);
        // A failed load is cached as a null pixmap, so the disk is not tried again. The picture
        // takes the first lamp's size, which all lamps share.
        picture = loaded.isNull() ? QPixmap() : loaded.scaled(lamp->size(), Qt::KeepAspectRatio);
    }
    lamp->setPixmap(*picture);
    lamp->setProperty("lampOn", on);
}

void DriveStatusWindow::SetIOStatus()
{
    for (int i = 0; i < 4; ++i)
        inputLabels_[i]->setText(InputLampLabel(state_.drive.setup, i));
    outputLabel_->setText(OutputLampLabel(state_.drive.setup));
}

void DriveStatusWindow::startupTick()
{
    const OwnExchange mark(this);
    poll_.startupTick();
    render();
    // The close comes after render, so the cursor and timers are already set back.
    if (poll_.closeWanted)
        closeWindow();
}

void DriveStatusWindow::statusTick()
{
    const OwnExchange mark(this);
    poll_.statusTick();
    render();
}

void DriveStatusWindow::runStartup()
{
    const OwnExchange mark(this);
    // A window that opened on a busy link still needs open's unit read; one that opened already
    // only reruns the one-shot step.
    if (!opened_)
        opened_ = poll_.open();
    else
        poll_.startupRequested();
    render();
    activateWindow();
    setFocus();
}

bool DriveStatusWindow::isPolling() const
{
    return poll_.statusTimerOn;
}

void DriveStatusWindow::setPollButtonEnabled(bool enabled)
{
    pollButton_->setEnabled(enabled);
}

void DriveStatusWindow::cmdPoll_Click()
{
    const OwnExchange mark(this);
    poll_.pollClicked();
    render();
}

void DriveStatusWindow::linkChanged()
{
    poll_.linkChanged();
    render();
}

void DriveStatusWindow::cmdRefresh_Click()
{
    const OwnExchange mark(this);
    poll_.refresh();
    render();
}

void DriveStatusWindow::lblDisPosition_Click()
{
    const OwnExchange mark(this);
    poll_.zeroPosition([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    render();
}

void DriveStatusWindow::cancelWindow()
{
    // Another window's exchange holds nothing: the window closes at once, or when its own read ends.
    poll_.statusTimerOn = false;
    // render stops StatusTimer before the close, so no poll tick comes in between.
    render();
    closeWindow();
}

void DriveStatusWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys sent to the window itself go through the same filter, so Shift+Alt+D works wherever the
    // focus is.
    if (!eventFilter(this, event))
        MdiChildWindow::keyPressEvent(event);
}

bool DriveStatusWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift, Alt and Ctrl are compared, so other modifiers such as the keypad one are
        // ignored, and Ctrl must be up.
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        if (key->key() == Qt::Key_D && mods == (Qt::ShiftModifier | Qt::AltModifier)) {
            if (host_.showDirectParameters)
                host_.showDirectParameters();
            // The key is consumed even when the host gives no callback.
            return true;
        }
    }
    // A release on the position value zeroes it; the label has no click signal of its own.
    if (watched == position_ && event->type() == QEvent::MouseButtonRelease) {
        lblDisPosition_Click();
        return true;
    }
    return MdiChildWindow::eventFilter(watched, event);
}

}  // namespace kel

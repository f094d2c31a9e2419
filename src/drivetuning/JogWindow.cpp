/*
 * Builds the jog window: two direction buttons driven through HeldButton, a speed toggle, two
 * speed fields and the resolution read. Presses go to pressDirection and releases to
 * JogControl::release, both marked with OwnExchange. The fields' event filter limits the keys
 * accepted and checks a field when focus leaves it. The window adds and removes itself from the
 * registry through its open flag. UpdateFormInfo turns the direction buttons on only after a read
 * that was not deferred. closeStop_ gives the jog stop for the unit read while the window is open
 * and not closing.
 */
#include "JogWindow.h"
#include "FieldLeave.h"

#include "AppState.h"
#include "DriveCommands.h"
#include "DriveParamTable.h"
#include "QtButtonPresses.h"
#include "QtHeldButton.h"
#include "Wait.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kel {

JogWindow::JogWindow(AppState& state, PacketPort& port, DeferRequest defer,
                     std::function<void(std::vector<int>)> withdraw, std::function<QTimer*()> statusTimer,
                     QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmRunJog"), parent), state_(state),
      control_(port, std::move(defer), std::move(statusTimer)), withdraw_(std::move(withdraw)),
      closeStop_(state.comm, this,
                 [this]() -> std::optional<MotionRecord> {
                     // Once closing, stopOnClose sends the stop itself, so no record is offered
                     // here.
                     if (!isOpen() || closing())
                         return std::nullopt;
                     return StopRecordAt(state_.comm, MotorStop::Jog, control_.unitRead());
                 })
{
    setObjectName(QStringLiteral("frmRunJog"));
    setWindowTitle(QStringLiteral("Jog Motor"));
    RegisteredWindow* self = this;
    WindowRegistry* registry = &state_.windows.registry;
    // The lambda keeps raw pointers, so the registry must outlive the window's open state;
    // markOpen then sets the flag.
    setOpenFlag([registry, self](bool open) { open ? registry->add(self) : registry->remove(self); });
    markOpen();

    for (int i = 0; i < 2; ++i) {
        dir_[i] = new QPushButton(this);
        dir_[i]->setObjectName(QStringLiteral("cmdJogDir%1").arg(i));
        dir_[i]->setIcon(style()->standardIcon(i == 0 ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
        dir_[i]->setMinimumSize(60, 40);
        StartsMotor(*dir_[i]);
        // The press callback's result says whether the end of the press owes a stop; the release
        // callback sends it.
        new HeldButton(
            *dir_[i], [this, i](Qt::MouseButton button) { return pressDirection(i, button == Qt::LeftButton); },
            [this, i] {
                // A press the window's own close took away is stopped by the close.
                if (closing())
                    return;
                const OwnExchange mark(this);
                control_.release(i);
            });
        // A jog needs the speeds that the opening reads put in the window.
        dir_[i]->setEnabled(false);
    }
    speed_ = new QPushButton(QStringLiteral("High"), this);
    speed_->setObjectName(QStringLiteral("cmdJogSpeed"));
    speed_->setToolTip(QStringLiteral("Click to Toggle Jog Speed between Jog-Low and Jog-High"));
    // Only flips which speed the next jog uses; a jog already running keeps the velocity it was
    // sent.
    connect(speed_, &QPushButton::clicked, this, [this] {
        control_.toggleSpeed();
        render();
    });
    const auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        return e;
    };
    low_ = field("txtJogVelL");
    high_ = field("txtJogVelH");
    // textEdited comes only from typing, not from render's setText, so refreshed text never counts
    // as edited.
    connect(low_, &QLineEdit::textEdited, this, [this] { control_.lowEdited = true; });
    connect(high_, &QLineEdit::textEdited, this, [this] { control_.highEdited = true; });
    lowUnit_ = new QLabel(QStringLiteral("( units )"), this);
    lowUnit_->setObjectName(QStringLiteral("lblJogVelLUnit"));
    highUnit_ = new QLabel(QStringLiteral("( units )"), this);
    highUnit_->setObjectName(QStringLiteral("lblJogVelHUnit"));
    resolution_ = new QLabel(QStringLiteral("0"), this);
    resolution_->setObjectName(QStringLiteral("lblDisplayResValue"));
    resolution_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    resolution_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &JogWindow::closeWindow);

    auto* grid = new QGridLayout;
    grid->addWidget(dir_[0], 0, 0, 2, 1);
    grid->addWidget(speed_, 0, 1, 2, 1);
    grid->addWidget(dir_[1], 0, 2, 2, 1);
    auto* lowLabel = new QLabel(QStringLiteral("Jog-Low:"), this);
    lowLabel->setObjectName(QStringLiteral("lblJogVelL"));
    auto* highLabel = new QLabel(QStringLiteral("Jog-High:"), this);
    highLabel->setObjectName(QStringLiteral("lblJogVelH"));
    grid->addWidget(lowLabel, 0, 3);
    grid->addWidget(low_, 0, 4);
    grid->addWidget(lowUnit_, 0, 5);
    grid->addWidget(highLabel, 1, 3);
    grid->addWidget(high_, 1, 4);
    grid->addWidget(highUnit_, 1, 5);
    auto* bottom = new QHBoxLayout;
    auto* resLabel = new QLabel(QStringLiteral("Drive Resolution"), this);
    resLabel->setObjectName(QStringLiteral("lblDisplyRes"));
    bottom->addWidget(resLabel);
    bottom->addWidget(resolution_);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    setFixedSize(410, 142);  // 6150 by 2130 twips
}

JogWindow::~JogWindow()
{
    withdrawRequestsOnce();
}

void JogWindow::withdrawRequests()
{
    if (withdraw_)
        withdraw_({20, 34, 35});
}

void JogWindow::stopOnClose()
{
    // Every close stops the motor, a release's stop just before or not: jog commands are not
    // acknowledged, so this is the second chance.
    const LinkHold hold(state_.comm, MotorStop::Jog, control_.unitRead());
    // While the link is busy, release drops any waiting start and leaves the stop with the link.
    if (!hold.held()) {
        control_.release(0);  // stored as 46, kept by the link until it is free
        return;
    }
    control_.stopJog();
}

bool JogWindow::UpdateFormInfo()
{
    const OwnExchange mark(this);
    // Read before the call, because a busy link makes updateFormInfo only defer code 20 and return
    // true. The buttons then stay off until code 20 runs the real read.
    const bool deferred = state_.comm.CommBusy;
    const bool ok = control_.updateFormInfo();
    render();
    if (ok && !deferred)
        for (QPushButton* dir : dir_)
            dir->setEnabled(true);
    // Closing comes after render, so the window shows what the read left.
    if (!ok)
        closeWindow();
    return ok;
}

void JogWindow::render()
{
    speed_->setText(control_.highSpeed ? QStringLiteral("High") : QStringLiteral("Low"));
    low_->setText(control_.lowText);
    high_->setText(control_.highText);
    resolution_->setText(QString::number(control_.resolution));
    const QString unit = VelocityUnitCaption(state_.drive.setup.MoveUnit);
    lowUnit_->setText(unit);
    highUnit_->setText(unit);
}

bool JogWindow::pressDirection(int index, bool left)
{
    // The control checks the texts on screen, because an edited field is validated by the press.
    control_.lowText = low_->text();
    control_.highText = high_->text();
    const OwnExchange mark(this);
    // A press whose speed check asked a question started nothing: its box took the release. Any
    // other mouse button owes the stop of its release.
    const bool holds = control_.press(index, left) || !left;
    render();
    return holds;
}

bool JogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == low_ || watched == high_) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace, non-printing keys and Ctrl or Alt combinations reach the field, so editing
        // and shortcuts still work. Returning true swallows the key.
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // For example, '7' (55) passes, '-' (45) is swallowed, and any character is swallowed once
        // the field holds 13 characters.
        return !JogControl::keyPasses(static_cast<QLineEdit*>(watched)->text(), text.at(0).unicode());
    }
    if ((watched == low_ || watched == high_) && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (LeavesField(reason)) {
            control_.lowText = low_->text();
            control_.highText = high_->text();
            // Only the field being left is checked, but both texts are copied and redrawn. Whether
            // a box was asked is not used here.
            control_.validate(watched == high_);
            render();
        }
    }
    // The base filter still sees every event, including the focus change just handled.
    return MdiChildWindow::eventFilter(watched, event);
}

}  // namespace kel

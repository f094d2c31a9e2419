/*
 * Wraps DirectParameters in a child window of three boxes and four buttons. pull() copies the
 * boxes into model_.text, and render() copies the texts back and sets which buttons are enabled;
 * each edit pulls, lets the model recompute its flags, then renders. Enter, or leaving a box, also
 * normalises that box. A Send or Retrieve deferred on a busy link leaves waitingCode set, and a
 * 200 ms timer polls checkWaiting() until it clears. At destruction the window withdraws its
 * waiting code, and closeStop_ reports the velocity stop its close would send.
 */
#include "DirectParameterWindow.h"
#include "FieldLeave.h"

#include "AppState.h"
#include "PacketPort.h"

#include "Wait.h"
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kel {

DirectParameterWindow::DirectParameterWindow(PacketPort& port, DeferRequest defer,
                                             std::function<void(std::vector<int>)> withdraw, QWidget* parent)
    : MdiChildWindow(QStringLiteral("frmSPara"), parent), model_(port, std::move(defer)), withdraw_(std::move(withdraw)),
      closeStop_(port.state().comm, this,
                 [this]() -> std::optional<MotionRecord> {
                     // A stop is offered only while the window is open and not already closing.
                     return isOpen() && !closing() ? model_.closeStop() : std::nullopt;
                 })
{
    setObjectName(QStringLiteral("frmSPara"));
    setWindowTitle(QStringLiteral("Direct Parameter Window"));
    auto* form = new QFormLayout;
    const char* labels[] = {"Parameter Index", "Parameter Length", "Parameter Value(s)"};
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("txtSVar%1").arg(i));
        boxes_[i]->installEventFilter(this);
        connect(boxes_[i], &QLineEdit::textChanged, this, [this] {
            // render() calls setText itself; rendering_ keeps those calls from looping back into
            // pull() and changed().
            if (rendering_)
                return;
            pull();
            model_.changed();
            render();
        });
        form->addRow(QString::fromLatin1(labels[i]), boxes_[i]);
    }
    const char* captions[] = {"&Send", "&Retrieve", "&Help", "&Close"};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        buttons_[i]->setObjectName(QStringLiteral("cmdSVar%1").arg(i));
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { cmdSVar_Click(i); });
        row->addWidget(buttons_[i]);
    }
    waitCheck_ = new QTimer(this);
    waitCheck_->setInterval(200);
    connect(waitCheck_, &QTimer::timeout, this, [this] {
        model_.checkWaiting();
        // Once the waiting request is gone the timer stops, and the render that follows re-enables
        // the buttons.
        if (model_.waitingCode == 0)
            waitCheck_->stop();
        render();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(row);
    // The width is at least 360 pixels; the height comes from the layout's hint.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    render();
}

DirectParameterWindow::~DirectParameterWindow()
{
    withdrawRequestsOnce();
}

void DirectParameterWindow::withdrawRequests()
{
    // Only a waiting code is withdrawn. waitingCode is cleared either way, so a second call sends
    // nothing.
    if (withdraw_ && model_.waitingCode)
        withdraw_({model_.waitingCode});
    model_.waitingCode = 0;
}

void DirectParameterWindow::stopOnClose()
{
    model_.stopOnClose();
}

void DirectParameterWindow::pull()
{
    for (int i = 0; i < 3; ++i)
        model_.text[i] = boxes_[i]->text();
}

void DirectParameterWindow::render()
{
    rendering_ = true;
    // Only boxes whose text differs are set, which leaves the cursor alone in the others.
    for (int i = 0; i < 3; ++i)
        if (boxes_[i]->text() != model_.text[i])
            boxes_[i]->setText(model_.text[i]);
    rendering_ = false;
    buttons_[0]->setEnabled(model_.buttonsEnabled && model_.sendEnabled);
    buttons_[1]->setEnabled(model_.buttonsEnabled && model_.retrieveEnabled);
    buttons_[2]->setEnabled(model_.buttonsEnabled);
    // Close is enabled in every state, so the window can always be shut.
    buttons_[3]->setEnabled(true);
}

void DirectParameterWindow::cmdSVar_Click(int index)
{
    // The boxes are pulled first, so the action uses text the user typed but has not yet left.
    pull();
    if (index < 2) {
        // Send and Retrieve stay off while the exchange waits for the drive.
        for (int i = 0; i < 3; ++i)
            buttons_[i]->setEnabled(false);
    }
    // mark is held for the whole action, as in the drive information window's restore.
    const OwnExchange mark(this);
    switch (index) {
    case 0: model_.send(); break;
    case 1: model_.retrieve(); break;
    case 2: model_.help(); break;
    // Close returns at once, skipping the timer and render.
    default: closeWindow(); return;
    }
    // A deferred Send or Retrieve leaves waitingCode at 11 or 12; the timer then watches for it to
    // be replaced.
    if (model_.waitingCode)
        waitCheck_->start();
    render();
}

bool DirectParameterWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != boxes_[i])
            continue;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter is consumed and normalises the box in place; for example "40000" in Index
            // becomes "32767".
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                pull();
                model_.normalise(i);
                render();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Only a focus loss that LeavesField accepts normalises; any other keeps the text as
            // typed.
            if (LeavesField(reason)) {
                pull();
                model_.normalise(i);
                render();
            }
        }
    }
    // Every event except a consumed Enter still goes on to the base filter.
    return MdiChildWindow::eventFilter(watched, event);
}

}  // namespace kel

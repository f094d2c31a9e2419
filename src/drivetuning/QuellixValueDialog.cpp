/*
 * Builds the "Set Quellix Values" dialog over the project's current values and runs it modally.
 * Each box goes through this dialog's event filter: keys are screened by QuellixValueKeyPasses,
 * and leaving a box stores its text through TakeQuellixValue. Send therefore only pushes what the
 * project already holds. Send guards against running twice, and Cancel is refused while it runs.
 * RunQuellixValues reads UpdateStepOk only after the dialog is gone.
 */
#include "QuellixValueDialog.h"
#include "FieldLeave.h"

#include "AppState.h"
#include "PacketPort.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kel {

namespace {

// 5400 by 3000 twips.
constexpr int kWidth = 360;
// At 15 twips per pixel, 5400 by 3000 twips is 360 by 200 pixels.
constexpr int kHeight = 200;

// Indexed like kQuellixValueBoxes, so entry i names the box and the row label of component i.
const char* const kBoxNames[] = {"txtC", "txtD", "txtE", "txtF"};
const char* const kRowNames[] = {"M1", "M2", "L1", "L2"};

}  // namespace

QuellixValueDialog::QuellixValueDialog(PacketPort& port, QWidget* parent) : QDialog(parent), port_(port)
{
    setObjectName(QStringLiteral("frmSetupOffset"));
    setWindowTitle(QStringLiteral("Set Quellix Values"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* heading = new QLabel(QStringLiteral("Enter the Data Printed on Your Kel Motor Serial Label"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QPalette blue = heading->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    heading->setPalette(blue);

    const DriveSetup& setup = port_.state().drive.setup;
    QGroupBox* frames[2] = {};
    // "Quellix #1" (L1, L2) on the left, "Quellix #2" (M1, M2) on the right.
    for (int f = 0; f < 2; ++f) {
        frames[f] = new QGroupBox(f == 0 ? QStringLiteral("Quellix #1") : QStringLiteral("Quellix #2"), this);
        QFont bold = frames[f]->font();
        bold.setBold(true);
        frames[f]->setFont(bold);
        auto* grid = new QGridLayout(frames[f]);
        for (int row = 0; row < 2; ++row) {
            // Frame 0 takes indices 2 and 3 (L1, L2) and frame 1 takes 0 and 1 (M1, M2). boxes_ is
            // filled by that same index, so boxes_[i] edits kQuellixValueBoxes[i].
            const int i = (f == 0 ? 2 : 0) + row;
            const auto u = static_cast<std::size_t>(i);
            auto* name = new QLabel(QString::fromLatin1(kRowNames[u]), frames[f]);
            name->setFont(font());
            auto* edit = new QLineEdit(QuellixValueText(setup, kQuellixValueBoxes[u]), frames[f]);
            edit->setObjectName(QString::fromLatin1(kBoxNames[u]));
            edit->setFont(font());
            edit->setAlignment(Qt::AlignRight);
            edit->installEventFilter(this);
            boxes_[u] = edit;
            grid->addWidget(name, row, 0);
            grid->addWidget(edit, row, 1);
        }
    }
    // Tab goes M1, M2 after L1, L2 as the frames stand.
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setToolTip(QStringLiteral("Will be implemented soon"));
    auto* send = new QPushButton(QStringLiteral("&Send"), this);
    send->setObjectName(QStringLiteral("cmdOK"));
    send->setToolTip(QStringLiteral("Click to Send All Four Component Values"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // No button becomes the default, so Enter has no button to press; the boxes swallow it as
    // well.
    for (QPushButton* b : {help, send, cancel})
        b->setAutoDefault(false);
    connect(send, &QPushButton::clicked, this, &QuellixValueDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(frames[0]);
    row->addWidget(frames[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(row);
    layout->addLayout(buttons);
    SetOuterSize(*this, {kWidth, kHeight}, OuterSizing::Fixed);
    CenterForm(*this);
}

void QuellixValueDialog::cmdOK_Click()
{
    if (sending_)
        return;
    sending_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SendQuellixValues(port_);
    QApplication::restoreOverrideCursor();
    sending_ = false;
    // The dialog closes as accepted whatever the send did; RunQuellixValues learns the outcome
    // from UpdateStepOk.
    accept();
}

void QuellixValueDialog::reject()
{
    if (!sending_)
        QDialog::reject();
}

bool QuellixValueDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Finds the box the event is for; events for any other object fall through to QDialog.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        QLineEdit* edit = boxes_[i];
        if (watched != edit)
            continue;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return true;
            const QString text = key->text();
            // Backspace, control characters and Ctrl or Alt chords go to the box untouched; false
            // lets an event through.
            if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint()
                || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            // True refuses the key: with "12345" in the box a '6' is dropped, and with "12" an 'a'
            // is dropped.
            return !QuellixValueKeyPasses(edit->text(), text.at(0));
        }
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Only a focus loss that LeavesField accepts stores the value, and the box is
            // rewritten with what the project then holds. The event itself still goes on to
            // QDialog.
            if (LeavesField(reason))
                edit->setText(TakeQuellixValue(port_, kQuellixValueBoxes[i], edit->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RunQuellixValues(PacketPort& port, QWidget* parent)
{
    {
        QuellixValueDialog dialog(port, parent);
        dialog.exec();
    }
    return port.state().drive.UpdateStepOk;
}

}  // namespace kel

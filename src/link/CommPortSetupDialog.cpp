/*
 * Builds the Comm Port Setup window around a CommPortSetup, which holds every choice and decision.
 * The window only copies typed text into the setup's form (collect) before a step and mirrors the
 * form back onto the widgets (refresh) after it. Each handler keeps that order: collect when the
 * step reads typed fields, call the setup, then refresh. A file-wide pointer remembers the open
 * dialog so that a connection test put off while the link was busy can be run on it later. Every
 * close passes through done, where the setup releases ports the dialog opened.
 */
#include "CommPortSetupDialog.h"

#include "ChoiceWidgets.h"
#include "NamedWidgets.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kel {

namespace {

// The dialog currently shown, or null; QPointer clears itself when the dialog is deleted.
QPointer<CommPortSetupDialog> g_openDialog;

// A named radio button with caption and tooltip whose checked state is left to refresh.
QRadioButton* Option(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    option->setToolTip(tip);
    // The form decides which options are set; all of them may be clear (drive projects).
    option->setAutoExclusive(false);
    return option;
}

// Writing only a changed text keeps the cursor and undo history of a box whose text is already
// right.
void SetText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// Signals are blocked so that mirroring the form onto an option does not count as the user
// choosing it.
void SetChecked(QRadioButton* option, bool checked)
{
    const QSignalBlocker block(option);
    option->setChecked(checked);
}

}  // namespace

// The hooks give the setup the deferral callback and this window's busy display; the status read
// and whenLinkFree stay empty, so ReadDriveStatus is used and OK while the link is held keeps the
// dialog open.
CommPortSetupDialog::CommPortSetupDialog(SerialLink& link, CommEchoMemory& echo, DeferRequest defer, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      setup_(link, echo, CommPortSetup::Hooks{std::move(defer), {}, [this](bool busy) { showBusy(busy); }, {}})
{
    setObjectName(QStringLiteral("fmComConfig"));
    setWindowTitle(QStringLiteral("Comm Port Setup"));
    setModal(true);
    build();
    // Registered before load, so a deferred test finds this dialog from here on.
    g_openDialog = this;
    // load probes the ports and may resend a remembered echo command; refresh then shows the form
    // it filled.
    setup_.load();
    refresh();
    // Sized before centering, so the centering uses the final size.
    adjustSize();
    CenterForm(*this);
}

// Cleared only when it still points here, so another dialog registered since is kept.
CommPortSetupDialog::~CommPortSetupDialog()
{
    if (g_openDialog == this)
        g_openDialog = nullptr;
}

CommPortSetupDialog* CommPortSetupDialog::openDialog()
{
    return g_openDialog;
}

// Creates the controls under the names the rest of the program knows them by, lays them out and
// wires each one to a setup step. The baud combo box is built but kept hidden and disabled; the
// baud rate shows in label2.
void CommPortSetupDialog::build()
{
    auto* portFrame = new QGroupBox(QStringLiteral("Port"), this);
    portFrame->setObjectName(QStringLiteral("PortFrame"));
    auto* portLayout = new QGridLayout(portFrame);
    // Choices 0 to 3 are named rbComm0 to rbComm3 but read "Comm 1" to "Comm 4"; index 4 is Other.
    for (int i = 0; i < 4; ++i) {
        QRadioButton*& option = rbComm_[static_cast<size_t>(i)];
        option = Option(QStringLiteral("rbComm%1").arg(i), QStringLiteral("Comm %1").arg(i + 1),
                        QStringLiteral("Use Comm %1").arg(i + 1), portFrame);
        portLayout->addWidget(option, i, 0);
    }
    rbComm_[4] = Option(QStringLiteral("rbComm4"), QStringLiteral("Other"),
                        QStringLiteral("Use Any Specified Comm Port"), portFrame);
    portLayout->addWidget(rbComm_[4], 4, 0);
    txtPortNum_ = IntegerField(QStringLiteral("txtPortNum"),
                               QStringLiteral("Serial Port Number other than 1 through 4"), portFrame);
    txtPortNum_->setAlignment(Qt::AlignRight);
    txtPortNum_->setMaximumWidth(60);
    // The filter catches Enter and focus loss in the port box.
    txtPortNum_->installEventFilter(this);
    portLayout->addWidget(txtPortNum_, 4, 1);

    unitNumText_ = IntegerField(QStringLiteral("UnitNumText"), QStringLiteral("Unit Number"), this);
    label1_ = NamedLabel(QStringLiteral("Label1"), QStringLiteral("Transmit Delay"), this);
    transmitDelayText_ =
        IntegerField(QStringLiteral("TransmitDelayText"), QStringLiteral("Time Delay between Each Transfer"), this);
    label2_ = NamedLabel(QStringLiteral("Label2"), QString(), this);
    label2_->setToolTip(QStringLiteral("Baud Rate Currently Set"));
    cboBaudRate_ = new QComboBox(this);
    cboBaudRate_->setObjectName(QStringLiteral("cboBaudRate"));
    cboBaudRate_->addItems(CommBaudRates());
    cboBaudRate_->setEnabled(false);
    cboBaudRate_->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(NamedLabel(QStringLiteral("TalkLbl"), QStringLiteral("Unit Number"), this), 0, 0);
    fields->addWidget(unitNumText_, 0, 1);
    fields->addWidget(label1_, 1, 0);
    fields->addWidget(transmitDelayText_, 1, 1);
    fields->addWidget(NamedLabel(QStringLiteral("lblBaudRate"), QStringLiteral("Baud Rate"), this), 2, 0);
    fields->addWidget(label2_, 2, 1);

    fraMode_ = new QGroupBox(QStringLiteral("Mode"), this);
    fraMode_->setObjectName(QStringLiteral("fraMode"));
    auto* modeLayout = new QVBoxLayout(fraMode_);
    optCommMode_[0] = Option(QStringLiteral("optCommMode0"), QStringLiteral("RS232"),
                             QStringLiteral("Use RS232 Communication"), fraMode_);
    optCommMode_[1] = Option(QStringLiteral("optCommMode1"), QStringLiteral("RS485"),
                             QStringLiteral("Use RS485 Communication"), fraMode_);
    modeLayout->addWidget(optCommMode_[0]);
    modeLayout->addWidget(optCommMode_[1]);

    frmEchoSelect_ = new QGroupBox(QStringLiteral("Echo "), this);
    frmEchoSelect_->setObjectName(QStringLiteral("frmEchoSelect"));
    auto* echoLayout = new QVBoxLayout(frmEchoSelect_);
    lblEchoOn_ = Option(QStringLiteral("lblEchoOn"), QStringLiteral("Echo On"), QStringLiteral("Enable Echo on Drive"),
                        frmEchoSelect_);
    lblEchoOff_ = Option(QStringLiteral("lblEchoOff"), QStringLiteral("Echo Off"),
                         QStringLiteral("Disable Echo on the Drive"), frmEchoSelect_);
    echoLayout->addWidget(lblEchoOn_);
    echoLayout->addWidget(lblEchoOff_);

    auto* test = new QPushButton(QStringLiteral("Test Connection"), this);
    test->setObjectName(QStringLiteral("cmdTestConnect"));
    test->setToolTip(QStringLiteral("Test the Communication Using the Current Setup"));
    // Not auto-default, so Enter in a field presses OK, not the test.
    test->setAutoDefault(false);
    comOK_ = new QPushButton(QStringLiteral("OK"), this);
    comOK_->setObjectName(QStringLiteral("ComOK"));
    comOK_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ComCancel"));
    cancel->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(fraMode_);
    right->addWidget(frmEchoSelect_);
    auto* top = new QHBoxLayout;
    top->addWidget(portFrame);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(comOK_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cboBaudRate_);
    layout->addLayout(buttons);
    // The window follows its contents, e.g. when the port box appears or the delay row hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (int i = 0; i < 5; ++i) {
        // Choosing Other reveals the port box and puts the cursor in it; a fixed port hides it.
        OnOptionChosen(*rbComm_[static_cast<size_t>(i)], [this, i] {
            setup_.choosePort(i);
            refresh();
            if (i == kOtherPortChoice)
                txtPortNum_->setFocus();
        });
    }
    for (int i = 0; i < 2; ++i) {
        OnOptionChosen(*optCommMode_[static_cast<size_t>(i)], [this, i] {
            setup_.chooseMode(i == 1);
            refresh();
        });
    }
    // The echo command goes to the unit number typed so far, so the fields are collected first.
    OnOptionChosen(*lblEchoOn_, [this] {
        collect();
        setup_.echoOn();
        refresh();
    });
    OnOptionChosen(*lblEchoOff_, [this] {
        collect();
        setup_.echoOff();
        refresh();
    });
    // The setup rounds and limits the typed delay and refresh writes it back: "0" becomes 1, "2.5"
    // becomes 2.
    connect(transmitDelayText_, &QLineEdit::editingFinished, this, [this] {
        setup_.form().delayText = transmitDelayText_->text();
        setup_.delayEntered();
        refresh();
    });
    connect(test, &QPushButton::clicked, this, [this] { testConnection(); });
    // accept only when ok says the dialog closes; otherwise it stays open after a message or while
    // the link is held.
    connect(comOK_, &QPushButton::clicked, this, [this] {
        collect();
        const bool closes = setup_.ok();
        refresh();
        if (closes)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CommPortSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPortNum_) {
        if (event->type() == QEvent::KeyPress) {
            // While the port number is typed, Enter belongs to the box, not to OK.
            comOK_->setDefault(false);
            // Other keys leave OK non-default until Enter is pressed in the box.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                setup_.portNumberEntered(txtPortNum_->text());
                refresh();
                comOK_->setDefault(true);
                // Enter is consumed so it never reaches the default button; OK becomes default
                // again afterwards.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box commits it like Enter: "0" or "abc" is refused and the box shows the
            // port chosen before.
            setup_.portNumberEntered(txtPortNum_->text());
            refresh();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The port box counts only while visible and when its text differs from the form; it is then
// checked like Enter, so a refused number falls back to the earlier port.
void CommPortSetupDialog::collect()
{
    CommPortSetup::Form& form = setup_.form();
    form.unitText = unitNumText_->text();
    form.delayText = transmitDelayText_->text();
    if (form.portNumberVisible && txtPortNum_->text() != form.portNumberText)
        setup_.portNumberEntered(txtPortNum_->text());
}

// Mirrors the whole form onto the widgets, so it is correct after any step; Comm 1 to 4 follow the
// probe's findings, while Other is never disabled here.
void CommPortSetupDialog::refresh()
{
    const CommPortSetup::Form& form = setup_.form();
    for (int i = 0; i < 5; ++i) {
        QRadioButton* option = rbComm_[static_cast<size_t>(i)];
        SetChecked(option, form.portChoice == i);
        if (i < kProbedPortCount)
            option->setEnabled(form.portEnabled[static_cast<size_t>(i)]);
    }
    SetText(txtPortNum_, form.portNumberText);
    txtPortNum_->setVisible(form.portNumberVisible);
    SetText(unitNumText_, form.unitText);
    SetText(transmitDelayText_, form.delayText);
    label1_->setVisible(form.delayVisible);
    transmitDelayText_->setVisible(form.delayVisible);
    label2_->setText(form.baudText);
    // The hidden combo box is kept in step with the label.
    cboBaudRate_->setCurrentText(form.baudText);

    fraMode_->setEnabled(form.modeEnabled);
    SetChecked(optCommMode_[0], form.rs232);
    SetChecked(optCommMode_[1], form.rs485);
    // Both the mode frame and each option follow modeEnabled.
    for (QRadioButton* option : optCommMode_)
        option->setEnabled(form.modeEnabled);
    frmEchoSelect_->setEnabled(form.echoFrameEnabled);
    SetChecked(lblEchoOn_, form.echoOn);
    SetChecked(lblEchoOff_, form.echoOff);
    lblEchoOn_->setEnabled(form.echoEnabled);
    lblEchoOff_->setEnabled(form.echoEnabled);
}

// While a test runs, Cancel and Escape do nothing, so the dialog is not closed under the exchange.
void CommPortSetupDialog::reject()
{
    if (!busy_)
        QDialog::reject();
}

// OK and Cancel both end here; the setup then lets go of ports its test or echo opened that nobody
// needs.
void CommPortSetupDialog::done(int result)
{
    QDialog::done(result);
    setup_.closed();
}

// Called by the setup around a connection test; the override cursor is stacked, so on and off must
// come in pairs.
void CommPortSetupDialog::showBusy(bool busy)
{
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
    } else {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    }
}

// The test uses the unit number and port from the form, so the fields are collected first; when
// the link is held the setup defers the test instead.
void CommPortSetupDialog::testConnection()
{
    collect();
    setup_.testConnection();
    refresh();
}

// Runs a test put off while the link was busy on the dialog still open, brought to the front
// first; false when no dialog is open.
bool RunDeferredCommSetupTest()
{
    CommPortSetupDialog* dialog = CommPortSetupDialog::openDialog();
    if (!dialog)
        return false;
    dialog->raise();
    dialog->activateWindow();
    dialog->testConnection();
    return true;
}

}  // namespace kel

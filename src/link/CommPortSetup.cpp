#include "CommPortSetup.h"

#include "DriveObjectReads.h"
#include "NumberText.h"
#include "ProfileFile.h"
#include "AppState.h"
#include "Prompts.h"
#include "SerialLink.h"
#include "Settings.h"
#include "TerminalSession.h"
#include "TransferJob.h"

#include <QSerialPort>

#include <algorithm>

namespace kel {

namespace {

}  // namespace

const QStringList& CommBaudRates()
{
    static const QStringList rates = {
        QStringLiteral("2400"),   QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("19200"),
        QStringLiteral("38400"),  QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("230400"),
        QStringLiteral("460800"), QStringLiteral("921600"),
    };
    return rates;
}

std::array<bool, kProbedPortCount> ProbeCommPorts(SerialLink& link)
{
    const QString settingsPath = SettingsFilePath(link.state());
    std::array<bool, kProbedPortCount> opened{};
    // The link's own ports close first, or they would be found in use.
    link.CloseAllPorts();
    for (int n = 1; n <= kProbedPortCount; ++n) {
        QSerialPort probe;
        probe.setPortName(SerialDevicePath(settingsPath, n));
        opened[static_cast<size_t>(n - 1)] = probe.open(QIODevice::ReadWrite);
        probe.close();
    }
    return opened;
}

int TransmitDelayValue(const QString& text)
{
    const std::int64_t value = RoundHalfEvenToInt(Val(text));
    return static_cast<int>(std::clamp<std::int64_t>(value, 1, kMaxTransmitDelay));
}

CommPortSetup::CommPortSetup(SerialLink& link, CommEchoMemory& echo, Hooks hooks)
    : link_(link), echo_(echo), hooks_(std::move(hooks))
{
}

bool CommPortSetup::driveProject() const
{
    return link_.state().project.ControllerFamily == kFamilyTravix;
}

void CommPortSetup::load()
{
    AppState& state = link_.state();
    // The probe closes the port: never under another exchange, whose port it is (every choice
    // stays offered then).
    if (const LinkHold hold(state.comm); hold.held())
        form_.portEnabled = ProbeCommPorts(link_);

    if (state.link.CommPortNumber <= 0)
        state.link.CommPortNumber = 1;
    selectedPort_ = state.link.CommPortNumber;
    if (selectedPort_ <= kProbedPortCount) {
        form_.portChoice = selectedPort_ - 1;
        form_.portNumberVisible = false;
    } else {
        form_.portChoice = kOtherPortChoice;
        form_.portNumberVisible = true;
    }
    form_.portNumberText = QString::number(selectedPort_);

    form_.unitText = state.link.UnitAddress;
    form_.delayText = QString::number(state.link.TxDelay);

    if (!driveProject()) {
        chooseMode(state.link.LocalEcho);
        // Selecting the remembered option counts as pressing it: its command goes out again.
        if (echo_.DriveEchoOn)
            echoOn();
        else if (echo_.DriveEchoOff)
            echoOff();
        form_.baudText = QStringLiteral("9600");
    } else {
        form_.baudText = state.link.BaudRate;
        form_.modeEnabled = false;
        form_.echoFrameEnabled = false;
        form_.echoEnabled = false;
        form_.rs232 = form_.rs485 = false;
        form_.echoOn = form_.echoOff = false;
        form_.delayVisible = false;
    }
}

void CommPortSetup::choosePort(int choice)
{
    form_.portChoice = choice;
    if (choice >= 0 && choice < kProbedPortCount) {
        selectedPort_ = choice + 1;
        form_.portNumberVisible = false;
    } else {
        form_.portChoice = kOtherPortChoice;
        form_.portNumberText = QString::number(selectedPort_);
        form_.portNumberVisible = true;
    }
}

bool CommPortSetup::portNumberEntered(const QString& text)
{
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    const bool taken = isNumber && number >= 1 && number <= kMaxPortNumber;
    if (taken)
        selectedPort_ = number;
    form_.portNumberText = QString::number(selectedPort_);
    return taken;
}

void CommPortSetup::chooseMode(bool rs485)
{
    form_.rs485 = rs485;
    form_.rs232 = !rs485;
    form_.echoEnabled = !rs485;
}

void CommPortSetup::echoOn()
{
    form_.echoOn = true;
    form_.echoOff = false;
    echo_.DriveEchoOn = true;
    echo_.DriveEchoOff = false;
    sendEcho(QStringLiteral("EC1"));
}

void CommPortSetup::echoOff()
{
    form_.echoOn = false;
    form_.echoOff = true;
    echo_.DriveEchoOn = false;
    echo_.DriveEchoOff = true;
    sendEcho(QStringLiteral("EC0"));
}

void CommPortSetup::sendEcho(const QString& command)
{
    // Reopening the port for the echo command would cut another exchange: nothing is sent then.
    const LinkHold hold(link_.state().comm);
    if (!hold.held())
        return;
    int port = selectedPort_;
    QString unit = form_.unitText;
    SendCommandWithSettings(link_, port, unit, command);
}

void CommPortSetup::delayEntered()
{
    form_.delayText = QString::number(TransmitDelayValue(form_.delayText));
}

void CommPortSetup::testConnection()
{
    AppState& state = link_.state();
    const LinkHold hold(state.comm);
    if (!hold.held()) {
        if (hooks_.defer)
            hooks_.defer(link_action::CommSetupTest);
        return;
    }
    if (hooks_.showBusy)
        hooks_.showBusy(true);

    // The test's own speed, for this exchange only.
    ExchangeLink(state).BaudRate = form_.baudText;
    int port = selectedPort_;
    QString unit = form_.unitText;
    const DriveStatusRead read =
        hooks_.readDriveStatus ? hooks_.readDriveStatus : DriveStatusRead([this] { return ReadDriveStatus(link_); });
    TestConnection(link_, port, unit, read);

    if (hooks_.showBusy)
        hooks_.showBusy(false);
}

bool CommPortSetup::ok()
{
    AppState& state = link_.state();
    // An exchange that holds the link waits beneath this dialog: settings changed now would reach
    // its remaining bytes. They take effect once it has ended.
    if (state.comm.CommBusy && hooks_.whenLinkFree) {
        if (!UnitNumberAccepted(state, form_.unitText))
            return false;
        hooks_.whenLinkFree([&link = link_, form = form_, port = selectedPort_] { Apply(link, form, port); });
        state.windows.DialogCancelled = false;
        return true;
    }
    return Apply(link_, form_, selectedPort_);
}

bool CommPortSetup::UnitNumberAccepted(AppState& state, const QString& unitText)
{
    const std::int64_t unit = RoundHalfEvenToInt(Val(unitText));
    if (unit > kMaxUnitNumber || unit < kMinUnitNumber) {
        state.prompts().tell(QString(),
                             QStringLiteral("The unit number must be between ") + QString::number(kMinUnitNumber)
                                 + QStringLiteral(" and ") + QString::number(kMaxUnitNumber));
        return false;
    }
    return true;
}

bool CommPortSetup::Apply(SerialLink& link, const Form& form, int selectedPort)
{
    AppState& state = link.state();
    // A motor a window may have left running is stopped where it was started, before that unit or
    // port is left.
    const std::int64_t unit = RoundHalfEvenToInt(Val(form.unitText));
    if ((selectedPort != state.link.CommPortNumber || form.unitText != state.link.UnitAddress) && unit >= kMinUnitNumber
        && unit <= kMaxUnitNumber)
        StopMotionsBeforeLinkChange(state.comm);
    // The port chosen is opened below unless a test or an echo button left it open: while another
    // exchange has the link, the dialog stays open and OK can be pressed again once it is free.
    if (!link.IsPortOpen(selectedPort)) {
        const LinkHold hold(state.comm);
        if (!hold.held())
            return false;
        // The port chosen is opened by this exchange; the settings change below, once it opened.
        LinkSettings& exchange = ExchangeLink(state);
        exchange.BaudRate = form.baudText;
        exchange.CommPortNumber = selectedPort;
        const bool opened = link.OpenCommPortQuietly();
        // A port that opened but refused its settings stays open, with the baud rate set.
        if (link.IsPortOpen(selectedPort))
            state.link.BaudRate = form.baudText;
        if (!opened) {
            // One box for one failure: the dialog's own words over the reason the link found.
            state.prompts().tell(QStringLiteral("Invalid Port Number."), link.PortErrorText(), PromptIcon::Warning);
            return false;
        }
    }
    // An exchange that holds the link meanwhile goes on as it began.
    KeepHeldSettings(state.comm);
    const int portBefore = state.link.CommPortNumber;
    state.link.CommPortNumber = selectedPort >= 1 ? selectedPort : 1;

    if (!UnitNumberAccepted(state, form.unitText)) {
        if (state.link.CommPortNumber != portBefore)
            state.comm.LinkChanged.tell();
        return false;
    }
    const bool changed = state.link.CommPortNumber != portBefore || state.link.UnitAddress != form.unitText;
    state.link.UnitAddress = form.unitText;
    if (changed)
        state.comm.LinkChanged.tell();
    state.link.TxDelay = TransmitDelayValue(form.delayText);

    if (auto* terminal = dynamic_cast<TerminalSession*>(link.Terminal())) {
        if (form.rs485)
            terminal->setLocalEcho(true);
        else if (form.rs232)
            terminal->setLocalEcho(false);
    }

    state.windows.DialogCancelled = false;
    return true;
}

void CommPortSetup::closed()
{
    link_.LetGoOfUnneededPorts();
}

}  // namespace kel

/*
 * Carries out a controller FLASH load: two confirmations, the file choice, then FlashDownloadFile
 * holds the link, opens the port, sends the entry command, judges its reply, may switch the port
 * speed and sends the file one byte at a time with an "@" acknowledge after each. FlashSession
 * undoes the speed change and the progress bar on every return after the reply was accepted.
 * LoadControllerFlash sets FlashTarget back to 1 afterwards, so a boot sector choice made with the
 * key chord lasts for one load only.
 */
#include "ControllerFlash.h"

#include "CommandLine.h"
#include "ControllerTypes.h"
#include "AppState.h"
#include "LinePort.h"
#include "Prompts.h"
#include "TransferJob.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

namespace kel {

namespace {

const QChar kCr(13);

// CR goes between lines, not after the last; an empty string gives a blank line, so {"a", "", "b"}
// becomes a, CR, CR, b.
QString JoinWithCr(std::initializer_list<const char*> lines)
{
    QString text;
    bool first = true;
    for (const char* line : lines) {
        if (!first)
            text += kCr;
        text += QString::fromLatin1(line);
        first = false;
    }
    return text;
}

void Tell(AppState& state, const QString& text, const QString& title = QString())
{
    state.prompts().tell(title, text);
}

void ShowHandshakeFailed(AppState& state)
{
    Tell(state, QStringLiteral("Handshake failed"), QStringLiteral("Transfer Error"));
}

// The reply to the entry command, collected until the deadline for `seconds`: the first look that
// finds `enough` characters takes it; a last look that found exactly 4 takes them as well.
struct EntryReply {
    QString text;
    bool received = false;
};

// The deadline is 5 s. Each look records the count, so after a timeout lastLook holds the last
// count seen and exactly 4 characters still count as a reply; any other count leaves text empty
// and received false.
EntryReply CollectEntryReply(LinePort& line, int enough)
{
    const Clock& clock = line.clock();
    const auto take = [&line] {
        line.PollReceiveBuffer();
        return line.TakeReceivedText();
    };
    EntryReply reply;
    int lastLook = 0;
    const bool found = WaitUntil(
        clock, MakeDeadline(clock, 5),
        [&] {
            lastLook = line.GetInBufferCount();
            return lastLook >= enough;
        },
        line.ReceivedSignals());
    if (found) {
        reply.text = take();
        reply.received = !reply.text.isEmpty();
    } else if (lastLook == 4) {
        reply.text = take();
        reply.received = !reply.text.isEmpty();
    }
    return reply;
}

// Puts the port back at the project's speed and hides the bar, on every way out of a load.
class FlashSession {
public:
    FlashSession(LinePort& line, FlashProgress& progress) : line_(line), progress_(progress) {}
    // UnitRestarted runs even when the load failed halfway. The speed goes back only when SetSpeed
    // was called and the port is still open, using the link settings in use at that moment.
    ~FlashSession()
    {
        if (progressShown_)
            progress_.hideProgress();
        // What the image sent is no line: the unit's loader took it, and starts afresh.
        line_.UnitRestarted();
        if (speedChanged_ && line_.IsOpen())
            line_.SetLineSpeed(static_cast<qint32>(LinkInUse(line_.state()).BaudRate.toInt()));
    }
    FlashSession(const FlashSession&) = delete;
    FlashSession& operator=(const FlashSession&) = delete;

    bool SetSpeed(qint32 baud)
    {
        speedChanged_ = true;
        return line_.SetLineSpeed(baud);
    }
    void ShowProgress(int maximum)
    {
        progress_.setMaximum(maximum);
        progress_.setValue(0);
        progress_.showProgress();
        progressShown_ = true;
    }

private:
    LinePort& line_;
    FlashProgress& progress_;
    bool speedChanged_ = false;
    bool progressShown_ = false;
};

// Writes one byte and waits for its "@".
bool SendAcknowledged(LinePort& line, char byte)
{
    // The && skips the 20 s wait when the write itself fails.
    return line.WriteBytes(QByteArray(1, byte)) && WaitForFlashAck(line);
}

}  // namespace

QString FlashWarningText()
{
    return JoinWithCr({"Downloading FLASH will erase user setup and programs.", "",
                       "If you wish retain this information, use the 'Retrieve All' option",
                       "under the Communications menu and save.", "", "Are you sure you want to continue?"});
}

bool ConfirmFlashDownload(AppState& state, FlashScreens& screens)
{
    const QString text = JoinWithCr({"                                          !!! WARNING !!!", "",
                                     "FLASH downloads cannot be interrupted in any way once initiated",
                                     "(i.e. running another application) and requires single unit connection.", "",
                                     "Attempting a FLASH download on a daisy-chain or multi-drop",
                                     "configuration will result in FLASH memory corruption of all", "connected units.",
                                     "", "Insure that only one unit is connected and click OK."});
    if (state.prompts().ask(QStringLiteral("FLASH Download Warning"), text, PromptIcon::None, PromptButtons::OkCancel,
                            PromptAnswer::Cancel)
        != PromptAnswer::Ok)
        return false;
    return screens.showFlashWarning(!IsTravixType(state.project.ControllerType));
}

QString FlashWarnKeyChord(AppState& state, QChar key)
{
    if (IsTravixType(state.project.ControllerType))
        return {};
    // toUpper makes b and B the same chord. B only asks and keeps the caption; its Yes sets
    // FlashTarget to 0, the boot sector load. F and S force FlashBaudChoice 3 and 2, which
    // FlashDownloadFile maps to 56000 and 38400.
    switch (key.toUpper().unicode()) {
    case u'B':
        if (state.prompts().ask(QStringLiteral("FLASH Boot Sector"),
                                QStringLiteral("Perform FLASH boot sector download?"), PromptIcon::None,
                                PromptButtons::YesNo, PromptAnswer::No)
            == PromptAnswer::Yes)
            state.link.FlashTarget = 0;
        return {};
    case u'F': state.link.FlashBaudChoice = 3; return QStringLiteral("56K Baud");
    case u'S': state.link.FlashBaudChoice = 2; return QStringLiteral("38.8K Baud");
    default: return {};
    }
}

bool WaitForFlashAck(LinePort& line)
{
    const Clock& clock = line.clock();
    QString text;
    // One look only: the wait ends at the first character, and everything received then is
    // compared whole, so "@@", "@" with noise, or a timeout all give false.
    if (WaitUntil(
            clock, MakeDeadline(clock, 20), [&] { return line.GetInBufferCount() > 0 || line.TransferLost(); },
            line.ReceivedSignals())
        && !line.TransferLost()) {
        line.PollReceiveBuffer();
        text = line.TakeReceivedText();
    }
    return text == QLatin1String("@");
}

void FlashDownloadFile(LinePort& line, const QString& path, FlashProgress& progress)
{
    AppState& state = line.state();
    // The whole load holds the link: a status poll inside the image or the entry reply would ruin it.
    const LinkHold hold(state.comm);
    if (!hold.held())
        return;
    const LinkSettings& link = LinkInUse(state);
    // A device that goes away ends the load with the link's one message.
    const PortTransfer transfer(line);
    if (!line.OpenCommPort())
        return;

    const QString readError = QStringLiteral("An error occurred while reading the file: ");
    // Only a regular file: a FIFO or a device would never end.
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        Tell(state, readError + QStringLiteral("%1 is not a regular file.").arg(path));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Tell(state, readError + file.errorString());
        return;
    }
    // Sets the bar's range and is compared with the count of bytes actually read after the loop.
    const qint64 length = file.size();

    // FlashTarget 0 is the boot sector, any other value the firmware; LocalEcho stands for RS-485
    // here. The unit number goes in front only for a boot sector entry on RS-485.
    const bool firmware = link.FlashTarget != 0;
    const bool rs485 = link.LocalEcho;
    QString entry = QStringLiteral("UF1");
    if (!firmware)
        entry = rs485 ? link.UnitAddress + QStringLiteral("UF0") : QStringLiteral("UF0");
    // SendCommand appends its own CR, so the entry line ends in two; the 1 s pause lets the unit
    // answer before collecting starts.
    SendCommand(line, entry + kCr);
    Pause(line.clock(), 1);
    EntryReply reply = CollectEntryReply(line, firmware || !rs485 ? 5 : 1);

    QString failure;
    QString shownReply;
    // A firmware entry with no reply fails at once on RS-232 and is retried once on RS-485 as the
    // unit number plus "UF1"; a firmware reply must start "UF1"; a boot sector reply must hold "*"
    // on RS-485 and start "UF0" on RS-232. Only a wrong firmware reply is shown besides the
    // failure text.
    if (firmware && !reply.received && !rs485) {
        failure = QStringLiteral("RS232 Failed");
    } else if (firmware && !reply.received) {
        SendCommand(line, link.UnitAddress + QStringLiteral("UF1") + kCr);
        Pause(line.clock(), 1);
        reply = CollectEntryReply(line, 1);
        if (reply.received && reply.text.isEmpty())
            failure = QStringLiteral("RS485 Failed on null response");
    } else if (firmware) {
        if (!reply.text.startsWith(QLatin1String("UF1"))) {
            failure = QStringLiteral("RS232/485 Failed on wrong response");
            shownReply = reply.text;
        }
    } else if (rs485) {
        if (!reply.text.contains(u'*'))
            failure = QStringLiteral("RS485 Failed on wrongg response");
    } else if (!reply.text.startsWith(QLatin1String("UF0"))) {
        failure = QStringLiteral("RS232 FAiled on wrong response for boot sector download");
    }
    if (!failure.isEmpty()) {
        Tell(state, failure);
        if (!shownReply.isNull())
            Tell(state, shownReply);
        ShowCommFailedMessage(state);
        return;
    }

    FlashSession session(line, progress);
    qint32 speed = 0;
    // Choice 1 reads the entry reply: with "*" in it 38400, otherwise 56000. Any choice other than
    // 1 to 3 leaves speed 0, SetSpeed is not called and the port keeps the project's speed.
    switch (link.FlashBaudChoice) {
    case 1: speed = reply.text.contains(u'*') ? 38400 : 56000; break;
    case 2: speed = 38400; break;
    case 3: speed = 56000; break;
    default: break;
    }
    if (speed != 0 && !session.SetSpeed(speed)) {
        // A port that went away is no fault of the file; the link has said so.
        if (!line.TransferLost())
            Tell(state, readError + line.PortErrorText());
        return;
    }

    // A file over INT_MAX bytes pins the bar's range at INT_MAX.
    session.ShowProgress(static_cast<int>(qMin<qint64>(length, INT_MAX)));
    line.ClearReceiveBuffer();
    WaitForFlashAck(line);  // the unit's first word after the switch is not an acknowledge

    // The "@" handshake must itself come back as "@" before the first file byte goes.
    if (!SendAcknowledged(line, '@')) {
        ShowHandshakeFailed(state);
        return;
    }
    qint64 count = 0;
    char byte = 0;
    while (file.getChar(&byte)) {
        ++count;
        if (!SendAcknowledged(line, byte)) {
            ShowHandshakeFailed(state);
            return;
        }
        progress.setValue(static_cast<int>(qMin<qint64>(count, INT_MAX)));
    }
    if (count != length || file.error() != QFileDevice::NoError) {
        Tell(state, readError + file.errorString());
        return;
    }
    // Four fixed closing bytes follow the file, each acknowledged like the rest.
    for (const char end : {'\x03', '\xff', '\xff', '\xff'}) {
        if (!SendAcknowledged(line, end)) {
            ShowHandshakeFailed(state);
            return;
        }
    }
}

void LoadControllerFlash(LinePort& line, FlashScreens& screens)
{
    AppState& state = line.state();
    if (ConfirmFlashDownload(state, screens)) {
        const bool firmware = state.link.FlashTarget != 0;
        const QString path = firmware
            ? screens.askFirmwareFile(QStringLiteral("Load Firmware File"), QStringLiteral("CSD files (*.CSD)"), {})
            : screens.askFirmwareFile(QStringLiteral("Load Boot Sector File"), QStringLiteral("BSD files (*.BSD)"), {});
        if (!path.isEmpty()) {
            FlashDownloadFile(line, path, screens.flashProgress());
            screens.setStatusText(QStringLiteral("Kel"));
        }
    }
    // Runs whether or not the load was confirmed or a file chosen, so the next load is firmware
    // unless the B chord is used again.
    state.link.FlashTarget = 1;
}

}  // namespace kel

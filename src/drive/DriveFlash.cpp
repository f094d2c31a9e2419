#include "DriveFlash.h"

#include "AppState.h"
#include "ControllerFlash.h"
#include "DriveObjectReads.h"
#include "DriveObjects.h"
#include "DriveProtocol.h"
#include "ProgramFolder.h"
#include "Prompts.h"
#include "SerialLink.h"
#include "TransferJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>

namespace kel {

namespace {

const QString kCopyName = QStringLiteral("Travix.hex");
constexpr std::chrono::milliseconds kReopenTryPause{500};
constexpr double kUtilityLimitSeconds = 600;
constexpr double kAfterUtilitySeconds = 10;

// Opens the port without telling the user why it will not open (the utility may hold it).
bool TryOpenQuietly(SerialLink& link)
{
    AppState& state = link.state();
    Prompts& shown = state.prompts();
    QuietPrompts quiet;
    state.setPrompts(&quiet);
    const bool open = link.OpenCommPort();
    state.setPrompts(&shown);
    return open;
}

// Only a regular file of our own is deleted, never what a link points at.
void RemoveCopy(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink())
        QFile::remove(path);
}

CommResult EnterFlashMode(SerialLink& link)
{
    DriveState& drive = link.state().drive;
    drive.StepParamTable[kSpecialFunctionRecord].Value = special_function::FirmwareLoadMode;
    std::int16_t index = kSpecialFunctionRecord;
    const CommResult result = WriteDriveParam(link, index);
    link.CloseCommPort();
    return result;
}

// Waits, events running, until the utility has ended. When something wants the port back, and at
// each bound, the user may wait on or end it (through its process handle); a want already asked
// about asks again only once it has gone and come anew.
void WaitForUtility(AppState& state, const Clock& clock, QProcess& utility, const std::function<bool()>& portWanted)
{
    const std::vector<WakeSignal> ended{WakeSignal(&utility, &QProcess::finished)};
    bool wantAsked = false;
    const auto wantedAnew = [&] {
        const bool wanted = portWanted && portWanted();
        if (!wanted)
            wantAsked = false;
        return wanted && !wantAsked;
    };
    for (;;) {
        WaitUntil(
            clock, MakeDeadline(clock, kUtilityLimitSeconds),
            [&] { return utility.state() == QProcess::NotRunning || wantedAnew(); }, ended);
        if (utility.state() == QProcess::NotRunning)
            return;
        wantAsked = wantAsked || (portWanted && portWanted());
        const PromptAnswer answer = state.prompts().ask(
            QString(),
            QStringLiteral("The Travix firmware download utility is still running. Select Retry to wait for "
                           "it, or Cancel to end it."),
            PromptIcon::Warning, PromptButtons::RetryCancel);
        if (answer != PromptAnswer::Retry || utility.state() == QProcess::NotRunning)
            return;
    }
}

// Opens the port again once the utility has let it go; false when the user gave up.
bool ReopenPort(SerialLink& link)
{
    AppState& state = link.state();
    const Clock& clock = link.clock();
    for (;;) {
        const Deadline limit = MakeDeadline(clock, kAfterUtilitySeconds);
        for (;;) {
            if (TryOpenQuietly(link))
                return true;
            if (clock.Now() >= limit.at)
                break;
            // A fixed pause between tries: a half second taken to the whole second may be none.
            WaitUntil(clock, DeadlineAfter(clock, kReopenTryPause), [] { return false; });
        }
        const PromptAnswer answer =
            state.prompts().ask(QStringLiteral("Communication Error"),
                                QStringLiteral("Kinvora cannot open comm port %1 again after the firmware download.")
                                    .arg(LinkInUse(state).CommPortNumber),
                                PromptIcon::Warning, PromptButtons::RetryCancel);
        if (answer != PromptAnswer::Retry)
            return false;
    }
}

void EndUtility(QProcess& utility)
{
    if (utility.state() == QProcess::NotRunning)
        return;
    utility.terminate();
    if (!utility.waitForFinished(2000)) {
        utility.kill();
        utility.waitForFinished(2000);
    }
}

}  // namespace

QString FirmwareUtilityName(int commPort)
{
    if (commPort == 1)
        return QStringLiteral("rmh37kd1");
    if (commPort == 2)
        return QStringLiteral("rmh37kd2");
    return {};
}

void FlashTravixFirmware(SerialLink& link, FlashScreens& screens, const std::function<bool()>& portWanted)
{
    AppState& state = link.state();
    Prompts& prompts = state.prompts();
    CommResult status = 0;
    {
        const bool acceptShort = state.comm.AcceptShortReply;
        state.comm.AcceptShortReply = true;
        status = ReadDriveStatus(link);
        state.comm.AcceptShortReply = acceptShort;
    }
    if (status != comm::Ok) {
        prompts.tell(QStringLiteral("Communication Error"),
                     QStringLiteral("Communication Failed") + QStringLiteral(" due to ") + CommErrorText(status),
                     PromptIcon::Critical);
        return;
    }
    if (state.drive.DriveStatus & drive_status::KeypadAnswered) {
        prompts.tell(QStringLiteral("Wrong Target"), QStringLiteral("Kinvora is currently connected to a Keypad"),
                     PromptIcon::Critical);
        return;
    }
    if (!ConfirmFlashDownload(state, screens))
        return;

    const QDir folder(ProgramFolder());
    const QString chosen = screens.askFirmwareFile(QString(), QStringLiteral("Hex Files (*.hex)"), folder.path());
    if (chosen.isEmpty())
        return;
    const QString utilityName = FirmwareUtilityName(state.link.CommPortNumber);
    if (utilityName.isEmpty()) {
        prompts.tell(QString(),
                     QStringLiteral("The Travix firmware download utility can only support comm port 1 and 2."));
        return;
    }
    const QString utilityPath = folder.filePath(utilityName);
    const QFileInfo utilityInfo(utilityPath);
    if (!utilityInfo.isFile() || !utilityInfo.isExecutable()) {
        prompts.tell(QString(),
                     QStringLiteral("The Travix firmware download utility %1 was not found.").arg(utilityPath),
                     PromptIcon::Critical);
        return;
    }

    const QString copy = folder.filePath(kCopyName);
    // The folder's own Travix.hex chosen is loaded as it is: deleting it first would lose the
    // very file to be copied, and it is not ours to delete afterwards either.
    const QString chosenPath = QFileInfo(chosen).canonicalFilePath();
    const bool ownCopy = chosenPath.isEmpty() || chosenPath != QFileInfo(copy).canonicalFilePath();
    if (ownCopy) {
        RemoveCopy(copy);
        if (QFileInfo::exists(copy) || !QFile::copy(chosen, copy)) {
            prompts.tell(QString(), QStringLiteral("Download flash error."));
            return;
        }
    }
    const auto removeOwnCopy = [&] {
        if (ownCopy)
            RemoveCopy(copy);
    };

    link.CloseCommPort();
    if (const CommResult r = EnterFlashMode(link)) {
        prompts.tell(QStringLiteral("Communication Error"),
                     QStringLiteral("Communication Failed") + QStringLiteral(" due to ") + CommErrorText(r),
                     PromptIcon::Critical);
        return;
    }

    QProcess utility;
    utility.setWorkingDirectory(folder.path());
    utility.setProgram(utilityPath);
    utility.setArguments({kCopyName});
    utility.start();
    if (!utility.waitForStarted(5000)) {
        prompts.tell(QString(), QStringLiteral("Download flash error."));
        removeOwnCopy();
        return;
    }

    WaitForUtility(state, link.clock(), utility, portWanted);
    EndUtility(utility);
    const bool reopened = ReopenPort(link);
    Pause(link.clock(), 0.5);
    removeOwnCopy();
    if (!reopened)
        return;

    // The closing empty packet, at the utility's speed.
    DriveState& drive = state.drive;
    StepParamRec& scratch = drive.StepParamTable[kScratchRecord];
    scratch.ObjectId = 0;
    scratch.Size = 0;
    scratch.Next = 0;
    scratch.WordCount = 0;
    link.SetLineSpeed(38400);
    std::int16_t index = kScratchRecord;
    WriteDriveParam(link, index);
    link.SetLineSpeed(static_cast<qint32>(LinkInUse(state).BaudRate.toInt()));
}

}  // namespace kel

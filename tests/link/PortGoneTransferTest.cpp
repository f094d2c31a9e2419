// A port whose device goes away in the middle of a command-language transfer: the link's one
// message, and nothing of the transfer after it; the project and its mark stay as they were.
#include "ControllerFlash.h"
#include "ControllerLinkFixture.h"
#include "ControllerTransfers.h"
#include "LookupTables.h"
#include "LossAtDeadline.h"
#include "MainWindow.h"
#include "ProjectFileName.h"
#include "ProgramFolderFor.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "ProjectModel.h"
#include "RecordingTransferWindows.h"
#include "SavedProjectFile.h"
#include "TransferTargetChoice.h"
#include "WorkFiles.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <functional>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

QString Overwrite(const QString& target)
{
    return "Downloading will overwrite ALL PROGRAMS AND SETUP INFORMATION in the " + target
        + ".  Do you wish to continue?";
}

QString Gone(const QString& device)
{
    return "The device of serial port 1 (" + device
        + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been closed; "
          "plug the adapter in again and repeat the command.";
}

class PortGoneDuringTransfer : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        SetCommandProjectType(state, QStringLiteral("V5150"));
        // Past what a unit that does not tell its memory is taken to hold, so a send would ask.
        state.project.ProgramTexts[0] = QString(31000, u'A');
        state.project.ProgramTexts[4] = QStringLiteral("JA 2");
        state.project.ProjectModified = false;
        state.link.TxDelay = 0;
    }

    QByteArray Saved() { return SavedProjectFile(state, dir.filePath("project.kel")); }

    ProgramFolderFor programFolder{dir.path()};
    RecordingTransferWindows screens;
};

}  // namespace

TEST_F(PortGoneDuringTransfer, TheTransferEndsWithTheLinksOneMessage)
{
    using Run = std::function<void(LinePort&, TransferWindows&)>;
    const struct {
        const char* name;
        QString mark;  // the line at which, or `after` lines after which, the unit's side goes dead
        int after;
        Run run;
        QStringList before;  // what is asked before
    } cases[] = {
        {"Send All, in the setup lines",
         "01LA",
         4,
         [](LinePort& l, TransferWindows& w) { DownloadToUnit(l, w); },
         {Overwrite("unit")}},
        {"Retrieve All, at the upload", "1UA", 0, [](LinePort& l, TransferWindows& w) { UploadFromUnit(l, w); }, {}},
        {"Keypad send, in the setup lines",
         "01LA",
         4,
         [](LinePort& l, TransferWindows& w) { DownloadToKeypad(l, w); },
         {Overwrite("Keypad")}},
        {"Keypad retrieve, at the upload",
         "1UA",
         0,
         [](LinePort& l, TransferWindows& w) { UploadFromKeypad(l, w); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sim = AddController();
        // How many lines come before that one, from a run on a unit that stays.
        {
            const LinkHold hold(state.comm);  // as the command around the transfer
            c.run(*link, screens);
        }
        int before = -1;
        sim.WithEngine([&](sim::ControllerEngine& e) {
            const QStringList lines = e.Lines();
            for (int i = 0; i < lines.size() && before < 0; ++i) {
                if (lines[i] == c.mark)
                    before = i + c.after;
            }
            e.ClearLines();
            e.SetFaultAfter(sim::ControllerFault::DropLine, before);
        });
        ASSERT_GT(before, 0);
        state.project.ProjectModified = false;
        SetNotDownloadedMark(state, true);
        state.comm.TransferStatus = 0;
        const QByteArray saved = Saved();
        prompts.shown.clear();
        screens = RecordingTransferWindows{};

        {
            const LinkHold hold(state.comm);
            c.run(*link, screens);
        }
        PumpUntil([&] { return !link->IsOpen(); }, 2s);
        PumpUntil([] { return false; }, 100ms);
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        EXPECT_EQ(texts, c.before + QStringList{Gone(sim.SlavePath())});
        qsizetype heard = 0;
        sim.WithEngine([&](sim::ControllerEngine& e) { heard = e.Lines().size(); });
        EXPECT_EQ(heard, before + 1);
        EXPECT_EQ(Saved(), saved);
        EXPECT_TRUE(HasNotDownloadedMark(state));
        EXPECT_EQ(screens.waitWindow.closes, 1);
        EXPECT_EQ(screens.hourglassDepth, 0);
        if (!c.before.isEmpty()) {
            EXPECT_EQ(state.comm.TransferStatus, -1);
        }
    }
}

// Firmware loading: the device going away at the entry command, in the pause after its reply or
// among the bytes ends the load at once with the link's one message: no handshake failure after a
// 20 s wait, and no file error.
TEST_F(PortGoneDuringTransfer, AFirmwareLoadEndsWithTheLinksOneMessageAtOnce)
{
    enum class Drop { AtEntry, InPause, AmongBytes };
    const struct {
        const char* name;
        Drop drop;
        int bytes;  // acknowledged ("@" included) before the line goes dead among them
    } cases[] = {
        {"at the entry command", Drop::AtEntry, 0},
        {"in the pause after the entry reply", Drop::InPause, 0},
        {"at the first byte", Drop::AmongBytes, 0},
        {"among the bytes", Drop::AmongBytes, 4},
    };
    QFile file(dir.filePath("firmware.csd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("ABCDEFGHIJKLMN"));
    file.close();
    SetCommandProjectType(state, QStringLiteral("Calyra"));
    state.link.BaudRate = "9600";
    state.link.FlashTarget = 1;
    state.link.FlashBaudChoice = 1;
    // Long enough for the port's error to come within a slice.
    clock.SetRealSlice(500ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sim = AddController();
        sim.WithEngine([&](sim::ControllerEngine& e) {
            e.SetFlashCapable(true);
            e.SetFlashReadyDelay(700ms);  // after the entry's pause, within a slice of the wait for it
            if (c.drop == Drop::AtEntry)
                e.SetFaultAfter(sim::ControllerFault::DropLine, 0);
            else if (c.drop == Drop::AmongBytes)
                e.SetFlashFault(sim::FlashFault::DropAfter, c.bytes);
        });
        // The line goes dead shortly after the unit has answered the entry command.
        QTimer entered;
        QElapsedTimer since;
        if (c.drop == Drop::InPause) {
            QObject::connect(&entered, &QTimer::timeout, &entered, [&] {
                bool in = false;
                sim.WithEngine([&](sim::ControllerEngine& e) { in = e.InFlashMode(); });
                if (in && !since.isValid())
                    since.start();
                if (since.isValid() && since.elapsed() >= 50) {
                    entered.stop();
                    sim.DropLine();
                }
            });
            entered.start(1);
        }
        prompts.shown.clear();
        RecordingFlashProgress bar;
        const auto start = clock.Now();
        FlashDownloadFile(*link, file.fileName(), bar);
        EXPECT_LT(FakeSecondsSince(start), 10.0);
        PumpUntil([&] { return !link->IsOpen(); }, 2s);
        PumpUntil([] { return false; }, 100ms);
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        EXPECT_EQ(texts, QStringList{Gone(sim.SlavePath())});
        QByteArray loaded;
        sim.WithEngine([&](sim::ControllerEngine& e) { loaded = e.FlashBytes(); });
        EXPECT_EQ(loaded.size(), c.bytes);
        EXPECT_FALSE(state.comm.CommBusy);
        EXPECT_FALSE(bar.shown);
    }
}

// The device going away while the upload comes in, piece by piece, under Retrieve All from the
// menu: the link's one message, no time-out box after it, and the project as it was.
TEST_F(PortGoneDuringTransfer, ARetrieveLosingItsPortAmidTheUploadGivesOnlyTheLinksMessage)
{
    SetCommandProjectType(state, QStringLiteral("K140"));
    state.project.ProgramTexts[4] = QStringLiteral("JA 2");
    state.project.ProjectModified = false;
    clock.SetRealSlice(500ms);
    auto& sim = AddController();
    sim.SetModel("K140");
    sim.SetUploadText("01LA\r\nMT:11\r\nMR:8\r\n01PR:5 MV 100 01EP\r\n01EX\r\n");
    sim.WithEngine([](sim::ControllerEngine& e) { e.SetUploadChunks(8, 400ms); });
    MainWindow w(state, MainWindow::Options{false});
    AttachMainWindow(w);
    w.show();
    w.updateMenu();
    const QByteArray saved = Saved();
    // The line goes dead once the first pieces have come.
    QElapsedTimer since;
    QTimer pull;
    QObject::connect(&pull, &QTimer::timeout, &pull, [&] {
        if (!since.isValid() && sim.Received().contains("1UA\r"))
            since.start();
        if (since.isValid() && since.elapsed() >= 900) {
            pull.stop();
            sim.DropLine();
        }
    });
    pull.start(1);
    w.findAction(QStringLiteral("mnuRetrieveAll"))->trigger();
    PumpUntil([&] { return !link->IsOpen(); }, 3s);
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(prompts.texts(), QStringList{Gone(sim.SlavePath())});
    EXPECT_EQ(Saved(), saved);
    EXPECT_EQ(state.project.ProgramTexts[4], "JA 2");
    EXPECT_FALSE(state.comm.CommBusy);
}

// The upload stops coming and the device goes away as the wait for the next piece runs out, before
// the port has reported it: the retrieve ends with the link's one message and no time-out box. A
// unit that falls silent on a port that still stands still gets its time-out box. Either way the
// unit hears nothing after the upload command, upload.kel holds the lines that came, and the
// project stays as it was.
TEST_F(PortGoneDuringTransfer, AnUploadWhoseDeviceGoesAsItsWaitRunsOutGivesOnlyTheLinksMessage)
{
    const QString timedOut = QStringLiteral("Timed out waiting for data.  Check upload.kel for problems.");
    const QByteArray kFromUnit = "1SS\r1SS\r1EC0\r1SW1\r1MN\r1EC1\r1UA\r";
    const QByteArray kFromKeypad = "1SS\r1SS\r1UA\r";
    const struct {
        const char* name;
        std::int16_t target;
        bool lost;
        QByteArray heard;  // by the unit, all of it
    } cases[] = {
        {"Retrieve All from the unit, the device gone", transfer::kUnit, true, kFromUnit},
        {"Retrieve All from the Keypad, the device gone", transfer::kKeypad, true, kFromKeypad},
        {"Retrieve All from the unit, the unit silent", transfer::kUnit, false, kFromUnit},
        {"Retrieve All from the Keypad, the unit silent", transfer::kKeypad, false, kFromKeypad},
    };
    SetCommandProjectType(state, QStringLiteral("K140"));
    state.project.ProgramTexts[4] = QStringLiteral("JA 2");
    clock.SetRealSlice(500ms);
    LossAtDeadline lossClock(clock);
    link = std::make_unique<SerialLink>(state, lossClock);
    MainWindow w(state, MainWindow::Options{false});
    AttachMainWindow(w);
    w.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sim = AddController();
        sim.SetModel("K140");
        // Three whole lines and the start of a fourth, in 8-byte pieces, and then nothing.
        sim.SetUploadText("01LA\r\nMT:11\r\nMR:8\r\n01PR:5 MV 100 01EP\r\n01EX\r\n");
        sim.WithEngine([](sim::ControllerEngine& e) {
            e.SetUploadChunks(8, 50ms);
            e.SetUploadStallAfter(20);
        });
        w.transferTargetDialog = [this, target = c.target] { ChooseTransferTarget(state, target); };
        w.updateMenu();
        state.project.ProjectModified = false;
        SetNotDownloadedMark(state, true);
        const QByteArray saved = Saved();
        QFile::remove(UploadWorkFile());
        prompts.shown.clear();
        lossClock.lose = [&sim, lost = c.lost] {
            // Only once the whole upload has gone out to the program.
            if (!sim.Received().endsWith("1UA\r") || sim.Sending())
                return false;
            if (lost)
                sim.DropLine();
            return true;
        };

        w.findAction(QStringLiteral("mnuRetrieveAll"))->trigger();
        PumpUntil([&] { return !link->IsOpen(); }, c.lost ? 2s : 300ms);
        PumpUntil([] { return false; }, 100ms);

        EXPECT_EQ(prompts.texts(), QStringList{c.lost ? Gone(sim.SlavePath()) : timedOut});
        EXPECT_EQ(link->IsOpen(), !c.lost);
        EXPECT_EQ(sim.Received(), c.heard);
        QFile upload(UploadWorkFile());
        ASSERT_TRUE(upload.open(QIODevice::ReadOnly));
        EXPECT_EQ(upload.readAll(), QByteArray("1UA\r\n01LA\r\nMT:11\r\nMR:8\r\n"));
        EXPECT_EQ(Saved(), saved);
        EXPECT_EQ(state.project.ProgramTexts[4], "JA 2");
        EXPECT_EQ(state.project.ControllerType, "K140");
        EXPECT_FALSE(state.project.ProjectModified);
        EXPECT_TRUE(HasNotDownloadedMark(state));
        EXPECT_FALSE(state.comm.CommBusy);
        const LinkHold hold(state.comm);
        link->CloseWithoutDrain();
    }
}

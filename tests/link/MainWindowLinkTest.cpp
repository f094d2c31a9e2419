// The main window on a simulated controller: what its commands put on the wire.
#include "ControllerLinkFixture.h"
#include "ControllerDefaults.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"
#include "QtTransferScreens.h"
#include "TransferTargetChoice.h"
#include "WidgetTestSupport.h"

#include <QFile>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace kel::test {

class MainWindowLink : public ControllerLink {};

TEST_F(MainWindowLink, CommandLinesGoOutOnTheOpenPortOnly)
{
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);  // answers the link's windows without a screen

    w.sendCommand("PW1234");  // port closed: nothing is sent, nothing is said
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(link->OpenCommPort());
    w.sendCommand("PW1234");
    EXPECT_TRUE(ReadExactly(sim, "PW1234\r"));

    // Closing the program closes the port.
    w.close();
    EXPECT_FALSE(link->IsOpen());
}

TEST_F(MainWindowLink, SetupPasswordOpensThePortItsLineNeeds)
{
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    ASSERT_FALSE(link->IsOpen());  // no exchange has opened it yet

    bool closed = false;
    WhenModalShows([&](QWidget& dialog) {
        Child<QLineEdit>(dialog, "txtOperPass")->setText("12");
        Child<QPushButton>(dialog, "cmdSendPass")->click();
        closed = !dialog.isVisible();
        if (!closed)
            static_cast<QDialog&>(dialog).reject();
    });
    w.findAction("mnuPasswrod")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ReadExactly(sim, "1PW12,\r"));
    EXPECT_TRUE(link->IsOpen());
    EXPECT_TRUE(prompts.shown.empty());
}

class MainWindowTransfers : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        InitTables(state);
        ResetProject(state);
        QString type = "V5150";
        std::int16_t axes = 0;
        ApplyControllerDefaults(type, state.project.SetupParameterTable, type, axes);
        state.project.ControllerType = type;
        state.project.AxisCount = axes;
        state.project.FirmwareRevision = "*2.10A ";
        state.project.ProgramTexts[0] = "[Home] MV 100\r\nGO";
        state.project.ProgramTexts[399] = "JA 2";
        state.link.TxDelay = 1;
    }

    QByteArray Saved()
    {
        const QString path = dir.filePath("project.kel");
        SaveProjectFile(state, path);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<ProgramFolderFor> folder;
};

TEST_F(MainWindowTransfers, AProjectSentFromTheMenuComesBackTheSame)
{
    folder = std::make_unique<ProgramFolderFor>(dir.path());
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
    w.updateMenu();

    const QByteArray sent = Saved();
    w.findAction("mnuSendAll")->trigger();
    EXPECT_EQ(state.comm.TransferStatus, 0);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(sim.WaitForReceived([](const QByteArray& r) { return r.endsWith("01EX\r"); }));
    EXPECT_TRUE(sim.Download().contains("1PR:400 JA 2 1EP"));

    state.project.ProgramTexts[399].clear();
    state.project.ProjectModified = false;
    w.findAction("receive all")->trigger();
    EXPECT_FALSE(state.windows.DialogCancelled);
    EXPECT_EQ(state.project.ProgramTexts[399], "JA 2");
    EXPECT_EQ(Saved(), sent);
    ASSERT_EQ(prompts.shown.size(), 1u);  // the overwrite question only
}

TEST_F(MainWindowTransfers, FirmwareGoesIntoTheControllerFromTheMenu)
{
    folder = std::make_unique<ProgramFolderFor>(dir.path());
    sim::ControllerSim& sim = AddController(1, 1);
    sim.WithEngine([](sim::ControllerEngine& e) {
        e.SetFlashCapable(true);
        e.SetFlashReadyDelay(std::chrono::milliseconds(0));
    });
    state.project.ControllerType = "Calyra";
    state.link.BaudRate = "9600";
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.updateMenu();
    const QByteArray firmware("\x10\x20@\xff\r", 5);
    const QString path = dir.filePath("new.csd");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(firmware);
    }
    w.transferScreens()->flashWarning = [](bool keyChords) { return keyChords; };
    w.transferScreens()->firmwareFile = [&](const QString&, const QString&) { return path; };

    w.findAction("mnuFLASH")->trigger();
    QByteArray loaded;
    sim.WithEngine([&](sim::ControllerEngine& e) { loaded = e.FlashBytes(); });
    EXPECT_EQ(loaded, "@" + firmware + QByteArray("\x03\xff\xff\xff", 4));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "FLASH Download Warning");
    EXPECT_TRUE(state.project.NotDownloaded);
    EXPECT_EQ(w.statusText(), "Kel");
}

}  // namespace kel::test

// Every exchange talks at its own line settings, whatever an exchange of another project left on
// the open port: the user's port stays open after a command-language Test Connection or a typed
// line, the user opens a project of the other family, and the next exchange's every byte reaches
// the unit at that project's speed and handshake. Driven through the main window; each chunk's
// line settings read at the simulated unit's side of the line.
#include "ControllerSim.h"
#include "DriveMotionSteps.h"
#include "ProfileFile.h"
#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "RecordingLinkWindows.h"
#include "TransferTargetChoice.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace kel::test {
namespace {

struct Line {
    int speed;
    bool xonXoff;
};

constexpr Line kDriveLine{19200, false};
constexpr Line kController{9600, false};
constexpr Line kCalyra{9600, true};

class ExchangeLineSettings : public MainWindowFixture {
protected:
    // A project of `type` as the menus leave it, its main window shown.
    void Project(const char* type, Line line)
    {
        const QString name = QString::fromLatin1(type);
        state.project.ControllerType = name;
        state.project.ControllerFamily = name.startsWith(QStringLiteral("Travix")) ? kFamilyTravix : kFamilyCommand;
        state.link.BaudRate = QString::number(line.speed);
        state.link.Handshaking = line.xonXoff ? 1 : 0;
        state.link.TxDelay = 1;
        state.link.UnitAddress = QStringLiteral("1");
        state.project.ProjectModified = false;
        state.project.ProjectFileName = QStringLiteral("untitled.kel");
        ShowWindowActive();
        link->SetWindows(&linkWindows);
        window->transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
    }

    // A controller answering as `model` on port 1.
    sim::ControllerSim& ControllerOnPort1(const char* model)
    {
        controller = std::make_unique<sim::ControllerSim>(1);
        controller->SetModel(QString::fromLatin1(model));
        controller->SetStatus(QStringLiteral("SS"), 0x0001);
        EXPECT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port1"),
                                       controller->SlavePath()));
        controller->Start();
        return *controller;
    }

    // File > Open of the tests' project file `name` (a copy in the test folder).
    void OpenDataFile(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(KEL_TEST_DATA_DIR "/") + QString::fromLatin1(name), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        window->openFileDialog = [path] { return path; };
        // The project before is not saved.
        prompts.plan(PromptAnswer::No);
        Trigger("mnuFileItem1");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return state.project.ProjectFileName == path && !state.comm.CommBusy; }, 3000));
        prompts.planned.clear();
    }

    // Communications > Test Connection, to its end; the port stays open.
    void TestConnection()
    {
        Trigger("mnuComTest");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 5000));
        QTest::qWait(20);
    }

    // Kel Terminal open, `line` typed with Enter, up to its arrival at `unit`.
    void TypeInTerminal(const QString& line, sim::PtyUnit* unit)
    {
        if (!Terminal()) {
            // A unit of another kind does not answer the terminal's check: "Open Terminal Anyway".
            linkWindows.busyAnswers = {UnitBusyAnswer::GoAhead};
            Trigger("mnuTerminal");
        }
        QWidget* terminal = Terminal();
        ASSERT_NE(terminal, nullptr);
        QWidget* term = Child<QWidget>(*terminal, "Term");
        term->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(term, line);
        QTest::keyClick(term, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit->Received().endsWith((line + u'\r').toLatin1()); }, 3000));
    }

    static QWidget* Terminal()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("fmTerminal") && top->isVisible())
                return top;
        return nullptr;
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("fmTerminal"))
                top->close();
        MainWindowFixture::TearDown();
        if (controller)
            controller->Stop();
    }

    // Every chunk the unit received since its last clear, at `line`.
    static void ExpectEveryChunkAt(const sim::PtyUnit& unit, Line line)
    {
        const std::vector<sim::PtyUnit::Chunk> chunks = unit.ReceivedChunks();
        ASSERT_FALSE(chunks.empty());
        int wrong = 0;
        for (const sim::PtyUnit::Chunk& chunk : chunks) {
            if (chunk.speed != line.speed || chunk.softwareFlowControl != line.xonXoff) {
                ADD_FAILURE() << "at " << chunk.speed << (chunk.softwareFlowControl ? " with XON/XOFF: " : ": ")
                              << chunk.bytes.toHex(' ').toStdString();
                if (++wrong == 3)
                    return;
            }
        }
    }

    bool BoxShown(const QString& part) const
    {
        return std::any_of(prompts.shown.begin(), prompts.shown.end(),
                           [&](const RecordedPrompt& p) { return p.text.contains(part); });
    }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
    RecordingWindows linkWindows;
    std::unique_ptr<sim::ControllerSim> controller;
};

// A drive on port 1; the command-language project before it left the port open at its speed
// (and a Calyra's XON/XOFF, which swallows the 0x13 bytes of the drive's replies).
TEST_F(ExchangeLineSettings, ADriveProjectOpenedAfterAControllersExchangeTalksAtTheDrivesSettings)
{
    const struct Case {
        const char* name;
        const char* before;
        Line beforeLine;
        bool typed;  // the terminal's typed line leaves the port open, not Test Connection
        const char* transfer;
    } cases[] = {
        {"V5150 Test Connection, Travix Send All", "V5150", kController, false, "mnuSendAll"},
        {"Calyra Test Connection, Travix Send All", "Calyra", kCalyra, false, "mnuSendAll"},
        {"V5150 terminal line, Travix Retrieve All", "V5150", kController, true, "mnuRetrieveAll"},
    };
    sim::DriveSim& unit = AddDrive();
    LoadDrive(unit, state.drive.setup);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project(c.before, c.beforeLine);
        if (c.typed)
            TypeInTerminal(QStringLiteral("1SS"), &unit);
        else
            TestConnection();
        ASSERT_TRUE(link->IsPortOpen(1));
        OpenDataFile("travix_new_project.kel");
        ASSERT_EQ(state.project.ControllerFamily, kFamilyTravix);
        unit.ClearReceived();
        prompts.shown.clear();
        Trigger(c.transfer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 20000));
        ExpectEveryChunkAt(unit, kDriveLine);
        EXPECT_FALSE(BoxShown(QStringLiteral("Communication Error"))) << prompts.texts().join(u'|').toStdString();
        if (QString::fromLatin1(c.transfer) == QStringLiteral("mnuSendAll")) {
            EXPECT_TRUE(BoxShown(QStringLiteral("Download finished successfully")));
        }
        window.reset();
    }
}

// A controller on port 1; the drive project before it left the port open at 19200.
TEST_F(ExchangeLineSettings, AControllerProjectOpenedAfterADrivesExchangeTalksAtTheControllersSettings)
{
    const struct Case {
        const char* name;
        const char* file;
        const char* model;
        Line line;
        std::function<void(sim::ControllerSim&)> act;
        QByteArray last;  // what the unit's bytes end with
    } cases[] = {
        {"V5150 Send All", "v5150_project.kel", "V5150", kController,
         [this](sim::ControllerSim&) { Trigger("mnuSendAll"); }, "01EX\r"},
        {"V5150 Retrieve All", "v5150_project.kel", "V5150", kController,
         [this](sim::ControllerSim&) { Trigger("mnuRetrieveAll"); }, "1UA\r"},
        {"Calyra terminal line", "calyra_wrapped.kel", "Calyra", kCalyra,
         [this](sim::ControllerSim& unit) { TypeInTerminal(QStringLiteral("1SS"), &unit); }, "1SS\r"},
    };
    sim::ControllerSim& unit = ControllerOnPort1("V5150");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit.SetModel(QString::fromLatin1(c.model));
        Project("Travix", kDriveLine);
        // A controller takes the drive's status read as the start of a line and answers nothing.
        unit.SetFault(sim::ControllerFault::Silent);
        TestConnection();
        unit.SetFault(sim::ControllerFault::None);
        ASSERT_TRUE(link->IsPortOpen(1));
        OpenDataFile(c.file);
        ASSERT_EQ(state.project.ControllerFamily, kFamilyCommand);
        unit.ClearReceived();
        c.act(unit);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.Received().endsWith(c.last); }, 3000))
            << unit.Received().toStdString();
        // The drive's unanswered status read left a controller's line to be cleared first: at
        // the controller's speed, then the exchange.
        const std::vector<sim::PtyUnit::Chunk> chunks = unit.ReceivedChunks();
        ASSERT_FALSE(chunks.empty());
        EXPECT_TRUE(chunks.front().bytes.startsWith('\b')) << chunks.front().bytes.toHex(' ').toStdString();
        ExpectEveryChunkAt(unit, c.line);
        window.reset();
    }
}

// A V5150 project's Retrieve All finds a Calyra on the unit and takes it over (OK to "Controller
// Type Mismatch"): the port stays open from the retrieve, and the next line goes at the Calyra's
// settings, XON/XOFF on.
TEST_F(ExchangeLineSettings, ARetrieveThatTakesOverAnotherTypeTalksAtThatTypesSettingsNext)
{
    sim::ControllerSim& unit = ControllerOnPort1("Calyra23");
    unit.SetUploadText("1LA\r\nMT:10\r\n1EX\r\n");
    Project("V5150", kController);
    Trigger("mnuRetrieveAll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 20000));
    ASSERT_EQ(state.project.ControllerType, QStringLiteral("Calyra23")) << prompts.texts().join(u'|').toStdString();
    ASSERT_TRUE(link->IsPortOpen(1));
    unit.ClearReceived();
    TypeInTerminal(QStringLiteral("1SS"), &unit);
    ExpectEveryChunkAt(unit, kCalyra);
}

}  // namespace
}  // namespace kel::test

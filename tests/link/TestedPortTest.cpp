// Comm Port Setup's test talks to the port and unit the dialog shows; when the dialog then closes
// without OK, the port it tested is nobody's setting: every exchange after it goes to the user's
// port and unit. A unit on each of two ports, driven through the main window's menus, the bytes
// read at the simulated controllers.
#include "ControllerLinkFixture.h"
#include "ControllerDefaults.h"
#include "IoStatusWindow.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectModel.h"
#include "RunProgramWindow.h"
#include "TransferCommands.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace kel::test {
namespace {

enum class Leave { Escape, CancelButton, CloseBox };

std::string Name(Leave how)
{
    switch (how) {
    case Leave::Escape: return "Escape";
    case Leave::CancelButton: return "Cancel";
    case Leave::CloseBox: return "close box";
    }
    return {};
}

class TestedPort : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        InitTables(state);
        ResetProject(state);
        QString type = QStringLiteral("V5150");
        std::int16_t axes = 0;
        ApplyControllerDefaults(type, state.project.SetupParameterTable, type, axes);
        state.project.ControllerType = type;
        state.project.AxisCount = axes;
        state.project.ProgramTexts[2] = QStringLiteral("DI1000\r\nGO");
        state.link.TxDelay = 1;
        folder = std::make_unique<ProgramFolderFor>(dir.path());
        users = &AddController(1, 1);
        tested = &AddController(2, 1);
        for (sim::ControllerSim* sim : {users, tested})
            sim->SetStatus(QStringLiteral("SS"), 0x0001);
        w = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        AttachMainWindow(*w);
        w->updateMenu();
        w->resize(1000, 700);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("fmTerminal"))
                top->close();
        w.reset();
        ControllerLink::TearDown();
    }

    // Communications > Setup Comm Port: "Comm 2", Test Connection, then the dialog left without OK.
    void TestComm2AndLeave(Leave how)
    {
        bool tested2 = false;
        WhenModalShows([&](QWidget& dialog) {
            QTest::mouseClick(Child<QRadioButton>(dialog, "rbComm1"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdTestConnect"), Qt::LeftButton);
            tested2 = tested->Received().contains("1SS\r");
            switch (how) {
            case Leave::Escape:
                QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
                break;
            case Leave::CancelButton: QTest::mouseClick(Child<QPushButton>(dialog, "ComCancel"), Qt::LeftButton); break;
            case Leave::CloseBox: dialog.close(); break;
            }
        });
        w->findAction(QStringLiteral("mnuComSetup"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
        ASSERT_TRUE(tested2);
        ASSERT_EQ(state.link.CommPortNumber, 1);
        windows.results.clear();
        prompts.shown.clear();
        users->ClearReceived();
        tested->ClearReceived();
    }

    // Run > Program: 3 typed, Run clicked. The window, or null when it did not open.
    QWidget* RunProgram3()
    {
        w->findAction(QStringLiteral("mnuProgram"))->trigger();
        QWidget* run = Sub<RunProgramWindow>();
        if (!run)
            return nullptr;
        auto* number = Child<QLineEdit>(*run, "ProgramNum");
        number->setFocus(Qt::MouseFocusReason);
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("3"));
        QTest::mouseClick(Child<QPushButton>(*run, "cmdRun"), Qt::LeftButton);
        return run;
    }

    template <class W> W* Sub() const
    {
        for (QMdiSubWindow* sub : w->mdiArea()->subWindowList())
            if (auto* child = qobject_cast<W*>(sub->widget()))
                return child;
        return nullptr;
    }

    QWidget* Terminal() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("fmTerminal") && top->isVisible())
                return top;
        return nullptr;
    }

    std::unique_ptr<ProgramFolderFor> folder;
    sim::ControllerSim* users = nullptr;
    sim::ControllerSim* tested = nullptr;
    std::unique_ptr<MainWindow> w;
};

// Each route a user takes after the test, and what the user's unit must have had of it.
TEST_F(TestedPort, AfterATestOnAnotherPortLeftWithoutOkEveryExchangeGoesToTheUsersPort)
{
    const struct Route {
        const char* name;
        std::function<void()> act;
        QByteArray expected;  // the last bytes the user's unit must have received
    } routes[] = {
        {"Send All", [&] { w->findAction(QStringLiteral("mnuSendAll"))->trigger(); }, "01EX\r"},
        {"Retrieve All", [&] { w->findAction(QStringLiteral("mnuRetrieveAll"))->trigger(); }, "1UA\r"},
        {"Run Program 3, Send Stop Cmd",
         [&] {
             QWidget* run = RunProgram3();
             ASSERT_NE(run, nullptr);
             ASSERT_TRUE(users->WaitForReceived([](const QByteArray& r) { return r.contains("1RN3\r"); }));
             QTest::mouseClick(Child<QPushButton>(*run, "Command1"), Qt::LeftButton);
             ASSERT_TRUE(QTest::qWaitFor([&] { return users->Received().endsWith("1S\r"); }, 3000));
             qobject_cast<MdiChildWindow*>(run)->frame()->close();
         },
         "1S\r"},
        {"Change Unit Number 1 to 5",
         [&] {
             WhenModalShows([](QWidget& dialog) {
                 auto* to = Child<QLineEdit>(dialog, "NewUnitNum");
                 to->setFocus(Qt::MouseFocusReason);
                 to->selectAll();
                 QTest::keyClicks(to, QStringLiteral("5"));
                 QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK0"), Qt::LeftButton);
                 QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
             });
             w->findAction(QStringLiteral("mnuChangeUnitNum"))->trigger();
             ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
         },
         "5SS\r"},
        {"Kel Terminal, 1SS typed",
         [&] {
             w->findAction(QStringLiteral("mnuTerminal"))->trigger();
             QWidget* terminal = Terminal();
             ASSERT_NE(terminal, nullptr);
             users->ClearReceived();
             QWidget* term = Child<QWidget>(*terminal, "Term");
             term->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(term, QStringLiteral("1SS"));
             QTest::keyClick(term, Qt::Key_Return);
             ASSERT_TRUE(QTest::qWaitFor([&] { return users->Received().endsWith("1SS\r"); }, 3000));
         },
         "1SS\r"},
        {"View > Status",
         [&] {
             w->findAction(QStringLiteral("mnuStatus"))->trigger();
             ASSERT_NE(Sub<IoStatusWindow>(), nullptr);
             ASSERT_TRUE(QTest::qWaitFor([&] { return users->Received().contains("1SS\r"); }, 3000));
             Sub<IoStatusWindow>()->frame()->close();
             ASSERT_TRUE(QTest::qWaitFor([&] { return !Sub<IoStatusWindow>() && !state.comm.CommBusy; }, 3000));
         },
         {}},
    };
    int n = 0;
    for (const Route& route : routes) {
        // Send All is tried after each way of leaving; the other routes after one each.
        const std::vector<Leave> leaves = n++ == 0
            ? std::vector<Leave>{Leave::Escape, Leave::CancelButton, Leave::CloseBox}
            : std::vector<Leave>{static_cast<Leave>(n % 3)};
        for (const Leave how : leaves) {
            SCOPED_TRACE(std::string(route.name) + " after " + Name(how));
            users->SetUnit(1);
            TestComm2AndLeave(how);
            route.act();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 5000));
            // The exchange has handed its last bytes to the device; the unit reads them on its own
            // thread, as the kernel passes them on.
            if (!route.expected.isEmpty()) {
                EXPECT_TRUE(users->WaitForReceived([&](const QByteArray& r) { return r.endsWith(route.expected); }))
                    << users->Received().toStdString();
            }
            EXPECT_TRUE(tested->Received().isEmpty()) << tested->Received().toStdString();
            EXPECT_FALSE(users->Received().isEmpty());
            state.link.UnitAddress = QStringLiteral("1");
        }
    }
}

// The user's port missing at the start: the Send All tells about that port, and nothing goes to
// the port the dialog tested.
TEST_F(TestedPort, ASendAllWithTheUsersDeviceMissingTellsOfItsPortAndSendsNothingElsewhere)
{
    TestComm2AndLeave(Leave::Escape);
    NamePort(1, dir.filePath(QStringLiteral("no-such-device")));
    w->findAction(QStringLiteral("mnuSendAll"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(tested->Received().isEmpty()) << tested->Received().toStdString();
    EXPECT_TRUE(prompts.texts().join(u'|').contains(QStringLiteral("Cannot open serial port 1 (")))
        << prompts.texts().join(u'|').toStdString();
}

// A program runs on port 2 when its device goes; the user goes back to port 1 and opens Kel
// Terminal, where port 1's unit prints a line every 0.1 s. Port 2's device comes back and gets its
// owed stop, whose answer never comes: while the stop waits for it, port 1's lines go on reaching
// the terminal, every one, in order.
TEST_F(TestedPort, WhatTheUsersUnitSendsWhileAnotherPortsStopWaitsIsShown)
{
    const auto commPortSetup = [&](const char* option) {
        WhenModalShows([option](QWidget& dialog) {
            QTest::mouseClick(Child<QRadioButton>(dialog, option), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(dialog, "ComOK"), Qt::LeftButton);
        });
        w->findAction(QStringLiteral("mnuComSetup"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && !state.comm.CommBusy; }, 3000));
    };
    commPortSetup("rbComm1");
    ASSERT_EQ(state.link.CommPortNumber, 2);
    ASSERT_NE(RunProgram3(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tested->Received().contains("1RN3\r") && !state.comm.CommBusy; }, 3000));
    tested->DropLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.comm.Motions.anyOwed(); }, 3000));
    commPortSetup("rbComm0");
    ASSERT_EQ(state.link.CommPortNumber, 1);
    w->findAction(QStringLiteral("mnuTerminal"))->trigger();
    QWidget* terminal = Terminal();
    ASSERT_NE(terminal, nullptr);
    auto* term = Child<QPlainTextEdit>(*terminal, "Term");

    QString expected;
    for (int i = 0; i < 25; ++i) {
        const QString line = QStringLiteral("L%1\r\n").arg(i, 2, 10, QChar(u'0'));
        expected += line;
        users->Send(line.toLatin1(), std::chrono::milliseconds(100 * i));
    }
    // Each slice of the stop's wait hears port 1, so the wait lasts its time.
    clock.SetRealSlice(std::chrono::milliseconds(300));
    sim::ControllerSim& back = AddController(2, 1);
    back.SetFault(sim::ControllerFault::Silent);
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.Received().contains("1S\r"); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !users->Sending() && !state.comm.CommBusy; }, 5000));
    QTest::qWait(100);
    EXPECT_FALSE(state.comm.Motions.anyOwed());
    const QString shown = term->toPlainText();
    QString lines = expected;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(shown.contains(lines.trimmed())) << shown.toStdString();
}

}  // namespace
}  // namespace kel::test

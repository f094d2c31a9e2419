// Comm Port Setup's test on another port, then the dialog left without OK: the drive windows and
// the transfers talk to the user's port and unit, never to the port the dialog tested. A drive on
// each of two ports, driven through the main window; the requests read at the simulated drives.
#include "DriveMotionSteps.h"
#include "DriveStatusWindow.h"
#include "ProgramFolderFor.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>

namespace kel::test {
namespace {

// Two simulated drives: drive on the user's port and second on the other port; each route must
// reach only drive.
class TestedDrivePort : public DriveMotionFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowSentOrvaneProject();
        AddDriveOnPort2();
    }

    // Communications > Setup Comm Port: "Comm 2", Test Connection, then Escape.
    void TestComm2AndLeave()
    {
        // Set only if the test connection produced requests at the second drive, which shows the
        // dialog really tested the other port.
        bool testedThere = false;
        WhenModalShows([&](QWidget& dialog) {
            QTest::mouseClick(Child<QRadioButton>(dialog, "rbComm1"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdTestConnect"), Qt::LeftButton);
            testedThere = !second->Requests().empty();
            // Escape leaves the dialog without OK; it goes to the focused child if there is one,
            // otherwise to the dialog.
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        });
        Trigger("mnuComSetup");
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
        ASSERT_TRUE(testedThere);
        // The user's port is still 1 after the dialog is left.
        ASSERT_EQ(state.link.CommPortNumber, 1);
        // Requests and prompts are cleared so each route's checks see only its own traffic.
        drive->ClearRequests();
        second->ClearRequests();
        prompts.shown.clear();
    }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(TestedDrivePort, AfterATestOnAnotherPortTheDriveWindowsAndSendAllTalkToTheUsersDrive)
{
    const struct Route {
        const char* name;
        std::function<void()> act;
        // Marks routes that must produce writes at the user's drive; View > Position only reads.
        bool writes;
    } routes[] = {
        {"Send All", [&] { Trigger("mnuSendAll"); }, true},
        {"Jog, held and released",
         [&] {
             Trigger("mnuJog");
             QPointer<JogWindow> jog = Sub<JogWindow>();
             ASSERT_TRUE(jog);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
             auto* arrow = jog->findChild<QPushButton*>("cmdJogDir1");
             QTest::mousePress(arrow, Qt::LeftButton);
             // The press must put a write on the wire before the release; the release adds at
             // least one more, hence the check for two.
             ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(*drive).empty(); }, 3000));
             QTest::mouseRelease(arrow, Qt::LeftButton);
             ASSERT_TRUE(QTest::qWaitFor([&] { return Writes(*drive).size() >= 2 && !state.comm.CommBusy; }, 3000));
             jog->frame()->close();
             // The QPointer becomes null once the window is destroyed; waiting for that and for a
             // free link lets the next route start idle.
             ASSERT_TRUE(QTest::qWaitFor([&] { return !jog && !state.comm.CommBusy; }, 3000));
         },
         true},
        {"View > Position",
         [&] {
             Trigger("mnuViewPosition");
             QPointer<DriveStatusWindow> status = Sub<DriveStatusWindow>();
             ASSERT_TRUE(status);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive() && !state.comm.CommBusy; }, 3000));
             status->frame()->close();
             ASSERT_TRUE(QTest::qWaitFor([&] { return !status && !state.comm.CommBusy; }, 3000));
         },
         false},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route runs after its own fresh test on the other port.
        TestComm2AndLeave();
        route.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 5000));
        // A short pause lets any late request arrive before the ports are checked.
        QTest::qWait(50);
        EXPECT_TRUE(second->Requests().empty()) << second->Received().toHex(' ').toStdString();
        EXPECT_FALSE(drive->Requests().empty());
        if (route.writes) {
            EXPECT_FALSE(Writes(*drive).empty());
        }
    }
}

}  // namespace
}  // namespace kel::test

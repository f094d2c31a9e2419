// The user acting while an exchange waits for the drive, through the main window and against the
// simulated drive. A window closed then stays until the exchange has ended, then closes, and the
// stop it sends on closing reaches the drive (through the link's pending stops while the link is
// held); under ASan a window destroyed under its own wait fails here. A stop clicked then goes out
// after the exchange, not inside it.
#include "DirectParameterWindow.h"
#include "DriveAxisSetupWindow.h"
#include "DriveInformationWindow.h"
#include "DriveStatusWindow.h"
#include "JogWindow.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProgramFolderFor.h"
#include "RunMoveWindow.h"
#include "StoredMoveSetupWindow.h"
#include "TabWidgetPages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kel;
using namespace kel::test;

namespace {

enum class CloseBy { Button, Ok, CloseBox, Letter };

const char* Name(CloseBy how)
{
    switch (how) {
    case CloseBy::Button: return "button";
    case CloseBy::Ok: return "OK";
    case CloseBy::CloseBox: return "close box";
    case CloseBy::Letter: return "letter";
    }
    return "";
}

class ClosingMidExchange : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.drive.setup.StepResolution = 10000;
        state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
        drive = &AddDrive();
        LoadDrive(*drive, state.drive.setup);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->updateMenu();
    }

    // `close` runs as the user's act inside whatever the test does next, as soon as that holds
    // the link (and `ready` says the window is there), while the exchange waits for the drive.
    void DuringTheExchange(std::function<void()> close, std::function<bool()> ready = [] { return true; })
    {
        closedInExchange = false;
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, close, ready] {
            if (!state.comm.CommBusy || !ready())
                return;
            poll->stop();
            poll->deleteLater();
            closedInExchange = true;
            close();
        });
        poll->start(0);
    }

    // Only the boxes the user meets on the way: no failure.
    void ExpectNoFailureShown()
    {
        for (const RecordedPrompt& p : prompts.shown)
            EXPECT_TRUE(p.text.startsWith(QStringLiteral("Ensure that the motor is disconnected"))) << p.text.toStdString();
        prompts.shown.clear();
    }

    // `button` is the window's Cancel or Close, `ok` its OK.
    static void Close(MdiChildWindow& w, CloseBy how, const char* button, QWidget* focusInWindow,
                      const char* ok = "AxisMnuOK")
    {
        switch (how) {
        case CloseBy::Button:
            QTest::mouseClick(w.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            break;
        case CloseBy::Ok: QTest::mouseClick(w.findChild<QPushButton*>(QLatin1String(ok)), Qt::LeftButton); break;
        case CloseBy::CloseBox: w.frame()->close(); break;
        case CloseBy::Letter:
            focusInWindow->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            break;
        }
    }

    // The stops the drive received: writes of two zero words to the velocity command.
    int Stops() const
    {
        int n = 0;
        for (const sim::SimRequest& r : drive->Requests())
            n += !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
        return n;
    }
    bool WroteAfterLastStop(int object) const
    {
        bool after = false;
        for (const sim::SimRequest& r : drive->Requests()) {
            if (!r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0'))
                after = false;
            else if (!r.Read && r.Object == object)
                after = true;
        }
        return after;
    }

    sim::DriveSim* drive = nullptr;
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
    bool closedInExchange = false;
};

}  // namespace

// The Quellix page's two exchanges: the reads of entering it, and a component written as the
// user leaves its field while a test turns the motor.
TEST_F(ClosingMidExchange, TheAxisWindowClosesWhenItsQuellixExchangeEndsAndStopsTheMotor)
{
    enum class Exchange { Entering, ComponentWrite };
    const struct Case {
        Exchange exchange;
        CloseBy how;
    } cases[] = {
        {Exchange::Entering, CloseBy::Button},       {Exchange::Entering, CloseBy::CloseBox},
        {Exchange::ComponentWrite, CloseBy::Button}, {Exchange::ComponentWrite, CloseBy::Ok},
        {Exchange::ComponentWrite, CloseBy::CloseBox}, {Exchange::ComponentWrite, CloseBy::Letter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exchange == Exchange::Entering ? "entering, " : "write, ") + Name(c.how));
        state.drive.setup.Component1A = 7;
        Trigger("mnuAxis");
        QPointer<DriveAxisSetupWindow> axis = Sub<DriveAxisSetupWindow>();
        ASSERT_NE(axis, nullptr);
        const auto close = [&] {
            if (!axis)  // fired late, by another exchange: the checks below tell
                return;
            Close(*axis, c.how, "AxisMnuCancel", axis->findChild<QLineEdit*>("txtA0"));
            // The exchange still runs: the window with it.
            EXPECT_TRUE(axis && axis->isVisible());
        };
        drive->ClearRequests();
        if (c.exchange == Exchange::Entering) {
            // The drive's H1 is not the project's: a Cancel keeps the project's.
            drive->SetValue(28, 0xFFFF);
            DuringTheExchange(close);
            ClickTab(*axis, axis_page::Quellix);
        } else {
            ClickTab(*axis, axis_page::Quellix);
            QTest::mouseClick(axis->findChild<QPushButton*>("cmdRun1"), Qt::LeftButton);
            ASSERT_EQ(drive->Words(31), (std::vector<std::uint32_t>{1, 0}));  // 10000 x 2 x 0.00005 = 1
            QLineEdit* m1 = axis->findChild<QLineEdit*>("txtA1");
            m1->setFocus();
            m1->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
            DuringTheExchange(close);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(drive->Value(40) & 0xFFFF, 120);
        }
        EXPECT_TRUE(closedInExchange);
        ASSERT_TRUE(axis);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !axis; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() == 1; }, 2000));
        QTest::qWait(20);
        EXPECT_EQ(Stops(), 1);
        EXPECT_FALSE(WroteAfterLastStop(40));
        if (c.exchange == Exchange::Entering) {
            EXPECT_EQ(state.drive.setup.Component1A, 7);
        }
        EXPECT_FALSE(state.comm.CommBusy);
        EXPECT_TRUE(state.comm.Stops.empty());
        ExpectNoFailureShown();
    }
}

// The other windows that talk to the drive, each closed during an exchange: its own (the jog
// window's reads as it opens, a stored move started, the status window's Refresh), or the status
// window's, which does not hold the stored move editor: it closes at once. Jog stops on closing;
// the run window's Stop Move clicked with the close goes out too.
TEST_F(ClosingMidExchange, EveryWindowClosedDuringAnExchangeClosesAfterItWithItsStop)
{
    const struct Case {
        const char* window;
        CloseBy how;
        bool stop;
        bool held = true;  // the exchange is the window's own
    } cases[] = {
        {"jog", CloseBy::Button, true},          {"jog", CloseBy::CloseBox, true},
        {"run move", CloseBy::Button, true},     {"run move", CloseBy::Letter, true},
        {"status", CloseBy::Button, false},      {"status", CloseBy::CloseBox, false},
        {"stored moves", CloseBy::Button, false, false}, {"stored moves", CloseBy::Ok, false, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.window;
        SCOPED_TRACE(name + ", " + Name(c.how));
        drive->ClearRequests();
        QPointer<MdiChildWindow> closed;
        bool visibleAfterClose = true;
        if (name == "jog") {
            DuringTheExchange(
                [&] {
                    closed = Sub<JogWindow>();
                    Close(*closed, c.how, "cmdClose", nullptr);
                },
                [&] { return Sub<JogWindow>() != nullptr; });
            Trigger("mnuJog");
        } else if (name == "run move") {
            // A drive with stored moves.
            state.project.ControllerType = "Travix - Orvane";
            drive->SetValue(116, 0x20);
            window->updateMenu();
            Trigger("mnuProgram");
            closed = Sub<RunMoveWindow>();
            ASSERT_TRUE(closed);
            DuringTheExchange([&] {
                QTest::mouseClick(closed->findChild<QPushButton*>("cmdStopMove"), Qt::LeftButton);
                Close(*closed, c.how, "cmdClose", closed->findChild<QPushButton*>("cmdClose"));
            });
            QTest::mouseClick(closed->findChild<QPushButton*>("cmdRunMove2"), Qt::LeftButton);
        } else {
            Trigger("mnuViewPosition");
            auto* status = Sub<DriveStatusWindow>();
            ASSERT_NE(status, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
            if (name == "status") {
                closed = status;
            } else {
                Trigger("mnuPrograms");
                closed = Sub<StoredMoveSetupWindow>();
                ASSERT_TRUE(closed);
            }
            DuringTheExchange([&] {
                Close(*closed, c.how, name == "status" ? "cmdClose" : "cmdCancel", nullptr, "cmdOK");
                visibleAfterClose = closed && closed->isVisible();
            });
            QTest::mouseClick(status->findChild<QPushButton*>("cmdRefresh"), Qt::LeftButton);
        }
        EXPECT_TRUE(closedInExchange);
        if (!c.held) {
            // Another window's exchange holds nothing: gone at once.
            EXPECT_FALSE(visibleAfterClose);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !closed; }, 2000));
            EXPECT_FALSE(state.comm.CommBusy);
            ExpectNoFailureShown();
            window->unloadOpenForms();
            QTest::qWait(20);
            continue;
        }
        ASSERT_TRUE(closed);
        EXPECT_TRUE(closed->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !closed; }, 2000));
        if (c.stop) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() == 1; }, 2000));
        }
        QTest::qWait(20);
        EXPECT_EQ(Stops(), c.stop ? 1 : 0);
        EXPECT_FALSE(state.comm.CommBusy);
        EXPECT_TRUE(state.comm.Stops.empty());
        ExpectNoFailureShown();
        window->unloadOpenForms();
        QTest::qWait(20);
    }
}

// The status window's Refresh reads the drive's units first; a Quellix test's Stop clicked during
// that read waits for it instead of taking its reply.
TEST_F(ClosingMidExchange, AStopClickedDuringTheStatusRefreshGoesOutAfterIt)
{
    Trigger("mnuViewPosition");
    auto* status = Sub<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    Trigger("mnuAxis");
    auto* axis = Sub<DriveAxisSetupWindow>();
    ASSERT_NE(axis, nullptr);
    ClickTab(*axis, axis_page::Quellix);
    QPushButton* run = axis->findChild<QPushButton*>("cmdRun0");
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_EQ(drive->Words(31), (std::vector<std::uint32_t>{0, 49151}));
    ExpectNoFailureShown();
    drive->ClearRequests();

    QTimer::singleShot(0, axis, [run] { QTest::mouseClick(run, Qt::LeftButton); });
    QTest::mouseClick(status->findChild<QPushButton*>("cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(run->text(), "Run Test");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() == 1; }, 2000));
    ASSERT_FALSE(drive->Requests().empty());
    EXPECT_TRUE(drive->Requests().front().Read);  // the refresh's first read went out first
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    EXPECT_FALSE(state.comm.CommBusy);
}

namespace {

class DriveInfoFromStatus : public ClosingMidExchange {
protected:
    DriveStatusWindow* OpenStatus()
    {
        Trigger("mnuViewPosition");
        auto* status = Sub<DriveStatusWindow>();
        EXPECT_NE(status, nullptr);
        if (status) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
        }
        return status;
    }

    QPointer<DriveInformationWindow> OpenInfo(DriveStatusWindow& status)
    {
        QTest::mouseClick(status.findChild<QPushButton*>("cmdDriveInfo"), Qt::LeftButton);
        return Sub<DriveInformationWindow>();
    }

    int Restores() const
    {
        int n = 0;
        for (const sim::SimRequest& r : drive->Requests())
            n += !r.Read && r.Object == 120;
        return n;
    }
};

}  // namespace

// Drive Information opens on Close and asks its restore question with No as the default: two
// Enters close the window and restore nothing.
TEST_F(DriveInfoFromStatus, OpensOnCloseAndTheRestoreQuestionDefaultsToNo)
{
    DriveStatusWindow* status = OpenStatus();
    ASSERT_NE(status, nullptr);
    QPointer<DriveInformationWindow> info = OpenInfo(*status);
    ASSERT_TRUE(info);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdClose");
    prompts.shown.clear();
    drive->ClearRequests();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !info; }, 2000));
    EXPECT_EQ(Restores(), 0);
    EXPECT_TRUE(prompts.shown.empty());

    info = OpenInfo(*status);
    ASSERT_TRUE(info);
    prompts.plan(PromptAnswer::No);
    QTest::mouseClick(info->findChild<QPushButton*>("DftCnfgBut"), Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("This operation will clear the current memory contents"));
    EXPECT_EQ(prompts.shown[0].defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(Restores(), 0);
}

// A close asked while the restore waits for the drive (Close, the close box, Alt+C) is held until
// the restore has ended, then the window closes; a click on Restore meanwhile does nothing.
TEST_F(DriveInfoFromStatus, ACloseDuringTheRestoreClosesWhenItEnds)
{
    DriveStatusWindow* status = OpenStatus();
    ASSERT_NE(status, nullptr);
    for (const CloseBy how : {CloseBy::Button, CloseBy::CloseBox, CloseBy::Letter}) {
        SCOPED_TRACE(Name(how));
        QPointer<DriveInformationWindow> info = OpenInfo(*status);
        ASSERT_TRUE(info);
        prompts.shown.clear();
        drive->ClearRequests();
        bool heldAtClose = false;
        DuringTheExchange([&] {
            Close(*info, how, "cmdClose", info->findChild<QPushButton*>("cmdClose"));
            heldAtClose = info && info->isVisible();
            if (info)
                QTest::mouseClick(info->findChild<QPushButton*>("DftCnfgBut"), Qt::LeftButton);
        });
        prompts.plan(PromptAnswer::Yes);
        QTest::mouseClick(info->findChild<QPushButton*>("DftCnfgBut"), Qt::LeftButton);
        EXPECT_TRUE(closedInExchange);
        EXPECT_TRUE(heldAtClose);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !info; }, 2000));
        QTest::qWait(20);
        EXPECT_EQ(Restores(), 1);
        ASSERT_EQ(prompts.shown.size(), 1u) << prompts.shown.back().text.toStdString();
        EXPECT_FALSE(state.comm.CommBusy);
    }
}

// The board revision is read with the link's own failure messages on, as the firmware read is not.
TEST_F(DriveInfoFromStatus, TheBoardReadTellsTheLinksOwnFailure)
{
    DriveStatusWindow* status = OpenStatus();
    ASSERT_NE(status, nullptr);
    prompts.shown.clear();
    drive->WithEngine([](sim::DriveEngine& e) { e.SetObjectFault(109, true, sim::DriveFault::Silent); });
    QPointer<DriveInformationWindow> info = OpenInfo(*status);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !info; }, 2000));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "No Response");
    EXPECT_TRUE(prompts.shown[1].text.startsWith("Communication Failed due to "));
}

// The Quellix page asked for while another exchange holds the link waits as a deferred entry; a
// Cancel then closes the window at once, and the deferred entry never comes back to ask again and
// read the drive on a window that is going.
TEST_F(DriveInfoFromStatus, ACancelAfterADeferredQuellixEntryClosesTheWindow)
{
    DriveStatusWindow* status = OpenStatus();
    ASSERT_NE(status, nullptr);
    Trigger("mnuAxis");
    QPointer<DriveAxisSetupWindow> axis = Sub<DriveAxisSetupWindow>();
    ASSERT_TRUE(axis);
    prompts.shown.clear();
    drive->ClearRequests();
    DuringTheExchange([&] {
        ClickTab(*axis, axis_page::Quellix);
        QTest::mouseClick(axis->findChild<QPushButton*>("AxisMnuCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(status->findChild<QPushButton*>("cmdRefresh"), Qt::LeftButton);
    EXPECT_TRUE(closedInExchange);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !axis; }, 2000));
    QTest::qWait(1200);  // the deferred requests' timer has ticked
    int asked = 0;
    for (const RecordedPrompt& p : prompts.shown)
        asked += p.text.startsWith(QStringLiteral("Ensure that the motor is disconnected"));
    EXPECT_EQ(asked, 1);
    for (const sim::SimRequest& r : drive->Requests())
        EXPECT_TRUE(r.Object != 28 && r.Object != 29 && r.Object != 35 && r.Object != 40) << r.Object;
    EXPECT_FALSE(state.comm.CommBusy);
}

// The jog window's direction buttons wait for the opening reads: a press meanwhile asks nothing and
// starts nothing. A Ctrl+W while a direction is held stops the motor once.
TEST_F(ClosingMidExchange, JogWaitsForItsOpeningReadsAndStopsOnceWhenClosedHeld)
{
    bool pressed = false;
    DuringTheExchange(
        [&] {
            auto* jog = Sub<JogWindow>();
            QPushButton* right = jog->findChild<QPushButton*>("cmdJogDir1");
            QTest::mousePress(right, Qt::LeftButton);
            QTest::mouseRelease(right, Qt::LeftButton);
            pressed = true;
        },
        [&] { return Sub<JogWindow>() != nullptr; });
    Trigger("mnuJog");
    EXPECT_TRUE(pressed);
    QPointer<JogWindow> jog = Sub<JogWindow>();
    ASSERT_TRUE(jog);
    ExpectNoFailureShown();
    QTest::qWait(50);
    for (const sim::SimRequest& r : drive->Requests())
        EXPECT_FALSE(!r.Read && r.Object == 31) << "a jog went out";

    QPushButton* right = jog->findChild<QPushButton*>("cmdJogDir1");
    EXPECT_TRUE(right->isEnabled());
    drive->ClearRequests();
    QTest::mousePress(right, Qt::LeftButton);
    const auto jogs = [&] {
        int n = 0;
        for (const sim::SimRequest& r : drive->Requests())
            n += !r.Read && r.Object == 31;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return jogs() == 1; }, 2000));  // the jog started
    drive->ClearRequests();
    jog->activateWindow();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : jog.data(), Qt::Key_W,
                    Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !jog; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() == 1; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(Stops(), 1);
    ExpectNoFailureShown();
}

// Jog commands are not acknowledged, but the drive answers them: a Jog window closed (its stop sent)
// and opened again at once, the drive answering late, reads its drive without taking that
// answer for its own reply.
TEST_F(ClosingMidExchange, AJogWindowOpenedAgainAtOnceReadsPastTheClosingStopsAnswer)
{
    clock.SetRealSlice(std::chrono::seconds(1));
    drive->SetReplyDelay(std::chrono::milliseconds(150));
    drive->SetFault(sim::DriveFault::LateReply);
    for (const CloseBy how : {CloseBy::Button, CloseBy::CloseBox}) {
        SCOPED_TRACE(Name(how));
        Trigger("mnuJog");
        QPointer<JogWindow> jog = Sub<JogWindow>();
        ASSERT_TRUE(jog);
        ExpectNoFailureShown();
        drive->ClearRequests();
        Close(*jog, how, "cmdClose", nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !jog; }, 2000));
        Trigger("mnuJog");
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        jog = Sub<JogWindow>();
        ASSERT_TRUE(jog);
        EXPECT_EQ(jog->findChild<QLabel*>("lblDisplayResValue")->text(),
                  QString::number(state.drive.setup.StepResolution));
        ASSERT_FALSE(drive->Requests().empty());
        EXPECT_EQ(drive->Requests().front().Object, 31);  // the closing stop went out first
        EXPECT_FALSE(state.comm.CommBusy);
        prompts.shown.clear();
        jog->frame()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !jog; }, 2000));
        QTest::qWait(300);  // its stop's answer comes and goes
    }
}

// The port's device going away during a window's exchange: the link's one message, and no
// failure box of that exchange after it.
TEST_F(DriveInfoFromStatus, APortGoneDuringAWindowsExchangeGivesTheOneMessage)
{
    enum class Exchange { QuellixWrite, Restore };
    for (const Exchange exchange : {Exchange::QuellixWrite, Exchange::Restore}) {
        SCOPED_TRACE(exchange == Exchange::QuellixWrite ? "Quellix M1 write" : "factory restore");
        const QString gone = "The device of serial port 1 (" + drive->SlavePath()
            + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been "
              "closed; plug the adapter in again and repeat the command.";
        ASSERT_TRUE(OpenPort());
        drive->SetFault(sim::DriveFault::None);
        if (exchange == Exchange::QuellixWrite) {
            Trigger("mnuAxis");
            QPointer<DriveAxisSetupWindow> axis = Sub<DriveAxisSetupWindow>();
            ASSERT_TRUE(axis);
            ClickTab(*axis, axis_page::Quellix);
            QLineEdit* m1 = axis->findChild<QLineEdit*>("txtA1");
            m1->setFocus();
            m1->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
            prompts.shown.clear();
            drive->SetFault(sim::DriveFault::DropLine);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            DriveStatusWindow* status = OpenStatus();
            ASSERT_NE(status, nullptr);
            QPointer<DriveInformationWindow> info = OpenInfo(*status);
            ASSERT_TRUE(info);
            prompts.shown.clear();
            prompts.plan(PromptAnswer::Yes);
            drive->SetFault(sim::DriveFault::DropLine);
            QTest::mouseClick(info->findChild<QPushButton*>("DftCnfgBut"), Qt::LeftButton);
            prompts.shown.erase(prompts.shown.begin());  // the restore's question
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !link->IsOpen(); }, 2000));
        QTest::qWait(100);
        EXPECT_EQ(prompts.texts(), QStringList{gone});
        EXPECT_FALSE(state.comm.CommBusy);
        window->unloadOpenForms();
        QTest::qWait(20);
        drive = &AddDrive();
        LoadDrive(*drive, state.drive.setup);
    }
}

// Direct Parameter: Send and Retrieve stay off while a Send waits for the drive; Alt+C then is
// held until the Send has ended, and the window closes with its one failure box.
TEST_F(DriveInfoFromStatus, DirectParametersSendHoldsItsCloseAndItsButtons)
{
    DriveStatusWindow* status = OpenStatus();
    ASSERT_NE(status, nullptr);
    status->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
    QPointer<DirectParameterWindow> direct = Sub<DirectParameterWindow>();
    ASSERT_TRUE(direct);
    const char* texts[] = {"31", "2", "0,0"};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = direct->findChild<QLineEdit*>(QStringLiteral("txtSVar%1").arg(i));
        box->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(texts[i]));
    }
    prompts.shown.clear();
    drive->SetFault(sim::DriveFault::Silent);
    bool sendOn = true, retrieveOn = true, held = false;
    DuringTheExchange([&] {
        sendOn = direct->findChild<QPushButton*>("cmdSVar0")->isEnabled();
        retrieveOn = direct->findChild<QPushButton*>("cmdSVar1")->isEnabled();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && direct->isAncestorOf(focus) ? focus : direct.data(), Qt::Key_C, Qt::AltModifier);
        held = direct && direct->isVisible();
    });
    QTest::mouseClick(direct->findChild<QPushButton*>("cmdSVar0"), Qt::LeftButton);
    EXPECT_TRUE(closedInExchange);
    EXPECT_FALSE(sendOn);
    EXPECT_FALSE(retrieveOn);
    EXPECT_TRUE(held);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !direct; }, 3000));
    QTest::qWait(50);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Communication Failed due to "));
    drive->SetFault(sim::DriveFault::None);
}

// The program going away with a Jog window open: the window's closing stop still reaches the drive
// (under ASan a stop sent on a port already gone fails here), holding the link.
TEST_F(ClosingMidExchange, TheProgramGoingWithAJogWindowOpenStopsTheMotorFirst)
{
    Trigger("mnuJog");
    ASSERT_NE(Sub<JogWindow>(), nullptr);
    ExpectNoFailureShown();
    drive->ClearRequests();
    window.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() == 1; }, 2000));
    EXPECT_FALSE(state.comm.CommBusy);
}

// The program closed by its close box or by File > Exit while a jog runs: the jog window stops the
// motor before the port goes, so the stop reaches the drive and nothing follows it.
TEST_F(ClosingMidExchange, TheProgramsCloseStopsARunningJogBeforeThePortGoes)
{
    for (const bool exitItem : {false, true}) {
        SCOPED_TRACE(exitItem ? "File > Exit" : "close box");
        if (exitItem) {
            window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
            window->attachLink(*link);
            window->resize(1000, 700);
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            window->updateMenu();
        }
        Trigger("mnuJog");
        QPointer<JogWindow> jog = Sub<JogWindow>();
        ASSERT_TRUE(jog);
        ExpectNoFailureShown();
        QPushButton* right = jog->findChild<QPushButton*>("cmdJogDir1");
        ASSERT_TRUE(right->isEnabled());
        drive->ClearRequests();
        QTest::mousePress(right, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !drive->Requests().empty(); }, 2000));  // the jog runs
        state.project.ProjectModified = false;
        if (exitItem)
            Trigger("mnuFileItem10");
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(link->IsOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() >= 1; }, 2000));
        ASSERT_FALSE(drive->Requests().empty());
        EXPECT_EQ(drive->Requests().back().Object, 31);
        EXPECT_EQ(drive->Requests().back().Value, QByteArray(4, '\0'));
        EXPECT_FALSE(state.comm.CommBusy);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        window.reset();
    }
}

// A Jog window that has just opened takes its keys while its direction buttons still wait for the
// opening reads: Escape, Ctrl+F4 and Alt+C close it (when the reads have ended), not the main
// window's menu, and its closing stop goes out.
TEST_F(ClosingMidExchange, AFreshJogWindowTakesItsKeysDuringItsOpeningReads)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier},
                {"Alt+C", Qt::Key_C, Qt::AltModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        drive->ClearRequests();
        QPointer<JogWindow> jog;
        bool focusInside = false;
        DuringTheExchange(
            [&] {
                jog = Sub<JogWindow>();
                QWidget* focus = QApplication::focusWidget();
                focusInside = focus && jog->isAncestorOf(focus);
                QTest::keyClick(focus ? focus : window.get(), k.key, k.mods);
            },
            [&] { return Sub<JogWindow>() != nullptr; });
        Trigger("mnuJog");
        EXPECT_TRUE(closedInExchange);
        EXPECT_TRUE(focusInside);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // no menu of the main window
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !jog; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() == 1; }, 2000));
        EXPECT_FALSE(state.comm.CommBusy);
        ExpectNoFailureShown();
        window->unloadOpenForms();
        QTest::qWait(20);
    }
}

// The status window closed while the Run Stored Move window's opening reads hold the link: it has
// no exchange of its own, so it goes at once, by whatever close; a click on it afterwards opens
// nothing, and a move run from the other window does not bring it back.
TEST_F(ClosingMidExchange, TheStatusWindowClosedDuringAnotherWindowsReadsGoesAtOnce)
{
    enum class How { Button, CloseBox, AltC, Escape, CtrlF4 };
    const struct {
        const char* name;
        How how;
    } cases[] = {{"Close", How::Button},
                 {"close box", How::CloseBox},
                 {"Alt+C", How::AltC},
                 {"Escape", How::Escape},
                 {"Ctrl+F4", How::CtrlF4}};
    state.project.ControllerType = "Travix - Orvane";
    drive->SetValue(116, 0x20);
    window->updateMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trigger("mnuViewPosition");
        QPointer<DriveStatusWindow> status = Sub<DriveStatusWindow>();
        ASSERT_TRUE(status);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
        ExpectNoFailureShown();
        bool visibleAfterClose = true;
        DuringTheExchange([&] {
            QPushButton* close = status->findChild<QPushButton*>("cmdClose");
            switch (c.how) {
            case How::Button: QTest::mouseClick(close, Qt::LeftButton); break;
            case How::CloseBox: status->frame()->close(); break;
            case How::AltC: QTest::keyClick(close, Qt::Key_C, Qt::AltModifier); break;
            case How::Escape: QTest::keyClick(close, Qt::Key_Escape); break;
            case How::CtrlF4: QTest::keyClick(close, Qt::Key_F4, Qt::ControlModifier); break;
            }
            visibleAfterClose = status && status->isVisible();
            if (status)
                QTest::mouseClick(status->findChild<QPushButton*>("cmdDriveInfo"), Qt::LeftButton);
        });
        Trigger("mnuProgram");
        EXPECT_TRUE(closedInExchange);
        EXPECT_FALSE(visibleAfterClose);
        QPointer<RunMoveWindow> run = Sub<RunMoveWindow>();
        ASSERT_TRUE(run);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !status; }, 2000));
        EXPECT_EQ(Sub<DriveInformationWindow>(), nullptr);
        EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::DriveStatus));
        drive->ClearRequests();
        QTest::mouseClick(run->findChild<QPushButton*>("cmdRunMove2"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !drive->Requests().empty(); }, 2000));  // move 3 runs
        QTest::qWait(1200);  // the deferred requests' timer has ticked
        EXPECT_EQ(Sub<DriveStatusWindow>(), nullptr);
        EXPECT_FALSE(state.comm.CommBusy);
        ExpectNoFailureShown();
        window->unloadOpenForms();
        QTest::qWait(20);
    }
}

// The link's windows on screen: the unit-busy question (its close box is Cancel), the connection
// result, the wait window, the firmware progress window, and the commands that put them up.
#include "CommErrors.h"
#include "ConnectionResultWindow.h"
#include "ConnectionCheck.h"
#include "ControllerLinkFixture.h"
#include "FlashProgressWindow.h"
#include "LinkMenuCommands.h"
#include "QtLinkWindow.h"
#include "UnitBusyWindow.h"
#include "UnitReadiness.h"
#include "WaitWindow.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

// Runs the controller-link fixture with the real Qt link windows, parented to an unshown 600×400
// widget, so the tests can read and click the actual windows.
class OnScreen : public ControllerLink {
protected:
    void SetUp() override
    {
        ControllerLink::SetUp();
        main.resize(600, 400);
        screenWindows = std::make_unique<QtLinkWindow>(state, &main);
        // From here on, every window the link puts up is a real widget.
        link->SetWindows(screenWindows.get());
    }
    void TearDown() override
    {
        // The link is detached before the windows are destroyed and before the base teardown, so
        // it never points at a deleted window set.
        link->SetWindows(nullptr);
        screenWindows.reset();
        ControllerLink::TearDown();
    }

    QWidget main;
    std::unique_ptr<QtLinkWindow> screenWindows;
};

// Gives an empty string when Child returns null, so a missing label shows up as a text mismatch.
QString LabelText(QWidget& window, const char* name)
{
    QLabel* label = Child<QLabel>(window, name);
    return label ? label->text() : QString();
}

}  // namespace

// Checks what ConfirmUnitIdle returns and stores for each way of answering. Only the go-ahead
// gives -1 and adds the kill line after the "1SS\r" query. Cancel, the close box and Escape all
// give 0 and send nothing more.
TEST_F(OnScreen, TheUnitBusyWindowAsksBeforeATransfer)
{
    enum class Action { GoAhead, Cancel, CloseBox, Escape };
    const struct {
        const char* name;
        Action action;
        std::int16_t result;
        QByteArray wire;
    } cases[] = {
        {"go ahead", Action::GoAhead, -1, "1SS\r1K 1K 1K \r"},
        {"cancel", Action::Cancel, 0, "1SS\r"},
        {"close box", Action::CloseBox, 0, "1SS\r"},
        {"escape", Action::Escape, 0, "1SS\r"},
    };
    auto& sim = AddController();
    for (const auto& c : cases) {
        // The status is set again on each pass, so every case starts from the same busy unit.
        sim.SetStatus("SS", 0x0005);  // ready, a program running
        sim.ClearReceived();
        state.comm.CommCheckResult = -1;  // an earlier go-ahead must not count again
        QString title, message, details, goAhead;
        // The handler reads the window's texts while it is up, then answers it as the case says.
        WhenModalShows([&](QWidget& window) {
            title = window.windowTitle();
            message = LabelText(window, "lblMsg");
            details = Child<QPlainTextEdit>(window, "txtError")->toPlainText();
            goAhead = Child<QPushButton>(window, "cmdTryAgain")->text();
            switch (c.action) {
            case Action::GoAhead: Child<QPushButton>(window, "cmdTryAgain")->click(); break;
            case Action::Cancel: Child<QPushButton>(window, "cmdCancel")->click(); break;
            case Action::CloseBox: window.close(); break;
            case Action::Escape: TypeKey(&window, Qt::Key_Escape, QString(QChar(27))); break;
            }
        });
        {
            const LinkHold hold(state.comm);  // as the transfer around the check
            EXPECT_EQ(ConfirmUnitIdle(*link), c.result) << c.name;
        }
        EXPECT_EQ(state.comm.CommCheckResult, c.result) << c.name;
        // The wire bytes show whether the kill line went out, which the return value alone cannot
        // show.
        EXPECT_TRUE(ReadExactly(sim, c.wire)) << c.name;
        EXPECT_EQ(title, "Unit Busy");
        EXPECT_EQ(message,
                  "The controller is busy or has faulted.  Stop program execution before downloading.  "
                  "Select 'Send Anyway' to send Kill commands followed by the Download command.");
        // The plain-text box gives back the reasons' line end as a single "\n".
        EXPECT_EQ(details, "Error: Program runnning.\n");
        EXPECT_EQ(goAhead, "&Send Anyway");
    }
}

// The reasons cannot be typed over: the window opens on Cancel, which Enter presses, and a key
// typed into the reasons after a click there changes nothing.
TEST_F(OnScreen, TheUnitBusyReasonsCannotBeTypedOverAndEnterCancels)
{
    auto& sim = AddController();
    sim.SetStatus("SS", 0x0005);  // ready, a program running
    QString opensOn, reasons, clickedInto;
    bool endedByEnter = false;
    // Records the widget that has focus when the window opens and types P there. It then clicks
    // into the reasons and types P again. Finally it presses Return on Cancel and records whether
    // that closed the window.
    WhenModalShows([&](QWidget& window) {
        const auto typeP = [] {
            if (QWidget* focus = QApplication::focusWidget())
                QTest::keyClick(focus, Qt::Key_P);
        };
        window.activateWindow();
        // Reading focus only means something once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focus = QApplication::focusWidget();
        opensOn = focus ? focus->objectName() : QString();
        typeP();
        auto* details = Child<QPlainTextEdit>(window, "txtError");
        QTest::mouseClick(details->viewport(), Qt::LeftButton);
        clickedInto = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        typeP();
        reasons = details->toPlainText();
        // Focus is put back on Cancel because the click moved it into the reasons box.
        Child<QPushButton>(window, "cmdCancel")->setFocus();
        if (QWidget* now = QApplication::focusWidget())
            QTest::keyClick(now, Qt::Key_Return);
        endedByEnter = !window.isVisible();
        // If Return did not close the window, this click still ends it, so ConfirmUnitIdle can
        // return and the test goes on.
        if (!endedByEnter)
            Child<QPushButton>(window, "cmdCancel")->click();
    });
    {
        const LinkHold hold(state.comm);  // as the transfer around the check
        EXPECT_EQ(ConfirmUnitIdle(*link), 0);
    }
    EXPECT_TRUE(ReadExactly(sim, "1SS\r"));
    EXPECT_EQ(opensOn, "cmdCancel");
    EXPECT_EQ(clickedInto, "txtError");  // it can still be read, selected and copied
    EXPECT_EQ(reasons, "Error: Program runnning.\n");
    EXPECT_TRUE(endedByEnter);
}

// Builds the window straight from a request, without the link. Cancel keeps its "&Cancel" caption
// under the retrieve wording.
TEST_F(OnScreen, DuringARetrieveTheUnitBusyWindowSpeaksOfRetrieving)
{
    UnitBusyRequest request;
    request.retrieveInProgress = true;
    UnitBusyWindow window(request);
    EXPECT_EQ(LabelText(window, "lblMsg"),
              "The controller is busy or has faulted. Stop program execution before retrieving. Select 'Retrieve "
              "Anyway' to send Kill commands followed by the retrieve command.");
    EXPECT_EQ(Child<QPushButton>(window, "cmdTryAgain")->text(), "Retrieve Anyway");
    EXPECT_EQ(Child<QPushButton>(window, "cmdCancel")->text(), "&Cancel");
}

// With a silent unit, ConfirmTerminalConnection asks the user and returns true only for the
// go-ahead. The loop tries both answers. The wait window is shown first, to prove the check closes
// it before the question appears.
TEST_F(OnScreen, TheTerminalOpensAnywayOnlyWhenTheUserSaysSo)
{
    auto& sim = AddController();
    sim.SetFault(sim::ControllerFault::Silent);
    for (const bool anyway : {true, false}) {
        sim.ClearReceived();
        screenWindows->wait().setMessage("Opening comm port...");
        screenWindows->wait().showWait();
        QString title, message, goAhead;
        bool waitShown = true;
        WhenModalShows([&](QWidget& window) {
            waitShown = screenWindows->wait().isWaitShown();
            title = window.windowTitle();
            message = LabelText(window, "lblMsg");
            goAhead = Child<QPushButton>(window, "cmdTryAgain")->text();
            Child<QPushButton>(window, anyway ? "cmdTryAgain" : "cmdCancel")->click();
        });
        // The wait window is passed in so the check can close it before asking.
        EXPECT_EQ(ConfirmTerminalConnection(*link, &screenWindows->wait()), anyway);
        EXPECT_FALSE(waitShown);  // closed before the question
        EXPECT_EQ(title, "Connection Failed");
        EXPECT_EQ(message, "Communications failed.  Check the wiring, the comm port. and verify the unit address.");
        EXPECT_EQ(goAhead, "Open Terminal Anyway");
        // The unit's silence has the kill line sent by the check; the go-ahead sends it once more.
        const QByteArray kill = "1K 1K 1K \r";
        EXPECT_TRUE(ReadExactly(sim, "1SS\r" + kill + (anyway ? kill : QByteArray())));
    }

    // The fault is cleared and the status set so that the unit answers the query.
    sim.SetFault(sim::ControllerFault::None);
    sim.SetStatus("SS", 0x0001);
    EXPECT_TRUE(ConfirmTerminalConnection(*link));  // an answering unit: no question
}

// For both families a silent unit ends in a window with one button. cmdOK is hidden, and cmdCancel
// reads "&OK". The command-language family gets the internal-error words, while the Travix family
// words the drive-status result, so -6 gives "No Response.".
TEST_F(OnScreen, TheConnectionResultIsWordedWithOneButton)
{
    const struct {
        std::int16_t family;
        std::int16_t driveResult;
        QString text;
    } cases[] = {
        {kFamilyCommand, 0, "An internal error occurred when attempting to contact the controller."},
        {kFamilyTravix, -6, "No Response."},
    };
    auto& sim = AddController(1);
    sim.SetFault(sim::ControllerFault::Silent);
    for (const auto& c : cases) {
        state.project.ControllerFamily = c.family;
        QString title, message, okText;
        bool yesShown = true;
        WhenModalShows([&](QWidget& window) {
            title = window.windowTitle();
            message = LabelText(window, "lblMsg");
            yesShown = !Child<QPushButton>(window, "cmdOK")->isHidden();
            okText = Child<QPushButton>(window, "cmdCancel")->text();
            Child<QPushButton>(window, "cmdCancel")->click();
        });
        int port = 1;
        QString unit = "1";
        {
            const LinkHold hold(state.comm);  // as the command around the test
            // The lambda's value is the drive-status result that the Travix case puts into words.
            TestConnection(*link, port, unit, [&] { return c.driveResult; });
        }
        EXPECT_EQ(title, "Kel Kinvora");
        EXPECT_EQ(message, c.text);
        EXPECT_FALSE(yesShown);
        EXPECT_EQ(okText, "&OK");
    }

    // A window built directly with these arguments shows both buttons, as &Yes and &No. So the
    // same pair of buttons serves both the asking form and the reporting form.
    ConnectionResultWindow asking(0, "1", false);
    EXPECT_FALSE(Child<QPushButton>(asking, "cmdOK")->isHidden());
    EXPECT_EQ(Child<QPushButton>(asking, "cmdOK")->text(), "&Yes");
    EXPECT_EQ(Child<QPushButton>(asking, "cmdCancel")->text(), "&No");
}

// The wait window starts on "Printing...", has no title bar and shows a bold 12-point line.
// Closing it makes the main widget active again.
TEST_F(OnScreen, TheWaitWindowShowsOneLineAndGivesBackTheMainWindow)
{
    main.show();
    WaitWindow& wait = screenWindows->wait();
    EXPECT_EQ(wait.objectName(), "fmWait");
    EXPECT_EQ(wait.message(), "Printing...");
    EXPECT_FALSE(wait.windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(Child<QLabel>(wait, "lblMsg")->font().bold());
    EXPECT_EQ(Child<QLabel>(wait, "lblMsg")->font().pointSize(), 12);

    // A status query sets the line without showing the window.
    link->Windows().SetWaitMessage("Checking for unit...");
    EXPECT_EQ(wait.message(), "Checking for unit...");
    // Setting the message through the link's windows changes only the text.
    EXPECT_FALSE(wait.isWaitShown());

    wait.showWait();
    EXPECT_TRUE(wait.isWaitShown());
    // While it is shown, the window carries the wait cursor.
    EXPECT_EQ(wait.cursor().shape(), Qt::WaitCursor);
    wait.setMessage("Uploading...");
    EXPECT_EQ(LabelText(wait, "lblMsg"), "Uploading...");
    wait.closeWait();
    EXPECT_FALSE(wait.isWaitShown());
    // Processing events lets the change of active window take effect before it is read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

// The progress window adds no child window to the area until showProgress is called. From then on
// it lives in one child window without a close box, and only hideProgress removes it.
TEST(FlashProgressWindow, ShowsItsTextsAndBarInAChildWindowThatStaysForTheLoad)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    // A QPointer turns null when its window is deleted, which is how the end of the test sees that
    // the window is gone.
    QPointer<FlashProgressWindow> window = new FlashProgressWindow(area);
    EXPECT_EQ(window->objectName(), "fmProgressBar");
    EXPECT_EQ(window->windowTitle(), "Loading...");
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Loading file to FLASH memory"));
    EXPECT_TRUE(texts.contains("This may take several minutes, please wait..."));
    auto* bar = Child<QProgressBar>(*window, "ProgressBar1");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // The window is driven through its FlashProgress interface, the way a load would use it.
    FlashProgress& progress = *window;
    progress.setMaximum(40);
    progress.showProgress();
    progress.setValue(12);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(progress.value(), 12);
    // A child window of the area, without a close box.
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* sub = area.subWindowList().first();
    EXPECT_EQ(sub->widget(), window.data());
    EXPECT_FALSE(window->isWindow());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // Neither Ctrl+F4 nor the closing of every child window ends it while the load runs.
    QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
    sub->close();
    // Any deletions posted by the close run here, yet the window and its child window are still
    // there afterwards.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(progress.value(), 12);

    // Only hideProgress ends the window: once the deferred deletes run, the pointer is null and
    // the area is empty.
    progress.hideProgress();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

using MenuTest = ControllerLink;

// While another holder has the link, TestConnectionCommand defers with code 6 and shows no result.
// Once the link is free, it holds CommBusy during its read, turns the hourglass on and then off,
// and gives the link back.
TEST_F(MenuTest, ADriveTestWaitsForTheLinkAndHoldsIt)
{
    AddController(1);
    state.project.ControllerFamily = kFamilyTravix;
    std::vector<int> deferred;
    const DeferRequest defer = [&](int code) { deferred.push_back(code); };
    bool busyDuringRead = false;
    const DriveStatusRead read = [&] {
        busyDuringRead = state.comm.CommBusy;
        return comm::Ok;
    };

    // An optional hold lets the test release the link and take it again.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    TestConnectionCommand(*link, defer, {}, read);
    EXPECT_EQ(deferred, std::vector<int>{6});
    EXPECT_TRUE(windows.results.empty());

    linkHeld.reset();
    std::vector<bool> hourglass;
    TestConnectionCommand(
        *link, defer, [&](bool on) { hourglass.push_back(on); }, read);
    // The read saw CommBusy set, so the command held the link around it.
    EXPECT_TRUE(busyDuringRead);
    EXPECT_FALSE(state.comm.CommBusy);
    // One call turns the hourglass on before the test, and one turns it off after.
    EXPECT_EQ(hourglass, (std::vector<bool>{true, false}));
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].first, 0);

    // A command-language project waits for the link the same way, and holds it while it tests.
    auto& controller = *sims.front();
    controller.SetStatus("SS", 0x0001);
    controller.ClearReceived();
    state.project.ControllerFamily = kFamilyCommand;
    linkHeld.emplace(state.comm);
    TestConnectionCommand(*link, defer);
    // The command-language project defers in the same way: another 6 is added, no new result
    // appears, and the controller receives nothing.
    EXPECT_EQ(deferred, (std::vector<int>{6, 6}));
    EXPECT_EQ(windows.results.size(), 1u);
    // CommBusy here comes from the outer hold, not from the deferred command.
    EXPECT_TRUE(state.comm.CommBusy);
    EXPECT_TRUE(controller.Received().isEmpty());
    linkHeld.reset();
    // Once the link is released, the test runs, adds a result of 0 and leaves the link free.
    TestConnectionCommand(*link, defer);
    ASSERT_EQ(windows.results.size(), 2u);
    EXPECT_EQ(windows.results[1].first, 0);
    EXPECT_FALSE(state.comm.CommBusy);
}

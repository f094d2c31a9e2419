// The comm port setup dialog: the port probe, the port choice, the echo commands, the connection
// test and what OK changes.
#include "CommPortSetup.h"
#include "CommPortSetupDialog.h"
#include "ControllerLinkFixture.h"
#include "DriveSim.h"
#include "MainWindow.h"
#include "ProfileFile.h"
#include "TerminalWindow.h"
#include "TransferJob.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

class CommSetup : public ControllerLink {
protected:
    // The base set-up runs first because the loop below names ports through its dir. Ports a test
    // gives no controller point at paths that are never created.
    void SetUp() override
    {
        ControllerLink::SetUp();
        // Ports not used by a test name no device, so they cannot open.
        for (int n = 1; n <= 4; ++n)
            NamePort(n, dir.filePath(QStringLiteral("no-tty-%1").arg(n)));
    }

    // Builds a setup on the fixture's link and echo memory. The first callback appends each code
    // it is handed to deferred, and the other three callbacks are left empty.
    CommPortSetup MakeSetup()
    {
        return CommPortSetup(*link, echo, {[this](int code) { deferred.push_back(code); }, {}, {}, {}});
    }

    // Echo memory shared by every setup and dialog made in one test, so a later one sees the echo
    // choice an earlier one made.
    CommEchoMemory echo;
    // Codes handed to the put-off callback, in the order they came.
    std::vector<int> deferred;
};

// Records what the link looked like while the connection result was shown.
class ResultWatch : public RecordingWindows {
public:
    // The state is held by reference and must outlive the watch.
    explicit ResultWatch(AppState& state) : state_(state) {}
    // Takes CommBusy and the baud rate of the link in use at the moment the result is shown, then
    // passes the call on so the base still records the result.
    void ShowConnectionResult(std::int16_t result, const QString& unit) override
    {
        busyDuringTest = state_.comm.CommBusy;
        baudDuringTest = LinkInUse(state_).BaudRate;
        RecordingWindows::ShowConnectionResult(result, unit);
    }
    bool busyDuringTest = false;
    QString baudDuringTest;

private:
    AppState& state_;
};

}  // namespace

// Ports 1 and 4 have controllers, port 2 has none and port 3 is held open elsewhere, so the
// probe's enabled flags come out {true, false, false, true}.
TEST_F(CommSetup, OpeningProbesThePortsAndLeavesThePortClosed)
{
    AddController(1);
    auto& fourth = AddController(4);
    // Port 3 is held by another program.
    auto& third = AddController(3);
    // This second handle stays open until the test ends, keeping port 3 busy through both the load
    // and the dialog.
    QSerialPort other;
    other.setPortName(third.SlavePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    // The link starts open, so the check after load shows that probing leaves it closed.
    ASSERT_TRUE(OpenPort());

    CommPortSetup setup = MakeSetup();
    setup.load();
    const std::array<bool, 4> expected{true, false, false, true};
    EXPECT_EQ(setup.form().portEnabled, expected);
    EXPECT_FALSE(link->IsOpen());
    EXPECT_TRUE(prompts.shown.empty());  // ports that do not open are disabled without a word
    // Probing must not send anything to a working controller.
    EXPECT_TRUE(fourth.Received().isEmpty());

    CommPortSetupDialog dialog(*link, echo, {});
    // Button rbComm<i> stands for port i+1, so the dialog's enabled buttons must match the probe's
    // flags index by index.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Child<QRadioButton>(dialog, QStringLiteral("rbComm%1").arg(i).toLatin1())->isEnabled(), expected[i])
            << i;
    // rbComm4, the other-port choice, stays enabled even though the probe found two ports it could
    // not open.
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbComm4")->isEnabled());
}

TEST_F(CommSetup, TheDialogOpensOnThePortInUse)
{
    // Each row gives a stored port number and the choice, box visibility and selected port that
    // load must produce from it.
    const struct {
        int portNumber;
        int choice;
        bool boxShown;
        int selected;
    } cases[] = {
        {0, 0, false, 1}, {-3, 0, false, 1}, {3, 2, false, 3}, {4, 3, false, 4}, {7, kOtherPortChoice, true, 7},
    };
    for (const auto& c : cases) {
        state.link.CommPortNumber = c.portNumber;
        CommPortSetup setup = MakeSetup();
        setup.load();
        EXPECT_EQ(setup.form().portChoice, c.choice) << c.portNumber;
        EXPECT_EQ(setup.form().portNumberVisible, c.boxShown) << c.portNumber;
        EXPECT_EQ(setup.selectedPort(), c.selected) << c.portNumber;
        // Load also writes the corrected number back into the shared state.
        EXPECT_EQ(state.link.CommPortNumber, c.selected) << c.portNumber;  // 0 or less became 1
    }
}

TEST_F(CommSetup, ChoosingComm3AfterOtherAndOkOpensPort3)
{
    auto& third = AddController(3);
    state.link.CommPortNumber = 7;
    state.link.BaudRate = "4800";
    // The flag starts true so that the check after OK shows OK clears it.
    state.windows.DialogCancelled = true;
    CommPortSetupDialog dialog(*link, echo, {});
    EXPECT_EQ(dialog.windowTitle(), "Comm Port Setup");
    // Stored port 7 opens on the other-port button, with the box showing 7.
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbComm4")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(dialog, "txtPortNum")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPortNum")->text(), "7");

    // rbComm2 is the third button, port 3. Choosing it unchecks the other-port button and hides
    // the number box.
    Child<QRadioButton>(dialog, "rbComm2")->click();
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbComm2")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rbComm4")->isChecked());
    EXPECT_TRUE(Child<QLineEdit>(dialog, "txtPortNum")->isHidden());
    Child<QPushButton>(dialog, "ComOK")->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.link.CommPortNumber, 3);
    EXPECT_TRUE(link->IsOpen());
    EXPECT_EQ(link->OpenDevicePath(), third.SlavePath());
    EXPECT_EQ(state.link.BaudRate, "9600");  // the dialog's baud rate, set as OK opened the port
    EXPECT_FALSE(state.windows.DialogCancelled);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(CommSetup, OkUsesThePortChosenLastEvenAfterATestOnAnother)
{
    auto& first = AddController(1);
    auto& second = AddController(2);
    CommPortSetup setup = MakeSetup();
    setup.load();
    // Load picked port 1. Unit address 1 goes in front of EC1, giving "1EC1\r".
    setup.echoOn();  // talks to port 1 and leaves it open there
    EXPECT_TRUE(ReadExactly(first, "1EC1\r"));
    // Index 1 is port 2. OK must open port 2 even though the echo left port 1 open.
    setup.choosePort(1);
    ASSERT_TRUE(setup.ok());
    EXPECT_EQ(state.link.CommPortNumber, 2);
    EXPECT_EQ(link->OpenDevicePath(), second.SlavePath());

    // Still on the chosen port: the port stays open as it is.
    CommPortSetup again = MakeSetup();
    again.load();
    again.choosePort(1);
    again.echoOff();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(link->OpenDevicePath(), second.SlavePath());
    // Port 2 got the remembered echo-on command when the first OK opened it, and echoOff's command
    // after that.
    EXPECT_TRUE(ReadExactly(second, "1EC1\r1EC0\r"));  // the remembered choice first, as it opened
}

TEST_F(CommSetup, ThePortBoxTakesOnlyAPortNumber)
{
    state.link.CommPortNumber = 7;
    CommPortSetup setup = MakeSetup();
    setup.load();
    const struct {
        QString typed;
        bool taken;
        int selected;
    } cases[] = {
        {"12", true, 12},  {"abc", false, 12},   {"", false, 12},  {"0", false, 12},
        {"-4", false, 12}, {"32768", false, 12}, {" 9 ", true, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setup.portNumberEntered(c.typed), c.taken) << c.typed.toStdString();
        EXPECT_EQ(setup.selectedPort(), c.selected) << c.typed.toStdString();
        // A refused entry is replaced in the form by the number still selected.
        EXPECT_EQ(setup.form().portNumberText, QString::number(c.selected)) << c.typed.toStdString();
    }
}

TEST_F(CommSetup, EnterInThePortBoxTakesTheNumberWithoutClosingTheDialog)
{
    auto& fifth = AddController(5);
    state.link.CommPortNumber = 7;
    CommPortSetupDialog dialog(*link, echo, {});
    auto* box = Child<QLineEdit>(dialog, "txtPortNum");
    auto* ok = Child<QPushButton>(dialog, "ComOK");
    box->clear();
    // Typing in the box takes the default role from OK. Return then hands it back and takes the
    // number instead of accepting the dialog.
    TypeText(box, "5");
    EXPECT_FALSE(ok->isDefault());  // typing in the box takes the default role from OK
    TypeKey(box, Qt::Key_Return, "\r");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog.setup().selectedPort(), 5);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Only this click applies port 5 and opens it.
    ok->click();
    EXPECT_EQ(state.link.CommPortNumber, 5);
    EXPECT_EQ(link->OpenDevicePath(), fifth.SlavePath());
}

TEST_F(CommSetup, AUnitNumberOutOfRangeKeepsTheDialogOpen)
{
    AddController(2);
    // 0 and 100 lie just outside the allowed 1 to 99.
    for (const QString unit : {"0", "100"}) {
        prompts.shown.clear();
        {
            const LinkHold hold(state.comm);  // the test's own close
            // Each round starts closed, so OK has to reopen port 2 for the check below.
            link->CloseCommPort();
        }
        // These stored values differ from the form's, so finding them unchanged afterwards shows
        // OK stopped at the range check.
        state.link.CommPortNumber = 1;
        state.link.UnitAddress = "4";
        state.link.TxDelay = 10;
        state.link.LocalEcho = false;
        CommPortSetup setup = MakeSetup();
        setup.load();
        // Index 1 is port 2. Mode true is chosen so that a change to LocalEcho would show up in
        // the check below.
        setup.choosePort(1);
        setup.chooseMode(true);
        setup.form().unitText = unit;
        setup.form().delayText = "30";
        EXPECT_FALSE(setup.ok()) << unit.toStdString();
        ASSERT_EQ(prompts.shown.size(), 1u) << unit.toStdString();
        EXPECT_EQ(prompts.shown[0].text, "The unit number must be between 1 and 99");
        EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
        // The port was already applied; nothing after it.
        EXPECT_EQ(state.link.CommPortNumber, 2) << unit.toStdString();
        EXPECT_TRUE(link->IsOpen()) << unit.toStdString();
        EXPECT_EQ(state.link.UnitAddress, "4") << unit.toStdString();
        EXPECT_EQ(state.link.TxDelay, 10) << unit.toStdString();
        EXPECT_FALSE(state.link.LocalEcho) << unit.toStdString();
    }
}

TEST_F(CommSetup, AfterTheRangeMessageOfEnterTheNextKeysGoOnIntoTheUnitNumber)
{
    AddController(1);
    state.link.CommPortNumber = 1;
    CommPortSetupDialog dialog(*link, echo, {});
    dialog.show();
    dialog.activateWindow();
    // Key clicks go to the focused widget, which needs the dialog to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* unit = Child<QLineEdit>(dialog, "UnitNumText");
    unit->setFocus();
    unit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("150"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "The unit number must be between 1 and 99");
    EXPECT_TRUE(dialog.isVisible());
    // Focus is back in the unit field after the message. Two backspaces turn "150" into "1", and 7
    // makes "17".
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_7})
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(unit->text(), "17");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.link.UnitAddress, "17");
}

TEST_F(CommSetup, TheTransmitDelayIsAtLeastOne)
{
    AddController(1);
    const struct {
        QString typed;
        int stored;
    } cases[] = {{"25", 25}, {"1", 1}, {"0", 1}, {"-5", 1}, {"", 1}, {"99999", 32767}};
    for (const auto& c : cases) {
        CommPortSetup setup = MakeSetup();
        setup.load();
        // A valid unit number keeps OK from stopping at the range check.
        setup.form().unitText = "1";
        setup.form().delayText = c.typed;
        ASSERT_TRUE(setup.ok()) << c.typed.toStdString();
        EXPECT_EQ(state.link.TxDelay, c.stored) << c.typed.toStdString();
        // Leaving the field puts the number it takes there.
        setup.form().delayText = c.typed;
        // Leaving the field rewrites its text from the same rule, so "-5" becomes "1".
        setup.delayEntered();
        EXPECT_EQ(setup.form().delayText, QString::number(c.stored)) << c.typed.toStdString();
    }
}

TEST_F(CommSetup, TheModeReachesTheTerminalOnlyWhileItIsOpen)
{
    AddController(1);
    {
        // No terminal window exists yet, so the mode chosen here has no effect on LocalEcho.
        CommPortSetup setup = MakeSetup();
        setup.load();
        EXPECT_TRUE(setup.form().rs232);
        setup.chooseMode(true);
        // Choosing mode true disables the echo options in the form.
        EXPECT_FALSE(setup.form().echoEnabled);
        ASSERT_TRUE(setup.ok());
        EXPECT_FALSE(state.link.LocalEcho);  // no terminal: nothing changes
    }
    {
        // This dialog opens on mode 0 because the OK above stored nothing.
        CommPortSetupDialog dialog(*link, echo, {});
        EXPECT_TRUE(Child<QRadioButton>(dialog, "optCommMode0")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "optCommMode1")->isChecked());
    }

    // Once a terminal window exists, the mode chosen on OK reaches LocalEcho and the terminal's
    // title.
    TerminalWindow terminal(*link);
    EXPECT_EQ(terminal.windowTitle(), "Kel Terminal");
    {
        CommPortSetupDialog dialog(*link, echo, {});
        Child<QRadioButton>(dialog, "optCommMode1")->click();
        // lblEchoOn is a radio button despite its name, and it is disabled while mode 1 is chosen.
        EXPECT_FALSE(Child<QRadioButton>(dialog, "lblEchoOn")->isEnabled());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "optCommMode0")->isChecked());
        Child<QPushButton>(dialog, "ComOK")->click();
    }
    EXPECT_TRUE(state.link.LocalEcho);
    EXPECT_EQ(terminal.windowTitle(), "Kel Terminal(Local Echo)");
    {
        CommPortSetupDialog dialog(*link, echo, {});
        EXPECT_TRUE(Child<QRadioButton>(dialog, "optCommMode1")->isChecked());
        // With local echo stored, the dialog opens on mode 1 and the echo options are disabled.
        EXPECT_FALSE(Child<QRadioButton>(dialog, "lblEchoOff")->isEnabled());
        Child<QRadioButton>(dialog, "optCommMode0")->click();
        Child<QPushButton>(dialog, "ComOK")->click();
    }
    EXPECT_FALSE(state.link.LocalEcho);
    EXPECT_EQ(terminal.windowTitle(), "Kel Terminal");
}

TEST_F(CommSetup, ADriveProjectShowsItsBaudRateAndNoModeOrEcho)
{
    state.project.ControllerFamily = kFamilyTravix;
    state.link.BaudRate = "19200";
    echo.DriveEchoOn = true;  // not sent to a drive
    CommPortSetupDialog dialog(*link, echo, {});
    // Label2 shows the stored baud rate for a drive project. A Command-family project shows 9600
    // instead, as checked below.
    EXPECT_EQ(Child<QLabel>(dialog, "Label2")->text(), "19200");
    EXPECT_EQ(Child<QLabel>(dialog, "lblBaudRate")->text(), "Baud Rate");
    EXPECT_FALSE(Child<QGroupBox>(dialog, "fraMode")->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(dialog, "frmEchoSelect")->isEnabled());
    for (const char* name : {"optCommMode0", "optCommMode1", "lblEchoOn", "lblEchoOff"}) {
        EXPECT_FALSE(Child<QRadioButton>(dialog, name)->isChecked()) << name;
        EXPECT_FALSE(Child<QRadioButton>(dialog, name)->isEnabled()) << name;
    }
    EXPECT_TRUE(Child<QLineEdit>(dialog, "TransmitDelayText")->isHidden());
    EXPECT_TRUE(Child<QLabel>(dialog, "Label1")->isHidden());
    // Building the dialog for a drive project leaves the link closed.
    EXPECT_FALSE(link->IsOpen());

    // Same state with only the family switched.
    state.project.ControllerFamily = kFamilyCommand;
    CommPortSetupDialog controllerDialog(*link, echo, {});
    EXPECT_EQ(Child<QLabel>(controllerDialog, "Label2")->text(), "9600");
    EXPECT_FALSE(Child<QLineEdit>(controllerDialog, "TransmitDelayText")->isHidden());
}

TEST_F(CommSetup, TheEchoButtonsTalkToTheUnitAtOnce)
{
    // The controller sits on port 1. Unit address 5 goes in front of each echo command.
    auto& sim = AddController(1, 5);
    state.link.UnitAddress = "5";
    {
        CommPortSetupDialog dialog(*link, echo, {});
        EXPECT_TRUE(sim.Received().isEmpty());
        // A click sends its command at once, opening the link, without waiting for OK.
        Child<QRadioButton>(dialog, "lblEchoOn")->click();
        EXPECT_TRUE(ReadExactly(sim, "5EC1\r"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "lblEchoOn")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "lblEchoOff")->isChecked());
        EXPECT_TRUE(link->IsOpen());
        dialog.reject();  // sent all the same
    }
    // Cancelling still keeps the choice in echo memory.
    EXPECT_TRUE(echo.DriveEchoOn);
    EXPECT_FALSE(echo.DriveEchoOff);
    EXPECT_EQ(state.link.UnitAddress, "5");

    // The next opening in this run sends the remembered choice again.
    sim.ClearReceived();
    {
        CommPortSetupDialog dialog(*link, echo, {});
        // Opening the dialog again resends the remembered echo-on command.
        EXPECT_TRUE(ReadExactly(sim, "5EC1\r"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "lblEchoOn")->isChecked());

        // The number in the field, not the current unit, goes in front.
        sim.SetUnit(8);
        sim.ClearReceived();
        // The prefix comes from the field (8), while UnitAddress stays 5 because OK is never
        // pressed.
        Child<QLineEdit>(dialog, "UnitNumText")->setText("8");
        Child<QRadioButton>(dialog, "lblEchoOff")->click();
        EXPECT_TRUE(ReadExactly(sim, "8EC0\r"));
        EXPECT_FALSE(sim.Echo());
    }
    EXPECT_EQ(state.link.UnitAddress, "5");
    EXPECT_FALSE(echo.DriveEchoOn);
    EXPECT_TRUE(echo.DriveEchoOff);
}

// A click on the echo option already chosen sends nothing; the other one still
// sends its command at once.
TEST_F(CommSetup, TheChosenEchoOptionClickedAgainSendsNothing)
{
    auto& sim = AddController(1, 5);
    state.link.UnitAddress = "5";
    const struct {
        bool on;
        const char* chosen;
        const char* opening;
        const char* other;
        const char* otherSends;
    } cases[] = {{true, "lblEchoOn", "5EC1\r", "lblEchoOff", "5EC0\r"},
                 {false, "lblEchoOff", "5EC0\r", "lblEchoOn", "5EC1\r"}};
    // Each case starts the memory on one option, so opening sends that option's command. Clicking
    // that same option again sends nothing. The other option sends its own command and flips the
    // memory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        echo.DriveEchoOn = c.on;
        echo.DriveEchoOff = !c.on;
        sim.ClearReceived();
        CommPortSetupDialog dialog(*link, echo, {});
        dialog.show();
        EXPECT_TRUE(ReadExactly(sim, c.opening));
        sim.ClearReceived();
        auto* chosen = Child<QRadioButton>(dialog, c.chosen);
        ClickOption(chosen);
        EXPECT_TRUE(chosen->isChecked());
        auto* other = Child<QRadioButton>(dialog, c.other);
        ClickOption(other);
        EXPECT_TRUE(ReadExactly(sim, c.otherSends));  // and nothing before it
        EXPECT_TRUE(other->isChecked());
        EXPECT_FALSE(chosen->isChecked());
        EXPECT_EQ(echo.DriveEchoOn, !c.on);
        dialog.reject();
    }
}

TEST_F(CommSetup, ATestWhileTheLinkIsBusyIsPutOffAndRunsWhenItIsFree)
{
    auto& sim = AddController(2);
    // The controller on port 2 answers the status query with this value.
    sim.SetStatus("SS", 0x0001);
    ResultWatch watch(state);
    // The watch replaces the link's windows so it sees the link's state when the result arrives.
    link->SetWindows(&watch);
    state.link.BaudRate = "4800";
    // This dialog's put-off callback appends to deferred too.
    CommPortSetupDialog dialog(*link, echo, [this](int code) { deferred.push_back(code); });
    // rbComm1 is port 2.
    Child<QRadioButton>(dialog, "rbComm1")->click();

    // Holding the link marks it busy. The hold is wrapped in an optional so it can be released
    // partway through.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    Child<QPushButton>(dialog, "cmdTestConnect")->click();
    // A test click while the link is busy only hands code 5 to the callback: nothing is sent and
    // no result is shown.
    EXPECT_EQ(deferred, std::vector<int>{5});
    EXPECT_TRUE(watch.results.empty());
    EXPECT_TRUE(sim.Received().isEmpty());

    linkHeld.reset();
    // With the hold released, the put-off test runs against the open dialog and queries unit 1 on
    // port 2.
    ASSERT_TRUE(RunDeferredCommSetupTest());
    EXPECT_TRUE(ReadExactly(sim, "1SS\r"));
    ASSERT_EQ(watch.results.size(), 1u);
    // While the result was shown the link was still busy and set to the dialog's 9600. Afterwards
    // busy is cleared and the stored 4800 is unchanged.
    EXPECT_EQ(watch.results[0].first, 0);
    EXPECT_TRUE(watch.busyDuringTest);
    EXPECT_EQ(watch.baudDuringTest, "9600");  // the dialog's baud rate while the test runs
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_EQ(state.link.BaudRate, "4800");
    EXPECT_TRUE(dialog.isEnabled());
    // Port 2 stays open after the test, yet the stored port number is still 1.
    EXPECT_EQ(link->OpenPortNumber(), 2);
    EXPECT_EQ(state.link.CommPortNumber, 1);  // only OK changes it
}

TEST_F(CommSetup, NoDialogNoDeferredTest)
{
    // With no dialog open there is no put-off test to run, so the call returns false.
    EXPECT_FALSE(RunDeferredCommSetupTest());
}

TEST_F(CommSetup, ADriveTestReadsTheDriveStatus)
{
    state.project.ControllerFamily = kFamilyTravix;
    state.link.BaudRate = "19200";
    state.drive.StepParamTable[kScratchRecord].ObjectId = kIdleScratchObject;
    // A simulated drive on port 1 takes the place of a controller.
    sim::DriveSim drive(1);
    // The test expects this value to land in DriveStatus after the connection test.
    drive.SetValue(116, 0x0021);
    NamePort(1, drive.SlavePath());
    drive.Start();
    CommPortSetup setup = MakeSetup();
    setup.load();
    setup.testConnection();
    ASSERT_EQ(windows.results.size(), 1u);
    EXPECT_EQ(windows.results[0].first, 0);
    EXPECT_EQ(state.drive.DriveStatus, 0x0021);
    const LinkHold hold(state.comm);  // the test's own close
    // The test closes the drive's port itself, under its own hold.
    link->CloseWithoutDrain();
}

TEST_F(CommSetup, APortThatWillNotOpenOnOkIsAnInvalidPortNumber)
{
    state.link.CommPortNumber = 1;
    CommPortSetup setup = MakeSetup();
    setup.load();
    setup.choosePort(kOtherPortChoice);
    // 9 is taken as a port number even though no device exists there.
    ASSERT_TRUE(setup.portNumberEntered("9"));
    setup.form().unitText = "3";
    EXPECT_FALSE(setup.ok());
    // One box for one failure: the dialog's words over the port's own reason.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Invalid Port Number.");
    // The message names the device path for port 9.
    EXPECT_TRUE(prompts.shown[0].text.contains("/dev/ttyUSB8"));
    // Nothing is stored: the port, unit, baud rate and link all stay as they were, even though the
    // form holds unit 3.
    EXPECT_EQ(state.link.CommPortNumber, 1);
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_EQ(state.link.BaudRate, "9600");
    EXPECT_FALSE(link->IsOpen());
}

TEST_F(CommSetup, CancelChangesNoSetting)
{
    AddController(3);
    // The flag starts true so the check below shows that Cancel leaves it set.
    state.windows.DialogCancelled = true;
    CommPortSetupDialog dialog(*link, echo, {});
    // Port 3 and unit 9 are chosen, and all of it must be dropped on Cancel.
    Child<QRadioButton>(dialog, "rbComm2")->click();
    Child<QLineEdit>(dialog, "UnitNumText")->setText("9");
    Child<QPushButton>(dialog, "ComCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(state.link.CommPortNumber, 1);
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_TRUE(state.windows.DialogCancelled);
    EXPECT_FALSE(link->IsOpen());
}

// An echo chosen in the start-up's Comm Port Setup belongs to the start-up: once a start-up choice
// has succeeded, the menu's Comm Port Setup opens without sending anything to the unit.
TEST_F(CommSetup, AnEchoChosenDuringTheStartupIsNotSentAgainByTheMenusDialog)
{
    auto& sim = AddController(1, 1);
    // The main window is attached so that start and the menu action drive the real modal dialogs.
    MainWindow w(state, MainWindow::Options{false});
    AttachMainWindow(w);
    // Upload Project, OK to the type, Echo On and Escape in Comm Port Setup (the start-up dialog
    // comes back), then Launch Now and OK to the type.
    const QStringList route = {"Wizardform1", "frmSelectController", "fmComConfig", "Wizardform1",
                               "frmSelectController"};
    // The step indexes route. The timer acts only when the active modal's name matches route[step]
    // and it is visible, so each dialog is handled once, in order.
    qsizetype step = 0;
    bool echoSent = false;
    // The click is queued so the timer handler returns before the next modal starts its own event
    // loop.
    const auto clickSoon = [](QAbstractButton* button) {
        QMetaObject::invokeMethod(
            button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
    };
    QTimer script;
    script.setInterval(10);
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || step >= route.size() || modal->objectName() != route[step] || !modal->isVisible())
            return;
        switch (step++) {
        case 0: clickSoon(Child<QAbstractButton>(*modal, "cmdUpload")); break;
        // The echo option is clicked and its command checked at once, before Escape backs out to
        // the start-up dialog.
        case 2:
            ClickOption(Child<QRadioButton>(*modal, "lblEchoOn"));
            echoSent = ReadExactly(sim, "1EC1\r");
            QTest::keyClick(modal, Qt::Key_Escape);
            break;
        case 3: clickSoon(Child<QAbstractButton>(*modal, "cmdLaunch")); break;
        default: clickSoon(Child<QAbstractButton>(*modal, "cmdOK")); break;
        }
    });
    script.start();
    // start runs the whole start-up, and the timer script answers each modal it shows.
    ASSERT_TRUE(w.start({}));
    script.stop();
    // All five dialogs on the route must have been reached.
    ASSERT_EQ(step, route.size());
    ASSERT_TRUE(echoSent);

    sim.ClearReceived();
    // The menu's dialog must open with nothing sent and no echo option chosen.
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), "fmComConfig");
        EXPECT_TRUE(ReadExactly(sim, ""));
        EXPECT_FALSE(Child<QRadioButton>(dialog, "lblEchoOn")->isChecked());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    w.findAction(QStringLiteral("mnuComSetup"))->trigger();
    // Closing the menu's dialog sends nothing either.
    EXPECT_TRUE(ReadExactly(sim, ""));
}

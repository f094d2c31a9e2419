// The jog window on screen: the direction buttons with both mouse buttons, against the simulated drive.
#include "DriveFixture.h"
#include "JogWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

// Builds a shown JogWindow over one simulated drive, with the project set to 200 steps,
// revolutions and a high speed of 1. It records every code handed to the deferral callback and
// every code withdrawn.
class JogScreen : public DriveFixture {
protected:
    std::vector<int> deferred, withdrawn;
    std::unique_ptr<JogWindow> window;
    sim::DriveSim* drive = nullptr;

    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        // A resolution below ten makes the form refresh fail (see the Jog tests), so object 15 is
        // given 50 and UpdateFormInfo can succeed.
        drive->SetValue(15, 50);
        drive->SetObjectBytes(2, Bytes({4, 0, 64, 0, 0, 0}));
        state.drive.setup.StepResolution = 200;
        state.drive.setup.MoveUnit = move_unit::Revolutions;
        state.drive.setup.JogVelHigh = 1;
        window = std::make_unique<JogWindow>(
            state, *port, [this](int c) { deferred.push_back(c); },
            [this](std::vector<int> c) { withdrawn.insert(withdrawn.end(), c.begin(), c.end()); },
            [] { return static_cast<QTimer*>(nullptr); });
        window->show();
        ASSERT_TRUE(window->UpdateFormInfo());
        // The refresh's own reads are dropped, so each test compares only the bytes its actions
        // send.
        drive->ClearReceived();
    }

    void TearDown() override
    {
        window.reset();  // its closing stop goes out while the link is there
        DriveFixture::TearDown();
    }

    // Waits, at most one second on the fixture's clock, for the port's write buffer to drain, then
    // returns the given number of bytes seen on the wire.
    QByteArray sent(qsizetype bytes)
    {
        WaitUntil(
            clock, DeadlineAfter(clock, std::chrono::seconds(1)), [&] { return port->BytesToWrite() == 0; },
            port->WrittenSignals());
        return WireBytes(bytes);
    }

    // Each 16-bit word is written low byte first to object 31. For example, 655 = 0x028F goes out
    // as 8F 02, and 0xFFFF goes out as FF FF.
    static QByteArray Velocity(int w0, int w1)
    {
        return Packet({1, 31, w0 & 255, (w0 >> 8) & 255, w1 & 255, (w1 >> 8) & 255});
    }

    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(JogScreen, ShowsTheDriveAndTheSpeeds)
{
    EXPECT_EQ(window->windowTitle(), "Jog Motor");
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::Jog));
    EXPECT_EQ(window->findChild<QLabel*>("lblDisplayResValue")->text(), "200");
    EXPECT_EQ(window->findChild<QLineEdit*>("txtJogVelL")->text(), "0.50000");
    EXPECT_EQ(window->findChild<QLabel*>("lblJogVelHUnit")->text(), "(revs/s)");
    button("cmdJogSpeed")->click();
    EXPECT_EQ(button("cmdJogSpeed")->text(), "Low");
}

TEST_F(JogScreen, LeftButtonJogsWhileHeldAndOtherButtonsOnlyStop)
{
    QTest::mousePress(button("cmdJogDir1"), Qt::LeftButton);
    EXPECT_EQ(sent(8), Velocity(0, 655));
    drive->ClearReceived();
    QTest::mouseRelease(button("cmdJogDir1"), Qt::LeftButton);
    EXPECT_EQ(sent(8), Velocity(0, 0));
    drive->ClearReceived();
    // A right-button press starts no jog, but its release still sends the all-zero stop.
    QTest::mousePress(button("cmdJogDir0"), Qt::RightButton);
    QTest::mouseRelease(button("cmdJogDir0"), Qt::RightButton);
    EXPECT_EQ(sent(8), Velocity(0, 0));
}

TEST_F(JogScreen, KeysOfTheSpeedFields)
{
    QLineEdit* low = window->findChild<QLineEdit*>("txtJogVelL");
    low->setFocus();
    low->clear();
    // The speed field accepts only digits here: the letter and the minus sign are dropped, leaving
    // "12".
    QTest::keyClicks(low, "1a-2");
    EXPECT_EQ(low->text(), "12");
}

TEST_F(JogScreen, ClosingStopsTheMotorAndWithdrawsItsCodes)
{
    QTest::mousePress(button("cmdJogDir0"), Qt::LeftButton);
    sent(8);
    drive->ClearReceived();
    window.reset();
    EXPECT_EQ(sent(8), Velocity(0, 0));
    // Closing a window that was jogging sends one stop and withdraws codes 20, 34 and 35.
    EXPECT_EQ(withdrawn, (std::vector<int>{20, 34, 35}));

    // Closed while the link is busy: the stop waits as code 46 and is kept by the link, so it goes
    // out once the link is free although the window is gone.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    {
        // Built and destroyed while the link is held, so its closing stop cannot go out and is
        // deferred instead.
        JogWindow busy(state, *port, [this](int c) { deferred.push_back(c); }, {}, {});
    }
    linkHeld.reset();
    EXPECT_EQ(deferred, std::vector<int>{46});
    drive->ClearReceived();
    EXPECT_TRUE(SendWaitingStops(state.comm));
    EXPECT_EQ(sent(8), Velocity(0, 0));
}

// Jog commands are not acknowledged: every close sends its stop, also right after a release's.
TEST_F(JogScreen, TheCloseStopsTheMotorAfterAnyRelease)
{
    // Counts the writes of four zero bytes to object 31, which is every stop the drive received.
    const auto stops = [&] {
        int n = 0;
        for (const sim::SimRequest& r : drive->Requests())
            n += !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
        return n;
    };
    QTest::mousePress(button("cmdJogDir1"), Qt::LeftButton);
    QTest::mouseRelease(button("cmdJogDir1"), Qt::LeftButton);
    QTest::mouseClick(button("cmdJogSpeed"), Qt::LeftButton);
    QTest::mousePress(button("cmdJogDir0"), Qt::LeftButton);
    QTest::mouseRelease(button("cmdJogDir0"), Qt::LeftButton);
    QTest::mousePress(button("cmdJogDir1"), Qt::RightButton);
    QTest::mouseRelease(button("cmdJogDir1"), Qt::RightButton);
    // Three presses of either button, each followed by a release, give exactly three stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops() == 3; }, 2000));
    QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Closing adds a fourth stop even though the motor is already stopped, and that stop is the
    // last request the drive receives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stops() == 4; }, 2000));
    ASSERT_FALSE(drive->Requests().empty());
    EXPECT_EQ(drive->Requests().back().Value, QByteArray(4, '\0'));
}

TEST_F(JogScreen, AQuestionOfTheSpeedFieldInsideAPressStartsNothing)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* high = window->findChild<QLineEdit*>("txtJogVelH");
    // With either answer to the prompt, typing 150 into the high field and then pressing an arrow
    // shows one above-maximum question and sends nothing to the drive.
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
        prompts.shown.clear();
        drive->ClearReceived();
        high->setFocus();
        high->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("150"));
        prompts.plan(answer);
        QTest::mousePress(button("cmdJogDir0"), Qt::LeftButton);
        QTest::mouseRelease(button("cmdJogDir0"), Qt::LeftButton);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "The Jog-High velocity value is above the maximum. Do you wish to have Kinvora correct this value?");
        // No start went out, so no stop is owed; the motor is not left turning.
        WaitUntilUnitQuiet();
        EXPECT_TRUE(drive->Received().isEmpty()) << drive->Received().toHex(' ').toStdString();
        EXPECT_FALSE(button("cmdJogDir0")->isDown());
    }

    // The next press is a plain one: the jog runs at the corrected 100 revs/s while it is held.
    QTest::mousePress(button("cmdJogDir1"), Qt::LeftButton);
    // The high speed was 1 rev/s, sent as words (0, 655), where 655/65536 is about 0.01. A
    // hundredfold speed gives a whole word of 1 and no fraction.
    EXPECT_EQ(sent(8), Velocity(1, 0));
    drive->ClearReceived();
    QTest::mouseRelease(button("cmdJogDir1"), Qt::LeftButton);
    EXPECT_EQ(sent(8), Velocity(0, 0));
}

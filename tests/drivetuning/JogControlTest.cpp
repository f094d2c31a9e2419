// The jog window's commands on the wire, against the simulated drive.
#include "DriveFixture.h"
#include "JogControl.h"

#include <cmath>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

class Jog : public DriveFixture {
protected:
    std::vector<int> deferred;
    std::unique_ptr<JogControl> jog;
    sim::DriveSim* drive = nullptr;

    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        drive->SetValue(15, 50);
        drive->SetObjectBytes(2, Bytes({4, 0, 64, 0, 0, 0}));  // 200 steps a revolution
        state.drive.setup.StepResolution = 200;
        state.drive.setup.MoveUnit = move_unit::Revolutions;
        state.drive.setup.JogVelHigh = 1;
        jog = std::make_unique<JogControl>(*port, [this](int code) {
            deferred.push_back(code);
            state.comm.PendingAction = static_cast<std::int16_t>(code);
        });
        ASSERT_TRUE(jog->updateFormInfo());
        drive->ClearReceived();
    }

    // The window events that hand a packet sent without a reply to the device.
    QByteArray sent(qsizetype bytes)
    {
        WaitUntil(
            clock, DeadlineAfter(clock, std::chrono::seconds(1)), [&] { return port->BytesToWrite() == 0; },
            port->WrittenSignals());
        return WireBytes(bytes);
    }

    static QByteArray Velocity(int w0, int w1)
    {
        return Packet({1, 31, w0 & 255, (w0 >> 8) & 255, w1 & 255, (w1 >> 8) & 255});
    }
};

}  // namespace

TEST(JogWords, VelocityCommandWords)
{
    struct Case {
        double v;
        std::int32_t w0, w1;
    } cases[] = {{0.01, 0, 655},        {-0.01, -1, 64880},  {1.5, 1, 32768},     {0, 0, 0},
                 {40000, 32767, 65535}, {-40000, -32768, 0}, {std::nan(""), 0, 0}};
    for (const Case& c : cases) {
        const auto [w0, w1] = JogVelocityWords(c.v);
        EXPECT_EQ(w0, c.w0) << c.v;
        EXPECT_EQ(w1, c.w1) << c.v;
    }
}

TEST_F(Jog, RefreshShowsTheProjectsSpeeds)
{
    EXPECT_EQ(jog->resolution, 200);
    EXPECT_EQ(jog->highText, "1.00000");
    EXPECT_EQ(jog->lowText, "0.50000");
    state.drive.setup.MoveUnit = move_unit::Steps;
    state.drive.setup.JogVelLow = 100.4;
    ASSERT_TRUE(jog->updateFormInfo());
    EXPECT_EQ(jog->lowText, "100");
}

TEST_F(Jog, PressAndReleaseOnTheWire)
{
    jog->press(1, true);
    EXPECT_EQ(sent(8), Velocity(0, 655));
    drive->ClearReceived();
    jog->release(1);
    EXPECT_EQ(sent(8), Velocity(0, 0));
    drive->ClearReceived();
    jog->press(0, true);
    EXPECT_EQ(sent(8), Velocity(0xFFFF, 64880));
    drive->ClearReceived();
    jog->toggleSpeed();  // Low: 0.5 rev/s
    jog->press(1, true);
    EXPECT_EQ(sent(8), Velocity(0, 327));
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(Jog, OtherMouseButtonsStartNothingButStop)
{
    jog->press(1, false);
    jog->release(1);
    EXPECT_EQ(sent(8), Velocity(0, 0));
}

TEST_F(Jog, BusyLinkDefersAndAReleaseReplacesTheStart)
{
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    jog->press(0, true);
    jog->release(0);
    EXPECT_EQ(deferred, (std::vector<int>{34, 46}));
    // The stop is also the link's: another request taking the one slot does not lose it.
    EXPECT_TRUE(state.comm.Stops.holds(MotorStop::Jog));
    state.comm.PendingAction = 9;
    linkHeld.reset();
    EXPECT_TRUE(SendWaitingStops(state.comm));
    EXPECT_EQ(sent(8), Velocity(0, 0));
    state.comm.PendingAction = 0;

    // Pressed while busy, released once the link is free: the waiting start is dropped and the
    // stop goes out at once; nothing starts later.
    deferred.clear();
    drive->ClearReceived();
    linkHeld.emplace(state.comm);
    jog->press(1, true);
    linkHeld.reset();
    jog->release(1);
    EXPECT_EQ(deferred, std::vector<int>{35});
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_EQ(sent(8), Velocity(0, 0));
    EXPECT_TRUE(state.comm.Stops.empty());
}

TEST_F(Jog, AStopStillWaitingGoesOutBeforeTheNextStart)
{
    jog->press(1, true);
    EXPECT_EQ(sent(8), Velocity(0, 655));
    drive->ClearReceived();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    jog->release(1);
    linkHeld.reset();
    // Pressed again before the timer's tick: the old stop must not end the new jog.
    jog->press(0, true);
    EXPECT_EQ(sent(16), Velocity(0, 0) + Velocity(0xFFFF, 64880));
    EXPECT_TRUE(state.comm.Stops.empty());
}

TEST_F(Jog, AnOutOfRangeSpeedIsOfferedAndThePressStartsNothing)
{
    // What the user types into a speed field.
    const auto type = [this](bool high, const char* text) {
        (high ? jog->highText : jog->lowText) = QString::fromLatin1(text);
        (high ? jog->highEdited : jog->lowEdited) = true;
    };
    prompts.plan(PromptAnswer::Yes);
    type(false, "0");
    jog->press(1, true);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Setup Error");
    EXPECT_EQ(prompts.shown[0].text,
              "The Jog-Low velocity value is below the minimum. Do you wish to have Kinvora correct this value?");
    EXPECT_EQ(jog->lowText, "0.00002");
    EXPECT_TRUE(drive->Received().isEmpty());

    prompts.plan(PromptAnswer::No);
    type(true, "150");
    EXPECT_TRUE(jog->validate(true));
    EXPECT_EQ(jog->jogVelHigh, 150);
    type(true, "100");
    EXPECT_FALSE(jog->validate(true));  // the bound itself is accepted
    type(true, ".");
    EXPECT_FALSE(jog->validate(true));
    EXPECT_EQ(jog->highText, "100.00000");
}

// A speed field nobody typed into keeps its speed at a press and at its check, whatever its
// rounded text reads.
TEST_F(Jog, AnUneditedSpeedKeepsItsDecimals)
{
    state.drive.setup.JogVelHigh = 2.345666;
    ASSERT_TRUE(jog->updateFormInfo());
    ASSERT_EQ(jog->highText, "2.34567");
    EXPECT_FALSE(jog->validate(true));
    EXPECT_EQ(jog->jogVelHigh, 2.345666);
    EXPECT_TRUE(jog->press(1, true));
    EXPECT_EQ(jog->jogVelHigh, 2.345666);
    jog->release(1);
}

TEST_F(Jog, AResolutionBelowTenClosesTheWindow)
{
    drive->SetValue(15, 0);
    EXPECT_FALSE(jog->updateFormInfo());
    EXPECT_EQ(prompts.shown.back().title, "Communication Error");
    EXPECT_TRUE(prompts.shown.back().text.endsWith(" " + kJogCommText));
}

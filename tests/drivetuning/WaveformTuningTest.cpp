// The waveform tuning window's rules against the simulated drive: the reads at opening, every
// component write and test-run command byte for byte, the armed writes around a busy link, the
// checks of the boxes and the test speeds, Restore, and the stop at close.
#include "DriveFixture.h"
#include "WaveformTuning.h"

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;
using C = QuellixComponent;

namespace {

class WaveformTuningTest : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        drive = &AddDrive();
        LoadComponents();
        state.drive.setup.TestSpeeds = {10, 2.5, 0};
        state.drive.setup.StepResolution = 400;
        tuning = std::make_unique<WaveformTuning>(*port);
    }

    void LoadComponents()
    {
        drive->SetValue(28, 65436);                   // H1 -100
        drive->SetValue(29, 5);                       // H2 5
        drive->SetValue(40, (0xFFFFLL << 16) | 100);  // M1 100, M2 -1
        drive->SetValue(35, (90LL << 16) | 2000);     // L1 2000, L2 90
    }

    // Opened, with the wire cleared for what follows.
    void Open()
    {
        ASSERT_TRUE(tuning->open());
        drive->ClearReceived();
        prompts.shown.clear();
    }

    // What the drive received since the last clear, once `packets` have all arrived.
    QByteArray Sent(const std::vector<QByteArray>& packets)
    {
        qsizetype size = 0;
        for (const QByteArray& p : packets)
            size += p.size();
        return WireBytes(size);
    }
    static QByteArray Joined(const std::vector<QByteArray>& packets)
    {
        QByteArray all;
        for (const QByteArray& p : packets)
            all += p;
        return all;
    }
    static QByteArray Write40(int m1, int m2)
    {
        const std::uint32_t v = static_cast<std::uint32_t>(PackQuellixPair(m1, m2));
        return Packet({1, 40, int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), int(v >> 24)});
    }
    static QByteArray Write35(int l1, int l2) { return Packet({1, 35, l1 & 255, l1 >> 8, l2 & 255, l2 >> 8}); }
    static QByteArray Write16(int object, int v) { return Packet({1, object, v & 255, (v >> 8) & 255}); }
    static QByteArray Velocity(int w0, int w1) { return Packet({1, 31, w0 & 255, w0 >> 8, w1 & 255, w1 >> 8}); }

    void ExpectSent(const std::vector<QByteArray>& packets)
    {
        EXPECT_EQ(Sent(packets).toHex(' '), Joined(packets).toHex(' '));
        drive->ClearReceived();
    }
    void ExpectNothingSent()
    {
        WaitUntilUnitQuiet();
        EXPECT_TRUE(drive->Received().isEmpty()) << drive->Received().toHex(' ').toStdString();
    }

    sim::DriveSim* drive = nullptr;
    std::unique_ptr<WaveformTuning> tuning;
};

TEST_F(WaveformTuningTest, OpeningReadsTheSixComponents)
{
    ASSERT_TRUE(tuning->open());
    EXPECT_EQ(Sent({Packet({1, 28 | 128}), Packet({1, 29 | 128}), Packet({1, 40 | 128}), Packet({1, 35 | 128})}),
              Joined({Packet({1, 28 | 128}), Packet({1, 29 | 128}), Packet({1, 40 | 128}), Packet({1, 35 | 128})}));
    EXPECT_TRUE(state.drive.UpdateStepOk);
    EXPECT_EQ(tuning->value(C::H1), -100);
    EXPECT_EQ(tuning->boxText(C::H1), "-100");
    EXPECT_EQ(tuning->sliderPosition(C::H1), -100);
    EXPECT_EQ(tuning->value(C::M1), 100);
    EXPECT_EQ(tuning->value(C::M2), -1);
    EXPECT_EQ(tuning->value(C::L1), 2000);
    // L2 beyond its slider: the slider stands at its end, the value stays.
    EXPECT_EQ(tuning->value(C::L2), 90);
    EXPECT_EQ(tuning->sliderPosition(C::L2), 75);
    EXPECT_EQ(tuning->testSpeedText(0), "10.0");
    EXPECT_EQ(tuning->testSpeedText(1), "2.5");
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(tuning->slidersEnabled(column));
        EXPECT_EQ(tuning->runCaption(column), "Run Test");
    }
    // The project keeps its values; the flags are back.
    EXPECT_EQ(state.drive.setup.Component1A, 0);
    EXPECT_TRUE(state.comm.ShowCommErrors);
    EXPECT_FALSE(state.comm.AcceptShortReply);
    EXPECT_FALSE(state.comm.CommBusy);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WaveformTuningTest, AFailedReadEndsTheOpening)
{
    drive->SetFault(DriveFault::Silent);
    EXPECT_FALSE(tuning->open());
    EXPECT_FALSE(state.drive.UpdateStepOk);
    // No object after the failed one is asked for.
    EXPECT_EQ(Sent({Packet({1, 28 | 128})}), Packet({1, 28 | 128}));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[0].text, "Failed to Read from Drive due to No Response.");
    EXPECT_TRUE(state.comm.ShowCommErrors);
}

TEST_F(WaveformTuningTest, NoObjectIsReadAfterTheOneThatFailed)
{
    drive->WithEngine([](sim::DriveEngine& e) { e.SetObjectFault(40, true, DriveFault::Silent); });
    EXPECT_FALSE(tuning->open());
    EXPECT_EQ(ReadObjects(), (std::vector<int>{28, 29, 40}));
    EXPECT_EQ(tuning->value(C::H2), 5);
    EXPECT_FALSE(state.drive.UpdateStepOk);
}

TEST_F(WaveformTuningTest, EverySliderStepIsWrittenAtOnce)
{
    Open();
    // A single step reaches the drive: M1 with the shown M2 in the high half.
    tuning->sliderMoved(C::M1, 120);
    ExpectSent({Write40(120, -1)});
    // H rows write their own object only.
    tuning->sliderMoved(C::H2, -7);
    ExpectSent({Write16(29, 0x10000 - 7)});
    tuning->sliderMoved(C::L1, 3);
    ExpectSent({Write35(3, 90)});
    EXPECT_EQ(drive->Value(35), (90LL << 16) | 3);
    // The release after a written step has nothing left to write.
    tuning->sliderReleased(C::L1, 3);
    ExpectNothingSent();
    EXPECT_EQ(state.drive.setup.Component3L1, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(WaveformTuningTest, AStepSkippedWhileBusyGoesOutAtTheRelease)
{
    Open();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    tuning->sliderMoved(C::M2, 4);
    tuning->sliderMoved(C::M2, 5);
    ExpectNothingSent();
    EXPECT_TRUE(state.comm.CommBusy);  // not ours to clear
    linkHeld.reset();
    tuning->sliderReleased(C::M2, 5);
    ExpectSent({Write40(100, 5)});
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(WaveformTuningTest, AValueBeyondItsSliderIsKeptByAClickWithoutMove)
{
    Open();
    tuning->entryLeft(C::L2, QStringLiteral("99"));
    ExpectSent({Write35(2000, 99)});
    EXPECT_EQ(tuning->sliderPosition(C::L2), 75);
    // The slider at its end released where it stands: 99 stays and nothing goes out.
    tuning->sliderReleased(C::L2, 75);
    ExpectNothingSent();
    EXPECT_EQ(tuning->value(C::L2), 99);
    // A real move takes the slider's value.
    tuning->sliderMoved(C::L2, 74);
    ExpectSent({Write35(2000, 74)});
}

TEST_F(WaveformTuningTest, LeavingABoxChecksAndWrites)
{
    struct Case {
        C component;
        const char* text;
        PromptAnswer answer;  // to the question, when one is asked
        const char* question;
        int value;
    };
    const Case cases[] = {
        {C::H1, "3000", PromptAnswer::Yes, "Quellix H1 value is above the maximum.", 2457},
        {C::H1, "3000", PromptAnswer::No, "Quellix H1 value is above the maximum.", -100},
        {C::M2, "-300", PromptAnswer::Yes, "Quellix M2 value is below the minimum.", -255},
        {C::M1, "40000", PromptAnswer::No, "Quellix M1 value is above the maximum.", 100},
        {C::L1, "12.5", PromptAnswer::Ok, nullptr, 12},  // halves to even
        {C::H2, "1/2", PromptAnswer::Ok, nullptr, 5},    // no number: the value stays
        {C::H2, "5", PromptAnswer::Ok, nullptr, 5},      // unchanged: written again
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        LoadComponents();
        WaveformTuning t(*port);
        ASSERT_TRUE(t.open());
        drive->ClearReceived();
        prompts.shown.clear();
        if (k.question)
            prompts.plan(k.answer);
        t.entryLeft(k.component, QString::fromLatin1(k.text));
        EXPECT_EQ(t.value(k.component), k.value);
        if (k.question) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
            EXPECT_EQ(prompts.shown[0].text,
                      QString::fromLatin1(k.question) + " Do you wish to have Kinvora correct this value?");
            EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Question);
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        const QuellixValues v{k.component == C::H1 ? k.value : -100, k.component == C::H2 ? k.value : 5,
                              k.component == C::M1 ? k.value : 100,  k.component == C::M2 ? k.value : -1,
                              k.component == C::L1 ? k.value : 2000, 90};
        switch (k.component) {
        case C::H1: ExpectSent({Write16(28, v[0] & 0xFFFF)}); break;
        case C::H2: ExpectSent({Write16(29, v[1] & 0xFFFF)}); break;
        case C::M1:
        case C::M2: ExpectSent({Write40(v[2], v[3])}); break;
        default: ExpectSent({Write35(v[4], v[5])}); break;
        }
    }
}

TEST_F(WaveformTuningTest, RestoreWritesTheValuesReadAtOpening)
{
    Open();
    tuning->sliderMoved(C::M1, 7);
    tuning->sliderMoved(C::M2, 8);
    tuning->sliderMoved(C::H1, 1);
    tuning->sliderMoved(C::H2, 2);
    drive->ClearReceived();
    tuning->restore(1);
    ExpectSent({Write40(100, -1)});
    // Both H rows go out, H1 too.
    tuning->restore(0);
    ExpectSent({Write16(28, 65436), Write16(29, 5)});
    EXPECT_EQ(tuning->boxText(C::H1), "-100");
}

TEST_F(WaveformTuningTest, AFailedWriteKeepsTheValueAndTheResult)
{
    Open();
    drive->SetFault(DriveFault::Silent);
    tuning->sliderMoved(C::H1, 12);
    EXPECT_EQ(tuning->value(C::H1), 12);
    EXPECT_TRUE(state.drive.UpdateStepOk);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[0].text, "Failed to Send Component Value due to No Response.");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(WaveformTuningTest, RunTestWritesTheVelocityWords)
{
    struct Case {
        std::int32_t resolution;
        double speed;
        int w0, w1;
    };
    for (const Case k : {Case{400, 10, 0, 13107}, Case{25000, 25, 31, 16384}, Case{25000, 50, 62, 32768}}) {
        SCOPED_TRACE(k.resolution);
        state.drive.setup.StepResolution = k.resolution;
        state.drive.setup.TestSpeeds[2] = k.speed;
        WaveformTuning t(*port);
        ASSERT_TRUE(t.open());
        drive->ClearReceived();
        t.runTest(2);
        ExpectSent({Velocity(k.w0, k.w1)});
        EXPECT_EQ(t.runningTest(), 2);
        EXPECT_EQ(t.runCaption(2), "Stop");
        EXPECT_TRUE(t.slidersEnabled(2));
        EXPECT_FALSE(t.slidersEnabled(0));
        t.runTest(2);
        ExpectSent({Velocity(0, 0)});
        EXPECT_EQ(t.runningTest(), -1);
        EXPECT_EQ(t.runCaption(2), "Run Test");
        EXPECT_FALSE(t.slidersEnabled(2));
    }
}

TEST_F(WaveformTuningTest, OneTestRunsAtATime)
{
    Open();
    tuning->runTest(0);
    ExpectSent({Velocity(0, 13107)});
    tuning->runTest(1);  // 400 × 2.5 × 0.00005 = 0.05
    ExpectSent({Velocity(0, 3277)});
    EXPECT_EQ(tuning->runningTest(), 1);
    EXPECT_EQ(tuning->runCaption(0), "Run Test");
    EXPECT_FALSE(tuning->slidersEnabled(0));
    EXPECT_TRUE(tuning->slidersEnabled(1));
    // A zero test speed: zero written, still "Run Test", no slider; the column counts as running.
    tuning->runTest(2);
    ExpectSent({Velocity(0, 0)});
    EXPECT_EQ(tuning->runningTest(), 2);
    EXPECT_EQ(tuning->runCaption(2), "Run Test");
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(tuning->slidersEnabled(column));
    tuning->runTest(2);
    ExpectSent({Velocity(0, 0)});
    EXPECT_EQ(tuning->runningTest(), -1);
}

TEST_F(WaveformTuningTest, AFailedCommandPutsTheStateBack)
{
    Open();
    drive->SetFault(DriveFault::Silent);
    tuning->runTest(0);
    EXPECT_EQ(tuning->runningTest(), -1);
    EXPECT_EQ(tuning->runCaption(0), "Run Test");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Failed to Send Command due to No Response.");
    drive->SetFault(DriveFault::None);
    tuning->runTest(0);
    EXPECT_EQ(tuning->runningTest(), 0);
    // A failed stop shows the test running again.
    drive->SetFault(DriveFault::Silent);
    tuning->runTest(0);
    EXPECT_EQ(tuning->runningTest(), 0);
    EXPECT_EQ(tuning->runCaption(0), "Stop");
    EXPECT_TRUE(tuning->slidersEnabled(0));
}

TEST_F(WaveformTuningTest, StopAtCloseAndWhileBusy)
{
    Open();
    // Nothing runs: the close writes nothing.
    tuning->stopTest();
    ExpectNothingSent();
    tuning->runTest(0);
    drive->ClearReceived();
    tuning->stopTest();
    ExpectSent({Velocity(0, 0)});
    EXPECT_EQ(tuning->runningTest(), -1);

    // A start finding the link busy does nothing; a stop waits for the link.
    tuning->runTest(1);
    drive->ClearReceived();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    tuning->runTest(0);
    tuning->runTest(1);
    ExpectNothingSent();
    EXPECT_EQ(tuning->runningTest(), -1);
    EXPECT_TRUE(tuning->stopPending());
    EXPECT_FALSE(SendWaitingStops(state.comm));
    linkHeld.reset();
    // Finishing waits for the link and sends the stop.
    tuning->finishStop();
    ExpectSent({Velocity(0, 0)});
    EXPECT_FALSE(tuning->stopPending());

    // The stop kept while busy belongs to the link: it goes out after the window is gone, and a
    // start made once the link is free sends it first rather than being ended by it.
    tuning->runTest(0);
    linkHeld.emplace(state.comm);
    tuning->runTest(0);
    tuning.reset();
    linkHeld.reset();
    drive->ClearReceived();
    EXPECT_TRUE(SendWaitingStops(state.comm));
    ExpectSent({Velocity(0, 0)});
    tuning = std::make_unique<WaveformTuning>(*port);
    Open();
    tuning->runTest(0);
    linkHeld.emplace(state.comm);
    tuning->runTest(0);
    linkHeld.reset();
    drive->ClearReceived();
    tuning->runTest(1);
    ExpectSent({Velocity(0, 0), Velocity(0, 3277)});
    EXPECT_FALSE(tuning->stopPending());
    EXPECT_EQ(tuning->runCaption(1), "Stop");
}

TEST_F(WaveformTuningTest, TestSpeedEntries)
{
    Open();
    struct Case {
        const char* text;
        const char* shown;
        double speed;
    };
    for (const Case k : {Case{"60", "50.0", 50}, Case{"12.25", "12.25", 12.25}, Case{"1/2", "12.25", 12.25},
                         Case{"", "12.25", 12.25}, Case{"-3", "12.25", 12.25}, Case{"50", "50", 50}}) {
        SCOPED_TRACE(k.text);
        tuning->testSpeedEdited(0);
        EXPECT_EQ(tuning->testSpeedEntered(0, QString::fromLatin1(k.text)), k.shown);
        EXPECT_DOUBLE_EQ(tuning->testSpeed(0), k.speed);
    }
    EXPECT_EQ(state.drive.setup.TestSpeeds[0], 10);  // the project keeps its speed
    // A running test keeps its velocity until its button is pressed again.
    tuning->runTest(0);
    ExpectSent({Velocity(1, 0)});
}

TEST(WaveformTuningKeys, ValueAndSpeedBoxes)
{
    for (const QChar k : {u'0', u'9', u'-', u'.', u'/'})
        EXPECT_TRUE(WaveformTuning::componentKeyPasses(k)) << k.toLatin1();
    for (const QChar k : {u'a', u'+', u' ', u','})
        EXPECT_FALSE(WaveformTuning::componentKeyPasses(k)) << k.toLatin1();
    EXPECT_TRUE(WaveformTuning::testSpeedKeyPasses(u'.'));
    EXPECT_TRUE(WaveformTuning::testSpeedKeyPasses(u'/'));
    EXPECT_FALSE(WaveformTuning::testSpeedKeyPasses(u'-'));
    EXPECT_FALSE(WaveformTuning::testSpeedKeyPasses(u'e'));
}

}  // namespace

// The program's end sends the jog's stop as every other stop goes: at the drive's own 19200 baud,
// the port closed (and given back the settings it had before the program opened it) only once
// the line has sent the stop. Read at the simulated drive, which takes a chunk's speed when the
// line would be sending it, or when the program says its line has sent it.
#include "DriveMotionSteps.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

namespace kel::test {
namespace {

class EndStopSpeed : public DriveMotionFixture {
protected:
    // Run > Jog Motor; its positive arrow pressed and held when `hold`.
    void OpenJog(bool hold)
    {
        QPointer<QWidget> w = Jog().open();
        ASSERT_TRUE(w);
        // Its opening reads done: the arrows come on.
        auto* arrow = w->findChild<QPushButton*>("cmdJogDir1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->isEnabled() && !state.comm.CommBusy; }, 3000));
        if (!hold)
            return;
        QTest::mousePress(w->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(*drive).empty(); }, 3000));
    }

    // A sent project on its drive, the jog window open (`hold`: its arrow held), then `end`: the
    // stops the drive read after it, as the speeds they came at.
    std::vector<int> StopSpeedsAtTheEnd(bool hold, const std::function<void()>& end)
    {
        window.reset();
        ShowSentOrvaneProject();
        OpenJog(hold);
        drive->ClearReceived();
        end();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->closed(); }, 5000));
        const QByteArray stop = Packet({1, 31, 0, 0, 0, 0});
        // Out on the line is not yet read by a unit the machine runs late.
        drive->WaitForReceived([&](const QByteArray& r) { return r.contains(stop); });
        std::vector<int> speeds;
        for (const sim::PtyUnit::Chunk& chunk : drive->ChunksCarrying(stop))
            speeds.push_back(chunk.softwareFlowControl ? -chunk.speed : chunk.speed);
        return speeds;
    }

    // Every stop at 19200 without XON/XOFF.
    void ExpectTheEndsStopsAt19200(bool hold, const std::function<void()>& end)
    {
        const std::vector<int> speeds = StopSpeedsAtTheEnd(hold, end);
        ASSERT_FALSE(speeds.empty()) << drive->Received().toHex(' ').toStdString();
        for (int speed : speeds)
            EXPECT_EQ(speed, 19200) << "negative: with XON/XOFF";
    }
};

// SIGTERM (a logout, a window manager's close) with the arrow held: the window's close stop is
// the only stop, and it is the last thing the program writes before the port closes.
TEST_F(EndStopSpeed, ASignalWithTheArrowHeldStopsTheDriveAtItsSpeed)
{
    ExpectTheEndsStopsAt19200(true, [this] { window->closeUnasked(); });
}

// File > Exit with the jog window open and never pressed: its close still sends the stop.
TEST_F(EndStopSpeed, FileExitWithTheJogWindowOpenStopsTheDriveAtItsSpeed)
{
    ExpectTheEndsStopsAt19200(false, [this] { Trigger("mnuFileItem10"); });
}

}  // namespace
}  // namespace kel::test

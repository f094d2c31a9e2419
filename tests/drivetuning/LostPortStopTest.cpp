// A stop that finds its port's device gone waits for that port: when the device is back and the
// port opens again, the stop is the first thing the drive receives. Driven through the main
// window as a user with a pulled adapter would, the bytes read at the simulated drive.
#include "DriveMotionSteps.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace kel::test {
namespace {

class LostPortStop : public DriveMotionFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.drive.setup.StepResolution = 10000;
        drive = &SentOrvaneProjectAndItsDrive();
        ShowWindow();
    }

    // The adapter pulled: the port closes with the link's one box.
    void PullAdapter()
    {
        drive->DropLine();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !link->IsOpen(); }, 3000));
        QTest::qWait(20);
    }

    // The adapter plugged in again as port 1: a new drive at unit 1, as it was.
    void PlugAdapterBack()
    {
        drive = &AddDrive(1);
        LoadDrive(*drive, state.drive.setup);
    }

    sim::DriveSim* drive = nullptr;
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(LostPortStop, AStopMadeWhileThePortIsGoneGoesFirstWhenItIsBack)
{
    const QByteArray stop = Packet({1, 31, 0, 0, 0, 0});
    const QByteArray statusRead = Packet({1, 0xF4});
    WindowMotion released = Jog();
    released.name = "jog released";
    WindowMotion closed = Jog();
    closed.name = "jog window closed";
    closed.stop = [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdClose"), Qt::LeftButton); };
    WindowMotion stopMove = StoredMove("cmdRunMove3");
    stopMove.name = "Stop Move";
    for (const WindowMotion& m : {released, closed, stopMove}) {
        SCOPED_TRACE(m.name);
        QPointer<QWidget> w = m.open();
        ASSERT_TRUE(w);
        drive->ClearRequests();
        m.start(*w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !drive->Requests().empty(); }, 3000));
        PullAdapter();
        // The stop cannot go out: whatever the boxes say, the drive is still running.
        m.stop(*w);
        QTest::qWait(50);
        PlugAdapterBack();
        prompts.shown.clear();

        Trigger("mnuComTest");
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive->Received().contains(statusRead); }, 3000));
        const QByteArray got = drive->Received();
        EXPECT_TRUE(got.startsWith(stop + statusRead)) << got.toHex(' ').toStdString();
        EXPECT_EQ(got.count(stop), 1);
        QTest::qWait(100);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        EXPECT_FALSE(state.comm.CommBusy);

        // Waits no longer: the next opening sends nothing first.
        if (w)
            qobject_cast<MdiChildWindow*>(w.data())->frame()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w; }, 2000));
        QTest::qWait(100);  // a jog window's closing stop
        drive->ClearReceived();
        Trigger("mnuComTest");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !drive->Received().isEmpty(); }, 3000));
        EXPECT_TRUE(drive->Received().startsWith(statusRead)) << drive->Received().toHex(' ').toStdString();
        QTest::qWait(100);
        prompts.shown.clear();
    }
}

}  // namespace
}  // namespace kel::test

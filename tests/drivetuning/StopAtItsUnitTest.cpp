// A motor started from a window is stopped at the unit it was started at: a unit number changed in
// Comm Port Setup or by Change Unit Number while it may run first stops it there, and the window's
// own stop pressed later goes to that drive too. Driven through the main window on a simulated
// drive; the unit byte of every packet is read at the drive.
#include "DriveMotionSteps.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "TabWidgetPages.h"
#include "WidgetTestSupport.h"

#include "ProfileFile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace kel::test {
namespace {

class StopAtItsUnit : public DriveMotionFixture {
protected:
    void Open()
    {
        state.project.ControllerType = "Travix - Orvane";
        state.link.UnitAddress = "1";
        SetNotDownloadedMark(state, false);
        ShowWindow();
    }

    // Only the boxes the user meets on the way: no failure.
    void ExpectNoFailureShown()
    {
        for (const RecordedPrompt& p : prompts.shown)
            EXPECT_TRUE(p.text.startsWith(QStringLiteral("Ensure that the motor is disconnected")))
                << p.text.toStdString();
        prompts.shown.clear();
    }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

bool IsStop(const sim::SimRequest& r)
{
    return !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
}

TEST_F(StopAtItsUnit, AUnitChangedWhileAMotorMayRunStopsItThereFirst)
{
    using Motion = WindowMotion;
    const Motion motions[] = {
        StoredMove("cmdRunMove2"),
        Jog(),
        {"Quellix test",
         [this]() -> QWidget* {
             Trigger("mnuAxis");
             DriveAxisSetupWindow* axis = Sub<DriveAxisSetupWindow>();
             if (axis)
                 ClickTab(*axis, axis_page::Quellix);
             return axis;
         },
         [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdRun0"), Qt::LeftButton); },
         [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdRun0"), Qt::LeftButton); }},
    };
    const struct Change {
        const char* name;
        std::function<void()> make;
        int driveAfter;  // the drive's number once the change is made
    } changes[] = {
        {"Comm Port Setup", [this] { CommPortSetupToUnit5(); }, 1},
        {"Change Unit Number", [this] { ChangeUnitNumberTo5(); }, 5},
    };
    state.drive.setup.StepResolution = 10000;
    state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
    auto& drive = AddDrive(1);
    LoadDrive(drive, state.drive.setup);
    for (const Change& change : changes) {
        for (const Motion& m : motions) {
            SCOPED_TRACE(std::string(m.name) + ", " + change.name);
            drive.SetUnit(1);
            Open();
            QWidget* w = m.open();
            ASSERT_NE(w, nullptr);
            ExpectNoFailureShown();
            drive.ClearRequests();
            m.start(*w);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 3000));
            ExpectNoFailureShown();
            drive.ClearRequests();

            change.make();
            ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.UnitAddress == "5"; }, 3000));
            EXPECT_EQ(drive.Unit(), change.driveAfter);
            // A jog's stop is not answered: it is heard a moment later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 1000));
            const auto atChange = Writes(drive);
            ASSERT_FALSE(atChange.empty());
            EXPECT_TRUE(IsStop(atChange.front()));
            EXPECT_EQ(atChange.front().Unit, 1);
            // The drive took its new number only after that.
            for (const sim::SimRequest& r : atChange)
                if (r.Object == 118) {
                    EXPECT_EQ(r.Unit, 1);
                }
            ExpectNoFailureShown();

            drive.ClearRequests();
            m.stop(*w);
            // A held jog ended when the dialog came up: its stop went out then, and its release
            // sends nothing more.
            if (m.whileHeld) {
                QTest::qWait(100);
                EXPECT_TRUE(Writes(drive).empty());
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 3000));
            }
            for (const sim::SimRequest& r : Writes(drive)) {
                EXPECT_TRUE(IsStop(r)) << r.Object;
                EXPECT_EQ(r.Unit, change.driveAfter);
            }
            QTest::qWait(50);
            ExpectNoFailureShown();
            window.reset();
        }
    }
}

// A window goes on talking to the unit and port it read when it opened: after Comm Port Setup sets
// another unit or port, its next move or jog and its stop reach the drive whose moves and
// resolution it read, never a unit it did not read.
TEST_F(StopAtItsUnit, AfterALinkChangeAWindowRunsAndStopsAtTheUnitItRead)
{
    struct Motion : WindowMotion {
        int object;  // of the start
    };
    const Motion motions[] = {
        {StoredMove("cmdRunMove2"), 75},
        {Jog(), 31},
    };
    const struct Change {
        const char* name;
        std::function<void()> make;
        std::function<bool()> made;
    } changes[] = {
        {"unit 5", [this] { CommPortSetupToUnit5(); }, [this] { return state.link.UnitAddress == "5"; }},
        {"Comm 2", [this] { CommPortSetupToComm2(); }, [this] { return state.link.CommPortNumber == 2; }},
    };
    state.drive.setup.StepResolution = 10000;
    auto& drive = AddDrive(1);
    LoadDrive(drive, state.drive.setup);
    sim::DriveSim& other = AddDriveOnPort2();
    for (const Change& change : changes) {
        for (const Motion& m : motions) {
            SCOPED_TRACE(std::string(m.name) + ", " + change.name);
            state.link.UnitAddress = "1";
            state.link.CommPortNumber = 1;
            Open();
            QWidget* w = m.open();
            ASSERT_NE(w, nullptr);
            ExpectNoFailureShown();
            drive.ClearRequests();
            m.start(*w);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 3000));
            const QByteArray firstStart = Writes(drive).front().Raw;

            // The change stops the motor first, where it runs.
            change.make();
            ASSERT_TRUE(QTest::qWaitFor(change.made, 3000));
            EXPECT_TRUE(QTest::qWaitFor([&] { return Writes(drive).size() >= 2; }, 1000));
            QTest::qWait(50);
            ExpectNoFailureShown();
            drive.ClearRequests();
            other.ClearRequests();

            // The same start again, in the same window: the same bytes, at the drive it read.
            m.start(*w);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 3000));
            const auto starts = Writes(drive);
            EXPECT_EQ(starts.front().Object, m.object);
            EXPECT_EQ(starts.front().Raw, firstStart);
            if (m.object == 75) {
                EXPECT_EQ(starts.front().Raw, Packet({1, 75, 3, 0}));
            }
            drive.ClearRequests();
            m.stop(*w);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 3000));
            for (const sim::SimRequest& r : Writes(drive)) {
                EXPECT_TRUE(IsStop(r)) << r.Object;
                EXPECT_EQ(r.Unit, 1);
            }
            QTest::qWait(50);
            EXPECT_TRUE(other.Requests().empty()) << other.Requests().front().Object;
            ExpectNoFailureShown();
            // The user's port stayed open beside the window's.
            EXPECT_TRUE(link->IsPortOpen(state.link.CommPortNumber));
            window.reset();
        }
    }
}

}  // namespace
}  // namespace kel::test

// The status window polling when the user changes the unit or port: polling stops as the Poll
// button would stop it, the window keeps what it showed, nothing more goes to the drive it polled,
// and its next Poll or Refresh reads the unit then set. Driven through the main window; reads and
// opens are seen at the simulated drives.
#include "DriveMotionSteps.h"
#include "DriveStatusWindow.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace kel::test {
namespace {

class PollingAfterLinkChange : public DriveMotionFixture {
protected:
    // Run > Control Status, once its opening read has ended.
    DriveStatusWindow* OpenStatus()
    {
        Trigger("mnuViewPosition");
        DriveStatusWindow* w = Sub<DriveStatusWindow>();
        if (w) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->startupTimer()->isActive() && !state.comm.CommBusy; }, 3000));
        }
        return w;
    }

    static QPushButton* Button(DriveStatusWindow& w, const char* name)
    {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static QString Shown(DriveStatusWindow& w, const char* name)
    {
        if (const auto* label = w.findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return w.findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
    }
};

TEST_F(PollingAfterLinkChange, PollingStopsAndTheNextReadGoesToTheNewUnit)
{
    const struct Change {
        const char* name;
        std::function<void()> make;
        int port;  // the user's port and unit afterwards
        int unit;
    } changes[] = {
        {"Comm Port Setup to Comm 2", [this] { CommPortSetupToComm2(); }, 2, 1},
        {"Change Unit Number", [this] { ChangeUnitNumberTo5(); }, 1, 5},
    };
    const struct Next {
        const char* name;
        const char* button;
    } nexts[] = {{"Poll", "cmdPoll"}, {"Refresh", "cmdRefresh"}};

    sim::DriveSim& first = SentOrvaneProjectAndItsDrive();
    first.SetValue(113, 1200);
    sim::DriveSim& other = AddDriveOnPort2();
    other.SetValue(113, 3400);
    for (const Change& change : changes) {
        for (const Next& next : nexts) {
            SCOPED_TRACE(std::string(change.name) + ", then " + next.name);
            state.link.CommPortNumber = 1;
            state.link.UnitAddress = "1";
            first.SetUnit(1);
            ShowWindow();
            DriveStatusWindow* w = OpenStatus();
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(Shown(*w, "lblDisPosition"), "0.048");
            QTest::mouseClick(Button(*w, "cmdPoll"), Qt::LeftButton);
            first.ClearRequests();
            ASSERT_TRUE(QTest::qWaitFor([&] { return first.Requests().size() >= 2; }, 3000));
            const QString status = Shown(*w, "txtDrvStatus");

            change.make();
            ASSERT_EQ(state.link.CommPortNumber, change.port);
            ASSERT_EQ(state.link.UnitAddress.toInt(), change.unit);
            // What the change itself sent is behind us: from here on the window holds its peace.
            first.ClearRequests();
            other.ClearRequests();
            const int opensBefore = first.Opens();
            EXPECT_EQ(Button(*w, "cmdPoll")->text(), "&Poll...");
            EXPECT_TRUE(Button(*w, "cmdRefresh")->isEnabled());
            EXPECT_FALSE(w->statusTimer()->isActive());
            QTest::qWait(400);  // past the tick of a poll that went on
            EXPECT_TRUE(first.Requests().empty()) << first.Requests().front().Object;
            EXPECT_TRUE(other.Requests().empty()) << other.Requests().front().Object;
            EXPECT_EQ(first.Opens(), opensBefore);
            EXPECT_EQ(Shown(*w, "lblDisPosition"), "0.048");
            EXPECT_EQ(Shown(*w, "txtDrvStatus"), status);

            // The user's next read: the display units of the unit now set come first.
            sim::DriveSim& now = change.port == 2 ? other : first;
            QTest::mouseClick(Button(*w, next.button), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return now.Requests().size() >= 4; }, 3000));
            const auto reads = now.Requests();
            EXPECT_EQ(reads.front().Object, 1);
            for (const sim::SimRequest& r : reads) {
                EXPECT_TRUE(r.Read) << r.Object;
                EXPECT_EQ(r.Unit, change.unit);
            }
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return Shown(*w, "lblDisPosition") == (change.port == 2 ? "0.136" : "0.048"); }, 3000));
            if (change.port == 2) {
                EXPECT_TRUE(first.Requests().empty()) << first.Requests().front().Object;
                EXPECT_EQ(first.Opens(), opensBefore);
            }
            if (w->statusTimer()->isActive())
                QTest::mouseClick(Button(*w, "cmdPoll"), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
            window.reset();
            // The next case begins on port 1 with nothing open.
            {
                const LinkHold hold(state.comm);
                link->CloseCommPort();
            }
            first.ClearRequests();
            other.ClearRequests();
        }
    }
}

}  // namespace
}  // namespace kel::test

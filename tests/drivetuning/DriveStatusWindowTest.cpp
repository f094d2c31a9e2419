// The diagnostic status window on screen, against the simulated drive.
#include "DriveFixture.h"
#include "DriveStatusWindow.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

// Opens a real DriveStatusWindow on the fixture port and records the deferred and withdrawn codes
// and how often the direct parameter window was asked for.
class StatusWindow : public DriveFixture {
protected:
    std::vector<int> deferred;
    std::vector<int> withdrawn;
    int directOpened = 0;
    std::unique_ptr<DriveStatusWindow> window;

    DriveStatusWindow& open(const QString& programFolder = {})
    {
        DriveStatusHost host;
        host.defer = [this](int code) { deferred.push_back(code); };
        host.withdraw = [this](std::vector<int> codes) {
            withdrawn.insert(withdrawn.end(), codes.begin(), codes.end());
        };
        host.showDirectParameters = [this] { ++directOpened; };
        // Without a folder, the fixture's dir is used, where there are no lamp pictures; the lamp
        // test passes the build's data folder instead.
        host.programFolder = programFolder.isEmpty() ? dir.path() : programFolder;
        window = std::make_unique<DriveStatusWindow>(state, *port, std::move(host));
        window->show();
        return *window;
    }

    // Finds a child by object name and reports a missing one by that name.
    template <typename T> T* find(const char* name)
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void finishStartup()
    {
        // Startup runs on the 10 ms timer; this waits up to 2 s for the timer to stop, by which
        // time the opening reads are done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->startupTimer()->isActive(); }, 2000));
    }
};

}  // namespace

TEST_F(StatusWindow, OpensReadsAndShowsTheDrive)
{
    auto& drive = AddDrive();
    drive.SetValue(116, 0x0011);
    drive.SetValue(113, 1234567);
    state.drive.setup.InputDefinitions = 0x0001;
    DriveStatusWindow& w = open();
    EXPECT_EQ(w.objectName(), "frmStepStatus");
    EXPECT_EQ(w.windowTitle(), "Diagnostic Status");
    EXPECT_EQ(w.size(), QSize(578, 340));
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::DriveStatus));
    EXPECT_EQ(w.startupTimer()->objectName(), "StartupTimer");
    EXPECT_EQ(w.startupTimer()->interval(), 10);
    EXPECT_EQ(w.statusTimer()->objectName(), "StatusTimer");
    EXPECT_EQ(w.statusTimer()->interval(), 300);
    EXPECT_EQ(find<QLabel>("lblDInput0")->text(), "Jog +  ( A.L. )");  // the default polarity: input 1 active low
    finishStartup();
    // The widget's text has \n where the status text uses \r\n.
    EXPECT_EQ(find<QPlainTextEdit>("txtDrvStatus")->toPlainText(), "     Step/Direction Mode\n     Drive is Enabled\n");
    // Status 0x0011 sets bits 0 and 4: the input 1 lamp and the output lamp are on, and input 2 is
    // off.
    EXPECT_TRUE(find<QLabel>("imgInput0")->property("lampOn").toBool());
    EXPECT_FALSE(find<QLabel>("imgInput1")->property("lampOn").toBool());
    EXPECT_TRUE(find<QLabel>("imgOutput0")->property("lampOn").toBool());
    EXPECT_TRUE(find<QLabel>("imgInput0")->pixmap().isNull());  // no picture file: a blank lamp
    EXPECT_EQ(find<QLabel>("lblDisPosition")->text(), "1,234,567");
    // Same read order as DriveStatusPoll: units, status, position, velocity.
    EXPECT_EQ(ReadObjects(), (std::vector<int>{1, 116, 113, 104}));
}

TEST_F(StatusWindow, PollButtonAndSuspendingThePolling)
{
    AddDrive();
    DriveStatusWindow& w = open();
    finishStartup();
    auto* poll = find<QPushButton>("cmdPoll");
    // Poll starts the 300 ms status timer and disables Refresh.
    poll->click();
    EXPECT_EQ(poll->text(), "Stop Polling");
    EXPECT_TRUE(w.statusTimer()->isActive());
    EXPECT_FALSE(find<QPushButton>("cmdRefresh")->isEnabled());
    // Suspending from outside stops the timer, resets the button's text and disables the button.
    EXPECT_EQ(SuspendStatusPolling(state), -1);
    EXPECT_FALSE(w.statusTimer()->isActive());
    EXPECT_EQ(poll->text(), "&Poll...");
    EXPECT_FALSE(poll->isEnabled());
}

TEST_F(StatusWindow, ShiftAltDOpensTheDirectParameterWindow)
{
    AddDrive();
    DriveStatusWindow& w = open();
    finishStartup();
    // Shift+Alt+D reaches the window even from a focused child; Ctrl+D does not.
    QTest::keyClick(find<QPushButton>("cmdClose"), Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(directOpened, 1);
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(directOpened, 1);
}

// Another exchange holding the link holds nothing of this window: its close goes at once and
// leaves no request behind.
TEST_F(StatusWindow, ACloseWhileAnotherExchangeHoldsTheLinkClosesAtOnce)
{
    AddDrive();
    DriveStatusWindow& w = open();
    finishStartup();
    // The hold belongs to another exchange, not to the window.
    const LinkHold other(state.comm);
    QTest::mouseClick(find<QPushButton>("cmdClose"), Qt::LeftButton);
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::DriveStatus));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(deferred.empty());
    // Closing withdraws the two codes the window can defer, 1 and 43, and defers nothing itself.
    EXPECT_EQ(withdrawn, (std::vector<int>{1, 43}));
}

TEST_F(StatusWindow, OpenedWhileBusyIsLaidOutAndReadsOnCodeOne)
{
    auto& drive = AddDrive();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    DriveStatusWindow& w = open();
    // Opened on a held link, the window still registers, defers code 1 and starts no timer;
    // runStartup later does the reads.
    EXPECT_EQ(deferred, std::vector<int>{1});
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::DriveStatus));
    EXPECT_FALSE(w.startupTimer()->isActive());
    EXPECT_TRUE(ReadObjects().empty());
    linkHeld.reset();
    w.runStartup();
    finishStartup();
    EXPECT_EQ(ReadObjects(), (std::vector<int>{1, 116, 113, 104}));
    (void)drive;
}

TEST_F(StatusWindow, ClickingThePositionZeroesIt)
{
    auto& drive = AddDrive();
    drive.SetValue(113, 99);
    open();
    finishStartup();
    // A click on the position label zeroes the drive's position and the shown value.
    QTest::mouseClick(find<QLabel>("lblDisPosition"), Qt::LeftButton);
    EXPECT_EQ(drive.Value(113), 0);
    EXPECT_EQ(find<QLabel>("lblDisPosition")->text(), "0");
}

namespace {

// Prompts that note whether the busy cursor was up when each box came.
struct CursorAtBoxes : FakePrompts {
    std::vector<bool> busy;
    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override
    {
        // Notes whether an override cursor is set as each box comes up, then answers as
        // FakePrompts would.
        busy.push_back(QApplication::overrideCursor() != nullptr);
        return FakePrompts::ask(title, text, icon, buttons);
    }
};

}  // namespace

// Zeroing shows the busy cursor while it talks to the drive, and the default one again before a
// failure's box and afterwards.
TEST_F(StatusWindow, ZeroingShowsTheHourglassWhileItTalksToTheDrive)
{
    auto& drive = AddDrive();
    drive.SetValue(113, 99);
    open();
    finishStartup();
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    CursorAtBoxes boxes;
    // Boxes go to this recorder for the loop and back to the fixture's prompts at the end.
    state.setPrompts(&boxes);
    // Runs once against an answering drive and once against a silent one.
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent drive" : "drive answers");
        drive.SetFault(silent ? sim::DriveFault::Silent : sim::DriveFault::None);
        boxes.shown.clear();
        boxes.busy.clear();
        // What the cursor is while the exchange holds the link, seen from inside its waits.
        int talking = 0;
        int busyCursor = 0;
        // A zero-interval timer fires on each pass of the event loop, including those inside the
        // exchange's waits, and samples the cursor only while CommBusy is set.
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!state.comm.CommBusy)
                return;
            ++talking;
            const QCursor* c = QApplication::overrideCursor();
            busyCursor += c && c->shape() == Qt::WaitCursor;
        });
        look.start();
        QTest::mouseClick(find<QLabel>("lblDisPosition"), Qt::LeftButton);
        look.stop();
        EXPECT_GT(talking, 0);
        // Every sample taken while talking saw the wait cursor.
        EXPECT_EQ(busyCursor, talking);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The silent drive yields one box, shown with no override cursor; the answering drive
        // yields none.
        EXPECT_EQ(boxes.busy, silent ? std::vector<bool>{false} : std::vector<bool>{});
    }
    state.setPrompts(&prompts);
}

namespace {

// The drive axis window as the status window sees it.
struct TuningView : RegisteredWindow, TuningPageView {
    // Registered as the Axis window; shown tells the status window whether the tuning page is up.
    WindowKind windowKind() const override { return WindowKind::Axis; }
    bool tuningPageShown() const override { return shown; }
    bool shown = false;
};

}  // namespace

TEST_F(StatusWindow, OpenedWhileTheAxisWindowTunesThePollButtonIsDisabled)
{
    AddDrive();
    TuningView axis;
    WindowRegistration registration(state.windows.registry, axis);
    // For each state a fresh window is opened and then destroyed; Poll is enabled only when the
    // tuning page is not shown.
    for (bool shown : {false, true}) {
        axis.shown = shown;
        open();
        finishStartup();
        EXPECT_EQ(find<QPushButton>("cmdPoll")->isEnabled(), !shown);
        window.reset();
    }
}

TEST_F(StatusWindow, LampsFollowThePollWithThePicturesTheBuildInstalls)
{
    // The program folder as the build lays it out: an on lamp is green, an off lamp is not.
    const auto lit = [this](const char* lamp) {
        // A lamp counts as lit when its centre pixel's green exceeds both red and blue by more
        // than 60.
        const QImage image = find<QLabel>(lamp)->pixmap().toImage();
        EXPECT_FALSE(image.isNull()) << lamp;
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
    };
    auto& drive = AddDrive();
    drive.SetValue(116, 0x0011);  // input 1 and the output on
    open(QStringLiteral(KEL_PROGRAM_DATA_DIR));
    finishStartup();
    EXPECT_TRUE(lit("imgInput0"));
    for (const char* off : {"imgInput1", "imgInput2", "imgInput3"})
        EXPECT_FALSE(lit(off)) << off;
    EXPECT_TRUE(lit("imgOutput0"));

    drive.SetValue(116, 0x0002);  // input 2 on, input 1 and the output off
    // Polling picks up the changed status; the wait allows up to 3 s for input 2's lamp to light.
    find<QPushButton>("cmdPoll")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lit("imgInput1"); }, 3000));
    EXPECT_FALSE(lit("imgInput0"));
    EXPECT_FALSE(lit("imgOutput0"));
    // The second click stops polling again.
    find<QPushButton>("cmdPoll")->click();
}

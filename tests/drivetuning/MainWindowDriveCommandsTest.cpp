// The main window's drive commands against the simulated drive: what each puts on the wire, the
// boxes it shows and the windows it opens, with the link free and with it held.
#include "DriveFixture.h"
#include "DriveInformationWindow.h"
#include "DriveObjects.h"
#include "DriveIoSetupWindow.h"
#include "DriveStatusText.h"
#include "DriveStatusWindow.h"
#include "JogWindow.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "RunMoveWindow.h"
#include "StoredMoveSetupWindow.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace kel;
using namespace kel::test;
using sim::DriveFault;

namespace {

// Fixture for driving a MainWindow against simulated units. Each test adds a drive or Keypad
// first, then calls Open, which builds the window over the fixture's state and attaches it to the
// link. The helpers trigger menu items by object name, find MDI children by type, search the
// recorded prompts by title and count the writes to one object in a unit's request log.
class MainWindowDrive : public DriveFixture {
protected:
    void TearDown() override
    {
        // The window is reset before the base TearDown, so it is destroyed before the base fixture
        // tears down the state and link it was built and attached on.
        window.reset();
        DriveFixture::TearDown();
    }

    // A project of the type with stored moves, whose run and edit items are enabled.
    MainWindow& Open()
    {
        // The controller type is set before the window is constructed and before updateMenu, so
        // the menu's enabled items follow this type.
        state.project.ControllerType = "Travix - Orvane";
        // The setup starts out counted as sent, so commands do not stop at the unsent-setup
        // question. Tests that want that question set the mark to true after Open.
        SetNotDownloadedMark(state, false);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        // Runs after attachLink and SetWindows, so the menu state is computed with the link and
        // windows already in place.
        window->updateMenu();
        return *window;
    }

    // Looks an action up by its object name and fires it synchronously. The ASSERT_NE is fatal
    // only to this helper: a missing item returns from Trigger, and the calling test goes on, with
    // the item name in the failure message.
    void Trigger(const char* item)
    {
        QAction* a = window->findAction(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    // Walks the MDI area's subwindows in list order and returns the first whose widget casts to W.
    // It returns nullptr when none does, so tests use it both to reach a window and to prove that
    // a window has closed.
    template <typename W> W* Child() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }

    // Counts every recorded prompt whose title matches exactly, across everything shown since the
    // last clear of prompts.shown.
    int Count(const QString& title) const
    {
        return static_cast<int>(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                              [&](const RecordedPrompt& p) { return p.title == title; }));
    }

    // Returns the first matching prompt, not the latest. Tests that need the final box use
    // prompts.shown.back() instead.
    const RecordedPrompt* Find(const QString& title) const
    {
        for (const RecordedPrompt& p : prompts.shown)
            if (p.title == title)
                return &p;
        return nullptr;
    }

    // A drive that reports "motor not probed" until a probe of `probe` has run.
    void NotProbedYet(sim::DriveSim& drive, std::chrono::milliseconds probe = std::chrono::milliseconds(300))
    {
        // The probe duration is set in the simulated engine, so the probe takes `probe` of engine
        // time; the 0 ms case makes it finish at once.
        drive.WithEngine([probe](sim::DriveEngine& e) { e.SetProbeTime(probe); });
        // The helper's return must be 0 for the setup to count.
        ASSERT_EQ(WriteScratch(120, 2, 66), 0);
        // Clears the log so that this preparation's own requests are not counted by later checks
        // such as Writes(drive, 120) or ReadObjects.
        drive.ClearRequests();
    }

    // Counts logged requests that are writes to `object`. Each request adds the bool (not Read and
    // matching object) as 0 or 1, so reads of the same object never count.
    int Writes(const sim::DriveSim& drive, int object) const
    {
        int n = 0;
        for (const sim::SimRequest& r : drive.Requests())
            n += !r.Read && r.Object == object;
        return n;
    }

    // Owned by the fixture; it stays null until Open and is destroyed first in TearDown.
    std::unique_ptr<MainWindow> window;
};

}  // namespace

// ---- Probe Motor ------------------------------------------------------------------------------

struct ProbeCase {
    // Becomes the suffix of the generated test name, for example ".../Overcurrent".
    const char* name;
    int status;  // the status word; -1: motor not probed until the probe runs
    // The tail that follows "The motor cannot be probed while the drive " in the error box. It is
    // empty for the cases that probe.
    const char* refusal;
    // Whether the probe write is expected: exactly one write to object 120, and UpdateStepOk left
    // true.
    bool probed;
};

class ProbeMotorMenu : public MainWindowDrive, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeMotorMenu, ProbesOnlyADriveThatIsNotFaultedOrShutDown)
{
    const ProbeCase& c = GetParam();
    auto& drive = AddDrive();
    if (c.status < 0)
        NotProbedYet(drive);
    else
        drive.SetValue(116, c.status);
    Open();
    // UpdateStepOk is preset to the opposite of the expected result, so the check further down
    // proves that the command itself set or cleared it.
    state.drive.UpdateStepOk = !c.probed;
    Trigger("mnuProbeMotor");

    // The OK/Cancel question comes up in every case, before the status decides whether the probe
    // runs or the error box follows.
    const RecordedPrompt* question = Find("Motor Probe");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->buttons, PromptButtons::OkCancel);
    EXPECT_EQ(question->icon, PromptIcon::Question);
    // Worked cases: status 0x4000 gives the overcurrent refusal and 0 writes; status 0x0010 gives
    // 1 write.
    EXPECT_EQ(Writes(drive, 120), c.probed ? 1 : 0);
    EXPECT_EQ(state.drive.UpdateStepOk, c.probed);
    // In both outcomes the command releases the link before it returns.
    EXPECT_FALSE(state.comm.CommBusy);
    if (c.probed) {
        EXPECT_EQ(prompts.shown.back().text, "Motor probe finished successfully");
    } else {
        EXPECT_EQ(prompts.shown.back().title, "Motor Probe Error");
        EXPECT_EQ(prompts.shown.back().text, QString("The motor cannot be probed while the drive ") + c.refusal);
        EXPECT_EQ(prompts.shown.back().icon, PromptIcon::Critical);
    }
}

// Each ProbeCase runs as its own test. The name lambda turns `name` into the test's suffix, and it
// must stay a valid identifier with no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ProbeMotorMenu,
                         ::testing::Values(ProbeCase{"NotProbed", -1, "", true}, ProbeCase{"Clear", 0x0010, "", true},
                                           ProbeCase{"Overcurrent", 0x4000,
                                                     "has an overcurrent fault. Clear the fault and retry.", false},
                                           ProbeCase{"Shutdown", 0x8040, "is shutdown.", false}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowDrive, ProbeMotorOfAnUnsentSetupStopsOnCancelAndOnTheConnectQuestion)
{
    auto& drive = AddDrive();
    Open();
    // The mark is set after Open, because Open clears it.
    SetNotDownloadedMark(state, true);
    state.drive.UpdateStepOk = true;
    // A single planned answer is used: Cancel at the unsent-setup question ends the command with
    // that one box, no probe and the link free.
    prompts.plan(PromptAnswer::Cancel);
    Trigger("mnuProbeMotor");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Motor Probe");
    EXPECT_EQ(prompts.shown[0].text,
              "The current setup not been sent to the drive. A Send All is required before the "
              "drive probes the motor. Do you want to send the setup ?");
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_FALSE(state.drive.UpdateStepOk);
    EXPECT_FALSE(state.comm.CommBusy);

    // No: on without sending, and Cancel at the connect question stops before the status read.
    prompts.shown.clear();
    drive.ClearRequests();
    // The planned answers are used in order: No to the send question, so nothing is sent, then
    // Cancel to the connect question that follows.
    prompts.plan(PromptAnswer::No);
    prompts.plan(PromptAnswer::Cancel);
    Trigger("mnuProbeMotor");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(prompts.shown[1].text.startsWith("To complete configuration, your motor must be connected"));
    // Only the target check's status read reached the drive; Cancel came before the status read
    // that gates the probe.
    EXPECT_EQ(ReadObjects(), std::vector<int>{116});  // the target check only
    EXPECT_EQ(Writes(drive, 120), 0);
    EXPECT_FALSE(state.comm.CommBusy);
}

// ---- Project Update ---------------------------------------------------------------------------

class ProjectUpdateMenu : public MainWindowDrive {
protected:
    // Builds a temporary motor library. "M34" sits under a maker's folder and "Mine" under Special
    // Motors. The tests show the first getting the Quellix step and the second skipping it.
    void SetUp() override
    {
        MainWindowDrive::SetUp();
        ASSERT_TRUE(library.isValid());
        const QDir root(library.path());
        for (const char* path : {"Step Motors/Maker/M34.mdb", "Step Motors/Special Motors/Mine.mdb"}) {
            // Creates each file's parent folders first, since opening for writing does not create
            // folders.
            ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(path)).path()));
            QFile f(root.filePath(path));
            // Opening for writing creates an empty file; the QFile closes it when it goes out of
            // scope at the end of the loop body.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Created over the temporary library and kept until TearDown.
        folder = std::make_unique<ProgramFolderFor>(library.path());
        // A setup the download takes.
        DriveSetup& setup = state.drive.setup;
        // Fills the setup with current values, so the download has a setup to send.
        setup.OperatingCurrent = 2;
        setup.RatedCurrent = 3;
        setup.SaturationCurrent = 1.5;
    }
    void TearDown() override
    {
        // The base TearDown runs first and destroys the window, and only then is the program
        // folder object released.
        MainWindowDrive::TearDown();
        folder.reset();
    }

    // Replaces both dialog hooks with lambdas that record their name and report success. `dialogs`
    // therefore shows which dialogs ran and in what order.
    MainWindow& OpenWithDialogs()
    {
        MainWindow& w = Open();
        w.showQuellixValueDialog = [this] {
            dialogs.push_back("Quellix");
            return true;
        };
        w.showWaveformTuningDialog = [this] {
            dialogs.push_back("Waveform");
            return true;
        };
        return w;
    }

    QTemporaryDir library;
    std::unique_ptr<ProgramFolderFor> folder;
    std::vector<std::string> dialogs;
};

TEST_F(ProjectUpdateMenu, AMakersMotorGetsTheQuellixValuesAndTheQuestionBeforeTheWaveform)
{
    auto& drive = AddDrive();
    // Gives the update's probe step a drive that reports the motor as not probed.
    NotProbedYet(drive);
    state.drive.setup.MotorName = "M34";
    SetNotDownloadedMark(state, true);
    OpenWithDialogs();
    Trigger("mnuProjectUpdate");

    // At least one write to object 1 shows that the setup went out; the unsent mark is cleared
    // with it.
    EXPECT_GT(Writes(drive, 1), 0);  // the setup went out
    EXPECT_FALSE(HasNotDownloadedMark(state));
    // Exactly one probe write, so the update probed once after sending.
    EXPECT_EQ(Writes(drive, 120), 1);  // the probe
    // The Quellix dialog comes before the waveform dialog. The H1/H2 question is checked
    // separately below.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Quellix", "Waveform"}));
    const RecordedPrompt* question = Find("Adjust Quellix H1 and H2");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Do you want to adjust Quellix components H1 and H2 ? ");
    EXPECT_EQ(question->buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.shown.back().title, "Finished Successfully");
    EXPECT_EQ(prompts.shown.back().text, "Project Update finished successfully.");
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(ProjectUpdateMenu, AUserMotorGoesStraightToTheWaveform)
{
    auto& drive = AddDrive();
    NotProbedYet(drive);
    // The unsent mark stays as Open left it, so this run goes through without a send.
    state.drive.setup.MotorName = "Mine";
    OpenWithDialogs();
    Trigger("mnuProjectUpdate");
    EXPECT_EQ(dialogs, std::vector<std::string>{"Waveform"});
    EXPECT_EQ(Count("Adjust Quellix H1 and H2"), 0);
    EXPECT_EQ(prompts.shown.back().title, "Finished Successfully");
}

TEST_F(ProjectUpdateMenu, NoToTheQuestionAndAFailedQuellixSendEndIncomplete)
{
    auto& drive = AddDrive();
    // A zero probe time lets the probe finish at once, so both runs in this test stay short.
    NotProbedYet(drive, std::chrono::milliseconds(0));
    state.drive.setup.MotorName = "M34";
    MainWindow& w = OpenWithDialogs();
    // The question's No: no waveform window, the update is still complete.
    struct NoToQuestion : FakePrompts {
        PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override
        {
            const PromptAnswer a = FakePrompts::ask(title, text, icon, buttons);
            return title == "Adjust Quellix H1 and H2" ? PromptAnswer::No : a;
        }
    } answers;
    // The local prompt object is swapped in for the first run and swapped back before it goes out
    // of scope. The second half then records into the fixture's `prompts`.
    state.setPrompts(&answers);
    Trigger("mnuProjectUpdate");
    state.setPrompts(&prompts);
    EXPECT_EQ(answers.shown.back().title, "Finished Successfully");
    // Only the Quellix dialog ran: No at the question skipped the waveform, yet the last box still
    // reads "Finished Successfully".
    EXPECT_EQ(dialogs, std::vector<std::string>{"Quellix"});

    // A Quellix dialog whose send failed clears the flag: no question, incomplete.
    prompts.shown.clear();
    dialogs.clear();
    // This hook clears UpdateStepOk as the dialog runs. The update then shows no H1/H2 question
    // and ends with the critical "Finished Incomplete" box.
    w.showQuellixValueDialog = [this] {
        dialogs.push_back("Quellix");
        state.drive.UpdateStepOk = false;
        return true;
    };
    Trigger("mnuProjectUpdate");
    EXPECT_EQ(dialogs, std::vector<std::string>{"Quellix"});
    EXPECT_EQ(Count("Adjust Quellix H1 and H2"), 0);
    EXPECT_EQ(prompts.shown.back().title, "Finished Incomplete");
    EXPECT_EQ(prompts.shown.back().text, "Project Update finished incomplete.");
    EXPECT_EQ(prompts.shown.back().icon, PromptIcon::Critical);
}

TEST_F(ProjectUpdateMenu, AFailedSendEndsIncompleteWithoutProbing)
{
    auto& drive = AddDrive();
    state.drive.setup.MotorName = "M34";
    OpenWithDialogs();
    // With every write refused, the send fails before any probe question, probe write or dialog.
    drive.SetFault(DriveFault::NonZeroAckByte);  // every write refused, every read answered
    Trigger("mnuProjectUpdate");
    // A failed send leaves TransferStatus at -1.
    EXPECT_EQ(state.comm.TransferStatus, -1);
    EXPECT_EQ(Count("Motor Probe"), 0);
    EXPECT_EQ(Writes(drive, 120), 0);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(prompts.shown.back().title, "Finished Incomplete");
}

TEST_F(ProjectUpdateMenu, ASendThatNeverStartsCountsAsFailedWhateverCameBefore)
{
    auto& drive = AddDrive();
    OpenWithDialogs();
    // A success from an earlier transfer is preset, to show that the send's failure replaces it.
    state.comm.TransferStatus = 0;  // an earlier transfer went well
    // The update's own status read is answered, the Send's is not.
    drive.WithEngine([](sim::DriveEngine& e) {
        e.SetFault(DriveFault::Silent);
        // One request is answered, the update's own status read, and then the line goes silent, so
        // the Send's status read gets no reply.
        e.SetFaultAfter(1);
    });
    Trigger("mnuProjectUpdate");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[1].title, "Finished Incomplete");
    // Exactly two reads of object 116: the first answered, the second unanswered, with nothing
    // after it.
    EXPECT_EQ(ReadObjects(), (std::vector<int>{116, 116}));
}

TEST_F(ProjectUpdateMenu, AKeypadOrASilentLineStopsItAtOnce)
{
    auto& keypad = AddKeypad();
    OpenWithDialogs();
    Trigger("mnuProjectUpdate");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Wrong Target");
    EXPECT_EQ(prompts.shown[0].text, "Kinvora is currently connected to a Keypad");
    // The Keypad answers the one target check. Nothing follows it except the Wrong Target box, and
    // the link is released.
    EXPECT_EQ(keypad.Requests().size(), 1u);
    EXPECT_FALSE(state.comm.CommBusy);
}

// ---- an unsent setup sent on the way -----------------------------------------------------------

class UnsentSetup : public ProjectUpdateMenu {
protected:
    void SetUp() override
    {
        ProjectUpdateMenu::SetUp();
        StoredMoveSet& m = state.drive.moves;
        // Fills every stored move with non-zero values. Distances are k + 1, so move index 6 holds
        // 7, which is the "7.000" expected after Send All further down.
        for (std::size_t k = 0; k < kStoredMoveCount; ++k) {
            m.ProjectMoveAccels[k] = 10;
            m.ProjectMoveDecels[k] = 10;
            m.ProjectMoveVelocities[k] = 1;
            m.ProjectMoveDistances[k] = static_cast<double>(k + 1);
        }
    }

    // The requests before the download's first read of the disable object (01 F7 F8 00).
    std::vector<QByteArray> BeforeTheDownload(const sim::DriveSim& drive) const
    {
        std::vector<QByteArray> before;
        for (const sim::SimRequest& r : drive.Requests()) {
            if (r.Raw == Packet({1, 0xF7}))
                return before;
            before.push_back(r.Raw);
        }
        ADD_FAILURE() << "no download";
        return before;
    }
};

TEST_F(UnsentSetup, TheCommandsThatSendItCheckTheDriveOnceBeforeTheSendStep)
{
    // Each case is one command that sends an unsent setup on its way. `notice` marks the commands
    // that first show the unsent-project notice.
    const struct {
        const char* item;
        bool notice;  // the unsent-project notice comes up and its Send All is pressed
    } cases[] = {
        {"mnuProbeMotor", false},
        {"mnuProjectUpdate", false},
        {"mnuProgram", true},
        {"mnuJog", true},
    };
    auto& drive = AddDrive();
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    state.drive.setup.MotorName = "Mine";
    OpenWithDialogs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Closes the windows opened by the previous case and flushes deferred deletes, so this
        // case's command opens its window from scratch instead of finding one still open.
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each case starts again from an unsent setup, an empty request log and no recorded
        // prompts.
        SetNotDownloadedMark(state, true);
        drive.ClearRequests();
        prompts.shown.clear();
        if (c.notice)
            WhenModalShows([](QWidget& notice) { notice.findChild<QPushButton*>("cmdSend")->click(); });
        Trigger(c.item);
        // The command's own check, then the send step's: 01 F4 F5 00 twice, not three times.
        EXPECT_EQ(BeforeTheDownload(drive), (std::vector<QByteArray>{Packet({1, 0xF4}), Packet({1, 0xF4})}));
        // Every case must clear the mark and release the link before the next case starts.
        EXPECT_FALSE(HasNotDownloadedMark(state));
        EXPECT_FALSE(state.comm.CommBusy);
    }
}

TEST_F(UnsentSetup, AnOpenRunMoveWindowReadsTheDriveAgainAfterASuccessfulSend)
{
    auto& drive = AddDrive();
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    // The drive starts loaded with the current setup, so Run Stored Move opens without the
    // unsent-setup notice.
    LoadDrive(drive, state.drive.setup);
    Open();
    EXPECT_FALSE(state.windows.RunMoveWindowOpen);
    Trigger("mnuProgram");
    RunMoveWindow* run = Child<RunMoveWindow>();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(state.windows.RunMoveWindowOpen);
    auto* position = run->findChild<QLineEdit*>("txtPosition6");
    ASSERT_NE(position, nullptr);
    // Move 6's position is shown before any stored moves are sent, as "0.000".
    EXPECT_EQ(position->text(), "0.000");  // the drive holds no moves yet

    Trigger("mnuSendAll");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");
    // After the send, the open window re-read the drive: move 6's distance is 6 + 1 = 7, shown as
    // "7.000".
    EXPECT_EQ(position->text(), "7.000");
    EXPECT_FALSE(state.comm.CommBusy);

    // A failed send leaves the window as it was.
    state.drive.moves.ProjectMoveDistances[6] = 9;
    drive.SetFault(DriveFault::NonZeroAckByte);
    Trigger("mnuSendAll");
    // The fault is cleared again, so the close and teardown that follow are answered normally.
    drive.SetFault(DriveFault::None);
    EXPECT_EQ(position->text(), "7.000");

    // Closes the MDI subwindow that holds the run window. Flushing deferred deletes lets the
    // window's destruction clear RunMoveWindowOpen.
    run->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(state.windows.RunMoveWindowOpen);
}

// ---- the link held by another command ----------------------------------------------------------

struct BusyCase {
    const char* item;
    // The PendingAction code the command leaves behind while the link is held. The test checks
    // these numbers as they are.
    int code;  // what waits afterwards; 0 nothing
};

TEST_F(MainWindowDrive, ABusyLinkDefersWhatHasACodeAndReadsNothing)
{
    auto& drive = AddDrive();
    Open();
    const BusyCase cases[] = {
        {"mnuProbeMotor", 10},  {"mnuProjectUpdate", 9},   {"mnuJog", 44}, {"mnuResetTravix", 38}, {"mnuProgram", 0},
        {"mnuViewPosition", 0},
    };
    // Each emplace destroys the previous hold and builds a new one. Every case therefore starts
    // with its own hold over state.comm.
    std::optional<LinkHold> linkHeld;
    for (const BusyCase& c : cases) {
        SCOPED_TRACE(c.item);
        linkHeld.emplace(state.comm);
        // Zeroing the pending code and stopping timer1 makes the checks that follow reflect only
        // this case's command.
        state.comm.PendingAction = 0;
        window->timer1().stop();
        Trigger(c.item);
        EXPECT_EQ(state.comm.PendingAction, c.code);
        // Only commands that defer a code start the timer; Program and View Position leave it
        // stopped.
        EXPECT_EQ(window->timer1().isActive(), c.code != 0);
        EXPECT_TRUE(state.comm.CommBusy);  // never cleared by a command that did not set it
        EXPECT_TRUE(drive.Requests().empty());
        EXPECT_TRUE(prompts.shown.empty());
        // A deferred command must not read, show a box or open a window while the link is held.
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    }
    // Releases the last hold and drops the last deferred code, so nothing waits when the fixture
    // tears down.
    linkHeld.reset();
    state.comm.PendingAction = 0;
}

// Setup > Controller Type while another command holds the link waits for it, taking no code that
// a later request could replace, and then runs whole: the selection comes once the link is free.
TEST_F(MainWindowDrive, ControllerTypeWaitsForABusyLink)
{
    auto& drive = AddDrive();
    Open();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    window->timer1().stop();
    Trigger("mnuControllerType");
    // No code is taken, yet the timer runs: the wait lives outside PendingAction, where a later
    // defer could overwrite it.
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_TRUE(window->timer1().isActive());
    EXPECT_TRUE(state.comm.CommBusy);
    // Stands for a request that arrives while Controller Type is already waiting.
    window->requests().defer(action::SendAll);  // a later request
    bool shown = false;
    WhenModalShows([&](QWidget& selection) {
        shown = true;
        selection.close();
    });
    linkHeld.reset();
    // One tick after the release runs the waiting Controller Type. Its selection shows, and the
    // empty request log shows that the deferred Send All put nothing on the wire in that tick.
    window->requests().tick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(drive.Requests().empty());
    EXPECT_FALSE(state.comm.CommBusy);
    state.comm.PendingAction = 0;
}

TEST_F(MainWindowDrive, AProbeThatWaitedRunsOnceTheLinkIsFree)
{
    auto& drive = AddDrive();
    // 0x4000 is the status that the overcurrent case above refuses, so the deferred probe must end
    // in the error box.
    drive.SetValue(116, 0x4000);
    Open();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    Trigger("mnuProbeMotor");
    linkHeld.reset();
    // A single tick after the release is enough to run the deferred probe and clear its pending
    // code.
    window->requests().tick();
    EXPECT_EQ(state.comm.PendingAction, 0);
    EXPECT_EQ(prompts.shown.back().title, "Motor Probe Error");
}

// ---- reset, status, run, jog, stored moves ------------------------------------------------------

TEST_F(MainWindowDrive, ResetTravixChecksTheDriveThenWritesTheResetCode)
{
    auto& drive = AddDrive();
    Open();
    Trigger("mnuResetTravix");
    const std::vector<sim::SimRequest> requests = drive.Requests();
    // Exactly two requests: the status read of object 116, then the raw write to object 120
    // carrying 76.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Object, 116);
    EXPECT_EQ(requests[1].Raw, Packet({1, 120, 76, 0}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainWindowDrive, ResetTravixOnAKeypadWritesNothing)
{
    auto& keypad = AddKeypad();
    Open();
    Trigger("mnuResetTravix");
    // Only the target check goes to the Keypad; the reset write is never sent.
    EXPECT_EQ(keypad.Requests().size(), 1u);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Wrong Target");
}

TEST_F(MainWindowDrive, ControlStatusOpensOneStatusWindowWhoseInfoButtonReadsTheDrive)
{
    auto& drive = AddDrive();
    // The status window's info button must show this value as "v02.07", one two-digit field per
    // byte.
    drive.SetValue(114, 0x0207);
    Open();
    Trigger("mnuViewPosition");
    auto* status = Child<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    // Waits for the status window's startup timer to end before the next trigger, so the second
    // trigger meets a window that has settled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    Trigger("mnuViewPosition");
    // A second Control Status brings back the existing window instead of opening another.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);

    status->findChild<QPushButton*>("cmdDriveInfo")->click();
    auto* info = Child<DriveInformationWindow>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->findChild<QLabel*>("lblFirmwareInfo1")->text(), "v02.07");
    // The firmware revision read through the info window is also stored in the project.
    EXPECT_EQ(state.project.FirmwareRevision, "v02.07");

    // The status window takes it along when it closes.
    status->findChild<QPushButton*>("cmdClose")->click();
    // A short wait lets the deferred closes of both windows finish.
    QTest::qWait(20);
    EXPECT_EQ(Child<DriveInformationWindow>(), nullptr);
    EXPECT_EQ(Child<DriveStatusWindow>(), nullptr);
}

// File > Open of a drive project: the status window reads nothing while the Open dialog is up; a
// dialog cancelled leaves it with its Poll button back and polling off until the user presses it.
TEST_F(MainWindowDrive, TheOpenDialogSuspendsTheStatusPollingAndGivesThePollButtonBack)
{
    auto& drive = AddDrive();
    Open();
    Trigger("mnuViewPosition");
    auto* status = Child<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    auto* poll = status->findChild<QPushButton*>("cmdPoll");
    QTest::mouseClick(poll, Qt::LeftButton);
    ASSERT_TRUE(status->isPolling());
    // Polling is proved by the drive hearing at least one request within two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drive.Requests().empty(); }, 2000));  // it polls

    std::size_t readsDuringDialog = 0;
    bool pollEnabledDuringDialog = true;
    // The hook stands in for the Open dialog. It clears the log, waits 700 ms while it is up,
    // records what the drive heard and whether Poll was enabled, and returns an empty name, as
    // Cancel does.
    window->openFileDialog = [&] {
        drive.ClearRequests();
        QTest::qWait(700);  // two polling periods and more
        readsDuringDialog = drive.Requests().size();
        pollEnabledDuringDialog = poll->isEnabled();
        return QString();  // Cancel
    };
    state.project.ProjectModified = false;
    Trigger("mnuFileItem1");
    EXPECT_EQ(readsDuringDialog, 0u);
    EXPECT_FALSE(pollEnabledDuringDialog);
    // After the cancel, polling stays off, but the button is back with its "&Poll..." label (the
    // ampersand marks the mnemonic), and one click restarts polling.
    EXPECT_FALSE(status->isPolling());
    EXPECT_TRUE(poll->isEnabled());
    EXPECT_EQ(poll->text(), "&Poll...");
    QTest::mouseClick(poll, Qt::LeftButton);
    EXPECT_TRUE(status->isPolling());
}

// A firmware load put off while another exchange holds the link leaves the status window as it
// was: still polling, its Poll button there.
TEST_F(MainWindowDrive, AFirmwareLoadPutOffLeavesTheStatusWindowPolling)
{
    auto& drive = AddDrive();
    Open();
    Trigger("mnuViewPosition");
    auto* status = Child<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    auto* poll = status->findChild<QPushButton*>("cmdPoll");
    QTest::mouseClick(poll, Qt::LeftButton);
    ASSERT_TRUE(status->isPolling());
    {
        // The hold lasts only for this block, so the link is free again for the polling check
        // below.
        const LinkHold other(state.comm);  // another exchange holds the link
        Trigger("mnuFLASH");
        // The firmware load is deferred as code 2 and does not touch the status window.
        EXPECT_EQ(state.comm.PendingAction, 2);  // the load waits for the link
        EXPECT_TRUE(status->isPolling());
        EXPECT_TRUE(poll->isEnabled());
        // The deferred load is dropped inside the block, so it does not run once the hold ends.
        state.comm.PendingAction = 0;  // the load itself is not this test's
    }
    drive.ClearRequests();
    // A new request after the log is cleared shows that polling went on throughout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !drive.Requests().empty(); }, 2000));  // it polls on
}

TEST_F(MainWindowDrive, TheIoWindowsOkRelabelsTheOpenStatusWindow)
{
    AddDrive();
    // Input definitions 0x0001 with outputs 0: every input but the first, and the output, show as
    // "Undefined".
    state.drive.setup.InputDefinitions = 0x0001;  // input 1 Jog +, the others undefined
    state.drive.setup.OutputDefinition = 0;
    Open();
    Trigger("mnuViewPosition");
    auto* status = Child<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    // Labels are numbered from zero, so lblDInput1 is the second input, the one changed through
    // inputList(1).
    auto* input2 = status->findChild<QLabel*>("lblDInput1");
    auto* output = status->findChild<QLabel*>("lblDOutput0");
    EXPECT_TRUE(input2->text().startsWith("Undefined"));
    EXPECT_TRUE(output->text().startsWith("Undefined"));

    Trigger("mnuIO");
    auto* io = Child<DriveIoSetupWindow>();
    ASSERT_NE(io, nullptr);
    io->inputList(1).setCurrentIndex(io->inputList(1).findText("Stop"));
    io->outputList().setCurrentIndex(io->outputList().findText("Brake"));
    QTest::mouseClick(io->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);

    EXPECT_TRUE(input2->text().startsWith("Stop"));
    // After OK, the lamp labels equal what InputLampLabel and OutputLampLabel build from the
    // updated setup, not just the chosen name.
    EXPECT_EQ(input2->text(), InputLampLabel(state.drive.setup, 1));
    EXPECT_TRUE(output->text().startsWith("Brake"));
    EXPECT_EQ(output->text(), OutputLampLabel(state.drive.setup));
}

TEST_F(MainWindowDrive, RestoreFromTheInformationWindowStopsAndRestartsThePolling)
{
    // The drive answers as unit 7, and the link is pointed at unit 7 to match.
    auto& drive = AddDrive(7);
    state.link.UnitAddress = "7";
    Open();
    Trigger("mnuViewPosition");
    auto* status = Child<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    status->cmdPoll_Click();
    ASSERT_TRUE(status->isPolling());
    status->findChild<QPushButton*>("cmdDriveInfo")->click();
    auto* info = Child<DriveInformationWindow>();
    ASSERT_NE(info, nullptr);

    prompts.shown.clear();
    prompts.plan(PromptAnswer::Yes);
    // Restore, answered Yes, returns both the project's address and the simulated drive to unit 1.
    // Polling keeps running across the restore.
    info->findChild<QPushButton*>("DftCnfgBut")->click();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_EQ(drive.Unit(), 1);
    EXPECT_TRUE(status->isPolling());
    EXPECT_FALSE(state.comm.CommBusy);

    // While the link is held the restore waits as code 42, and closing the window drops it.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    info->findChild<QPushButton*>("DftCnfgBut")->click();
    // With the link held, the restore waits as code 42.
    EXPECT_EQ(state.comm.PendingAction, 42);
    info->findChild<QPushButton*>("cmdClose")->click();
    QTest::qWait(20);
    // Closing the information window removes its waiting restore, so the code is back to 0.
    EXPECT_EQ(state.comm.PendingAction, 0);
    linkHeld.reset();
}

TEST_F(MainWindowDrive, ARefreshThatWaitedReadsOnceTheLinkIsFree)
{
    auto& drive = AddDrive();
    drive.SetValue(114, 0x0105);
    Open();
    Trigger("mnuViewPosition");
    auto* status = Child<DriveStatusWindow>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    status->findChild<QPushButton*>("cmdDriveInfo")->click();
    auto* info = Child<DriveInformationWindow>();
    ASSERT_NE(info, nullptr);
    // The info window opened while the link was held defers its read as code 7 and shows an empty
    // firmware field.
    EXPECT_EQ(state.comm.PendingAction, 7);
    EXPECT_TRUE(info->findChild<QLabel*>("lblFirmwareInfo1")->text().isEmpty());
    linkHeld.reset();
    window->requests().tick();
    // One tick after the release performs the read: 0x0105 is shown as "v01.05", and the code
    // clears.
    EXPECT_EQ(info->findChild<QLabel*>("lblFirmwareInfo1")->text(), "v01.05");
    EXPECT_EQ(state.comm.PendingAction, 0);
}

TEST_F(MainWindowDrive, RunStoredMoveAndJogOpenTheirWindowsOnce)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    Open();
    Trigger("mnuProgram");
    ASSERT_NE(Child<RunMoveWindow>(), nullptr);
    Trigger("mnuProgram");
    Trigger("mnuJog");
    ASSERT_NE(Child<JogWindow>(), nullptr);
    Trigger("mnuJog");
    // Each of the two commands opened one window, and a repeat opened none.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    // The streamed message is evaluated only when the check fails, which is when front() has a
    // prompt to show.
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
}

// A stop pressed while the link is busy, its window closed and the one request slot taken by
// another request: the main window's timer still puts the stop on the wire once the link is free.
TEST_F(MainWindowDrive, AStopThatFoundTheLinkBusyOutlivesItsWindowAndTheSlot)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    Open();
    // The same scenario runs for a jog released and for a Stop Move pressed, each followed by
    // closing its window.
    for (const char* item : {"mnuJog", "mnuProgram"}) {
        SCOPED_TRACE(item);
        Trigger(item);
        JogWindow* jog = Child<JogWindow>();
        // The cast gives both branches of the conditional the common type QWidget*.
        QWidget* w = jog ? static_cast<QWidget*>(jog) : Child<RunMoveWindow>();
        ASSERT_NE(w, nullptr);
        if (jog) {  // a jog started with the link free
            QTest::mousePress(jog->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
            // Pressing Jog + with the link free puts one write to object 31 on the wire before the
            // link is taken.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Writes(drive, 31) == 1; }, 3000));
        }
        drive.ClearRequests();
        std::optional<LinkHold> linkHeld(std::in_place, state.comm);  // another exchange holds the link
        if (jog)
            QTest::mouseRelease(jog->findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton);
        else
            QTest::mouseClick(w->findChild<QPushButton*>("cmdStopMove"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
        // Flushing deferred deletes removes the closed window, so the stop can no longer be
        // carried by its window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
        // Fills the single request slot that the stop might otherwise have used.
        window->deferRequest(7);  // a request of a window that is not open takes the slot
        EXPECT_EQ(Writes(drive, 31), 0);
        linkHeld.reset();
        // Once the hold is released, the main window's timer sends the stop. The next 100 ms must
        // bring no second write to 31.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Writes(drive, 31) > 0; }, 3000));
        EXPECT_FALSE(QTest::qWaitFor([&] { return Writes(drive, 31) > 1; }, 100));  // one stop only
        for (const sim::SimRequest& r : drive.Requests())
            EXPECT_TRUE(r.Read || (r.Object == 31 && r.Value == QByteArray(4, '\0')));
        // The stop queue is empty and the deferred 7 is no longer waiting.
        EXPECT_TRUE(state.comm.Stops.empty());
        EXPECT_EQ(state.comm.PendingAction, 0);
    }
}

TEST_F(MainWindowDrive, AnUnsentSetupAbortsTheJogWhenTheNoticeSendsNothing)
{
    AddDrive();
    Open();
    SetNotDownloadedMark(state, true);
    // Closing the notice without pressing Send All sends nothing, so the jog aborts without
    // opening its window.
    WhenModalShows([](QWidget& notice) { notice.close(); });
    Trigger("mnuJog");
    EXPECT_EQ(Child<JogWindow>(), nullptr);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "Run Jog Aborted");
}

// The notice of an unsent setup opens centred over the main window, as the other dialogs do.
TEST_F(MainWindowDrive, TheRunJogNoticeIsCentredOverTheMainWindow)
{
    AddDrive();
    Open();
    // A fixed size and position, shown and exposed, give the main window real frame geometry to
    // measure against.
    window->resize(900, 650);
    window->move(40, 30);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SetNotDownloadedMark(state, true);
    QString title;
    // Starts far off-centre, so the test fails if the hook never runs.
    QPoint off(1000, 1000);
    WhenModalShows([&](QWidget& notice) {
        // Processes pending events before measuring, so the notice's placement has been applied.
        QApplication::processEvents();
        title = notice.windowTitle();
        off = notice.frameGeometry().center() - window->frameGeometry().center();
        notice.close();
    });
    Trigger("mnuJog");
    EXPECT_EQ(title, "Run Jog");
    // The centres may differ by at most two pixels in total along x and y.
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
}

TEST_F(MainWindowDrive, EditStoredMoveOpensTheEditorOnlyForADriveProject)
{
    AddDrive();
    Open();
    Trigger("mnuPrograms");
    ASSERT_NE(Child<StoredMoveSetupWindow>(), nullptr);
    Trigger("mnuPrograms");
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
    // Closes the open editor, and the short wait lets its deferred close finish before the family
    // is changed.
    window->unloadOpenForms();
    QTest::qWait(20);

    // A project without a type has neither editor.
    state.project.ControllerFamily = kFamilyNone;
    Trigger("mnuPrograms");
    Trigger("mnuProgram");
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowDrive, ControllerTypeClosesTheOtherWindowsAndHoldsTheLinkWhileTheSelectionIsUp)
{
    AddDrive();
    Open();
    Trigger("mnuPrograms");
    ASSERT_NE(Child<StoredMoveSetupWindow>(), nullptr);
    bool busy = false;
    bool othersClosed = false;
    WhenModalShows([&](QWidget& selection) {
        // While the selection is modal, the link is held and the other windows are already closed;
        // the hold ends when the selection closes.
        busy = state.comm.CommBusy;
        othersClosed = Child<StoredMoveSetupWindow>() == nullptr;
        selection.close();
    });
    Trigger("mnuControllerType");
    EXPECT_TRUE(busy);
    EXPECT_TRUE(othersClosed);
    EXPECT_FALSE(state.comm.CommBusy);
}

// ---- the port's device gone during the status read of a transfer -------------------------------

namespace {
constexpr int kKeypadNamesObject = 41;  // the Keypad's stored project names
}  // namespace

// Send All and Retrieve All start with status reads (which unit answers, then the route's own),
// and a Keypad's then reads its project names for "Select Project Name"; the device going away in
// any of them gives the link's one message and no failure box after it.
TEST_F(MainWindowDrive, APortGoneDuringATransfersStatusReadGivesTheOneMessage)
{
    const struct {
        const char* name;
        const char* item;
        bool keypad;
        // How many of the unit's requests are answered before the line drops. -1 makes the Keypad
        // names object drop the line instead.
        int answered;  // requests answered before the line goes dead; -1: at the Keypad's names
    } cases[] = {
        {"Send All, which unit", "mnuSendAll", false, 0},
        {"Send All, the drive's own read", "mnuSendAll", false, 1},
        {"Retrieve All, which unit", "mnuRetrieveAll", false, 0},
        {"Retrieve All, the drive's own read", "mnuRetrieveAll", false, 1},
        {"Keypad Send All, which unit", "mnuSendAll", true, 0},
        {"Keypad Send All, the Keypad's own read", "mnuSendAll", true, 1},
        {"Keypad Retrieve All, the Keypad's own read", "mnuRetrieveAll", true, 1},
        {"Keypad Send All, the project names", "mnuSendAll", true, -1},
        {"Keypad Retrieve All, the project names", "mnuRetrieveAll", true, -1},
    };
    Open();
    // A real-time slice long enough for the port's error to arrive before the exchange gives up.
    clock.SetRealSlice(std::chrono::milliseconds(500));  // long enough for the port's error to come
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit is added for each case, and only a drive gets the current setup loaded.
        sim::DriveSim& unit = c.keypad ? static_cast<sim::DriveSim&>(AddKeypad()) : AddDrive();
        if (!c.keypad)
            LoadDrive(unit, state.drive.setup);
        // The one message expected from the link; it names this unit's slave path.
        const QString gone = "The device of serial port 1 (" + unit.SlavePath()
            + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been "
              "closed; plug the adapter in again and repeat the command.";
        unit.ClearRequests();
        if (c.answered < 0) {
            // The line drops exactly when the Keypad's project names are read; the status reads
            // before it are answered.
            unit.WithEngine(
                [](sim::DriveEngine& e) { e.SetObjectFault(kKeypadNamesObject, true, DriveFault::DropLine); });
        } else {
            unit.SetFault(DriveFault::DropLine);
            // The line drops after c.answered answered requests. For example, 1 answers the "which
            // unit" read, and the route's own read is lost.
            unit.WithEngine([&](sim::DriveEngine& e) { e.SetFaultAfter(c.answered); });
        }
        prompts.shown.clear();
        const auto start = clock.Now();
        Trigger(c.item);
        // No wait outlasts the loss: the names' 25 s above all.
        EXPECT_LT(std::chrono::duration<double>(clock.Now() - start).count(), 10.0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !link->IsOpen(); }, 2000));
        QTest::qWait(100);
        // Exactly one box is expected, the link's message; no transfer-failure box follows it.
        EXPECT_EQ(prompts.texts(), QStringList{gone});
        const std::vector<sim::SimRequest> heard = unit.Requests();
        if (c.answered < 0) {
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back().Object, kKeypadNamesObject);
            EXPECT_EQ(state.drive.KeypadSelectFlag, 0);
        } else {
            // The answered requests plus the one that went unanswered when the line dropped.
            EXPECT_EQ(static_cast<int>(heard.size()), c.answered + 1);
        }
        EXPECT_FALSE(state.comm.CommBusy);
    }
}

// The port's device going away once the Keypad's project names have come: "Select Project Name"
// closes at once with nothing chosen, and the transfer ends with the link's one message.
TEST_F(MainWindowDrive, TheKeypadsNameChoiceClosesWhenThePortGoes)
{
    Open();
    clock.SetRealSlice(std::chrono::milliseconds(500));  // long enough for the port's error to come
    for (const char* item : {"mnuSendAll", "mnuRetrieveAll"}) {
        SCOPED_TRACE(item);
        sim::DriveSim& keypad = AddKeypad();
        const QString gone = "The device of serial port 1 (" + keypad.SlavePath()
            + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been "
              "closed; plug the adapter in again and repeat the command.";
        prompts.shown.clear();
        bool shown = false, stillOpen = false;
        // A 10 ms watcher finds the "Select Project Name" dialog while Trigger's modal loop runs.
        // The first time it sees the dialog, it drops the Keypad's line.
        auto* watch = new QTimer(window.get());
        QObject::connect(watch, &QTimer::timeout, window.get(), [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (shown || !dialog || dialog->windowTitle() != "Select Project Name")
                return;
            shown = true;
            keypad.DropLine();
            // A fallback that rejects the dialog after three seconds. If it fires, stillOpen
            // records that the lost port did not close the dialog by itself.
            QTimer::singleShot(3000, dialog, [&stillOpen, dialog] {
                stillOpen = true;
                dialog->reject();
            });
        });
        watch->start(10);
        Trigger(item);
        // The watcher is deleted as soon as Trigger returns, so its lambda, which holds references
        // to this iteration's locals, cannot run into the next iteration.
        delete watch;
        EXPECT_TRUE(shown);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(prompts.texts(), QStringList{gone});
        ASSERT_FALSE(keypad.Requests().empty());
        // The names read is the last request, so no storage location was chosen, and the select
        // flag stays 0.
        EXPECT_EQ(keypad.Requests().back().Object, kKeypadNamesObject);  // no location was chosen
        EXPECT_EQ(state.drive.KeypadSelectFlag, 0);
        EXPECT_FALSE(state.comm.CommBusy);
        QTest::qWait(100);  // the link has seen the end of the exchange that lost the port
    }
}

// Run Stored Move's Stop Move is reached by Tab and by Shift+Tab from wherever the focus is.
TEST_F(MainWindowDrive, TabAndShiftTabReachStopMove)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    Open();
    // The window is shown and activated because key clicks only move focus in an active window.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Trigger("mnuProgram");
    RunMoveWindow* run = Child<RunMoveWindow>();
    ASSERT_NE(run, nullptr);
    // Starts from widgets at several points of the tab order and tries both directions from each.
    for (const char* from : {"cmdClose", "cmdHelp", "cmdRunMove6", "txtAccel0"}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(from) + (backwards ? ", Shift+Tab" : ", Tab"));
            run->findChild<QWidget*>(QLatin1String(from))->setFocus();
            QStringList path;
            // Up to 45 presses are allowed before giving up. The loop stops when focus lands on
            // cmdStopMove after at least one press, and `path` keeps the route for the failure
            // message.
            for (int i = 0; i < 45; ++i) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (i > 0 && focus->objectName() == QLatin1String("cmdStopMove"))
                    break;
                if (backwards)
                    QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
                else
                    QTest::keyClick(focus, Qt::Key_Tab);
                // An empty focus is logged as "-", so a path that loses focus is still readable.
                path << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-"));
            }
            EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdStopMove") << path.join(u' ').toStdString();
        }
    }
}

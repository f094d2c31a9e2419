// The drive axis window offscreen: its pages and controls, the tab guard, the resolution
// question, the mechanics hand-over, OK and Cancel, the deferred codes, the motor editor, the
// project file and the Quellix page against the simulated drive.
#include "DialogTestSupport.h"
#include "DriveAxisSetupWindow.h"
#include "DriveParamTable.h"
#include "DriveRecommendations.h"
#include "DriveTestSupport.h"
#include "MechanicsSetupDialog.h"
#include "MotorEditorDialog.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "SqlTestFiles.h"
#include "TabWidgetPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <vector>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

// Column list for the MotorList rows the tests insert. The VALUES tuples follow this order, so the
// KM23 row has Kt 1, operating current 2, inertia 0.5, tooth count 50, JerkFilterGain 546,
// JerkFilterFF 1000, test speeds 3, 1.5 and 0.75, third-harmonic amplitude 100 and phase 20, and
// AntiResGainA 164.
const QString kMotorColumns = QStringLiteral(
    "(Kt, \"Operating Current\", Isat, IGEN, Inertia, \"Tooth Count\", JerkFilterGain, JerkFilterFF, "
    "\"Test Speed 1\", \"Test Speed 2\", \"Test Speed 3\", \"3rdAmplitude\", \"3rdPhase\", AntiResGainA, "
    "AntiResGainB, \"Encoder Resolution\", MotorModelName) ");

// Each test gets a temporary program folder holding the databases the window reads, filled drive
// tables and defaults, and a shown MDI area. open() puts the window in that area and records every
// code the window defers or withdraws.
class AxisWindow : public DriveLinkFixture {
protected:
    void SetUp() override
    {
        DriveLinkFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The window reads its databases from host.programFolder, so copies go into the temporary
        // folder, where tests can spoil or remove them.
        for (const char* db : {"Other.mdb", "UnitConv.mdb", "Mech.mdb", "ServoTun.mdb"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(QLatin1String(db)),
                                    QDir(folder.path()).filePath(QLatin1String(db))))
                << db;
        InitTables(state);
        // A fixed clock, so anything the code under test stamps with the time comes out the same
        // on every run.
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        FillDriveParamTable(state.drive);
        SetTravixDefaults(state.drive);
        // Cleared so that a test can see opening the window set it.
        state.project.ProjectModified = false;
        // The area is sized and shown so the window lays out at real sizes and its controls can
        // take focus and clicks.
        area.resize(900, 600);
        area.show();
    }

    void TearDown() override
    {
        // Any window still open is deleted before the link fixture tears down the state the window
        // refers to.
        for (QMdiSubWindow* sub : area.subWindowList())
            delete sub;
        DriveLinkFixture::TearDown();
    }

    // Builds a motor file under Step Motors/<group>. Other.mdb is copied as the template, made
    // writable for its owner, then given one MotorList row from values. The path is returned for
    // tests that spoil the file or expect it in a message.
    QString AddMotor(const QString& group, const QString& name, const QString& values)
    {
        const QString dirPath = folder.filePath(QStringLiteral("Step Motors/") + group);
        QDir().mkpath(dirPath);
        const QString path = QDir(dirPath).filePath(name + QStringLiteral(".mdb"));
        EXPECT_TRUE(QFile::copy(folder.filePath(QStringLiteral("Other.mdb")), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        MakeDatabase(path, {QStringLiteral("INSERT INTO MotorList ") + kMotorColumns + values});
        return path;
    }
    // A motor of 1 N-m, 2 A, 50 teeth, 0.5 kg-cm², its gains for the motor alone.
    QString AddKm23()
    {
        return AddMotor(QStringLiteral("Kel Motors"), QStringLiteral("KM23"),
                        QStringLiteral("VALUES (1, 2, 2, 2, 0.5, 50, 546, 1000, 3, 1.5, 0.75, 100, 20, 164, 2.5, "
                                       "4000, 'KM23 Stepper Motor')"));
    }

    // host.defer records the code and also puts it in PendingAction, standing in for the host's
    // single waiting slot; host.withdraw records every code it receives. With withPort false, the
    // window opens with no port.
    DriveAxisSetupWindow& open(bool withPort = true)
    {
        DriveAxisHost host;
        host.defer = [this](int code) {
            deferred.push_back(code);
            state.comm.PendingAction = static_cast<std::int16_t>(code);
        };
        host.withdraw = [this](std::vector<int> codes) {
            withdrawn.insert(withdrawn.end(), codes.begin(), codes.end());
        };
        host.programFolder = folder.path();
        window = new DriveAxisSetupWindow(state, withPort ? port.get() : nullptr, std::move(host));
        sub = area.addSubWindow(window);
        // Closing the sub-window deletes it together with the window inside, so checks that rely
        // on it being gone need settle() first.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return *window;
    }

    // Named records a failure that names a missing control and returns null.
    template <typename T> T* find(const QString& name) const { return Named<T>(*window, name); }
    QLineEdit* field(const QString& name) const { return find<QLineEdit>(name); }

    // The page of a control to the front, as the user must bring it to reach the control.
    void showPageOf(QWidget* w)
    {
        // Changes page through pages().selectPage, and only when the control's page is not already
        // current, so calling this on the current page raises no page change.
        for (int i = 0; i < window->tabs().count(); ++i)
            if (window->tabs().widget(i)->isAncestorOf(w) && window->tabs().currentIndex() != i)
                window->pages().selectPage(i);
    }

    // Types into an editable list as the user does: a click puts the focus in it, the text is
    // selected and replaced by keys that go where the focus is.
    void typeIntoTheList(QComboBox* list, const QString& text)
    {
        showPageOf(list);
        // Keys sent by QTest reach the focus widget only once the area's window is active, hence
        // the wait. The ASSERTs inside mean callers wrap this in ASSERT_NO_FATAL_FAILURE.
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
        // After the click, the focus widget is the combo box itself, and the keys that follow are
        // sent there.
        ASSERT_EQ(QApplication::focusWidget(), list);
        list->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // Types into a field as the user does (its text replaced) and leaves it.
    void typeAndLeave(const QString& name, const QString& text)
    {
        QLineEdit* f = field(name);
        showPageOf(f);
        f->selectAll();
        // keyClicks with an empty text sends nothing, so a Backspace clears the selected text
        // instead.
        if (text.isEmpty())
            QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, text);
        // Leaving sends a FocusOut with the Tab reason, and the checks in these tests show the
        // field's rule runs then.
        Leave(f);
    }

    void clickTab(int page)
    {
        QTabBar* bar = window->tabs().tabBar();
        // The tab is clicked at the centre of its rectangle, so the change goes through the tab
        // bar as a user's click does, guard included.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    }

    // Delivers pending deleteLater deletions, so a window closed by OK or Cancel is gone and
    // unregistered before the checks run.
    static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir folder;
    QMdiArea area;
    DriveAxisSetupWindow* window = nullptr;
    QMdiSubWindow* sub = nullptr;
    std::vector<int> deferred;
    std::vector<int> withdrawn;
};

}  // namespace

TEST_F(AxisWindow, OpensWithItsPagesAndControls)
{
    DriveAxisSetupWindow& w = open();
    EXPECT_EQ(w.objectName(), "frmAxisStepper");
    EXPECT_EQ(w.windowTitle(), "Axis Setup");
    // 8550 by 4725 twips, grown where its captions need more, and fixed.
    EXPECT_EQ(w.size(), w.size().expandedTo(QSize(570, 315)));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    QTabWidget& tabs = w.tabs();
    EXPECT_EQ(tabs.objectName(), "stbAxisSetup");
    ASSERT_EQ(tabs.count(), 8);
    // Pages 1, 3 and 5 exist but are hidden. The visible ones match the axis_page indices used
    // later: Motor 0, Mechanics 2, Command 4, the tuning page 6 and Advanced 7.
    const char* captions[] = {"Motor", nullptr, "Mechanics", nullptr, "Command", nullptr, "Quellix", "Advanced"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tabs.isTabVisible(i), captions[i] != nullptr) << i;
        if (captions[i]) {
            EXPECT_EQ(tabs.tabText(i), QLatin1String(captions[i]));
        }
    }
    EXPECT_EQ(tabs.currentIndex(), 0);
    for (const char* name : {"cboMotorType",
                             "cmdEditMotor",
                             "txtMTKt",
                             "txtOPCurrent",
                             "txtSatCurrent",
                             "txtMtInertial",
                             "txtToothCounts",
                             "cboMDistUnit",
                             "txtTotalInertia",
                             "txtMMotorUnit",
                             "txtMDistUnit",
                             "Command1",
                             "dbcboStepRes",
                             "txtStopRate0",
                             "cmdDirection0",
                             "cmdSDPolarity0",
                             "txtJogAccel",
                             "txtJogHigh",
                             "txtJogLow",
                             "chkPrecision0",
                             "chkPrecision1",
                             "txtA0",
                             "txtA2",
                             "txtB1",
                             "sldOffsetA",
                             "sldOffsetB3",
                             "cmdRestore2",
                             "cmdRun0",
                             "txtTSpeed10",
                             "txtTSpeed31",
                             "lblRec3rdAmp1",
                             "chkAntiResEnabled",
                             "txtDampingG1",
                             "txtDampingGRec0",
                             "chkStallDetection",
                             "chkEStdBy0",
                             "txtSTTime0",
                             "chkEIdle0",
                             "txtIdleTime0",
                             "txtIdlePercent",
                             "chkEnableMultiStep",
                             "chkEnableDynSm",
                             "txtBandWidth0",
                             "txtRecDynSmG",
                             "AxisMnuOK",
                             "AxisMnuCancel",
                             "cmdHelp"})
        EXPECT_NE(w.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // The resolutions in the order the table holds them, editable.
    auto* res = find<QComboBox>("dbcboStepRes");
    // The list is filled from the database as plain numbers ("200"), while the current value shows
    // in grouped form ("25,000").
    ASSERT_GE(res->count(), 3);
    EXPECT_EQ(res->itemText(0), "200");
    EXPECT_EQ(res->itemText(1), "400");
    EXPECT_TRUE(res->isEditable());
    EXPECT_EQ(res->currentText(), "25,000");
    // Opening alone registers the axis window, marks the project modified and asks nothing.
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::Axis));
    EXPECT_TRUE(state.project.ProjectModified);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AxisWindow, PageChangesCarryThePreviousPage)
{
    DriveAxisSetupWindow& w = open();
    // pageHandled carries the new page and then the previous one, as the first entry {2, 0} shows
    // for the move from Motor to Mechanics.
    QSignalSpy handled(&w, &DriveAxisSetupWindow::pageHandled);
    clickTab(axis_page::Mechanics);
    // A page chosen by code through selectPage is reported just like a click.
    w.pages().selectPage(axis_page::Advanced);
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(handled[0], (QVariantList{2, 0}));
    EXPECT_EQ(handled[1], (QVariantList{7, 2}));
    // previousPage follows the last change: leaving Mechanics for Advanced makes it 2.
    EXPECT_EQ(w.pages().previousPage(), 2);
}

TEST_F(AxisWindow, QuellixPageThatIsNotEnteredGoesBackQuietly)
{
    // A simulated drive is on the link, so entering the tuning page would talk to it. Its requests
    // are cleared after opening, so only those caused by the page change count.
    auto& drive = AddDrive();
    DriveAxisSetupWindow& w = open();
    clickTab(axis_page::Command);
    drive.ClearRequests();
    QSignalSpy handled(&w, &DriveAxisSetupWindow::pageHandled);
    // The user does not go ahead: back on the page before, the guard swallows that change.
    prompts.plan(PromptAnswer::Cancel);
    clickTab(axis_page::Quellix);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Command);
    // The change back is told (inside the change to the Quellix page).
    ASSERT_EQ(handled.size(), 2);
    // {4, 6} is the change into the tuning page and {6, 4} the change back, made while the first
    // was still being handled. The guard's own return is not reported a third time.
    EXPECT_EQ(handled[0], (QVariantList{4, 6}));
    EXPECT_EQ(handled[1], (QVariantList{6, 4}));
    // Nothing reached the drive, because the user did not go ahead.
    EXPECT_TRUE(drive.Requests().empty());
    // The next page change is handled again.
    clickTab(axis_page::Advanced);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Advanced);
    // The link busy: code 15 and back.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    clickTab(axis_page::Quellix);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Advanced);
    // With the link busy, the window stays on its page and defers the TuningTab code, which open()
    // records and places in PendingAction.
    EXPECT_EQ(deferred, std::vector<int>{quellix_action::TuningTab});
    linkHeld.reset();
    // The code replayed selects the page, which enters it again.
    prompts.plan(PromptAnswer::Cancel);
    // selectTuningPage stands for the host replaying the deferred code. It enters the page and
    // asks again, and Cancel again leaves Advanced current, making three questions in all.
    w.selectTuningPage();
    EXPECT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Advanced);
}

TEST_F(AxisWindow, ResolutionQuestion)
{
    // 50 teeth and a resolution of 1000; every case reloads the window from 1000, so the rows do
    // not feed into each other.
    state.drive.setup.ToothCount = 50;
    state.drive.setup.StepResolution = 1000;
    struct Case {
        const char* typed;
        PromptAnswer answer;
        std::int32_t stored;
        bool asked;
    } cases[] = {
        {"150", PromptAnswer::Yes, 200, true},    {"100001", PromptAnswer::Yes, 100000, true},
        {"1100", PromptAnswer::Yes, 1000, true},  {"1100", PromptAnswer::No, 1000, true},
        {"2000", PromptAnswer::Yes, 2000, false}, {"", PromptAnswer::Yes, 200, false},
    };
    DriveAxisSetupWindow& w = open();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    auto* res = find<QComboBox>("dbcboStepRes");
    for (const Case& c : cases) {
        state.drive.setup.StepResolution = 1000;
        w.reload();
        showPageOf(res);
        prompts.shown.clear();
        prompts.plan(c.answer);
        // A click in the line edit gives the focus to the combo box; the text is then selected and
        // replaced by keys sent to wherever the focus is.
        QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), res) << c.typed;
        res->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        // keyClicks of an empty text types nothing, so the empty row clears the line edit instead.
        if (*c.typed == 0)
            res->lineEdit()->clear();
        Leave(res);
        // Answers this case did not use are dropped, so they cannot answer a question in the next
        // one.
        prompts.planned.clear();
        // A No keeps 1000, the value before the edit. After the check, the list shows the stored
        // number without grouping.
        EXPECT_EQ(state.drive.setup.StepResolution, c.stored) << c.typed;
        EXPECT_EQ(res->currentText(), QString::number(c.stored)) << c.typed;
        ASSERT_EQ(prompts.shown.size(), c.asked ? 1u : 0u) << c.typed;
        if (c.asked) {
            EXPECT_EQ(prompts.shown[0].title, "Setup Error");
            EXPECT_EQ(prompts.shown[0].text,
                      "The Step Resolution has been set to an invalid value. Do you wish to have Kinvora correct "
                      "this value?");
        }
    }
    // A pick from the list meets the check of a typed value at once: No gives the value from
    // before the pick, Yes the corrected one, and leaving then asks nothing more.
    state.drive.setup.ToothCount = 400;
    state.drive.setup.StepResolution = 1600;
    w.reload();
    showPageOf(res);
    const int at = res->findText(QStringLiteral("25400"));
    ASSERT_GE(at, 0);
    prompts.shown.clear();
    prompts.plan(PromptAnswer::No);
    res->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, so the test emits it as a user's pick would. The
    // pick runs the same check as a typed value.
    emit res->activated(at);
    EXPECT_EQ(state.drive.setup.StepResolution, 1600);
    EXPECT_EQ(prompts.shown.size(), 1u);
    const int other = res->findText(QStringLiteral("25000"));
    ASSERT_GE(other, 0);
    prompts.plan(PromptAnswer::Yes);
    res->setCurrentIndex(other);
    emit res->activated(other);
    EXPECT_EQ(state.drive.setup.StepResolution, 24000);
    // Leaving after a pick asks nothing more: the value is still 24000, and there were two
    // questions in all.
    Leave(res);
    EXPECT_EQ(state.drive.setup.StepResolution, 24000);
    EXPECT_EQ(prompts.shown.size(), 2u);
    // Letters and an eighth digit do not get in.
    QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), res);
    res->lineEdit()->clear();
    // The letter is dropped and the text stops at seven digits, giving "1234567".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12a345678"));
    EXPECT_EQ(res->currentText(), "1234567");
}

TEST_F(AxisWindow, TypedResolutionIsJudgedAsTyped)
{
    // Texts that begin entries of the list (200 ... 100000) are neither completed nor matched:
    // each gets the window's own check.
    struct Case {
        const char* typed;
        const char* leaveBy;  // "tab" or "enter then tab"
        std::int32_t stored;
        bool asked;
    } cases[] = {
        {"3600", "tab", 3600, false}, {"2500", "tab", 2400, true},    {"500", "enter then tab", 400, true},
        {"1", "tab", 200, true},      {"36000", "tab", 36000, false}, {"2000", "enter then tab", 2000, false},
    };
    // At 50 teeth, 3600, 36000 and 2000 pass. 2500 comes down to 2400, 500 to 400, and 1 rises to
    // 200, each with one question.
    state.drive.setup.ToothCount = 50;
    DriveAxisSetupWindow& w = open();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    auto* res = find<QComboBox>("dbcboStepRes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        state.drive.setup.StepResolution = 1000;
        w.reload();
        showPageOf(res);
        prompts.shown.clear();
        prompts.plan(PromptAnswer::Yes);
        QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), res);
        res->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        // The text stays exactly as typed, with no completion to a longer entry of the list.
        EXPECT_EQ(res->currentText(), QLatin1String(c.typed));
        if (QLatin1String(c.leaveBy) == QLatin1String("enter then tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(state.drive.setup.StepResolution, 1000);  // Enter checks nothing
            EXPECT_TRUE(prompts.shown.empty());
        }
        // Tab moves the focus on, and that runs the check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        prompts.planned.clear();
        EXPECT_NE(QApplication::focusWidget(), res);
        EXPECT_EQ(state.drive.setup.StepResolution, c.stored);
        EXPECT_EQ(res->currentText(), QString::number(c.stored));
        // The list keeps its 15 entries: neither Enter nor leaving adds the typed text to it.
        EXPECT_EQ(res->count(), 15);
        ASSERT_EQ(prompts.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompts.shown[0].title, "Setup Error");
        }
    }
}

// Opening shows the project's motor as the project holds it and takes only its file's
// recommendations; the user's pick of the motor reads the whole file.
TEST_F(AxisWindow, MotorWithAFileShowsTheProjectsDataAndTheFilesRecommendations)
{
    AddKm23();
    DriveSetup& s = state.drive.setup;
    s.MotorName = QStringLiteral("KM23");
    // As the file has it, but the torque and the test speeds another library or the drive gave.
    s.RatedTorque = 1.25;
    s.RatedCurrent = 2;
    s.OperatingCurrent = 2;
    s.ToothCount = 50;
    s.RotorInertia = 0.5;
    s.TestSpeeds = {2.5, 1.25, 0.5};
    // A feed-forward of 900 is not the file's 1000, so the check below shows that opening keeps
    // the project's value.
    s.SmoothingFF = 900;
    s.TotalInertia = 2.0;
    s.AntiResEnabled = true;
    s.AntiResGainA = 50;
    DriveAxisSetupWindow& w = open();
    auto* motors = find<QComboBox>("cboMotorType");
    EXPECT_EQ(motors->currentText(), "KM23");
    // KM23 sits at index 0, and its file is found both by index and by name. The name lookup gives
    // 0 for a name with a file and -1 for a name without one.
    EXPECT_EQ(w.motorListIndex(), 0);
    EXPECT_TRUE(w.currentMotorFile().endsWith("KM23.mdb"));
    EXPECT_EQ(w.LocateMotorFile(0), w.currentMotorFile());
    EXPECT_EQ(w.IsMotorNonKelMotor(QStringLiteral("KM23")), 0);
    EXPECT_EQ(w.IsMotorNonKelMotor(QStringLiteral("Mystery")), -1);
    EXPECT_EQ(field("txtMTKt")->text(), "1.25");
    EXPECT_EQ(field("txtToothCounts")->text(), "50");
    EXPECT_EQ(field("txtMtInertial")->text(), "0.5");
    EXPECT_EQ(s.RatedTorque, 1.25);
    EXPECT_EQ(s.SmoothingFF, 900);
    // The test speed shows the project's 2.5 with two decimals, not the file's 3.
    EXPECT_EQ(field("txtTSpeed10")->text(), "2.50");
    // The file's gains scaled by the square root of 0.5 / 2; its recommended test speeds.
    EXPECT_EQ(s.RecSmoothingGain, 273);
    EXPECT_DOUBLE_EQ(s.RecAntiResGainA, 82);
    EXPECT_EQ(field("txtDampingGRec0")->text(), "82");
    // The recommended test speed and the third-harmonic values come from the file's row: 0.75, 100
    // and 20.
    EXPECT_EQ(field("txtTSpeed31")->text(), "0.75");
    EXPECT_EQ(w.recommendedL().L1, 100);
    EXPECT_EQ(find<QLabel>("lblRec3rdPhase1")->text(), "20");
    // Nothing compared changed: OK adds no mark.
    find<QPushButton>("AxisMnuOK")->click();
    settle();
    // There is no mark because nothing compared changed; ProjectModified is still set from
    // opening.
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_TRUE(state.project.ProjectModified);
    EXPECT_EQ(s.RatedTorque, 1.25);
    EXPECT_EQ(s.TestSpeeds[0], 2.5);

    // A second motor file, picked by the user from the list: its data and test speeds come in.
    AddMotor(QStringLiteral("Kel Motors"), QStringLiteral("KM24"),
             QStringLiteral("VALUES (1, 2, 2, 2, 0.5, 50, 546, 1000, 3, 1.5, 0.75, 100, 20, 164, 2.5, "
                            "4000, 'KM24 Stepper Motor')"));
    // The first window was closed by OK and settled. open() makes a new window, so the list has to
    // be looked up again.
    open();
    motors = find<QComboBox>("cboMotorType");
    ASSERT_EQ(motors->count(), 2);
    const int other = motors->findText(QStringLiteral("KM24"));
    ASSERT_GE(other, 0);
    motors->setFocus(Qt::TabFocusReason);
    // At most two arrow keys move from the current entry to KM24, as a user would pick it. That
    // pick reads the whole file, so its torque 1, first test speed 3 and feed-forward 1000 replace
    // the project's values.
    for (int step = 0; step < 2 && motors->currentIndex() != other; ++step)
        QTest::keyClick(motors, other > motors->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(motors->currentIndex(), other);
    EXPECT_EQ(s.MotorName, "KM24");
    EXPECT_EQ(s.RatedTorque, 1);
    EXPECT_EQ(s.TestSpeeds[0], 3);
    EXPECT_EQ(s.SmoothingFF, 1000);
    EXPECT_EQ(field("txtMTKt")->text(), "1.0");
}

TEST_F(AxisWindow, MotorWithoutAFileKeepsItsNameAndData)
{
    // A motor name with no file: the list shows the name as its text at index -1, and the
    // project's data stay as they are.
    state.drive.setup.MotorName = QStringLiteral("Mystery");
    state.drive.setup.RatedTorque = 1;
    state.drive.setup.RatedCurrent = 2;
    state.drive.setup.OperatingCurrent = 2;
    state.drive.setup.ToothCount = 50;
    state.drive.setup.RotorInertia = 0.5;
    state.drive.setup.TotalInertia = 0;
    DriveAxisSetupWindow& w = open();
    auto* motors = find<QComboBox>("cboMotorType");
    EXPECT_EQ(motors->currentIndex(), -1);
    EXPECT_EQ(motors->currentText(), "Mystery");
    EXPECT_EQ(w.motorListIndex(), -1);
    // Recommendations still come out without a file: a gain of 546 and test speeds of 3.18 and
    // 1.59.
    EXPECT_EQ(state.drive.setup.RecSmoothingGain, 546);
    EXPECT_EQ(field("txtTSpeed11")->text(), "3.18");
    EXPECT_EQ(field("txtTSpeed21")->text(), "1.59");
}

// A motor file whose feed-forward holds no value is refused when the user picks it, as the wizard
// refuses it: told once, naming the column; the project keeps its motor and the list shows it.
TEST_F(AxisWindow, AMotorFileWithAValueMissingIsRefusedWhenPicked)
{
    AddKm23();
    // KM25's JerkFilterFF column holds an empty text, which makes the file unreadable when picked.
    const QString blank = AddMotor(QStringLiteral("Kel Motors"), QStringLiteral("KM25"),
                                   QStringLiteral("VALUES (3, 4, 4, 4, 1.5, 50, 546, '', 2, 1, 0.5, 100, 20, 164, "
                                                  "2.5, 4000, 'KM25 Stepper Motor')"));
    DriveSetup& s = state.drive.setup;
    s.MotorName = QStringLiteral("KM23");
    s.SmoothingFF = 900;
    s.OperatingCurrent = 1.45;
    s.AntiResEnabled = false;  // as its gains of 0 show it: opening changes nothing of its own
    // The mark starts cleared, so the final OK shows that the refused pick left nothing to mark.
    SetNotDownloadedMark(state, false);
    DriveAxisSetupWindow& w = open();
    ASSERT_TRUE(prompts.shown.empty());
    // A snapshot taken after opening, to compare against the values the refused pick must not
    // touch.
    const DriveSetup before = s;
    auto* motors = find<QComboBox>("cboMotorType");
    ASSERT_EQ(motors->currentText(), "KM23");
    motors->setFocus(Qt::TabFocusReason);
    // One Down key moves the pick from KM23 to KM25.
    QTest::keyClick(motors, Qt::Key_Down);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The single message names the whole file path and the empty column.
    EXPECT_EQ(prompts.shown[0].text,
              "The motor file " + blank + " cannot be read: its column \"JerkFilterFF\" holds no value.");
    EXPECT_EQ(s.MotorName, "KM23");
    EXPECT_EQ(s.SmoothingFF, 900);
    EXPECT_EQ(s.OperatingCurrent, 1.45);
    EXPECT_EQ(s.RatedTorque, before.RatedTorque);
    EXPECT_EQ(s.RecSmoothingGain, before.RecSmoothingGain);
    EXPECT_EQ(s.TestSpeeds, before.TestSpeeds);
    // The list goes back to KM23, and the current file is still KM23's.
    EXPECT_EQ(motors->currentText(), "KM23");
    EXPECT_EQ(motors->currentIndex(), 0);
    EXPECT_TRUE(w.currentMotorFile().endsWith("KM23.mdb"));
    EXPECT_EQ(field("txtOPCurrent")->text(), "1.45");
    find<QPushButton>("AxisMnuOK")->click();
    settle();
    EXPECT_FALSE(HasNotDownloadedMark(state));
}

TEST_F(AxisWindow, AnUnreadableMotorFileIsToldOnceWhenTheWindowOpens)
{
    // Each case spoils the KM23 file in a different way before the window opens.
    struct Case {
        const char* what;
        std::function<void(const QString& path)> spoil;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const QString& path) {
             // Overwritten with plain text, so it is not a database at all.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("this is no motor file\n");
         }},
        {"no row", [](const QString& path) { MakeDatabase(path, {QStringLiteral("DELETE FROM MotorList")}); }},
        {"a column that is not a number",
         [](const QString& path) { MakeDatabase(path, {QStringLiteral("UPDATE MotorList SET Kt = 'heavy'")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = AddKm23();
        c.spoil(path);
        state.drive.setup.MotorName = QStringLiteral("KM23");
        prompts.shown.clear();
        // motorListIndex is still 0, because the name is found in the list even though its file
        // cannot be read. The single message names the path.
        DriveAxisSetupWindow& w = open();
        EXPECT_EQ(w.motorListIndex(), 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.contains(path)) << prompts.shown[0].text.toStdString();
        // Choosing the motor already chosen runs nothing, so nothing is told again.
        auto* motors = find<QComboBox>("cboMotorType");
        // Choosing index 0 again, with activated emitted as for a user's pick, reads nothing and
        // shows nothing more.
        motors->setCurrentIndex(0);
        emit motors->activated(0);
        EXPECT_EQ(prompts.shown.size(), 1u);
        // The window is deleted and the file removed, so the next case builds KM23 afresh.
        delete sub;
        QFile::remove(path);
    }
}

TEST_F(AxisWindow, MechanicsChangeRescalesTheGains)
{
    DriveSetup& s = state.drive.setup;
    // A motor with no file and a total inertia of 0.5; RecSmoothingGain starts at 546.
    s.MotorName = QStringLiteral("Mystery");
    s.RatedTorque = 1;
    s.RatedCurrent = 2;
    s.OperatingCurrent = 2;
    s.ToothCount = 50;
    s.RotorInertia = 0.5;
    s.TotalInertia = 0.5;
    s.ProfilingMode = 2;
    s.AntiResEnabled = true;
    s.AntiResGainA = 100;
    DriveAxisSetupWindow& w = open();
    ASSERT_EQ(s.RecSmoothingGain, 546);
    // The dialog's OK hands over 2.0 kg-cm², inches and a ratio of 2.6 to 10, which it left in
    // the setup values.
    s.MoveUnit = move_unit::Inches;
    s.GearRatioMotorRevs = 2.6;
    s.GearRatioDistance = 10;
    // takeMechanics takes the values the mechanics dialog hands over. An inertia of 2.0 scales the
    // recommended gain to 546 × sqrt(0.5 / 2) = 273, and the gain is set to that value too.
    w.takeMechanics(2.0, move_unit::Inches, 2.6, 10);
    EXPECT_EQ(s.TotalInertia, 2.0);
    EXPECT_EQ(s.RecSmoothingGain, 273);
    EXPECT_EQ(s.SmoothingGain, 273);
    // The damping gain is rescaled to 81.9175 and shown rounded as 82.
    EXPECT_NEAR(s.AntiResGainA, 81.9175, 1e-9);
    EXPECT_EQ(field("txtBandWidth0")->text(), "273");
    EXPECT_EQ(field("txtDampingG0")->text(), "82");
    EXPECT_EQ(field("txtTotalInertia")->text(), "2.0");
    EXPECT_EQ(find<QComboBox>("cboMDistUnit")->currentText(), "inches");
    EXPECT_EQ(find<QLabel>("Label4")->text(), "( inches )");
    // 2.6 motor revolutions come out as 3, in both the field and the setup, while the distance
    // stays 10.
    EXPECT_EQ(field("txtMMotorUnit")->text(), "3");
    EXPECT_EQ(s.GearRatioMotorRevs, 3);
    EXPECT_EQ(s.GearRatioDistance, 10);
    EXPECT_EQ(find<QLabel>("lblJHVelUnit")->text(), VelocityUnitCaption(move_unit::Inches));
    EXPECT_TRUE(field("txtMMotorUnit")->isEnabled());
    // The same inertia again changes nothing.
    s.SmoothingGain = 300;
    // 13 is the Enter key's character code; the handler consumes it by setting it to 0.
    int key = 13;
    w.txtTotalInertia_KeyPress(key);
    EXPECT_EQ(key, 0);
    // Re-entering the same inertia leaves the hand-set gain of 300 alone.
    EXPECT_EQ(s.SmoothingGain, 300);
}

TEST_F(AxisWindow, TabbingThroughTheDisplayFieldsKeepsTheValuesTheyHold)
{
    // Run with anti-resonance on and with it off. In both runs, tabbing through fields whose shown
    // text is rounded must not write the rounded text back.
    for (const bool antiResonance : {true, false}) {
        SCOPED_TRACE(antiResonance ? "anti-resonance on" : "anti-resonance off");
        state.project.ProjectModified = false;
        SetNotDownloadedMark(state, false);
        DriveSetup& s = state.drive.setup;
        s.MotorName = QStringLiteral("Mystery");  // no motor file: the window keeps the project's data
        s.RatedTorque = 1;
        s.RatedCurrent = 2;
        s.OperatingCurrent = 1.234;  // shown "1.23"
        s.SaturationCurrent = 1.2;
        s.ToothCount = 50;
        s.RotorInertia = 0.5;
        s.TotalInertia = 1.23456;  // as the wizard leaves it; shown "1.235"
        s.ProfilingMode = 2;
        s.SmoothingGain = 900;  // the user's tuned gains
        s.AntiResEnabled = antiResonance;
        s.AntiResGainA = antiResonance ? 77 : 0;
        s.AntiResGainB = antiResonance ? 2.5 : 0;
        DriveAxisSetupWindow& w = open();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        // Each field gets the focus by a click and loses it by Tab, with nothing typed.
        for (const char* name : {"txtOPCurrent", "txtSatCurrent", "txtTotalInertia"}) {
            QLineEdit* f = field(QLatin1String(name));
            showPageOf(f);
            QTest::mouseClick(f, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), f) << name;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), f) << name;
        }
        // The shown "1.235" is not taken back: the setup keeps 1.23456, 1.234 and 1.2, and neither
        // gain is recomputed.
        EXPECT_EQ(field("txtTotalInertia")->text(), "1.235");
        EXPECT_EQ(s.TotalInertia, 1.23456);
        EXPECT_EQ(s.OperatingCurrent, 1.234);
        EXPECT_EQ(s.SaturationCurrent, 1.2);
        EXPECT_EQ(s.SmoothingGain, 900);
        EXPECT_EQ(s.AntiResGainA, antiResonance ? 77 : 0);
        EXPECT_EQ(field("txtBandWidth0")->text(), "900");
        (void)w;
        find<QPushButton>("AxisMnuOK")->click();
        settle();
        EXPECT_EQ(s.SmoothingGain, 900);
        EXPECT_EQ(s.AntiResGainA, antiResonance ? 77 : 0);
        // OK finds nothing compared changed, so there is no mark.
        EXPECT_FALSE(HasNotDownloadedMark(state));
    }
}

TEST_F(AxisWindow, MechanicsDialogFromTheButton)
{
    DriveSetup& s = state.drive.setup;
    s.RatedTorque = 1;
    s.RatedCurrent = 2;
    s.OperatingCurrent = 2;
    s.ToothCount = 50;
    s.RotorInertia = 0.5;
    s.TotalInertia = 0.5;
    DriveAxisSetupWindow& w = open();
    ASSERT_EQ(s.RecSmoothingGain, 546);
    showPageOf(find<QPushButton>("Command1"));
    double handedOver = -1;
    // OnModal is set up before the click, because the click returns only after the dialog's modal
    // loop ends. The action reads the inertia the dialog will hand over and presses its OK.
    OnModal(QStringLiteral("frmSetupMechanics"), [&](QWidget& modal) {
        auto* dialog = qobject_cast<MechanicsSetupDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        handedOver = dialog->mechanics().totalInertia();
        // The link is held as busy while the dialog is up and freed once it closes.
        EXPECT_TRUE(state.comm.CommBusy);
        Named<QPushButton>(modal, QStringLiteral("cmdOK"))->click();
    });
    find<QPushButton>("Command1")->click();
    EXPECT_FALSE(state.comm.CommBusy);
    ASSERT_GE(handedOver, 0);
    // The field shows "###0.0##", and the rule takes the number shown.
    EXPECT_NEAR(s.TotalInertia, handedOver, 0.0005);
    // The recommended gain is rescaled from 546 by the square root of 0.5 over the new inertia and
    // rounded; the gain follows it.
    EXPECT_EQ(s.RecSmoothingGain, std::nearbyint(546 * std::sqrt(0.5 / s.TotalInertia)));
    EXPECT_EQ(s.SmoothingGain, s.RecSmoothingGain);
    (void)w;
}

TEST_F(AxisWindow, FieldsWriteAsTheyAreLeft)
{
    DriveSetup& s = state.drive.setup;
    s.MoveUnit = move_unit::Revolutions;
    s.NumericPrecision = true;
    s.StopModeEnabled = true;
    s.IdleModeEnabled = true;
    s.AntiResEnabled = true;
    s.AntiResGainA = 10;
    s.AntiResGainB = 1;
    s.ProfilingMode = 2;
    open();
    // With numeric precision on, 0.00007 keeps all five decimals in both the setup and the field.
    typeAndLeave("txtJogHigh", "0.00007");
    EXPECT_DOUBLE_EQ(s.JogVelHigh, 0.00007);
    EXPECT_EQ(field("txtJogHigh")->text(), "0.00007");
    // The same rules as the field checks apply: a stop-mode time of 15 gives 12, an idle time of
    // 0.19 is cut to 0.1, and a damping gain of 2.45 rounds half-even to 2.4.
    typeAndLeave("txtSTTime0", "15");
    EXPECT_EQ(s.StopModeDelay, 12);
    typeAndLeave("txtIdleTime0", "0.19");
    EXPECT_DOUBLE_EQ(s.IdleModeDelay, 0.1);
    EXPECT_EQ(field("txtIdleTime0")->text(), "0.1");
    typeAndLeave("txtDampingG1", "2.45");
    EXPECT_DOUBLE_EQ(s.AntiResGainB, 2.4);
    // The smoothing gain out of range: No takes the gain the window loaded.
    const double loaded = s.SmoothingGain;
    typeAndLeave("txtBandWidth0", "300");
    EXPECT_EQ(s.SmoothingGain, 300);
    prompts.plan(PromptAnswer::No);
    // 19 is below the minimum of 20; No puts back the gain loaded at open, not the 300 accepted
    // just before.
    typeAndLeave("txtBandWidth0", "19");
    EXPECT_EQ(s.SmoothingGain, loaded);
    EXPECT_EQ(prompts.shown.back().title, "Profiling Error");
    // Keys the field does not take do not get in.
    QLineEdit* accel = field("txtJogAccel");
    accel->clear();
    // The minus sign and the letter are not taken, leaving "12".
    QTest::keyClicks(accel, QStringLiteral("-1x2"));
    EXPECT_EQ(accel->text(), "12");
}

TEST_F(AxisWindow, ButtonsAndBoxes)
{
    DriveSetup& s = state.drive.setup;
    s.ProfilingMode = 3;
    s.SmoothingGain = 500;
    s.AntiResEnabled = true;
    s.AntiResGainA = 10;
    s.AntiResGainB = 1;
    open();
    // Profiling 3 ticks both boxes: the gain is disabled and shows a tenth of the gain.
    EXPECT_TRUE(find<QCheckBox>("chkEnableMultiStep")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("chkEnableDynSm")->isChecked());
    EXPECT_FALSE(field("txtBandWidth0")->isEnabled());
    EXPECT_EQ(field("txtBandWidth0")->text(), "50");
    // Unticking multi-step leaves mode 2, dynamic smoothing alone, and enables the gain field; the
    // stored gain stays 500.
    find<QCheckBox>("chkEnableMultiStep")->click();
    EXPECT_EQ(s.ProfilingMode, 2);
    EXPECT_TRUE(field("txtBandWidth0")->isEnabled());
    EXPECT_EQ(s.SmoothingGain, 500);

    auto* direction = find<QPushButton>("cmdDirection0");
    EXPECT_EQ(direction->text(), "Direction +");
    // The direction button toggles StepDirection to 1 and changes its caption; the polarity button
    // does the same for ShutdownPolarity.
    direction->click();
    EXPECT_EQ(s.StepDirection, 1);
    EXPECT_EQ(direction->text(), "Direction -");
    find<QPushButton>("cmdSDPolarity0")->click();
    EXPECT_EQ(s.ShutdownPolarity, 1);
    EXPECT_EQ(find<QPushButton>("cmdSDPolarity0")->text(), "Shutdown Active High");

    // Turning anti-resonance off clears both gains and blanks and disables their fields.
    find<QCheckBox>("chkAntiResEnabled")->click();
    EXPECT_FALSE(s.AntiResEnabled);
    EXPECT_EQ(s.AntiResGainA, 0);
    EXPECT_EQ(s.AntiResGainB, 0);
    EXPECT_FALSE(field("txtDampingG0")->isEnabled());
    EXPECT_TRUE(field("txtDampingG0")->text().isEmpty());

    find<QCheckBox>("chkStallDetection")->click();
    // Ticking stall detection sets EncoderResolution to 1.
    EXPECT_EQ(s.EncoderResolution, 1);
    find<QCheckBox>("chkEIdle0")->click();
    EXPECT_TRUE(s.IdleModeEnabled);
    // Enabling idle mode fills the idle time as " 0.1", with a leading space.
    EXPECT_EQ(field("txtIdleTime0")->text(), " 0.1");
    // The two precision boxes work as a pair: ticking one unticks the other.
    find<QCheckBox>("chkPrecision1")->click();
    EXPECT_TRUE(s.NumericPrecision);
    EXPECT_FALSE(find<QCheckBox>("chkPrecision0")->isChecked());
}

TEST_F(AxisWindow, OkMarksOnlyACompareChange)
{
    state.drive.setup.AntiResGainA = 10;
    open();
    // The resolution takes no part in the comparison.
    auto* res = find<QComboBox>("dbcboStepRes");
    ASSERT_NO_FATAL_FAILURE(typeIntoTheList(res, QStringLiteral("10000")));
    Leave(res);
    find<QPushButton>("AxisMnuOK")->click();
    settle();
    // A resolution change alone adds no mark on OK, and OK also unregisters the window.
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::Axis));

    state.project.ProjectModified = false;
    open();
    find<QPushButton>("cmdDirection0")->click();
    find<QPushButton>("AxisMnuOK")->click();
    settle();
    // The direction is a compared value, so OK marks the drive as not downloaded and the project
    // as modified.
    EXPECT_TRUE(HasNotDownloadedMark(state));
    EXPECT_TRUE(state.project.ProjectModified);
    EXPECT_EQ(state.drive.setup.StepDirection, 1);
}

TEST_F(AxisWindow, CancelAndTheCloseBoxPutTheCopyBack)
{
    for (bool closeBox : {false, true}) {
        // Defaults are reset on each round, so the close-box round starts from the same setup as
        // the Cancel round.
        SetTravixDefaults(state.drive);
        DriveSetup& s = state.drive.setup;
        s.AntiResEnabled = true;
        s.AntiResGainA = 10;
        s.AntiResGainB = 1;
        s.Component2M1 = 7;
        const DriveSetup before = s;
        open();
        find<QPushButton>("cmdDirection0")->click();
        typeAndLeave("txtJogLow", "1.5");
        find<QCheckBox>("chkAntiResEnabled")->click();
        find<QCheckBox>("chkPrecision1")->click();
        // Written directly, without going through the window; restore still puts back the 7 that
        // was taken.
        s.Component2M1 = 99;
        if (closeBox)
            sub->close();
        else
            find<QPushButton>("AxisMnuCancel")->click();
        settle();
        EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::Axis));
        EXPECT_EQ(s.StepDirection, before.StepDirection);
        EXPECT_EQ(s.JogVelLow, before.JogVelLow);
        EXPECT_EQ(s.AntiResGainA, 10);
        EXPECT_TRUE(s.AntiResEnabled);
        EXPECT_EQ(s.Component2M1, 7);
        // The precision goes back too: a Cancel changes nothing.
        EXPECT_EQ(s.NumericPrecision, before.NumericPrecision);
        EXPECT_FALSE(HasNotDownloadedMark(state));
    }
}

TEST_F(AxisWindow, ButtonsThatFindTheLinkBusyDefer)
{
    DriveAxisSetupWindow& w = open();
    // With the link held, each of the three actions defers its code instead of running.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    find<QPushButton>("Command1")->click();
    find<QPushButton>("cmdEditMotor")->click();
    w.TurnOffMotor();
    // Neither the mechanics dialog nor the motor editor came up.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The codes arrive in the order of the actions, and CommBusy stays set by the hold until it is
    // released.
    EXPECT_EQ(deferred,
              (std::vector<int>{axis_action::ChangeMechanics, axis_action::EditMotor, quellix_action::TurnOffMotor}));
    EXPECT_TRUE(state.comm.CommBusy);
    linkHeld.reset();
}

TEST_F(AxisWindow, ClosingWithdrawsTheProbeAndTheTuningEntry)
{
    open();
    // With TuningTab waiting in the slot, OK withdraws ProbeMotor and then TuningTab.
    state.comm.PendingAction = quellix_action::TuningTab;
    find<QPushButton>("AxisMnuOK")->click();
    settle();
    EXPECT_EQ(withdrawn, (std::vector<int>{axis_action::ProbeMotor, quellix_action::TuningTab}));
}

TEST_F(AxisWindow, EditMotorTakesTheEditorsChoice)
{
    AddKm23();
    AddMotor(QStringLiteral("Kel Motors"), QStringLiteral("KM34"),
             QStringLiteral("VALUES (3, 4, 4, 4, 1.5, 50, 546, 1000, 2, 1, 0.5, 100, 20, 164, 2.5, 4000, "
                            "'KM34 Stepper Motor')"));
    state.drive.setup.MotorName = QStringLiteral("KM23");
    DriveAxisSetupWindow& w = open();
    // OnModal is set up before the call, since cmdEditMotor_Click returns only after the editor's
    // modal loop ends.
    OnModal(QStringLiteral("frmConfigMotor"), [](QWidget& modal) {
        auto* names = Named<QComboBox>(modal, QStringLiteral("cboMotorName"));
        // It opens on the project's motor.
        EXPECT_EQ(names->currentText(), "KM23");
        const int at = names->findText(QStringLiteral("KM34"));
        // setCurrentIndex does not emit activated, so the test completes the pick by emitting it.
        names->setCurrentIndex(at);
        emit names->activated(at);
        auto* dialog = qobject_cast<MotorEditorDialog*>(&modal);
        dialog->editor().chosenName();
        // The OK button is found by its caption with the mnemonic ampersand removed. If none is
        // found, the dialog is rejected so the modal loop still ends.
        for (QPushButton* b : modal.findChildren<QPushButton*>())
            if (b->text().remove(u'&') == QStringLiteral("OK")) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no OK button";
        dialog->reject();
    });
    w.cmdEditMotor_Click();
    // The editor's choice comes into the project: the name KM34 and a torque of 3 from its file.
    // sMotorNameTemp still holds KM23, which a Cancel gives back.
    EXPECT_EQ(state.drive.setup.MotorName, "KM34");
    EXPECT_EQ(find<QComboBox>("cboMotorType")->currentText(), "KM34");
    EXPECT_EQ(state.drive.setup.RatedTorque, 3);
    EXPECT_EQ(w.copy().sMotorNameTemp, "KM23");
    // Cancel gives the project its motor back.
    find<QPushButton>("AxisMnuCancel")->click();
    settle();
    EXPECT_EQ(state.drive.setup.MotorName, "KM23");
}

// "Custom" names no motor until the user types one: an OK with "Custom" chosen and nothing typed
// leaves the project's motor, its data and the mark as they were, whichever way "Custom" came up.
TEST_F(AxisWindow, EditMotorOkOnCustomWithNothingTypedKeepsTheProjectsMotor)
{
    AddKm23();
    AddMotor(QStringLiteral("Kel Motors"), QStringLiteral("KM34"),
             QStringLiteral("VALUES (3, 4, 4, 4, 1.5, 50, 546, 1000, 2, 1, 0.5, 100, 20, 164, 2.5, 4000, "
                            "'KM34 Stepper Motor')"));
    // The rows cover the project's motor and how "Custom" is reached, either by typing it and
    // pressing Enter or by Down keys. "None" is a name that has no file.
    const struct {
        const char* motor;
        bool typed;  // "Custom" typed and Enter, else picked with the arrow keys
    } rows[] = {{"KM34", false}, {"KM34", true}, {"None", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.motor) + (row.typed ? " typed" : " arrow keys"));
        DriveSetup& s = state.drive.setup;
        s.MotorName = QString::fromLatin1(row.motor);
        s.OperatingCurrent = 1.45;  // neither file's
        s.RotorInertia = 0.7;
        s.AntiResEnabled = false;  // as its gains of 0 show it: opening changes nothing of its own
        SetNotDownloadedMark(state, false);
        open();
        OnModal(QStringLiteral("frmConfigMotor"), [&row](QWidget& editor) {
            // The editor is made active so the click gives focus to its list and the keys reach
            // it.
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            auto* names = Named<QComboBox>(editor, QStringLiteral("cboMotorName"));
            QTest::mouseClick(names->lineEdit(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), names);
            if (row.typed) {
                names->lineEdit()->selectAll();
                QTest::keyClicks(names, QStringLiteral("Custom"));
                QTest::keyClick(names, Qt::Key_Return);
            } else {
                // Down keys are sent until "Custom" shows, at most once per entry in the list.
                for (int i = 0; i < names->count() && names->currentText() != QStringLiteral("Custom"); ++i)
                    QTest::keyClick(names, Qt::Key_Down);
            }
            ASSERT_EQ(names->currentText(), "Custom");
            // The Custom defaults are shown: editing is open, nothing typed.
            ASSERT_TRUE(Named<QLineEdit>(editor, QStringLiteral("txtKt"))->isEnabled());
            // cmdAction1 ends the dialog, as the null modal widget checked afterwards shows.
            QTest::mouseClick(Named<QPushButton>(editor, QStringLiteral("cmdAction1")), Qt::LeftButton);
        });
        QTest::mouseClick(find<QPushButton>("cmdEditMotor"), Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The project's motor, its data and the shown values are all as they were before.
        EXPECT_EQ(s.MotorName, row.motor);
        EXPECT_EQ(s.OperatingCurrent, 1.45);
        EXPECT_EQ(s.RotorInertia, 0.7);
        EXPECT_EQ(find<QComboBox>("cboMotorType")->currentText(), row.motor);
        EXPECT_EQ(field(QStringLiteral("txtOPCurrent"))->text(), "1.45");
        QTest::mouseClick(find<QPushButton>("AxisMnuOK"), Qt::LeftButton);
        settle();
        EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::Axis));
        // The OK that follows adds no mark.
        EXPECT_FALSE(HasNotDownloadedMark(state));
        EXPECT_EQ(s.MotorName, row.motor);
    }
}

TEST_F(AxisWindow, OddValuesOpenWithoutHarm)
{
    DriveSetup& s = state.drive.setup;
    // A zero tooth count, resolution and gear distance, together with an unknown move unit and
    // profiling mode, must still let the window open.
    s.ToothCount = 0;
    s.StepResolution = 0;
    s.GearRatioDistance = 0;
    s.MoveUnit = 7;
    s.ProfilingMode = 7;
    s.Component3L2 = 100;
    s.Component1A = 40000;
    s.RecTestSpeeds[3] = 9.5;
    open();
    // The slider shows 75 for a component of 100, while the setup and the field keep 100.
    // Component1A's 40000 shows as 2457 on its slider.
    EXPECT_EQ(find<QSlider>("sldOffsetB3")->value(), 75);
    EXPECT_EQ(s.Component3L2, 100);
    EXPECT_EQ(field("txtB2")->text(), "100");
    EXPECT_EQ(find<QSlider>("sldOffsetA")->value(), 2457);
    // The unknown move unit selects the first entry of the list.
    EXPECT_EQ(find<QComboBox>("cboMDistUnit")->currentIndex(), 0);
    // With no tooth count only the upper limit is tested.
    auto* res = find<QComboBox>("dbcboStepRes");
    ASSERT_NO_FATAL_FAILURE(typeIntoTheList(res, QStringLiteral("333")));
    Leave(res);
    EXPECT_EQ(s.StepResolution, 333);
}

TEST_F(AxisWindow, MissingResolutionDatabaseIsToldAndLeavesTheListEmpty)
{
    // Without the resolution database the list stays empty, and one message names the missing
    // file.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("ServoTun.mdb"))));
    open();
    EXPECT_EQ(find<QComboBox>("dbcboStepRes")->count(), 0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("ServoTun.mdb"));
}

TEST_F(AxisWindow, ValuesSetThroughTheControlsSurviveTheProjectFile)
{
    AddKm23();
    DriveSetup& s = state.drive.setup;
    s.MotorName = QStringLiteral("KM23");
    s.MoveUnit = move_unit::Revolutions;
    s.AntiResEnabled = true;
    s.AntiResGainA = 10;
    s.AntiResGainB = 1;
    s.ProfilingMode = 2;
    // The setup is changed through the window's controls, the mechanics hand-over and the typed
    // fields, then OK'd, saved, read into a fresh fixture and saved again.
    DriveAxisSetupWindow& w = open();
    s.MoveUnit = move_unit::Millimetres;
    s.GearRatioMotorRevs = 2;
    s.GearRatioDistance = 5;
    w.takeMechanics(1.75, move_unit::Millimetres, 2, 5);
    find<QPushButton>("cmdDirection0")->click();
    find<QPushButton>("cmdSDPolarity0")->click();
    auto* res = find<QComboBox>("dbcboStepRes");
    ASSERT_NO_FATAL_FAILURE(typeIntoTheList(res, QStringLiteral("10000")));
    Leave(res);
    typeAndLeave("txtStopRate0", "12.5");
    typeAndLeave("txtJogAccel", "30");
    typeAndLeave("txtJogHigh", "3.25");
    typeAndLeave("txtJogLow", "0.75");
    find<QCheckBox>("chkEStdBy0")->click();
    typeAndLeave("txtSTTime0", "60");
    find<QCheckBox>("chkEIdle0")->click();
    typeAndLeave("txtIdleTime0", "2.5");
    typeAndLeave("txtIdlePercent", "40");
    typeAndLeave("txtDampingG0", "120");
    typeAndLeave("txtDampingG1", "3.5");
    typeAndLeave("txtBandWidth0", "400");
    find<QCheckBox>("chkStallDetection")->click();
    find<QCheckBox>("chkPrecision1")->click();
    find<QPushButton>("AxisMnuOK")->click();
    settle();
    const DriveSetup written = s;
    EXPECT_EQ(written.StepResolution, 10000);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("axis.kel"));
    state.project.ProjectFileName = path;
    ASSERT_TRUE(SaveProjectFile(state, path));
    // The first save, kept for a line-by-line comparison with the second.
    const QByteArray first = ProjectFixture::readAll(path);

    ProjectFixture fresh(QStringLiteral("Travix"));
    fresh.state.currentDateTime = state.currentDateTime;
    fresh.state.project.ControllerFamily = kFamilyTravix;
    fresh.state.project.ControllerType = QStringLiteral("Travix");
    FillDriveParamTable(fresh.state.drive);
    SetTravixDefaults(fresh.state.drive);
    // Test speeds and Quellix components are not in the file: reading leaves them.
    DriveSetup& r = fresh.state.drive.setup;
    // Values other than the defaults, set before reading, show that the reader leaves these
    // members alone.
    r.TestSpeeds = {7, 8, 9};
    r.Component1A = 11;
    r.Component2M2 = -3;
    r.Component3L2 = 44;
    ASSERT_TRUE(OpenProjectFile(fresh.state, path));
    EXPECT_EQ(r.StepDirection, written.StepDirection);
    EXPECT_EQ(r.ShutdownPolarity, written.ShutdownPolarity);
    EXPECT_EQ(r.StepResolution, written.StepResolution);
    EXPECT_DOUBLE_EQ(r.StopRate, written.StopRate);
    EXPECT_DOUBLE_EQ(r.JogAccel, written.JogAccel);
    EXPECT_DOUBLE_EQ(r.JogVelHigh, written.JogVelHigh);
    EXPECT_DOUBLE_EQ(r.JogVelLow, written.JogVelLow);
    EXPECT_EQ(r.StopModeEnabled, written.StopModeEnabled);
    EXPECT_DOUBLE_EQ(r.StopModeDelay, written.StopModeDelay);
    EXPECT_EQ(r.IdleModeEnabled, written.IdleModeEnabled);
    EXPECT_DOUBLE_EQ(r.IdleModeDelay, written.IdleModeDelay);
    EXPECT_EQ(r.IdleCurrentPercent, written.IdleCurrentPercent);
    EXPECT_DOUBLE_EQ(r.AntiResGainA, written.AntiResGainA);
    EXPECT_DOUBLE_EQ(r.AntiResGainB, written.AntiResGainB);
    EXPECT_EQ(r.AntiResEnabled, written.AntiResEnabled);
    EXPECT_DOUBLE_EQ(r.SmoothingGain, written.SmoothingGain);
    EXPECT_EQ(r.ProfilingMode, written.ProfilingMode);
    EXPECT_EQ(r.EncoderResolution, written.EncoderResolution);
    EXPECT_EQ(r.NumericPrecision, written.NumericPrecision);
    EXPECT_EQ(r.MoveUnit, written.MoveUnit);
    EXPECT_DOUBLE_EQ(r.GearRatioMotorRevs, written.GearRatioMotorRevs);
    EXPECT_DOUBLE_EQ(r.GearRatioDistance, written.GearRatioDistance);
    EXPECT_EQ(r.MotorName, written.MotorName);
    EXPECT_DOUBLE_EQ(r.RatedTorque, written.RatedTorque);
    EXPECT_EQ(r.ToothCount, written.ToothCount);
    EXPECT_EQ(r.TestSpeeds, (std::array<double, 3>{7, 8, 9}));
    EXPECT_EQ(r.Component1A, 11);
    EXPECT_EQ(r.Component2M2, -3);
    EXPECT_EQ(r.Component3L2, 44);
    fresh.state.project.ProjectFileName = path;
    // Saving what was read must reproduce the file line for line, so anything lost or altered in
    // the round trip shows up as a differing line.
    ASSERT_TRUE(SaveProjectFile(fresh.state, path));
    const QList<QByteArray> again = ProjectFixture::readAll(path).split('\n');
    const QList<QByteArray> lines = first.split('\n');
    ASSERT_EQ(again.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(again[i].toStdString(), lines[i].toStdString()) << i;
}

// ---- the Quellix page against the simulated drive ---------------------------------------------

namespace {

// True if any request recorded by the simulated drive wrote to object.
bool Wrote(const sim::DriveSim& drive, int object)
{
    for (const sim::SimRequest& r : drive.Requests())
        if (!r.Read && r.Object == object)
            return true;
    return false;
}

class QuellixWindow : public AxisWindow {
protected:
    sim::DriveSim& TunedDrive()
    {
        // Objects 40 and 35 each pack two 16-bit components, the second in the upper half, read as
        // signed values: 0xFFFF reads as -1 and 0xFF01 as -255.
        auto& drive = AddDrive(1);
        drive.SetValue(28, 0xFFFF);                    // H1 -1
        drive.SetValue(29, 5);                         // H2 5
        drive.SetValue(40, (0xFF01LL << 16) | 40000);  // M1 40000, M2 -255
        drive.SetValue(35, (75LL << 16) | 2457);       // L1 2457, L2 75
        return drive;
    }

    // The window on its Quellix page with speeds the Run Test can turn the motor at, made active
    // so that keys reach the field with the focus.
    void openActiveOnTheQuellixPage()
    {
        // A resolution of 10000 and test speeds at which the run test can turn the motor.
        state.drive.setup.StepResolution = 10000;
        state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
        open();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        clickTab(axis_page::Quellix);
    }

    // Types into a field as the user does who has put the focus in it, its text replaced.
    static void typeWithTheFocusIn(QLineEdit* f, const QString& text)
    {
        // The keys go to the focus widget, which is now the field.
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
};

}  // namespace

TEST_F(QuellixWindow, EnteringReadsAndShowsTheComponents)
{
    // Entering the page reads every component from the drive into the fields.
    TunedDrive();
    state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
    DriveAxisSetupWindow& w = open();
    clickTab(axis_page::Quellix);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Quellix);
    EXPECT_TRUE(w.tuningPageShown());
    EXPECT_TRUE(TuningPageShown(state));
    EXPECT_TRUE(w.quellixLink().tuningLive);
    EXPECT_EQ(field("txtA0")->text(), "-1");
    EXPECT_EQ(field("txtB0")->text(), "5");
    EXPECT_EQ(field("txtA1")->text(), "40000");
    EXPECT_EQ(field("txtB1")->text(), "-255");
    // The M1 slider shows 32767 even though the field shows 40000.
    EXPECT_EQ(find<QSlider>("sldOffsetA2")->value(), 32767);
    EXPECT_EQ(find<QSlider>("sldOffsetB3")->value(), 75);
    EXPECT_EQ(field("txtTSpeed10")->text(), "1.50");
    // The sliders stay disabled until a run test starts on their pair.
    for (const char* s : {"sldOffsetA", "sldOffsetB", "sldOffsetA2", "sldOffsetB2", "sldOffsetA3", "sldOffsetB3"})
        EXPECT_FALSE(find<QSlider>(QLatin1String(s))->isEnabled()) << s;
    EXPECT_EQ(find<QPushButton>("cmdRun0")->text(), "Run Test");
    // The link is free again once the page has been entered.
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(QuellixWindow, OnlyTheUsersSliderMovesWriteAndTheSecondOneDoes)
{
    auto& drive = TunedDrive();
    state.drive.setup.StepResolution = 10000;
    state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
    DriveAxisSetupWindow& w = open();
    clickTab(axis_page::Quellix);
    // Run Test of the H pair: v = 0.75, words 0 and 49151.
    drive.ClearRequests();
    // A run test on the first pair writes both words to object 31 and turns the button into Stop;
    // only that pair's slider is enabled.
    find<QPushButton>("cmdRun0")->click();
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 49151}));
    EXPECT_EQ(find<QPushButton>("cmdRun0")->text(), "Stop");
    auto* h1 = find<QSlider>("sldOffsetA");
    ASSERT_TRUE(h1->isEnabled());
    EXPECT_FALSE(find<QSlider>("sldOffsetA2")->isEnabled());
    // Code's setValue runs no rule.
    h1->setValue(10);
    // Still -1: the setValue(10) above stored nothing.
    EXPECT_EQ(state.drive.setup.Component1A, -1);
    // The first user move only arms; the second writes its value.
    drive.ClearRequests();
    // The first user step moves the slider from 10 to 11 and shows the new value but writes
    // nothing; the second step writes 12 to object 28.
    h1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(state.drive.setup.Component1A, 11);
    EXPECT_EQ(field("txtA0")->text(), "11");
    EXPECT_FALSE(Wrote(drive, 28));
    h1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(state.drive.setup.Component1A, 12);
    EXPECT_EQ(drive.Value(28), 12);
    // A typed value out of range: corrected and written at once.
    prompts.shown.clear();
    // 3000 is out of range. The question carries the L2 title for this field too, and the value
    // comes back as 2457, written at once.
    QLineEdit* a = field("txtA0");
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("3000"));
    Leave(a);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
    EXPECT_EQ(state.drive.setup.Component1A, 2457);
    EXPECT_EQ(drive.Value(28), 2457);
    // Restore writes the values read on entry.
    find<QPushButton>("cmdRestore0")->click();
    EXPECT_EQ(state.drive.setup.Component1A, -1);
    EXPECT_EQ(drive.Value(28), 0xFFFF);
    // Leaving the page stops the motor.
    drive.ClearRequests();
    // Leaving the page writes two zero words, which stops the motor.
    clickTab(axis_page::Advanced);
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    (void)w;
}

TEST_F(QuellixWindow, AQuestionInsideTheRunTestPressStartsNothing)
{
    auto& drive = TunedDrive();
    ASSERT_NO_FATAL_FAILURE(openActiveOnTheQuellixPage());
    QLineEdit* a = field("txtA0");
    // 3000 is typed into the field, which has not been left yet.
    typeWithTheFocusIn(a, QStringLiteral("3000"));
    prompts.shown.clear();
    drive.ClearRequests();
    prompts.plan(PromptAnswer::Yes);
    QPushButton* run = find<QPushButton>("cmdRun0");
    // The press takes the focus off the field, so the field's check runs first and asks its
    // question; the release that ends the press then starts nothing.
    QTest::mousePress(run, Qt::LeftButton);
    QTest::mouseRelease(run, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
    EXPECT_EQ(drive.Value(28), 2457);  // the answer is kept
    EXPECT_FALSE(Wrote(drive, 31));    // no test speed went out
    EXPECT_EQ(run->text(), "Run Test");

    // A plain click runs the test, and its Stop is never held back.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 49151}));
    EXPECT_EQ(run->text(), "Stop");
    // Another 3000 is typed while the test runs, yet the Stop click still goes out at once as two
    // zero words.
    typeWithTheFocusIn(a, QStringLiteral("3000"));
    drive.ClearRequests();
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(run->text(), "Run Test");
}

TEST_F(QuellixWindow, AStopClickedWhileAFieldIsTypedInStopsAtOnceAndTheFieldKeepsTheUser)
{
    auto& drive = TunedDrive();
    ASSERT_NO_FATAL_FAILURE(openActiveOnTheQuellixPage());
    QPushButton* run = find<QPushButton>("cmdRun0");
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_EQ(run->text(), "Stop");
    QLineEdit* l1 = field("txtA2");
    typeWithTheFocusIn(l1, QStringLiteral("9999"));
    prompts.shown.clear();
    drive.ClearRequests();
    // A quick click: its release comes as soon as events run.
    QTimer::singleShot(0, run, [run] { QTest::mouseRelease(run, Qt::LeftButton); });
    QTest::mousePress(run, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The stop went out without the field's check running: no write to object 35, no question, and
    // the field keeps both the focus and its 9999.
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_FALSE(Wrote(drive, 35));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(run->isDown());
    EXPECT_EQ(run->text(), "Run Test");
    EXPECT_TRUE(l1->hasFocus());
    EXPECT_EQ(l1->text(), "9999");

    // The field's rule runs when the user leaves it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The Tab leaves the field, which now asks its question and writes object 35.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
    EXPECT_TRUE(Wrote(drive, 35));
}

TEST_F(QuellixWindow, KeypadAndSilentUnitGoBack)
{
    // A keypad on the link makes the window refuse the tuning page with a message and go back to
    // Mechanics; tuning never goes live.
    AddKeypad(1);
    DriveAxisSetupWindow& w = open();
    clickTab(axis_page::Mechanics);
    clickTab(axis_page::Quellix);
    EXPECT_EQ(w.tabs().currentIndex(), axis_page::Mechanics);
    EXPECT_EQ(prompts.shown.back().text, "Kinvora is currently connected to a Keypad");
    EXPECT_FALSE(w.quellixLink().tuningLive);
}

TEST_F(QuellixWindow, ClosingOnThePageStopsTheMotorAndCancelsTheTestSpeeds)
{
    auto& drive = TunedDrive();
    state.drive.setup.TestSpeeds = {1, 2, 3};
    open();
    clickTab(axis_page::Quellix);
    // 60 is capped to 50 and shown as "50.0"; the emptied speed then stores 0.
    typeAndLeave("txtTSpeed20", "60");
    EXPECT_EQ(state.drive.setup.TestSpeeds[1], 50);
    EXPECT_EQ(field("txtTSpeed20")->text(), "50.0");
    typeAndLeave("txtTSpeed10", "");
    EXPECT_EQ(state.drive.setup.TestSpeeds[0], 0);
    drive.ClearRequests();
    // Cancel on the page writes the two zero words that stop the motor and restores the test
    // speeds taken when the window opened.
    find<QPushButton>("AxisMnuCancel")->click();
    settle();
    EXPECT_EQ(drive.Words(31), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::Axis));
    EXPECT_EQ(state.drive.setup.TestSpeeds, (std::array<double, 3>{1, 2, 3}));
}

TEST_F(QuellixWindow, StopOfARunningTestWhileTheLinkIsBusyIsShownAndGoesOutOnceItIsFree)
{
    auto& drive = TunedDrive();
    state.drive.setup.StepResolution = 10000;
    state.drive.setup.TestSpeeds = {1.5, 2, 0.25};
    open();
    clickTab(axis_page::Quellix);
    QTest::mouseClick(find<QPushButton>("cmdRun0"), Qt::LeftButton);
    ASSERT_EQ(find<QPushButton>("cmdRun0")->text(), "Stop");
    // Collects the values of every write to object 31, the velocity words.
    const auto velocityWrites = [&drive] {
        std::vector<QByteArray> writes;
        for (const sim::SimRequest& r : drive.Requests())
            if (!r.Read && r.Object == 31)
                writes.push_back(r.Value);
        return writes;
    };

    drive.ClearRequests();
    deferred.clear();
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);  // another exchange holds the link
    // A start on another pair waits for nothing; the running pair's Stop is shown at once.
    QTest::mouseClick(find<QPushButton>("cmdRun1"), Qt::LeftButton);
    EXPECT_EQ(find<QPushButton>("cmdRun1")->text(), "Run Test");
    EXPECT_EQ(find<QPushButton>("cmdRun0")->text(), "Stop");
    // The Stop on the running pair shows at once: the button and the slider go back, TurnOffMotor
    // is deferred and the stop waits in state.comm.Stops.
    QTest::mouseClick(find<QPushButton>("cmdRun0"), Qt::LeftButton);
    EXPECT_EQ(find<QPushButton>("cmdRun0")->text(), "Run Test");
    EXPECT_FALSE(find<QSlider>("sldOffsetA")->isEnabled());
    EXPECT_EQ(deferred, std::vector<int>{quellix_action::TurnOffMotor});
    EXPECT_TRUE(state.comm.Stops.holds(MotorStop::QuellixTest));
    // The window closed by its close box before the link frees: the stop still goes out, once.
    sub->close();
    settle();
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::Axis));
    // Nothing has been written yet, because the link is still held.
    EXPECT_TRUE(velocityWrites().empty());
    state.comm.PendingAction = 9;  // another request took the slot meanwhile
    linkHeld.reset();
    // Once the link is free, SendWaitingStops sends the held stop as one write of four zero bytes,
    // even though the window is gone and another code sits in the slot.
    EXPECT_TRUE(SendWaitingStops(state.comm));
    EXPECT_EQ(velocityWrites(), std::vector<QByteArray>{QByteArray(4, '\0')});
}

namespace {

// The status window as the tuning page sees it.
struct FakeStatus : RegisteredWindow, StatusPolling {
    // polling flips on each pollClicked, and the enabled state of the poll button is kept so the
    // test can check it.
    WindowKind windowKind() const override { return WindowKind::DriveStatus; }
    bool isPolling() const override { return polling; }
    void pollClicked() override { polling = !polling; }
    void setPollButtonEnabled(bool enabled) override { pollEnabled = enabled; }
    bool polling = true;
    bool pollEnabled = true;
};

}  // namespace

TEST_F(QuellixWindow, TheStatusWindowDoesNotPollWhileThePageIsInUse)
{
    TunedDrive();
    FakeStatus status;
    // Registered so the tuning page finds this window through the registry.
    WindowRegistration registration(state.windows.registry, status);
    open();
    clickTab(axis_page::Quellix);
    // Entering the page turns polling off and disables the button.
    EXPECT_FALSE(status.polling);
    EXPECT_FALSE(status.pollEnabled);
    clickTab(axis_page::Motor);
    EXPECT_TRUE(status.pollEnabled);
    // Leaving gives the button back; the polling stays off until the user starts it.
    EXPECT_FALSE(status.polling);
}

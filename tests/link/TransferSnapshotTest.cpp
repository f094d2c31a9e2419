// A Send All works on what it began with. Whatever the user changes while it runs -- the unit
// number in Comm Port Setup or the Misc window, the controller type, a setup window's OK, the save
// question's write-back -- reaches neither its bytes nor the unit they go to: the simulated unit
// receives exactly what the same send receives when nobody touches anything. The change itself
// stands, and afterwards the not-downloaded mark shows exactly when the project now differs from
// what was sent.
#include "ProjectBaseline.h"
#include "RunInside.h"
#include "CommPortSetup.h"
#include "CommPortSetupDialog.h"
#include "ControllerLinkFixture.h"
#include "DriveAxisSetupWindow.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DriveTestSupport.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "ProjectFixture.h"
#include "TransferTargetChoice.h"
#include "TravixBuilder.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

using namespace kel;
using namespace kel::test;

namespace {

using namespace std::chrono_literals;

void Trigger(MainWindow& w, const char* item)
{
    QAction* a = w.findAction(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

template <typename T> T* Find(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QWidget* OpenWindow(AppState& state, WindowKind kind)
{
    auto* w = dynamic_cast<QWidget*>(state.windows.registry.find(kind));
    EXPECT_NE(w, nullptr);
    return w;
}

// Typed as the user types: the field's text selected and replaced key by key.
void TypeInto(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Comm Port Setup from its menu: another unit number, then OK.
void CommPortSetupWithUnit(MainWindow& w, const QString& unit)
{
    WhenModalShows([unit](QWidget& dialog) {
        TypeInto(Find<QLineEdit>(dialog, "UnitNumText"), unit);
        Find<QPushButton>(dialog, "ComOK")->click();
    });
    Trigger(w, "mnuComSetup");
}

// Setup > Controller Type: the option of `index`, then OK (the change question is answered OK).
void ChooseControllerType(MainWindow& w, int index)
{
    WhenModalShows([index](QWidget& dialog) {
        for (QAbstractButton* option : dialog.findChildren<QAbstractButton*>(QStringLiteral("radioController")))
            if (option->property("index").toInt() == index)
                option->click();
        Find<QPushButton>(dialog, "cmdOK")->click();
    });
    Trigger(w, "mnuControllerType");
}

// ---- command-language controllers --------------------------------------------------------------

struct ControllerChange {
    const char* name;
    // The setup window the change uses, opened before the send.
    const char* window;
    std::function<void(MainWindow&, AppState&, FakePrompts&)> act;
    std::function<void(const AppState&)> stands;
    bool projectChanged;
};

const ControllerChange kControllerChanges[] = {
    {"Comm Port Setup, unit 7", nullptr,
     [](MainWindow& w, AppState&, FakePrompts&) { CommPortSetupWithUnit(w, QStringLiteral("7")); },
     [](const AppState& s) { EXPECT_EQ(s.link.UnitAddress, "7"); }, false},
    {"Misc, unit 7", "mnuGeneral",
     [](MainWindow&, AppState& s, FakePrompts&) {
         QWidget* misc = OpenWindow(s, WindowKind::Misc);
         TypeInto(Find<QLineEdit>(*misc, "UnitNumText"), QStringLiteral("7"));
         Find<QPushButton>(*misc, "cmdOK")->click();
     },
     [](const AppState& s) { EXPECT_EQ(s.link.UnitAddress, "7"); }, false},
    {"Controller Type K150", nullptr,
     [](MainWindow& w, AppState&, FakePrompts&) { ChooseControllerType(w, 3); },
     [](const AppState& s) { EXPECT_EQ(s.project.ControllerType, "K150"); }, true},
    {"Controller Type Travix", nullptr,
     [](MainWindow& w, AppState&, FakePrompts&) { ChooseControllerType(w, 14); },
     [](const AppState& s) { EXPECT_EQ(s.project.ControllerFamily, kFamilyTravix); }, true},
    {"Axis window's OK", "mnuAxis",
     [](MainWindow&, AppState& s, FakePrompts&) {
         QWidget* axis = OpenWindow(s, WindowKind::Axis);
         TypeInto(Find<QLineEdit>(*axis, "FolErrText"), QStringLiteral("4321"));
         Find<QPushButton>(*axis, "AxisMnuOK0")->click();
     },
     [](const AppState& s) { EXPECT_EQ(s.project.SetupParameterTable[rec::FE].Value, "4321"); }, true},
};

void PrintTo(const ControllerChange& c, std::ostream* os)
{
    *os << c.name;
}

class ControllerSendAll : public ControllerLink, public ::testing::WithParamInterface<ControllerChange> {};

TEST_P(ControllerSendAll, AChangeDuringTheSendReachesNeitherItsBytesNorItsUnit)
{
    const ControllerChange& change = GetParam();
    const SlowSend send = ShowSlowSendAll();
    sim::ControllerSim& sim = send.sim;
    MainWindow& w = send.window;
    if (change.window)
        Trigger(w, change.window);
    const auto ended = SendAllEnded;

    // The send as it goes when nobody touches anything.
    Trigger(w, "mnuSendAll");
    ASSERT_TRUE(sim.WaitForReceived(ended));
    const QByteArray alone = sim.Received();
    ASSERT_TRUE(alone.contains("1PR:6 MV 600"));
    ASSERT_FALSE(HasNotDownloadedMark(state));
    sim.ClearReceived();

    // The same send, with the change made while its setup lines go out.
    EXPECT_TRUE(RunInside([&] { Trigger(w, "mnuSendAll"); }, [&] { return sim.Received().contains("01LA\r"); },
                          [&] { change.act(w, state, prompts); }));
    EXPECT_TRUE(sim.WaitForReceived(ended));
    std::this_thread::sleep_for(50ms);  // anything sent late would be here by now
    EXPECT_EQ(sim.Received(), alone);
    // A change that waited for the send (Controller Type, Comm Port Setup's OK) runs once it ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.timer1().isActive(); }, 3000));
    change.stands(state);
    RefreshNotDownloadedMark(state);  // as before the user's next command
    EXPECT_EQ(HasNotDownloadedMark(state), change.projectChanged);
    EXPECT_FALSE(state.comm.CommBusy);
}

INSTANTIATE_TEST_SUITE_P(Changes, ControllerSendAll, ::testing::ValuesIn(kControllerChanges),
                         [](const ::testing::TestParamInfo<ControllerChange>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return name.toStdString();
                         });

// ---- Travix drives ------------------------------------------------------------------------------

void TravixProject(AppState& state)
{
    InitTables(state);
    state.project.ControllerType = "Travix";
    state.project.ControllerFamily = kFamilyTravix;
    SetTravixDefaults(state.drive);
    state.drive.setup.JogVelHigh = 3;
    state.drive.setup.OperatingCurrent = 2;
    state.drive.setup.RatedCurrent = 3;
    state.drive.setup.SaturationCurrent = 1.5;
    FillDriveParamTable(state.drive);
}

struct DriveChange {
    const char* name;
    bool axisWindow;
    std::function<void(MainWindow&, AppState&, FakePrompts&)> act;
    std::function<void(const AppState&)> stands;
    bool projectChanged;
};

const DriveChange kDriveChanges[] = {
    {"Comm Port Setup, unit 5", false,
     [](MainWindow& w, AppState&, FakePrompts&) { CommPortSetupWithUnit(w, QStringLiteral("5")); },
     [](const AppState& s) { EXPECT_EQ(s.link.UnitAddress, "5"); }, false},
    {"drive axis window's OK", true,
     [](MainWindow&, AppState& s, FakePrompts&) {
         QWidget* axis = OpenWindow(s, WindowKind::Axis);
         Find<QPushButton>(*axis, "cmdDirection0")->click();
         Find<QPushButton>(*axis, "AxisMnuOK")->click();
     },
     [](const AppState& s) { EXPECT_EQ(s.drive.setup.StepDirection, 1); }, true},
};

void PrintTo(const DriveChange& c, std::ostream* os)
{
    *os << c.name;
}

class DriveSendAll : public DriveLinkFixture, public ::testing::WithParamInterface<DriveChange> {};

TEST_P(DriveSendAll, AChangeDuringTheSendReachesNeitherItsBytesNorItsUnit)
{
    const DriveChange& change = GetParam();
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(dir.path());
    TravixProject(state);
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(20ms);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.show();
    w.updateMenu();
    if (change.axisWindow)
        Trigger(w, "mnuAxis");
    const auto finished = [this] {
        return std::count_if(prompts.shown.begin(), prompts.shown.end(), [](const RecordedPrompt& p) {
            return p.text == "Download finished successfully";
        });
    };
    const auto writes = [&] {
        const std::vector<sim::SimRequest> requests = drive.Requests();
        return std::count_if(requests.begin(), requests.end(), [](const sim::SimRequest& r) { return !r.Read; });
    };
    const auto sent = [&] {
        std::vector<std::tuple<int, int, bool, QByteArray>> requests;
        for (const sim::SimRequest& r : drive.Requests())
            requests.emplace_back(r.Unit, r.Object, r.Read, r.Value);
        return requests;
    };

    // The send as it goes when nobody touches anything.
    Trigger(w, "mnuSendAll");
    ASSERT_EQ(finished(), 1);
    const auto alone = sent();
    ASSERT_GE(writes(), 30);
    ASSERT_FALSE(HasNotDownloadedMark(state));
    drive.ClearRequests();

    // The same send, with the change made while the parameter chain goes out.
    EXPECT_TRUE(RunInside([&] { Trigger(w, "mnuSendAll"); }, [&] { return writes() >= 8; },
                          [&] { change.act(w, state, prompts); }));
    EXPECT_EQ(finished(), 2);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sent(), alone);
    // The drive the send disabled is enabled again.
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.timer1().isActive(); }, 3000));
    change.stands(state);
    RefreshNotDownloadedMark(state);  // as before the user's next command
    EXPECT_EQ(HasNotDownloadedMark(state), change.projectChanged);
    EXPECT_FALSE(state.comm.CommBusy);
}

INSTANTIATE_TEST_SUITE_P(Changes, DriveSendAll, ::testing::ValuesIn(kDriveChanges),
                         [](const ::testing::TestParamInfo<DriveChange>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return name.toStdString();
                         });

// A drive's Retrieve All reads the drive it began with to its end, whatever unit number Comm Port
// Setup's OK names meanwhile, and counts as complete.
class DriveRetrieveAll : public DriveLinkFixture {};

TEST_F(DriveRetrieveAll, AUnitNumberChangedDuringItReachesNoneOfItsReads)
{
    clock.SetRealSlice(1s);
    const ProgramFolderFor folder(dir.path());
    TravixProject(state);
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(20ms);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    w.show();
    w.updateMenu();
    // The drive holds the project; the project then changes here.
    Trigger(w, "mnuSendAll");
    ASSERT_EQ(prompts.shown.back().text, "Download finished successfully");
    state.drive.setup.JogVelHigh = 5;
    prompts.shown.clear();
    drive.ClearRequests();

    prompts.plan(PromptAnswer::No);  // the save question, when it comes
    EXPECT_TRUE(RunInside([&] { Trigger(w, "mnuRetrieveAll"); }, [&] { return drive.Requests().size() >= 10; },
                          [&] { CommPortSetupWithUnit(w, QStringLiteral("5")); }));
    // Comm Port Setup's OK waited for the retrieve and is in force once it ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.link.UnitAddress == "5"; }, 2000));
    EXPECT_GT(drive.Requests().size(), 20u);
    for (const sim::SimRequest& r : drive.Requests())
        EXPECT_EQ(r.Unit, 1) << r.Object;
    for (const RecordedPrompt& p : prompts.shown)
        EXPECT_TRUE(p.text.startsWith("Do you want to save")) << p.text.toStdString();
    EXPECT_EQ(state.drive.setup.JogVelHigh, 3);  // what the drive holds
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_FALSE(state.comm.CommBusy);
}

// ---- the wizard builder's send ------------------------------------------------------------------

struct QuietDownloadView : BuilderDownloadView {
    void setStatus(const QString&) override {}
    void setBarRange(int, int) override {}
    void setProgressValue(int) override {}
};

class BuilderSendAll : public DriveLinkFixture {};

// The builder's send of a new project: Comm Port Setup's OK with another unit number and a changed
// setup value while its chain goes out change nothing of what it sends, nor the drive it goes to,
// which it enables again at its end.
TEST_F(BuilderSendAll, AChangeDuringTheSendReachesNeitherItsBytesNorItsUnit)
{
    clock.SetRealSlice(1s);
    TravixProject(state);
    sim::DriveSim& drive = AddDrive(1);
    drive.SetReplyDelay(20ms);
    QuietDownloadView view;
    const auto send = [&] { EXPECT_EQ(SendBuilderSetup(*port, view), BuilderSend::Sent); };
    const auto writes = [&] {
        const std::vector<sim::SimRequest> requests = drive.Requests();
        return std::count_if(requests.begin(), requests.end(), [](const sim::SimRequest& r) { return !r.Read; });
    };
    const auto sent = [&] {
        std::vector<std::tuple<int, int, bool, QByteArray>> requests;
        for (const sim::SimRequest& r : drive.Requests())
            requests.emplace_back(r.Unit, r.Object, r.Read, r.Value);
        return requests;
    };
    send();
    const auto alone = sent();
    ASSERT_GE(writes(), 20);
    drive.ClearRequests();

    CommEchoMemory echo;
    EXPECT_TRUE(RunInside(send, [&] { return writes() >= 8; }, [&] {
        CommPortSetupDialog dialog(*link, echo, {});
        TypeInto(Find<QLineEdit>(dialog, "UnitNumText"), QStringLiteral("5"));
        Find<QPushButton>(dialog, "ComOK")->click();
        state.drive.setup.JogVelHigh = 7;  // as a window's OK would
    }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(state.link.UnitAddress, "5");
    EXPECT_EQ(sent(), alone);
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
}

}  // namespace

// A value changes only when the user changes it: the drive project's setup windows opened on values
// that hold more decimals than their fields show, every field passed through with the Tab key and
// OK pressed, leave the project, its mark and every byte of the next Send All as they were; a typed
// value that rounds to the shown text is taken; Cancel changes nothing. A converter left by Cancel,
// a jog press and a waveform test use the values held, never a field's rounded text read back. A
// second pass through every window changes nothing the first did not.
#include "TabRound.h"
#include "DriveAxisSetupWindow.h"
#include "JogWindow.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "SavedProjectFile.h"
#include "StoredMoveSetupWindow.h"
#include "TabWidgetPages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

// Runs `act` on the modal window named `name` once it is up; `act` must end it.
void OnModal(const QString& name, const std::function<void(QWidget&)>& act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, tries, name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name) {
            if (++*tries > 500) {
                ADD_FAILURE() << "no modal window " << name.toStdString();
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start();
}

class DrivePassThrough : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.currentDateTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
        // A drive with stored moves.
        state.project.ControllerType = "Travix - Orvane";
        DriveSetup& s = state.drive.setup;
        SetSmallMotor(s);
        // More decimals than the fields show.
        s.JogAccel = 50.0625;  // "50.1"
        s.JogVelLow = 1.2345;  // "1.23"
        s.JogVelHigh = 10.004;  // "10.00"
        s.StopRate = 100.04;    // "100.0"
        s.AntiResEnabled = true;
        s.AntiResGainA = 81.9175;  // "82"
        s.AntiResGainB = 1.25;     // "1.3"
        s.IdleModeEnabled = true;
        s.IdleModeDelay = 0.15;  // "0.2"
        s.StopModeEnabled = true;
        s.StopModeDelay = 50;
        s.SmoothingGain = 273.4;  // "273"
        s.TestSpeeds = {3.18309, 1.591545, 0.7957725};
        s.LoadMassOrInertia = 0.125;  // "0.13"
        StoredMoveSet& m = state.drive.moves;
        m.ProjectMoveAccels[0] = 1.234;  // "1.2"
        m.ProjectMoveDecels[0] = 2.345;
        m.ProjectMoveVelocities[0] = 1.234567;  // "1.23"
        m.ProjectMoveDistances[0] = 1.23456;    // "1.235"
        m.MoveTypes[0] = move_type::Absolute;

        ShowWindowSavedAs("fine.kel");
        ASSERT_FALSE(HasFatalFailure());
        drive = &AddDrive();
        LoadDrive(*drive, state.drive.setup);
        drive->SetValue(116, 0x20);

        // What the axis window and its mechanics dialog work out when they open is in force once
        // OK took it.
        Trigger("mnuAxis");
        OnModal(QStringLiteral("frmSetupMechanics"),
                [](QWidget& dialog) { Find<QPushButton>(dialog, "cmdOK")->click(); });
        Find<QPushButton>(*Axis(), "Command1")->click();
        Find<QPushButton>(*Axis(), "AxisMnuOK")->click();
        Settle();
        // And a second visit, which changes nothing more.
        Trigger("mnuAxis");
        Find<QPushButton>(*Axis(), "AxisMnuOK")->click();
        Settle();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        prompts.shown.clear();
    }

    DriveAxisSetupWindow* Axis() const
    {
        return dynamic_cast<DriveAxisSetupWindow*>(state.windows.registry.find(WindowKind::Axis));
    }

    template <typename T> static T* Find(const QWidget& w, const char* name)
    {
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static void Settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The bytes the drive receives for a Send All.
    QByteArray SendAll()
    {
        const qsizetype from = drive->Received().size();
        Trigger("mnuSendAll");
        EXPECT_FALSE(prompts.shown.empty());
        if (!prompts.shown.empty()) {
            EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");
        }
        prompts.shown.clear();
        WaitUntilUnitQuiet();
        return drive->Received().mid(from);
    }

    QByteArray Project() { return SavedProjectFile(state, dir.filePath("snapshot.kel")); }

    // What passing through must leave as it was: no box, the project file, the mark and the next
    // Send All. Gives that Send All's bytes.
    QByteArray ExpectUnchanged(const QByteArray& project, const QByteArray& sent)
    {
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        EXPECT_EQ(Differences(project, Project()), QString());
        EXPECT_FALSE(HasNotDownloadedMark(state));
        EXPECT_FALSE(window->windowTitle().endsWith(kNotDownloadedMark));
        QByteArray again = SendAll();
        EXPECT_EQ(again, sent);
        return again;
    }

    // The lines of two project files that differ.
    static QString Differences(const QByteArray& before, const QByteArray& after)
    {
        const QList<QByteArray> a = before.split('\n');
        const QList<QByteArray> b = after.split('\n');
        QString out;
        for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                out += QString::fromLatin1(a.value(i).trimmed() + " -> " + b.value(i).trimmed() + "\n");
        return out;
    }

    // Each shown page of the window, its tab clicked, passed through.
    static void TabThroughPages(QWidget& w, QTabWidget& tabs, int skip = -1)
    {
        QTabBar* bar = tabs.tabBar();
        for (int page = 0; page < tabs.count(); ++page) {
            if (page == skip || !tabs.isTabVisible(page) || !tabs.isTabEnabled(page))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
            ASSERT_EQ(tabs.currentIndex(), page);
            FocusFirst(*tabs.currentWidget());
            TabRound(w);
        }
    }

    // Every setup window of the drive project opened, passed through and left by `close`
    // ("OK" or "Cancel").
    void SweepWindows(bool ok)
    {
        Trigger("mnuAxis");
        DriveAxisSetupWindow* axis = Axis();
        ASSERT_NE(axis, nullptr);
        TabThroughPages(*axis, axis->tabs(), axis_page::Quellix);
        // The mechanics dialog passed through and left by OK: the total handed back is the one held.
        auto* mechanics = Find<QPushButton>(*axis, "Command1");
        axis->pages().selectPage(axis_page::Mechanics);
        OnModal(QStringLiteral("frmSetupMechanics"), [](QWidget& dialog) {
            FocusFirst(dialog);
            TabRound(dialog);
            Find<QPushButton>(dialog, "cmdOK")->click();
        });
        mechanics->click();
        Find<QPushButton>(*axis, ok ? "AxisMnuOK" : "AxisMnuCancel")->click();
        Settle();

        Trigger("mnuIO");
        QWidget* io = window->findChild<QWidget*>(QStringLiteral("frmIOStepper"));
        ASSERT_NE(io, nullptr);
        TabRound(*io);
        Find<QPushButton>(*io, ok ? "cmdOK" : "cmdCancel")->click();
        Settle();

        Trigger("mnuPrograms");
        auto* moves = Sub<StoredMoveSetupWindow>();
        ASSERT_NE(moves, nullptr);
        if (auto* tabs = moves->findChild<QTabWidget*>())
            TabThroughPages(*moves, *tabs);
        else
            TabRound(*moves);
        Find<QPushButton>(*moves, ok ? "cmdOK" : "cmdCancel")->click();
        Settle();
    }

    // K17H036 as its motor file has it, and what the windows work out for it in force once OK
    // took it.
    void SettleLibraryMotor()
    {
        DriveSetup& s = state.drive.setup;
        s.MotorName = QStringLiteral("K17H036");
        s.RatedTorque = 0.36;
        s.OperatingCurrent = 1.5;
        s.SaturationCurrent = 1.4;
        s.RatedCurrent = 1.5;
        s.RotorInertia = 0.05;
        s.ToothCount = 100;
        s.SmoothingFF = 3641;
        s.StepResolution = 20000;
        s.RecTestSpeeds = {4.27, 2.14, 1.07, 7};
        SweepWindows(true);
    }

    sim::DriveSim* drive = nullptr;
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(DrivePassThrough, EveryFieldPassedAndOkChangesNoValueNoMarkAndNoByteOfTheNextSendAll)
{
    const QByteArray sent = SendAll();
    const QByteArray project = Project();
    ASSERT_FALSE(HasNotDownloadedMark(state));

    SweepWindows(true);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    EXPECT_EQ(Differences(project, Project()), QString());
    EXPECT_EQ(state.drive.setup.JogVelLow, 1.2345);
    EXPECT_EQ(state.drive.moves.ProjectMoveAccels[0], 1.234);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_FALSE(window->windowTitle().endsWith(kNotDownloadedMark));
    EXPECT_EQ(SendAll(), sent);
}

// Values outside what the windows' lists and boxes show (stall detection on 0, off 1; the two
// profiling boxes 0 to 3; the I/O functions): every window passed through and left by OK keeps
// them, and the drive gets the same bytes.
TEST_F(DrivePassThrough, ValuesTheBoxesCannotShowStayThroughEveryWindowAndOk)
{
    const struct {
        const char* name;
        std::function<void(DriveSetup&)> set;
    } rows[] = {
        {"stall detection 2", [](DriveSetup& s) { s.EncoderResolution = 2; }},
        {"profiling 5", [](DriveSetup& s) { s.ProfilingMode = 5; }},
        {"profiling 1.5", [](DriveSetup& s) { s.ProfilingMode = 1.5; }},
        // Codes the I/O lists do not hold: Move Select on input 4, input code 7, output code 7.
        {"input 4 code 8", [](DriveSetup& s) { s.InputDefinitions = (s.InputDefinitions & 0x0FFF) | 0x8000; }},
        {"input 1 code 7, output 7",
         [](DriveSetup& s) {
             s.InputDefinitions = (s.InputDefinitions & ~0xF) | 7;
             s.OutputDefinition = 7;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.set(state.drive.setup);
        const QByteArray sent = SendAll();
        const QByteArray project = Project();
        SweepWindows(true);
        ExpectUnchanged(project, sent);
    }
}

// Each row: a value set where the user sets it and sent, then the act that must read nothing back
// from a field nobody edited: the project file, the mark and the next Send All stay as they were,
// and a press sends the speed the project holds.
TEST_F(DrivePassThrough, ConvertersLeftByCancelAndPressesReadNoFieldBack)
{
    const auto typeInto = [](QLineEdit* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    };
    // The velocity packets the drive received, start and stop alike.
    const auto velocities = [this] {
        QList<QByteArray> out;
        for (const sim::SimRequest& r : drive->Requests())
            if (!r.Read && r.Object == 31)
                out << r.Raw.toHex(' ');
        return out;
    };
    const auto axisOk = [this] {
        Find<QPushButton>(*Axis(), "AxisMnuOK")->click();
        Settle();
    };
    struct Row {
        const char* name;
        std::function<void()> set;  // the value set and taken, before the Send All
        std::function<void()> act;
    };
    const Row rows[] = {
        {"mechanics load converter Cancel",
         [&] {
             // 40.0 lb, settled by OK, and a second visit.
             state.drive.setup.LoadMassOrInertia = 40;
             Trigger("mnuAxis");
             Axis()->pages().selectPage(axis_page::Mechanics);
             OnModal(QStringLiteral("frmSetupMechanics"),
                     [](QWidget& dialog) { Find<QPushButton>(dialog, "cmdOK")->click(); });
             Find<QPushButton>(*Axis(), "Command1")->click();
             axisOk();
             Trigger("mnuAxis");
             axisOk();
         },
         [&] {
             Trigger("mnuAxis");
             Axis()->pages().selectPage(axis_page::Mechanics);
             OnModal(QStringLiteral("frmSetupMechanics"), [](QWidget& dialog) {
                 auto* unit = Find<QLabel>(dialog, "lblLoadUnit");
                 ASSERT_EQ(unit->text(), "( lb )");
                 OnModal(QStringLiteral("frmConverter"), [](QWidget& converter) {
                     QTest::mouseClick(Find<QPushButton>(converter, "cmdCancel"), Qt::LeftButton);
                 });
                 QTest::mouseDClick(unit, Qt::LeftButton);
                 EXPECT_EQ(Find<QLineEdit>(dialog, "txtLoadMass")->text(), "40.0");
                 QTest::mouseClick(Find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
             });
             Find<QPushButton>(*Axis(), "Command1")->click();
             axisOk();
         }},
        {"jog presses",
         [&] { state.drive.setup.JogVelHigh = 2.345666; },  // as a file holds it; shown "2.34567"
         [&] {
             Trigger("mnuJog");
             auto* jog = Sub<JogWindow>();
             ASSERT_NE(jog, nullptr);
             ASSERT_EQ(Find<QLineEdit>(*jog, "txtJogVelH")->text(), "2.34567");
             auto* right = Find<QPushButton>(*jog, "cmdJogDir1");
             drive->ClearRequests();
             for (int press = 0; press < 2; ++press) {
                 QTest::mousePress(right, Qt::LeftButton);
                 QTest::mouseRelease(right, Qt::LeftButton);
             }
             ASSERT_TRUE(QTest::qWaitFor([&] { return velocities().size() == 4; }, 3000));
             const QByteArray start = "01 1f 02 00 9c ee ac 01";
             const QByteArray stop = Packet({1, 31, 0, 0, 0, 0}).toHex(' ');
             EXPECT_EQ(velocities(), (QList<QByteArray>{start, stop, start, stop}));
             QTest::mouseClick(Find<QPushButton>(*jog, "cmdClose"), Qt::LeftButton);
             Settle();
             // The close's own stop (jog commands are not acknowledged).
             EXPECT_TRUE(QTest::qWaitFor([&] { return velocities().size() == 5; }, 3000));
             WaitUntilUnitQuiet();
         }},
        {"waveform Run Test",
         [&] {
             // Quellix #1's test speed typed on the axis window's Quellix page.
             Trigger("mnuAxis");
             ClickTab(*Axis(), axis_page::Quellix);
             typeInto(Find<QLineEdit>(*Axis(), "txtTSpeed30"), QStringLiteral("3.18309"));
             axisOk();
             ASSERT_EQ(state.drive.setup.TestSpeeds[2], 3.18309);
         },
         [&] {
             QList<QByteArray> sent;
             OnModal(QStringLiteral("frmWaveformAdjust"), [&](QWidget& waveform) {
                 auto* speed = Find<QLineEdit>(waveform, "txtWWfmTSpeed12");
                 ASSERT_EQ(speed->text(), "3.18");
                 // The box really has the keys and loses them to the Tab key, as a user leaves it.
                 waveform.activateWindow();
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&waveform));
                 speed->setFocus(Qt::TabFocusReason);
                 ASSERT_EQ(QApplication::focusWidget(), speed);
                 QTest::keyClick(speed, Qt::Key_Tab);
                 ASSERT_NE(QApplication::focusWidget(), speed);
                 EXPECT_EQ(speed->text(), "3.18");
                 drive->ClearRequests();
                 auto* run = Find<QPushButton>(waveform, "cmdWWfmRunTest2");
                 QTest::mouseClick(run, Qt::LeftButton);
                 QTest::mouseClick(run, Qt::LeftButton);
                 sent = velocities();
                 QTest::mouseClick(Find<QPushButton>(waveform, "cmdWWfmClose"), Qt::LeftButton);
             });
             window->runWaveformTuningDialog(window.get());
             EXPECT_EQ(sent, (QList<QByteArray>{"01 1f 03 00 96 fa b3 01", Packet({1, 31, 0, 0, 0, 0}).toHex(' ')}));
         }},
        {"motor editor Cancel",
         [&] {
             // K17H036 settled; then a current another library gave.
             SettleLibraryMotor();
             state.drive.setup.OperatingCurrent = 1.45;
         },
         [&] {
             Trigger("mnuAxis");
             OnModal(QStringLiteral("frmConfigMotor"), [](QWidget& editor) {
                 QTest::mouseClick(Find<QPushButton>(editor, "cmdAction2"), Qt::LeftButton);
             });
             QTest::mouseClick(Find<QPushButton>(*Axis(), "cmdEditMotor"), Qt::LeftButton);
             EXPECT_EQ(Find<QComboBox>(*Axis(), "cboMotorType")->currentText(), "K17H036");
             axisOk();
         }},
        {"motor editor shown Custom, then Cancel",
         [&] {
             // K17H036 settled, with recommended test speeds of the project's own (a wizard scales
             // the file's to the load).
             SettleLibraryMotor();
             state.drive.setup.RecTestSpeeds = {4.0, 2.0, 1.0, 7};
         },
         [&] {
             Trigger("mnuAxis");
             OnModal(QStringLiteral("frmConfigMotor"), [](QWidget& editor) {
                 editor.activateWindow();
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
                 auto* names = Find<QComboBox>(editor, "cboMotorName");
                 ASSERT_EQ(QApplication::focusWidget(), names);
                 for (int i = 0; i < names->count() && names->currentText() != QStringLiteral("Custom"); ++i)
                     QTest::keyClick(names, Qt::Key_Down);
                 ASSERT_EQ(names->currentText(), "Custom");
                 QTest::keyClick(names, Qt::Key_C, Qt::AltModifier);
             });
             QTest::mouseClick(Find<QPushButton>(*Axis(), "cmdEditMotor"), Qt::LeftButton);
             EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
             axisOk();
             // The next visit shows the project's recommendations again.
             Trigger("mnuAxis");
             axisOk();
         }},
        {"motor editor OK with nothing chosen",
         [&] {
             // K23H085 settled, then an operating current of the project's own.
             DriveSetup& s = state.drive.setup;
             s.MotorName = QStringLiteral("K23H085");
             s.RatedTorque = 0.85;
             s.OperatingCurrent = s.SaturationCurrent = s.RatedCurrent = 2.5;
             s.RotorInertia = 0.2;
             s.ToothCount = 100;
             s.SmoothingFF = 3641;
             s.RecTestSpeeds = {3.28, 1.64, 0.82, 7};
             SweepWindows(true);
             s.OperatingCurrent = 1.23;
             s.SaturationCurrent = 1.23;
         },
         [&] {
             Trigger("mnuAxis");
             OnModal(QStringLiteral("frmConfigMotor"), [](QWidget& editor) {
                 editor.activateWindow();
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
                 auto* names = Find<QComboBox>(editor, "cboMotorName");
                 EXPECT_EQ(names->currentText(), "K23H085");
                 EXPECT_EQ(QApplication::focusWidget(), names);
                 QTest::mouseClick(Find<QPushButton>(editor, "cmdAction1"), Qt::LeftButton);
             });
             QTest::mouseClick(Find<QPushButton>(*Axis(), "cmdEditMotor"), Qt::LeftButton);
             EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
             EXPECT_EQ(Find<QLineEdit>(*Axis(), "txtOPCurrent")->text(), "1.23");
             EXPECT_EQ(state.drive.setup.OperatingCurrent, 1.23);
             EXPECT_EQ(state.drive.setup.RatedTorque, 0.85);
             axisOk();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        row.set();
        prompts.shown.clear();
        const QByteArray sent = SendAll();
        const QByteArray project = Project();
        ASSERT_FALSE(HasNotDownloadedMark(state));
        row.act();
        const QByteArray again = ExpectUnchanged(project, sent);
        if (row.name == std::string("mechanics load converter Cancel")) {  // 40.00 lb, not 40.01
            EXPECT_TRUE(again.contains(QByteArray::fromHex("01100000000000000efa1901")));
        }
    }
}

// A Travix - Orvane file as a user writes it: a motor without a motor file, and a feed-forward and
// gains that the windows' rules put in line with the motor and its mechanics at the first pass.
QByteArray OrvaneFile(const char* rotorInertia, const char* smoothingGain, const char* gainA, const char* gainB)
{
    return QByteArray("{ *Controller = Travix - Orvane }\r\n"
                      "{Setup Parameters}\r\n"
                      "(2,2)Command Resolution (steps/rev) - 25000\r\n"
                      "(3,3)Command Direction (Positive) - 0\r\n"
                      "(5,4)Dynamic Smoothing FF - 3641\r\n"
                      "(5,5)Dynamic Smoothing Gain (Enabled) - ")
        + smoothingGain
        + ",1\r\n"
          "(5,87)Multi-Stepping (Disabled) - 0\r\n"
          "(6,6)Shutdown Polarity (Active Low) - 0\r\n"
          "(7,7)Stop Rate (revs/s\xb2) - 100.0\r\n"
          "(9,8)Stop Mode Timer Trigger (Disabled) - 0\r\n"
          "(8,9)Idle Mode Timer Trigger (Disabled) - 0\r\n"
          "(8,85)Idle Current Level (%) - 100\r\n"
          "(10,10)Motor Type - None\r\n"
          "(12,12)Rotor Inertia (kg-cm\xb2) - "
        + rotorInertia
        + "\r\n"
          "(15,15)Tooth Count - 50\r\n"
          "(18,18)Rated Torque (N-m) - 1.234\r\n"
          "(19,19)Operating Current (A) - 1.234\r\n"
          "(21,21)Encoder Resolution (Post Quad) - 0\r\n"
          "(20,20)Rated Current (A) - 1.555\r\n"
          "(26,26)Saturation Current (A) - 1.005\r\n"
          "(1,1)Gear Ratio (revs:(revs)) - 1:1\r\n"
          "(1,86)Move Unit (revs) - 1\r\n"
          "(16,16)Mechanical System - 0\r\n"
          "(16,88)Mechanical Part Number - 0\r\n"
          "(16,89)Mechanical Length - 0,0\r\n"
          "(16,90)Load Mass (lb) - 0.0\r\n"
          "(30,30)Anti-Resonance GainA - "
        + gainA
        + "\r\n"
          "(30,83)Anti-Resonance GainB - "
        + gainB
        + "\r\n"
          "(32,32)Jog Velocity High (revs/s) - 2.00\r\n"
          "(33,33)Jog Velocity Low (revs/s) - 0.50\r\n"
          "(34,34)Jog Acceleration (revs/s\xb2) - 20.0\r\n"
          "(121,120)Discrete Input Polarity - 0000\r\n"
          "(122,121)Discrete Output Polarity - 0000\r\n"
          "(123,122)Discrete Input Definition - 0000\r\n"
          "(124,123)Discrete Output Definition - 0000\r\n"
          "\r\n"
          "{Programs}\r\n"
          "(39,39)Move Select Input Scan Time (ms) - 0.0\r\n"
          "(61,61)Stored Move Profile1 - 10.0,10.0,0.00,0.000,DI\r\n"
          "\r\n"
          "{End download}\r\n";
}

// A second pass with nothing edited through every setup window, the mechanics dialog and OK
// included, gives the project the first pass gave: the saved file line for line and the next Send
// All packet for packet. The first pass puts the recommended gains in force, and the smoothing
// feed-forward follows the gain at once; a damping gain is put in force only while anti-resonance
// is on.
TEST_F(DrivePassThrough, ASecondPassThroughEveryWindowChangesNothingTheFirstDidNot)
{
    const struct {
        const char* name;
        const char* rotorInertia;
        const char* gain;
        const char* gainA;
        const char* gainB;
        bool antiResonance;
        double gainInForce;  // the recommendation for the mechanics' total inertia
    } rows[] = {
        {"anti-resonance off", "0.12345", "2621", "0", "0.0", false, 1072},
        {"anti-resonance on", "0.12345", "2001", "82", "1.3", true, 1072},
        // No rotor inertia: the recommendations are 2621 and 0, and the mechanics puts them in force.
        {"no rotor inertia", "0", "2001", "82", "1.3", true, 2621},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Trigger("mnuFileItem2");  // Save, so that Open asks nothing
        const QString file = dir.filePath(QStringLiteral("orvane.kel"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(OrvaneFile(row.rotorInertia, row.gain, row.gainA, row.gainB));
        }
        // A new session: nothing of an earlier project's mechanics is held.
        state.drive.setup.TotalInertia = 0;
        window->openFileDialog = [file] { return file; };
        Trigger("mnuFileItem1");  // Open
        ASSERT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        ASSERT_EQ(state.project.ControllerType, "Travix - Orvane");
        const DriveSetup& s = state.drive.setup;
        ASSERT_EQ(s.SmoothingFF, 3641);
        ASSERT_EQ(s.RotorInertia, QByteArray(row.rotorInertia).toDouble());
        window->saveFileDialog = [file](const QString&) { return file; };

        // Each pass: every window passed through and left by OK, then Save and Send All.
        const auto pass = [&](QByteArray& saved, QByteArray& packets, bool& marked) {
            SweepWindows(true);
            EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
            marked = HasNotDownloadedMark(state);
            Trigger("mnuFileItem2");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            saved = f.readAll();
            drive->ClearRequests();
            SendAll();
            // One packet a line, so that they compare as the file's lines do.
            for (const sim::SimRequest& r : drive->Requests())
                if (!r.Read)
                    packets += r.Raw.toHex(' ') + '\n';
        };
        QByteArray first, second;
        QByteArray firstPackets, secondPackets;
        bool marked = false;
        pass(first, firstPackets, marked);
        // What the rules put in force at the first pass: the recommendation, and the feed-forward of
        // the gain in force (the gain equals its recommendation).
        EXPECT_EQ(s.SmoothingGain, s.RecSmoothingGain);
        EXPECT_EQ(s.SmoothingGain, row.gainInForce);
        EXPECT_NEAR(s.SmoothingFF, 3641.28, 0.01);
        EXPECT_EQ(s.AntiResEnabled, row.antiResonance);
        EXPECT_EQ(s.AntiResGainA, row.antiResonance ? s.RecAntiResGainA : 0);
        ASSERT_FALSE(firstPackets.isEmpty());

        pass(second, secondPackets, marked);
        EXPECT_EQ(Differences(first, second), QString());
        EXPECT_EQ(Differences(firstPackets, secondPackets), QString());
        EXPECT_FALSE(marked);
    }
}

// A stored move's type is derived only from what the user changed in its row. Move 2 is a home
// move filed with a negative velocity (type -1) whose distance is negative too, so the window
// shows its velocity unsigned; move 3's type word came back from a drive. Stored Move Setup's OK
// with nothing edited keeps both: the file line, and the type word of the drive's object.
TEST_F(DrivePassThrough, AStoredMoveNobodyEditedKeepsItsTypeOnFileAndAtTheDrive)
{
    constexpr int kMove2 = 69, kMove3 = 70;
    // The packets of one stored move's object the drive was sent.
    const auto movePackets = [this](int object) {
        QList<QByteArray> out;
        for (const sim::SimRequest& r : drive->Requests())
            if (!r.Read && r.Object == object)
                out << r.Raw.toHex(' ');
        return out;
    };
    const auto moveLine = [](const QByteArray& file, int move) {
        for (const QByteArray& line : file.split('\n'))
            if (line.startsWith("(" + QByteArray::number(60 + move) + ','))
                return QString::fromLatin1(line.trimmed());
        return QString();
    };
    const auto okWithNothingEdited = [this] {
        Trigger("mnuPrograms");
        auto* moves = Sub<StoredMoveSetupWindow>();
        ASSERT_NE(moves, nullptr);
        EXPECT_EQ(Find<QLineEdit>(*moves, "txtVelocity1")->text(), "0.50");
        EXPECT_EQ(Find<QLineEdit>(*moves, "txtPosition1")->text(), "-3.250");
        EXPECT_TRUE(Find<QRadioButton>(*moves, "optHome1")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(*moves, "optDA2")->isChecked());
        QTest::mouseClick(Find<QPushButton>(*moves, "cmdOK"), Qt::LeftButton);
        Settle();
        ASSERT_EQ(Sub<StoredMoveSetupWindow>(), nullptr);
    };

    Trigger("mnuFileItem2");  // Save, so that Open asks nothing
    const QString file = dir.filePath(QStringLiteral("moves.kel"));
    {
        QByteArray text = OrvaneFile("0.12345", "2621", "0", "0.0");
        const QByteArray first = "(61,61)Stored Move Profile1 - 10.0,10.0,0.00,0.000,DI\r\n";
        ASSERT_TRUE(text.contains(first));
        text.replace(first, first + "(62,62)Stored Move Profile2 - 5.55,5.55,-0.5,-3.25,HOME\r\n"
                                    "(63,63)Stored Move Profile3 - 10.0,10.0,1.00,2.000,DA\r\n");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    window->openFileDialog = [file] { return file; };
    window->saveFileDialog = [file](const QString&) { return file; };
    Trigger("mnuFileItem1");  // Open
    ASSERT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    ASSERT_EQ(state.drive.moves.MoveTypes[1], move_type::HomeNegative);

    drive->ClearRequests();
    SendAll();
    const QList<QByteArray> home = movePackets(kMove2);
    ASSERT_EQ(home.size(), 1);
    ASSERT_TRUE(home[0].startsWith("01 45 ff ff fe ff")) << home[0].toStdString();
    Trigger("mnuFileItem2");
    const QString line = moveLine(Project(), 2);
    ASSERT_TRUE(line.endsWith(QLatin1String(",-0.50,-3.250,HOME"))) << line.toStdString();

    okWithNothingEdited();
    EXPECT_EQ(moveLine(Project(), 2), line);
    drive->ClearRequests();
    SendAll();
    EXPECT_EQ(movePackets(kMove2), home);

    // Move 3 as a drive holds it after another program wrote it: a type word of its own.
    QByteArray held = drive->ObjectBytes(kMove3);
    ASSERT_GE(held.size(), 2);
    held[0] = char(0x34);
    held[1] = char(0x12);
    drive->SetObjectBytes(kMove3, held);
    prompts.plan(PromptAnswer::No);  // no save first
    Trigger("mnuRetrieveAll");
    WaitUntilUnitQuiet();
    ASSERT_EQ(state.drive.moves.MoveTypes[2], 0x1234);
    ASSERT_EQ(state.drive.moves.MoveTypes[1], move_type::HomeNegative);
    prompts.shown.clear();

    okWithNothingEdited();
    EXPECT_EQ(state.drive.moves.MoveTypes[2], 0x1234);
    drive->ClearRequests();
    SendAll();
    const QList<QByteArray> absolute = movePackets(kMove3);
    ASSERT_EQ(absolute.size(), 1);
    EXPECT_TRUE(absolute[0].startsWith("01 46 34 12")) << absolute[0].toStdString();
    EXPECT_EQ(movePackets(kMove2), home);
}

// A load of three decimals (the set-up's 0.125) saved and opened again comes back as it was: the
// next Send All sends the same mechanical-system object.
TEST_F(DrivePassThrough, ALoadSavedAndOpenedAgainSendsTheSameMechanics)
{
    const auto mechanics = [this] {
        QList<QByteArray> out;
        for (const sim::SimRequest& r : drive->Requests())
            if (!r.Read && r.Object == 16)
                out << r.Raw.toHex(' ');
        return out;
    };
    ASSERT_EQ(state.drive.setup.LoadMassOrInertia, 0.125);
    drive->ClearRequests();
    SendAll();
    const QList<QByteArray> sent = mechanics();
    ASSERT_FALSE(sent.isEmpty());

    Trigger("mnuFileItem2");  // Save
    ASSERT_FALSE(state.project.ProjectModified);
    window->openFileDialog = [this] { return savePath; };
    Trigger("mnuFileItem1");  // Open
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    EXPECT_EQ(state.drive.setup.LoadMassOrInertia, 0.125);
    drive->ClearRequests();
    SendAll();
    EXPECT_EQ(mechanics(), sent);
}

TEST_F(DrivePassThrough, CancelInEveryWindowChangesNothing)
{
    // Values the window's own rules would work out otherwise.
    state.drive.setup.RecTestSpeeds = {5.96, 2.98, 1.49, 0};
    state.drive.setup.SmoothingFF = 0;
    const QByteArray project = Project();
    SweepWindows(false);
    EXPECT_EQ(Differences(project, Project()), QString());
    EXPECT_EQ(state.drive.setup.RecTestSpeeds[0], 5.96);
    EXPECT_EQ(state.drive.setup.SmoothingFF, 0);
}

TEST_F(DrivePassThrough, ATypedValueThatRoundsToTheShownTextIsTaken)
{
    Trigger("mnuAxis");
    DriveAxisSetupWindow* axis = Axis();
    ASSERT_NE(axis, nullptr);
    axis->pages().selectPage(axis_page::Command);
    auto* low = Find<QLineEdit>(*axis, "txtJogLow");
    ASSERT_EQ(low->text(), "1.23");
    low->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), low);
    low->selectAll();
    QTest::keyClicks(low, QStringLiteral("1.23"));
    QTest::keyClick(low, Qt::Key_Tab);
    Find<QPushButton>(*axis, "AxisMnuOK")->click();
    Settle();
    EXPECT_EQ(state.drive.setup.JogVelLow, 1.23);
    EXPECT_EQ(state.drive.setup.JogVelHigh, 10.004);
}

TEST_F(DrivePassThrough, ANewTotalInertiaIsTakenEvenWhereItRoundsToTheShownText)
{
    DriveSetup& s = state.drive.setup;
    Trigger("mnuAxis");
    DriveAxisSetupWindow* axis = Axis();
    ASSERT_NE(axis, nullptr);
    axis->pages().selectPage(axis_page::Mechanics);
    // "Motor Only" with a load typed into the mechanics dialog, then OK.
    const auto mechanics = [&](const QString& load) {
        OnModal(QStringLiteral("frmSetupMechanics"), [load](QWidget& dialog) {
            auto* systems = Find<QListWidget>(dialog, "listMechSys");
            const QList<QListWidgetItem*> found = systems->findItems(QStringLiteral("Motor Only"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            if (systems->currentItem() != found[0])
                QTest::mouseClick(systems->viewport(), Qt::LeftButton, {},
                                  systems->visualItemRect(found[0]).center());
            auto* field = Find<QLineEdit>(dialog, "txtLoadMass");
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QTest::keyClicks(field, load);
            QTest::keyClick(field, Qt::Key_Tab);
            Find<QPushButton>(dialog, "cmdOK")->click();
        });
        Find<QPushButton>(*axis, "Command1")->click();
    };
    mechanics(QStringLiteral("0.74"));
    ASSERT_DOUBLE_EQ(s.TotalInertia, 1.24);
    const double gain = s.RecSmoothingGain;
    mechanics(QStringLiteral("0.70"));
    EXPECT_DOUBLE_EQ(s.TotalInertia, 1.2);
    EXPECT_EQ(s.RecSmoothingGain, std::nearbyint(gain * std::sqrt(1.24 / 1.2)));
    Find<QPushButton>(*axis, "AxisMnuCancel")->click();
    Settle();
}

// A motor of the library whose project data differ from its file (a file from another library,
// data read back from a drive): every window passed through and left by OK keeps the project's
// data; only the user's pick in the motor list reads the file.
TEST_F(DrivePassThrough, ALibraryMotorKeepsTheProjectsDataThroughEveryWindowAndOk)
{
    const struct {
        const char* name;
        std::function<void(DriveSetup&)> set;
    } rows[] = {
        {"operating current 1.45", [](DriveSetup& s) { s.OperatingCurrent = 1.45; }},
        {"feed-forward 3000, torque 0.40",
         [](DriveSetup& s) {
             s.SmoothingFF = 3000;
             s.RatedTorque = 0.4;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SettleLibraryMotor();
        row.set(state.drive.setup);
        prompts.shown.clear();
        const QByteArray sent = SendAll();
        const QByteArray project = Project();
        SweepWindows(true);
        ExpectUnchanged(project, sent);
    }
}

// A distance ratio with more digits than its read-only field shows (a hand-edited file): the axis
// window opened, every page passed through and OK keep it, with no mark.
TEST_F(DrivePassThrough, ADistanceRatioIsShownNotReadBackFromItsField)
{
    DriveSetup& s = state.drive.setup;
    s.MoveUnit = move_unit::Inches;
    s.GearRatioMotorRevs = 1.0 / 3;  // "0.333333333333333"
    s.GearRatioDistance = 2.0 / 3;
    const QByteArray sent = SendAll();
    const QByteArray project = Project();
    Trigger("mnuAxis");
    DriveAxisSetupWindow* axis = Axis();
    ASSERT_NE(axis, nullptr);
    TabThroughPages(*axis, axis->tabs(), axis_page::Quellix);
    ASSERT_EQ(Find<QLineEdit>(*axis, "txtMMotorUnit")->text(), "0.333333333333333");
    Find<QPushButton>(*axis, "AxisMnuOK")->click();
    Settle();
    EXPECT_EQ(s.GearRatioMotorRevs, 1.0 / 3);
    EXPECT_EQ(s.GearRatioDistance, 2.0 / 3);
    ExpectUnchanged(project, sent);
}

// A resolution its motor does not allow (a file from another library, a tooth count read from
// a drive): passing through the resolution list asks nothing and keeps it.
TEST_F(DrivePassThrough, AResolutionTheMotorDoesNotAllowStaysThroughEveryWindowAndOk)
{
    state.drive.setup.StepResolution = 25100;  // 50 teeth: a multiple of 200 is allowed
    const QByteArray project = Project();
    SweepWindows(true);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    EXPECT_EQ(state.drive.setup.StepResolution, 25100);
    EXPECT_EQ(Differences(project, Project()), QString());
}

// Retrieve All with the axis window open: the window shows again what the drive gave, the
// motor's file unread, and OK keeps it.
TEST_F(DrivePassThrough, RetrieveAllUnderTheAxisWindowKeepsTheDrivesMotorData)
{
    DriveSetup& s = state.drive.setup;
    SettleLibraryMotor();
    SendAll();
    DriveSetup held = s;
    held.OperatingCurrent = 1.45;  // the drive's motor, set up elsewhere
    LoadDrive(*drive, held);

    Trigger("mnuAxis");
    ASSERT_NE(Axis(), nullptr);
    prompts.plan(PromptAnswer::No);  // no save first
    Trigger("mnuRetrieveAll");
    WaitUntilUnitQuiet();
    const double read = s.OperatingCurrent;  // in the drive's own steps
    EXPECT_NEAR(read, 1.45, 0.001);
    ASSERT_NE(Axis(), nullptr);
    EXPECT_EQ(Find<QLineEdit>(*Axis(), "txtOPCurrent")->text(), "1.45");
    Find<QPushButton>(*Axis(), "AxisMnuOK")->click();
    Settle();
    EXPECT_EQ(s.OperatingCurrent, read);
}

}  // namespace

// The wizard as a new user meets it, through the main window and its real dialogs: a project of
// each controller type built, saved and opened again unchanged; options chosen by the arrow keys;
// and a new Travix project taken through the builder to the simulated drive, probed and tuned.
#include "BuilderDownloadWindow.h"
#include "BuilderProbeWindow.h"
#include "DriveFixture.h"
#include "DriveObjects.h"
#include "DriveReadAll.h"
#include "LookupTables.h"
#include "MainWindow.h"
#include "ProjectFileName.h"
#include "TravixBuilderDialog.h"
#include "TravixFixture.h"
#include "WizardDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace kel;
using namespace kel::test;

namespace {

QPushButton* Button(QWidget& w, const QString& name)
{
    return w.findChild<QPushButton*>(name);
}

// A click as the user's, delivered once the code that runs the current modal window returns (a
// click that opens a modal window must not run inside the poll that made it).
void ClickLater(QPushButton* b)
{
    QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
}

class WizardUserWalk : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        // The motor library and the mechanics of the Travix pages; the command types' catalogue.
        library = std::make_unique<TravixFixture>();
        QFile::copy(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(QLatin1String(kMechCatalogueFile)),
                    library->path(QLatin1String(kMechCatalogueFile)));
        // One time for every save, so that two saves can be compared whole.
        state.currentDateTime = [] { return QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)); };
        // Motors a drive takes: the saturation current below the operating current.
        for (const auto& [group, name] : {std::pair{"B Group", "W23"}, std::pair{"My Special Motors", "W23U"}})
            library->motor(QString::fromLatin1(group), QString::fromLatin1(name), {}, {},
                           QStringLiteral("VALUES (1.2, 2.0, 1.5, 2.2, 0.5, 50, 1000, 3641, 4.0, 2.0, 1.0, 120, 30, "
                                          "300, 3.5, 2000, 'x Stepper Motor', 'x')"));
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        window->startupDialog = [this] { ++startupShown; };
        window->saveFileDialog = [this](const QString&) { return savePath; };
        window->openFileDialog = [this] { return openPath; };
    }

    void TearDown() override
    {
        window.reset();
        library.reset();
        DriveFixture::TearDown();
    }

    void Trigger(const char* item)
    {
        QAction* a = window->findAction(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    // Answers the modal windows as they come up, until the command that opened the first returns.
    // `act` gets the window on top and is called every 10 ms while one is up; it must not run a
    // window itself (ClickLater). When the walk is still not done after a long while, the test
    // fails and every window left is closed, so that the walk ends.
    void WhileModal(const std::function<void(QWidget&)>& act)
    {
        auto* timer = new QTimer(window.get());
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [act, ticks] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (++*ticks == 1000) {
                QStringList texts;
                for (const QLabel* l : modal->findChildren<QLabel*>())
                    texts << l->text();
                ADD_FAILURE() << "the window " << modal->objectName().toStdString()
                              << " stays up: " << texts.join(QStringLiteral(" | ")).toStdString();
            }
            if (*ticks >= 1000)
                modal->close();
            else
                act(*modal);
        });
        timer->start(10);
        activeTimer = timer;
    }
    void StopAnswering()
    {
        if (activeTimer)
            activeTimer->deleteLater();
        activeTimer = nullptr;
    }

    // The user's walk through the wizard's pages: the type, a motor and a mechanical system where
    // the pages ask for them, Next until the summary, then Finish (Accept for a Travix type).
    // Each page's Next must be there for the user to press.
    void WalkWizard(WizardDialog& w, int option, const QString& motor)
    {
        QRadioButton* radio = w.findChild<QRadioButton*>(QStringLiteral("radioController%1").arg(option));
        ASSERT_NE(radio, nullptr) << option;
        radio->click();
        WizardFlow& flow = w.model().flow;
        for (int guard = 0; guard < 40 && flow.CurrentStep != kSummaryStep; ++guard) {
            auto* motors = w.findChild<QComboBox*>(QStringLiteral("cboWMType"));
            if (motors && motors->isVisibleTo(&w) && state.drive.setup.MotorName != motor) {
                const int entry = library->entry(motor, 0, &w.model());
                ASSERT_GE(entry, 0) << motor.toStdString();
                motors->setCurrentIndex(entry);
                emit motors->activated(entry);
            }
            auto* systems = w.findChild<QListWidget*>(QStringLiteral("DBList1"));
            if (systems && systems->isVisibleTo(&w) && systems->currentRow() < 0)
                systems->setCurrentRow(1);  // Belts
            QPushButton* next = Button(w, QStringLiteral("cmdNav3"));
            ASSERT_TRUE(next->isEnabled() && next->isVisible())
                << "Next is not there on step " << flow.CurrentStep << " of option " << option;
            const int before = flow.CurrentStep;
            next->click();
            ASSERT_NE(flow.CurrentStep, before) << "Next stays on step " << before << " of option " << option;
        }
        ASSERT_EQ(flow.CurrentStep, kSummaryStep) << option;
        QPushButton* finish = Button(w, QStringLiteral("cmdNav4"));
        ASSERT_TRUE(finish->isEnabled() && finish->isVisible()) << option;
        wizardFinished = true;
        ClickLater(finish);
    }

    // File > New walked through the wizard with `option` and `motor`, the builder closed at once;
    // the modal windows met go into `met` in order.
    void NewThroughTheWizard(int option, const QString& motor, QStringList* met = nullptr)
    {
        WhileModal([&](QWidget& modal) {
            if (met && (met->isEmpty() || met->back() != modal.objectName()))
                *met << modal.objectName();
            if (auto* w = qobject_cast<WizardDialog*>(&modal)) {
                if (!wizardFinished)
                    WalkWizard(*w, option, motor);
                if (!wizardFinished)  // the walk failed: leave
                    w->close();
            } else if (qobject_cast<TravixBuilderDialog*>(&modal)) {
                ClickLater(Button(modal, QStringLiteral("cmdNav1")));  // Close
            }
        });
        Trigger("mnuFileItem0");
        StopAnswering();
    }

    // A saved file's text. The Calyra page writes its motor position with a leading space (" 0"),
    // which the file gives back without; the position itself is what must come back.
    static std::string Comparable(const QByteArray& file)
    {
        QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"));
        for (QString& line : lines)
            if (line.startsWith(QLatin1String("WM:")))
                line.remove(QLatin1Char(' '));
        return lines.join(QStringLiteral("\r\n")).toStdString();
    }

    QByteArray Read(const QString& file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    std::unique_ptr<TravixFixture> library;
    std::unique_ptr<MainWindow> window;
    QString savePath;
    QString openPath;
    int startupShown = 0;
    QTimer* activeTimer = nullptr;
    bool wizardFinished = false;
};

}  // namespace

// ---- Each type built, saved and opened again ----------------------------------------------

struct TypeCase {
    int option;
    const char* type;
};
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.type;
}

class WizardEveryType : public WizardUserWalk, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(WizardEveryType, BuildsSavesAndOpensUnchanged)
{
    const TypeCase& c = GetParam();
    QStringList windows;
    NewThroughTheWizard(c.option, QStringLiteral("K17"), &windows);
    ASSERT_TRUE(wizardFinished);
    EXPECT_EQ(startupShown, 0);
    EXPECT_EQ(state.project.ControllerType, c.type);
    const bool travix = QString::fromLatin1(c.type).startsWith(QLatin1String("Travix"));
    EXPECT_EQ(windows, travix ? QStringList({"frmWizard", "frmTravixFinish"}) : QStringList{"frmWizard"});
    // Nothing went to a drive: the caption says so.
    EXPECT_TRUE(HasNotDownloadedMark(state));
    EXPECT_TRUE(window->windowTitle().endsWith(kNotDownloadedMark)) << window->windowTitle().toStdString();

    savePath = dir.filePath(QStringLiteral("first.kel"));
    Trigger("mnuFileItem3");  // File > Save As
    ASSERT_TRUE(QFile::exists(savePath));
    EXPECT_FALSE(state.project.ProjectModified);
    const QByteArray first = Read(savePath);

    openPath = savePath;
    Trigger("mnuFileItem1");  // File > Open
    EXPECT_EQ(state.project.ControllerType, c.type);
    EXPECT_EQ(state.project.ProjectFileName, openPath);
    if (travix) {
        EXPECT_EQ(state.drive.setup.MotorName, "K17");
    }
    QFile::remove(savePath);
    Trigger("mnuFileItem2");  // File > Save, under the name it was opened with
    ASSERT_TRUE(QFile::exists(savePath));
    // Text, so that a difference shows line by line.
    EXPECT_EQ(Comparable(Read(savePath)), Comparable(first));
    // The prompts: none for a project built, saved and opened in order.
    for (const RecordedPrompt& p : prompts.shown)
        ADD_FAILURE() << "box: " << p.title.toStdString() << ": " << p.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, WizardEveryType,
                         ::testing::Values(TypeCase{0, "V5140"}, TypeCase{1, "V5150"}, TypeCase{2, "K140"},
                                           TypeCase{3, "K150"}, TypeCase{4, "Q3140"}, TypeCase{5, "Q3150"},
                                           TypeCase{6, "Calyra"}, TypeCase{7, "Calyra240V"}, TypeCase{8, "Calyra23"},
                                           TypeCase{9, "Travix - Orvane"}, TypeCase{14, "Travix"}),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.type);
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

// A Travix project as the wizard's Accept leaves it: the smoothing gain scaled to the load is put in
// force with its feed-forward, as every other change of the gain puts it; the axis window opened
// and left by OK with nothing edited then changes nothing of it, its recommended test speeds (the
// motor file's, scaled to the load) included.
TEST_F(WizardUserWalk, AnAcceptedTravixProjectPassesThroughTheAxisWindowUnchanged)
{
    // A motor whose file gives a feed-forward of its own.
    library->motor(QStringLiteral("B Group"), QStringLiteral("K17F"), {}, {},
                   QStringLiteral("VALUES (1.2, 2.0, 1.5, 2.2, 0.5, 50, 1000, 900, 4.0, 2.0, 1.0, 120, 30, 300, 3.5, "
                                  "2000, 'K17F Stepper Motor', 'x')"));
    NewThroughTheWizard(14, QStringLiteral("K17F"));
    ASSERT_TRUE(wizardFinished);
    const DriveSetup& s = state.drive.setup;
    ASSERT_EQ(s.MotorName, "K17F");
    // The file's test speed 4.0, scaled to the load, is the recommendation.
    ASSERT_GT(s.TotalInertia, s.RotorInertia);
    EXPECT_NEAR(s.RecTestSpeeds[0], 4.0 * std::sqrt(s.RotorInertia / s.TotalInertia), 1e-9);
    EXPECT_EQ(s.RecTestSpeeds[3], 7);
    EXPECT_EQ(s.SmoothingGain, s.RecSmoothingGain);
    EXPECT_NEAR(s.SmoothingFF, 32767.0 / 9 + 0.5, 1e-9);

    savePath = dir.filePath(QStringLiteral("accepted.kel"));
    Trigger("mnuFileItem3");  // File > Save As
    const QByteArray accepted = Read(savePath);
    ASSERT_TRUE(accepted.contains("{ *TestSpeedRec(1) - "));
    // The feed-forward of the gain in force, not the file's 900.
    EXPECT_TRUE(accepted.contains("(5,4)Dynamic Smoothing FF - 3641\r\n"));

    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Trigger("mnuAxis");
    auto* axis = window->findChild<QWidget*>(QStringLiteral("frmAxisStepper"));
    ASSERT_NE(axis, nullptr);
    QTest::mouseClick(Button(*axis, QStringLiteral("AxisMnuOK")), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window->findChild<QWidget*>(QStringLiteral("frmAxisStepper")), nullptr);
    Trigger("mnuFileItem2");  // File > Save
    EXPECT_EQ(Comparable(Read(savePath)), Comparable(accepted));
    for (const RecordedPrompt& p : prompts.shown)
        ADD_FAILURE() << "box: " << p.title.toStdString() << ": " << p.text.toStdString();
}

// ---- Options chosen by the arrow keys ------------------------------------------------------

struct ArrowCase {
    const char* name;
    int option;         // the controller type
    const char* page;   // the page whose options the user moves through, once for each axis
    const char* from;   // the option the page opens on, with the focus
    const char* to;     // the option below it
    const char* line;   // the summary's line of the option moved to; %1: the motor's name
    const char* saved;  // the saved file's lines of it, apart by spaces
};
void PrintTo(const ArrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class WizardArrowKeys : public WizardUserWalk, public ::testing::WithParamInterface<ArrowCase> {};

// File > New with the main window at its own size, driven from the keyboard: on the page, Down on
// the option that has the focus chooses the option below it, as a click would (its rule runs).
// Next then leads to a summary and a saved file that hold that option, not the one left. The
// second axis's page opens on its own chosen option, whatever the first axis's focus left.
TEST_P(WizardArrowKeys, DownThenNextKeepsTheOptionMovedTo)
{
    const ArrowCase& c = GetParam();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    };
    QStringList opened;  // the focus as the page opened, once for each axis
    QStringList moved;   // the focus after Down, and whether that option is chosen ("*")
    QString motorShown;
    bool encoderFieldsBefore = false;
    bool encoderFieldsAfter = false;
    QString summary;
    bool walking = false;
    WhileModal([&](QWidget& modal) {
        auto* w = qobject_cast<WizardDialog*>(&modal);
        if (!w || wizardFinished || walking || QApplication::activeWindow() != w)
            return;
        walking = true;
        const auto frame = [w](const char* name) { return w->findChild<QWidget*>(QLatin1String(name)); };
        auto* type = w->findChild<QRadioButton*>(QStringLiteral("radioController%1").arg(c.option));
        QTest::mouseClick(type, Qt::LeftButton, {}, QPoint(6, type->height() / 2));
        for (int guard = 0; guard < 20 && !frame("fraStep28")->isVisible(); ++guard) {
            key(Qt::Key_N, Qt::AltModifier);
            if (!frame(c.page)->isVisible())
                continue;
            opened << QApplication::focusWidget()->objectName();
            const QWidget* er = w->findChild<QWidget*>(QStringLiteral("txtER"));
            encoderFieldsBefore = er->isEnabled();
            key(Qt::Key_Down);
            auto* option = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            moved << (option ? option->objectName() + (option->isChecked() ? QStringLiteral("*") : QString())
                             : QString());
            encoderFieldsAfter = er->isEnabled();
            motorShown = w->findChild<QComboBox*>(QStringLiteral("cboServoMotor"))->currentText();
        }
        summary = w->findChild<QPlainTextEdit*>(QStringLiteral("txtFinish"))->toPlainText();
        wizardFinished = true;
        ClickLater(Button(*w, QStringLiteral("cmdNav4")));  // Finish
    });
    Trigger("mnuFileItem0");  // File > New
    StopAnswering();
    ASSERT_TRUE(wizardFinished);
    const int axes = state.project.AxisCount;
    EXPECT_EQ(opened, QStringList(axes, QLatin1String(c.from)));
    EXPECT_EQ(moved, QStringList(axes, QLatin1String(c.to) + QStringLiteral("*")));
    if (c.option == 0) {
        // From open loop to stall detection: the mode's rule opened its encoder fields.
        EXPECT_FALSE(encoderFieldsBefore);
        EXPECT_TRUE(encoderFieldsAfter);
    } else {
        EXPECT_EQ(motorShown, GetTables().ServoMotorNames[29]);  // the second range's first motor
    }
    QString line = QString::fromLatin1(c.line);
    if (line.contains(QLatin1String("%1")))
        line = line.arg(motorShown);
    const QStringList lines = summary.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&line](const QString& l) { return l.trimmed() == line; }))
        << summary.toStdString();

    savePath = dir.filePath(QStringLiteral("arrows.kel"));
    Trigger("mnuFileItem3");  // File > Save As
    QStringList saved;
    const QStringList wanted = QString::fromLatin1(c.saved).split(QLatin1Char(' '));
    for (const QString& l : QString::fromLatin1(Read(savePath)).split(QStringLiteral("\r\n")))
        for (const QString& w : wanted)
            if (l.startsWith(w.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':')))
                saved << l.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(saved, wanted);
    for (const RecordedPrompt& p : prompts.shown)
        ADD_FAILURE() << "box: " << p.title.toStdString() << ": " << p.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WizardArrowKeys,
    ::testing::Values(ArrowCase{"EncoderMode", 0, "fraStep6", "optEM0", "optEM1", "Encoder Mode: Stall detect", "EM:1"},
                      ArrowCase{"ServoMotor", 4, "fraStep2", "optMainMotor", "optAltMotor", "Motor: %1", "MT:7 MV:50"},
                      ArrowCase{"ServoMotorOfEachAxis", 5, "fraStep2", "optMainMotor", "optAltMotor", "Motor: %1",
                                "MT:7,7 MV:50,50"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A new Travix project through the builder to the drive --------------------------------

struct BuilderCase {
    const char* name;
    int option;
    const char* type;
    const char* menuItem;  // File > New or Setup > Project Wizard
    const char* motor;
    const char* tuningWindow;  // the window the builder's last step opens
    const char* closeButton;
};
void PrintTo(const BuilderCase& c, std::ostream* os)
{
    *os << c.name;
}

class WizardToDrive : public WizardUserWalk, public ::testing::WithParamInterface<BuilderCase> {};

TEST_P(WizardToDrive, SentProbedTunedAndFinished)
{
    const BuilderCase& c = GetParam();
    sim::DriveSim& drive = AddDrive();
    drive.SetValue(drive_object::DriveDisable, 0);
    drive.SetValue(drive_object::StatusWord, 0x8000);  // the motor not probed yet
    drive.WithEngine([](sim::DriveEngine& e) { e.SetProbeTime(std::chrono::milliseconds(150)); });

    QStringList windows;
    int builderClicks = 0;
    int lastClickedStep = -100;
    bool downloadFailed = false;
    QString commBaud;
    WhileModal([&](QWidget& modal) {
        if (windows.isEmpty() || windows.back() != modal.objectName())
            windows << modal.objectName();
        if (auto* w = qobject_cast<WizardDialog*>(&modal)) {
            if (!wizardFinished)
                WalkWizard(*w, c.option, QString::fromLatin1(c.motor));
            else
                ADD_FAILURE() << "the wizard shows again";
            if (!wizardFinished || windows.count("frmWizard") > 1)
                w->close();
        } else if (auto* b = qobject_cast<TravixBuilderDialog*>(&modal)) {
            // Next runs each step once; Finish when all are done.
            const int step = b->page().currentStep();
            if (step == lastClickedStep)
                return;
            lastClickedStep = step;
            ++builderClicks;
            ClickLater(
                Button(modal, step == builder_step::AllDone ? QStringLiteral("cmdNav4") : QStringLiteral("cmdNav3")));
        } else if (modal.objectName() == QLatin1String("fmComConfig")) {
            commBaud = modal.findChild<QLabel*>(QStringLiteral("Label2"))->text();
            ClickLater(Button(modal, QStringLiteral("ComOK")));
        } else if (auto* p = qobject_cast<BuilderProbeWindow*>(&modal)) {
            QPushButton* close = Button(modal, QStringLiteral("cmdClose"));
            if (!p->running() && close->isEnabled())
                ClickLater(close);
        } else if (modal.objectName() == QLatin1String(c.tuningWindow)) {
            if (QPushButton* close = Button(modal, QString::fromLatin1(c.closeButton)); close && close->isEnabled())
                ClickLater(close);
        } else if (auto* d = qobject_cast<BuilderDownloadWindow*>(&modal)) {
            // A failed send stays on the screen for the user to read.
            if (!d->sending() && d->outcome() == BuilderSend::Failed && !downloadFailed) {
                downloadFailed = true;
                ADD_FAILURE() << "the download failed: "
                              << modal.findChild<QLabel*>(QStringLiteral("Label1"))->text().toStdString();
                ClickLater(Button(modal, QStringLiteral("cmdClose")));
            }
        } else {
            ADD_FAILURE() << "an unexpected window: " << modal.objectName().toStdString();
            modal.close();
        }
    });
    // As the program starts: no type yet, and the link set for that.
    state.project.ControllerType.clear();
    state.project.ControllerFamily = kFamilyCommand;
    window->updateMenu();
    ASSERT_EQ(state.link.BaudRate, "9600");
    Trigger(c.menuItem);
    StopAnswering();
    ASSERT_TRUE(wizardFinished);
    EXPECT_EQ(windows,
              (QStringList{"frmWizard", "frmTravixFinish", "fmComConfig", "frmTravixFinish", "frmDownload",
                           "frmTravixFinish", "frmProbeMotor", "frmTravixFinish", c.tuningWindow, "frmTravixFinish"}));
    EXPECT_EQ(builderClicks, 5);
    // The builder's Comm Port Setup opened the drive's line at the drive's speed.
    EXPECT_EQ(commBaud, "19200");
    EXPECT_EQ(drive.LineSpeed(), 19200);
    // The boxes: the download's question and the probe's notice, nothing else.
    QStringList boxes;
    for (const RecordedPrompt& p : prompts.shown)
        boxes << p.title;
    EXPECT_EQ(boxes, (QStringList{"Kel Kinvora", "Check Motor Connection"}));
    EXPECT_EQ(startupShown, 0);
    EXPECT_EQ(state.project.ControllerType, c.type);
    EXPECT_EQ(state.drive.setup.MotorName, c.motor);

    // The drive holds the setup: the disable object back at 0, the probe run once, and the
    // project's motor current on the drive.
    EXPECT_EQ(drive.Value(drive_object::DriveDisable), 0);
    drive.WithEngine([](sim::DriveEngine& e) { EXPECT_EQ(e.SpecialFunctionCount(66), 1); });

    // Sent: the caption carries no mark.
    EXPECT_FALSE(HasNotDownloadedMark(state));
    EXPECT_FALSE(window->windowTitle().endsWith(kNotDownloadedMark)) << window->windowTitle().toStdString();
    EXPECT_FALSE(state.comm.CommBusy);

    // What the drive holds, read back as Retrieve All reads it: the wizard's motor and resolution.
    const DriveSetup sent = state.drive.setup;
    DriveSetup& back = state.drive.setup;
    back.MotorName.clear();
    back.RotorInertia = back.RatedTorque = back.OperatingCurrent = back.RatedCurrent = 0;
    back.ToothCount = 0;
    back.StepResolution = 0;
    const LinkHold hold(state.comm);  // the test's own read
    ASSERT_EQ(ReadAllDriveParams(*port), 0);
    EXPECT_EQ(back.MotorName, sent.MotorName);
    EXPECT_NEAR(back.RotorInertia, sent.RotorInertia, 1e-6);
    EXPECT_NEAR(back.RatedTorque, sent.RatedTorque, 1e-6);
    EXPECT_NEAR(back.OperatingCurrent, sent.OperatingCurrent, 0.001);
    EXPECT_NEAR(back.RatedCurrent, sent.RatedCurrent, 0.001);
    EXPECT_EQ(back.ToothCount, sent.ToothCount);
    EXPECT_EQ(back.StepResolution, sent.StepResolution);
    EXPECT_NE(sent.ToothCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Motors, WizardToDrive,
    ::testing::Values(BuilderCase{"MakersMotor", 14, "Travix", "mnuFileItem0", "W23", "frmSetupOffset", "cmdOK"},
                      BuilderCase{"UserMotor", 14, "Travix", "mnuwizard", "W23U", "frmWaveformAdjust", "cmdWWfmClose"},
                      BuilderCase{"Orvane", 9, "Travix - Orvane", "mnuwizard", "W23", "frmSetupOffset", "cmdOK"}),
    [](const auto& info) { return std::string(info.param.name); });

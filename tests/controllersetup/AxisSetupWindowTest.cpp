// The axis window on screen: its controls by name, the user's edits reaching the working copy
// and the table, and the handlers running once for each choice, the user's or the code's.
#include "AxisSetupWindow.h"
#include "SetupWindowSupport.h"
#include "WindowSync.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <map>

using namespace kel;
using namespace kel::test;

namespace {

// Adds two counters to the axis window's fixture. `selections` is raised by the callback given to
// the base open. `runs` counts each handler by the name the window logic's trace hook reports.
struct AxisWindow : WindowFixture<AxisSetupWindow> {
    int selections = 0;
    // Handler name to run count. Reading a name with operator[] adds it with 0, so a handler that
    // never ran reads as 0.
    std::map<std::string, int> runs;

    // The controller type decides what the window offers: Calyra and Q3150 below differ in enabled
    // axes, tabs, frames and the motor picture.
    explicit AxisWindow(const QString& type) : WindowFixture(type) {}

    // The trace hook is set only after the base open returns, so handlers run while the window
    // opens are not counted in `runs`.
    AxisSetupWindow& open()
    {
        AxisSetupWindow& w = WindowFixture::open([this] { ++selections; });
        // The hook passes a C string, which becomes a std::string key, so runs are counted by
        // handler name and not by pointer.
        w.logic().trace = [this](const char* h) { ++runs[h]; };
        return w;
    }
    // Scans indexes 0 to 58 for the first whose mnemonic matches and returns its stored value. An
    // unknown mnemonic gives "?", so a misspelling shows up as a failed comparison.
    QString get(const char* mnemonic) const
    {
        for (int i = 0; i < 59; ++i)
            if (SetupMnemonic(i) == QLatin1String(mnemonic))
                return value(i);
        return "?";
    }
    // Writes the value at every index whose mnemonic matches and changes nothing when none does.
    // The tests call it before open so that the window loads the value.
    void set(const char* mnemonic, const QString& v)
    {
        for (int i = 0; i < 59; ++i)
            if (SetupMnemonic(i) == QLatin1String(mnemonic))
                state.project.SetupParameterTable[i].Value = v;
    }
};

}  // namespace

// Opening the window names it, titles it, registers it and marks the project modified. Every named
// control must exist, and a Calyra and a Q3150 show different tabs, axes and pictures.
TEST(AxisSetupWindow, ControlsCarryTheirNamesAndCaptions)
{
    AxisWindow f("Calyra");
    // Cleared first, so the check after open shows that opening alone sets the flag.
    f.state.project.ProjectModified = false;
    AxisSetupWindow& w = f.open();
    EXPECT_EQ(w.objectName(), "fmAxis");
    EXPECT_EQ(w.windowTitle(), "Axis Setup");
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::Axis));
    const char* names[] = {"labelName",
                           "AxisNum0",
                           "AxisNum3",
                           "SSTab1",
                           "AxisMnuOK0",
                           "AxisMnuCancel0",
                           "imgMechanics",
                           "MotorCombo",
                           "MotorResCombo",
                           "cmdMotorDir",
                           "cmdInductance",
                           "cmdWave",
                           "StopDecelText",
                           "MotorEnablePolarityRB0",
                           "MotorEnablePolarityRB1",
                           "MotorFaultPolarityRB1",
                           "EnablePolarityFrame",
                           "FaultPolarityFrame",
                           "MotorCurrentFrame",
                           "MotorCurrentValue",
                           "sbMotorCurrent",
                           "AntiResFrame",
                           "AntiResValue",
                           "sbAntiRes",
                           "chkIdle",
                           "chkRest",
                           "imgMotor",
                           "DResLbl_0",
                           "DResLbl_1",
                           "EResText",
                           "EResLbl_1",
                           "EResLbl_2",
                           "EResLbl_3",
                           "FolErrText",
                           "InRangeText",
                           "InRangeTimeText",
                           "PMGainText",
                           "PMDeadBandText",
                           "PMVmaxText",
                           "LoopBtn0",
                           "LoopBtn4",
                           "DistanceCombo",
                           "VelocityCombo",
                           "AccelerationCombo",
                           "RatioAText",
                           "RatioBText",
                           "labelGRLeft",
                           "labelGRRight",
                           "MaxVelocityText",
                           "BacklashText",
                           "ExcelLimitText",
                           "DistUnitsText1",
                           "DistUnitsText3",
                           "VelUnitsText1",
                           "VelUnitsText5",
                           "ExcelLimitUnit",
                           "AccelUnitsText",
                           "JogEnableCombo",
                           "JogAccelText",
                           "JogLowText",
                           "JogHighText",
                           "OptHomeMode2",
                           "optET1",
                           "optHS0",
                           "optHE1",
                           "optHF0",
                           "HomeOffsetText",
                           "KVGainText",
                           "KPGainText",
                           "KiGainText",
                           "FeedFwdVelText",
                           "FeedFwdAccelText",
                           "AntiHuntCB",
                           "AntiInertialCB",
                           "BreakVelocityText",
                           "ClampingUnitsRB1"};
    // findChild searches the whole widget tree by default. Streaming the name makes a failure say
    // which control is missing.
    for (const char* name : names)
        EXPECT_NE(w.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(f.find<QLabel>("labelName")->text(), "Calyra");
    EXPECT_EQ(w.tabs().tabText(4), "Limits");
    EXPECT_EQ(w.tabs().currentIndex(), 0);
    // Tab 5 is disabled for a Calyra but enabled for the servo controller below.
    EXPECT_FALSE(w.tabs().isTabEnabled(5));
    EXPECT_TRUE(f.button("AxisNum0")->isEnabled());
    // A Calyra offers axis 0 only, while the Q3150 below also enables axis 1 but not axis 2.
    EXPECT_FALSE(f.button("AxisNum1")->isEnabled());
    EXPECT_TRUE(f.find<QRadioButton>("AxisNum0")->isChecked());
    EXPECT_TRUE(f.find<QWidget>("MotorCurrentFrame")->isVisible());
    EXPECT_FALSE(f.find<QWidget>("EnablePolarityFrame")->isVisible());
    EXPECT_TRUE(f.button("chkIdle")->isVisible());
    // The bar counts in tenths of the value field, as CurrentFieldAndBarFollowEachOther shows: a
    // bar value of 37 shows "3.7", so 79 stands for 7.9.
    EXPECT_EQ(f.find<QScrollBar>("sbMotorCurrent")->maximum(), 79);
    EXPECT_EQ(f.button("cmdMotorDir")->text(), "Direction +");
    EXPECT_EQ(f.list("MotorCombo")->currentText(), "Stepper");
    EXPECT_EQ(f.list("MotorResCombo")->currentText(), "36000");
    EXPECT_EQ(f.find<QLabel>("EResLbl_1")->text(), "Resolution (Post Quad, 4X)");
    EXPECT_FALSE(f.find<QLabel>("DResLbl_0")->isVisible());
    EXPECT_EQ(f.find<QLabel>("labelGRLeft")->text(), "Motor Revs");
    EXPECT_EQ(f.find<QLabel>("VelUnitsText1")->text(), "(revs/sec)");
    EXPECT_FALSE(f.find<QComboBox>("DistanceCombo")->isEditable());
    EXPECT_FALSE(f.find<QLabel>("imgMechanics")->pixmap().isNull());
    const QImage calyraPicture = f.find<QLabel>("imgMotor")->pixmap().toImage();
    EXPECT_FALSE(calyraPicture.isNull());

    // The Tuning tab of a servo controller is enabled, the current frame hidden.
    AxisWindow q("Q3150");
    AxisSetupWindow& servo = q.open();
    EXPECT_TRUE(servo.tabs().isTabEnabled(5));
    EXPECT_TRUE(servo.tabs().isTabEnabled(6));
    EXPECT_TRUE(q.button("AxisNum1")->isEnabled());
    EXPECT_FALSE(q.button("AxisNum2")->isEnabled());
    EXPECT_FALSE(q.button("LoopBtn4")->isEnabled());
    // On this controller the LoopBtn4 option and the PMGainText field are disabled, while
    // InRangeText stays enabled.
    EXPECT_FALSE(q.field("PMGainText")->isEnabled());
    EXPECT_TRUE(q.field("InRangeText")->isEnabled());
    // Each kind of motor has its own picture.
    const QImage servoPicture = q.find<QLabel>("imgMotor")->pixmap().toImage();
    EXPECT_FALSE(servoPicture.isNull());
    // QImage comparison is by pixels, so the two controllers' motor pictures must differ in
    // content.
    EXPECT_NE(servoPicture, calyraPicture);
    // Choosing another motor kind makes the handler load another picture.
    Choose(q.list("MotorCombo"), "Other");
    EXPECT_NE(q.find<QLabel>("imgMotor")->pixmap().toImage(), servoPicture);
}

// Each parameter holds one entry per axis, separated by a comma with axis 0 first. Edits made on
// either axis survive switching axes and are written together by OK.
TEST(AxisSetupWindow, EditsOnBothAxesAreWrittenByOk)
{
    AxisWindow f("V5150");
    AxisSetupWindow& w = f.open();
    TypeInto(f.field("FolErrText"), "1234");
    // Enter makes the field check and take the typed value before the axis changes.
    Enter(f.field("FolErrText"));
    Choose(f.list("DistanceCombo"), "inches");
    // The distance unit refills the velocity list and the unit labels to match it.
    EXPECT_EQ(f.list("VelocityCombo")->itemText(0), "inches/sec");
    EXPECT_EQ(f.find<QLabel>("DistUnitsText1")->text(), "(inches)");
    f.button("cmdMotorDir")->click();
    f.button("AxisNum1")->click();
    EXPECT_EQ(w.logic().CurrentAxis, 1);
    // Axis 1 shows its own stored following error, not the 1234 typed on axis 0.
    EXPECT_EQ(f.field("FolErrText")->text(), "750");
    TypeInto(f.field("BacklashText"), "0.25");
    f.button("optHE0")->click();
    f.button("AxisMnuOK0")->click();
    // The 1234 typed on axis 0 and the 750 left on axis 1 give "1234,750".
    EXPECT_EQ(f.get("FE"), "1234,750");
    // Choosing inches changes only axis 0's entry, and axis 1 keeps its 1.
    EXPECT_EQ(f.get("DU"), "2,1");
    EXPECT_EQ(f.get("MD"), "1,0");
    EXPECT_EQ(f.get("BK"), "0,0.25");
    EXPECT_EQ(f.get("HE"), "0,1");
    // OK also closes the window and removes it from the registry.
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Axis));
    EXPECT_FALSE(w.isVisible());
}

TEST(AxisSetupWindow, CancelAndTheCloseBoxWriteNothing)
{
    // Both ways out are checked on a fresh fixture each time.
    for (bool closeBox : {false, true}) {
        AxisWindow f("K140");
        // A copy taken before opening, compared entry by entry after the window is closed.
        const SetupParameterTable before = f.state.project.SetupParameterTable;
        f.state.project.ProjectModified = false;
        AxisSetupWindow& w = f.open();
        TypeInto(f.field("FolErrText"), "42");
        Enter(f.field("FolErrText"));
        if (closeBox)
            w.close();
        else
            f.button("AxisMnuCancel0")->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Axis));
        // The modified flag stays set by the opening itself, even though nothing is written back.
        EXPECT_TRUE(f.state.project.ProjectModified);
        for (int i = 0; i < kSetupParamCount; ++i)
            EXPECT_EQ(f.value(i), before[i].Value) << i;
    }
}

// A choice from code runs its handler once, with its full work only where the window asks for it: the
// user's own choices do not run it a second time through the controls' signals.
TEST(AxisSetupWindow, HandlersRunOnceForEachChoice)
{
    AxisWindow f("Q3140");
    // The first comma field of KP is axis 0's stored gain, which the reload must leave in place.
    const QString storedKp = f.get("KP").section(u',', 0, 0);
    AxisSetupWindow& w = f.open();
    // Cleared so that only the handler runs of the reload below are counted.
    f.runs.clear();
    w.reload();
    // Two loads of the tabs (the load and the "Axis 1" selection): the motor list's handler once
    // each; the resolution the list does not have ("NA" shown) runs no rule and keeps the gains.
    EXPECT_EQ(f.runs["MotorCombo_Click"], 2);
    EXPECT_EQ(f.runs["MotorResCombo_Click"], 0);
    EXPECT_EQ(f.runs["AxisNum_Click"], 1);
    // Once in each of the two loads of the tabs.
    EXPECT_EQ(f.runs["DistanceCombo_Click"], 2);
    EXPECT_EQ(f.list("MotorResCombo")->currentText(), "NA");
    EXPECT_EQ(f.field("KPGainText")->text(), storedKp);

    f.runs.clear();
    Choose(f.list("MotorCombo"), "KM-2310 110V");
    EXPECT_EQ(f.runs["MotorCombo_Click"], 1);
    EXPECT_EQ(f.runs["MotorResCombo_Click"], 1);  // the fallback to "8000", as the user's choice
    EXPECT_EQ(f.runs["DistanceCombo_Click"], 2);  // the mechanics defaults, then the cascade's own fill
    EXPECT_EQ(f.list("MotorResCombo")->currentText(), "8000");
    std::int32_t kp = 0, ki = 0, kv = 0;
    // The expected KP comes from the same lookup, called with 1, whose values the window shows
    // after this motor choice.
    LookupServoGains(1, kp, ki, kv);
    EXPECT_EQ(f.field("KPGainText")->text(), QString::number(kp));
    EXPECT_EQ(f.field("EResText")->text(), "8000");
    // The motor's resolution also fills the encoder resolution field and locks it.
    EXPECT_FALSE(f.field("EResText")->isEnabled());
    EXPECT_EQ(f.list("DistanceCombo")->currentText(), "revs");
    EXPECT_EQ(f.list("VelocityCombo")->currentText(), "rps");

    f.runs.clear();
    // Choosing this acceleration unit resets the limit field to 999999 and copies the unit into
    // its label.
    Choose(f.list("AccelerationCombo"), QString::fromUtf8("rps\xc2\xb2"));
    EXPECT_EQ(f.runs["AccelerationCombo_Click"], 1);
    EXPECT_EQ(f.field("ExcelLimitText")->text(), "999999");
    EXPECT_EQ(f.find<QLabel>("ExcelLimitUnit")->text(), QString::fromUtf8("(rps\xc2\xb2)"));

    f.runs.clear();
    TypeInto(f.field("InRangeText"), "2");
    f.button("AntiHuntCB")->click();
    EXPECT_EQ(f.runs["AntiHuntCB_Click"], 1);
    // The AntiHunt handler replaces the typed 2 with 5, and OK writes IR as 5.
    EXPECT_EQ(f.field("InRangeText")->text(), "5");
    f.button("AxisMnuOK0")->click();
    // For this controller each written value is a single entry with no comma.
    EXPECT_EQ(f.get("MT"), "1");
    EXPECT_EQ(f.get("MR"), "5");
    EXPECT_EQ(f.get("AU"), "1");
    EXPECT_EQ(f.get("IR"), "5");
    EXPECT_EQ(f.get("AH"), "1");
}

// A choice made again changes nothing: the gains typed after loading stay when the
// user picks the motor, resolution or unit already shown, or clicks the axis already chosen.
TEST(AxisSetupWindow, AChoiceMadeAgainKeepsTheTypedValues)
{
    AxisWindow f("Q3150");
    f.open();
    for (const char* list : {"MotorCombo", "MotorResCombo", "DistanceCombo", "VelocityCombo", "AccelerationCombo"}) {
        SCOPED_TRACE(list);
        // Typed again on each pass, so every list starts from the same hand-entered gain.
        TypeInto(f.field("KPGainText"), "77");
        Enter(f.field("KPGainText"));
        f.runs.clear();
        const QString shown = f.list(list)->currentText();
        // Picks through the popup the entry already current, as a user reselecting it would.
        PickFromPopup(f.list(list), f.list(list)->currentIndex());
        EXPECT_EQ(f.list(list)->currentText(), shown);
        EXPECT_EQ(f.field("KPGainText")->text(), "77");
        // GoogleTest builds the message only when the check fails, so begin() is read only on a
        // non-empty map.
        EXPECT_TRUE(f.runs.empty()) << f.runs.begin()->first;
    }
    f.runs.clear();
    // A real click on the radio button that is already checked keeps it checked and runs no
    // handler.
    QTest::mouseClick(f.button("AxisNum0"), Qt::LeftButton);
    EXPECT_TRUE(f.button("AxisNum0")->isChecked());
    EXPECT_EQ(f.runs["AxisNum_Click"], 0);

    // Another entry, or another axis, is a choice and runs its handler once.
    PickFromPopup(f.list("MotorCombo"), f.list("MotorCombo")->findText("KM-2310 110V"));
    EXPECT_EQ(f.runs["MotorCombo_Click"], 1);
    // A different motor runs its rule, which replaces the typed 77.
    EXPECT_NE(f.field("KPGainText")->text(), "77");
    QTest::mouseClick(f.button("AxisNum1"), Qt::LeftButton);
    EXPECT_TRUE(f.button("AxisNum1")->isChecked());
    EXPECT_EQ(f.runs["AxisNum_Click"], 1);
    EXPECT_EQ(f.window->logic().CurrentAxis, 1);
}

// The arrow keys choose the option they move to, as a click does: in the encoder modes from an
// option the Tab key reached while the set shows none chosen (a stored mode no option has), and in
// the axis row, whose choice shows the other axis.
TEST(AxisSetupWindow, TheArrowKeysChooseTheOptionTheyMoveTo)
{
    AxisWindow f("V5150");
    // Axis 0's mode 9 matches none of LoopBtn0 to LoopBtn4, so none is checked on loading. Axis
    // 1's mode 2 checks LoopBtn2.
    f.set("EM", "9,2");
    AxisSetupWindow& w = f.open();
    QTabBar* bar = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabBar();
    // A real click on tab 1 shows the page holding the field and the options, and only a visible
    // widget takes focus.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QLineEdit* fe = f.field("FolErrText");
    QTest::mouseClick(fe, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), fe);
    // At most 20 Tab presses, so a chain that never reaches a LoopBtn option ends and fails at the
    // assert below instead of looping.
    for (int i = 0; i < 20 && !QApplication::focusWidget()->objectName().startsWith(QLatin1String("LoopBtn")); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString reached = QApplication::focusWidget()->objectName();
    ASSERT_TRUE(reached.startsWith(QLatin1String("LoopBtn"))) << reached.toStdString();
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(f.button(qPrintable(QStringLiteral("LoopBtn%1").arg(i)))->isChecked());
    // "LoopBtn" has seven characters, so the rest is the option's index: "LoopBtn3" gives 3.
    const int from = reached.mid(7).toInt();
    // Moves down unless at the last option: from 0 the target is 1, and from 4 it is 3.
    const int to = from < 4 ? from + 1 : from - 1;
    QTest::keyClick(QApplication::focusWidget(), from < 4 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("LoopBtn%1").arg(to));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.button(qPrintable(QStringLiteral("LoopBtn%1").arg(i)))->isChecked(), i == to) << i;

    // The second axis by the mouse, and back to the first by the arrow key: its handler runs.
    QTest::mouseClick(f.button("AxisNum1"), Qt::LeftButton);
    ASSERT_EQ(w.logic().CurrentAxis, 1);
    ASSERT_TRUE(f.button("LoopBtn2")->isChecked());
    f.runs.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), f.button("AxisNum0"));
    EXPECT_TRUE(f.button("AxisNum0")->isChecked());
    EXPECT_EQ(f.runs["AxisNum_Click"], 1);
    EXPECT_EQ(w.logic().CurrentAxis, 0);
    // Axis 0 still shows the mode the arrow key chose before the axis changed.
    EXPECT_TRUE(f.button(qPrintable(QStringLiteral("LoopBtn%1").arg(to)))->isChecked());
    f.button("AxisMnuOK0")->click();
    // Axis 0's new mode and axis 1's unchanged 2: a move from 0 to 1 gives "1,2".
    EXPECT_EQ(f.get("EM"), QStringLiteral("%1,2").arg(to));
}

TEST(AxisSetupWindow, RefusedEntriesAreToldAndTakeZero)
{
    AxisWindow f("K140");
    f.open();
    // Refused as a positive integer: the message is shown once, the field is set to "0" and keeps
    // the focus.
    TypeInto(f.field("FolErrText"), "300000000");
    Enter(f.field("FolErrText"));
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, "Following Error must be a positive integer.");
    EXPECT_EQ(f.prompts.shown[0].title, "Kel Kinvora");
    EXPECT_EQ(f.field("FolErrText")->text(), "0");
    EXPECT_TRUE(f.field("FolErrText")->hasFocus());

    TypeInto(f.field("JogAccelText"), "-");  // no minus below a minimum of 0
    EXPECT_EQ(f.field("JogAccelText")->text(), "");
    // "-." is accepted while it is typed and refused only on Enter, as not numeric.
    TypeInto(f.field("JogLowText"), "-.");
    Enter(f.field("JogLowText"));
    EXPECT_EQ(f.prompts.shown.back().text, "Jog Low Velocity must be numeric.");

    // The motor-current field of a Calyra: over its maximum, 0 without a message.
    AxisWindow c("Calyra23");
    c.open();
    TypeInto(c.field("MotorCurrentValue"), "3.5");
    Enter(c.field("MotorCurrentValue"));
    EXPECT_TRUE(c.prompts.shown.empty());
    // This motor type sets the refused 3.5 to 0 and shows no message.
    EXPECT_EQ(c.field("MotorCurrentValue")->text(), "0");
}

TEST(AxisSetupWindow, CurrentFieldAndBarFollowEachOther)
{
    AxisWindow f("Calyra");
    f.open();
    auto* bar = f.find<QScrollBar>("sbMotorCurrent");
    // The field shows the bar's value in tenths: 37 gives "3.7".
    bar->setValue(37);
    EXPECT_EQ(f.field("MotorCurrentValue")->text(), "3.7");
    TypeInto(f.field("MotorCurrentValue"), "2.5");
    EXPECT_EQ(bar->value(), 25);                  // nearest integer, halves to even: 25 exactly
    TypeInto(f.field("MotorCurrentValue"), "9");  // beyond the bar while it is typed: held at its end
    EXPECT_EQ(bar->value(), 79);
    // The anti-resonance pair maps one to one: 12 moves the bar to 12, and bar 4 shows "4".
    TypeInto(f.field("AntiResValue"), "12");
    EXPECT_EQ(f.find<QScrollBar>("sbAntiRes")->value(), 12);
    f.find<QScrollBar>("sbAntiRes")->setValue(4);
    EXPECT_EQ(f.field("AntiResValue")->text(), "4");
    // Leaving the field that holds 9 refuses it and sets it to 0, which OK then writes as MI.
    f.field("FolErrText")->setFocus();  // the 9 is refused on leaving
    f.button("AxisMnuOK0")->click();
    EXPECT_EQ(f.get("MI"), "0");
    EXPECT_EQ(f.get("AR"), "4");
}

TEST(AxisSetupWindow, HomeOffsetIsCheckedAsItIsTyped)
{
    AxisWindow f("V5140");
    f.open();
    QLineEdit* box = f.field("HomeOffsetText");
    // The home offset box is right-aligned.
    EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // A lone "-" is refused as soon as it is typed, unlike the jog field's "-.", which waits for
    // Enter. The box falls back to "0".
    TypeInto(box, "-");
    ASSERT_FALSE(f.prompts.shown.empty());
    EXPECT_EQ(f.prompts.shown.back().text, "Home Offset must be numeric.");
    EXPECT_EQ(box->text(), "0");
    f.prompts.shown.clear();
    // "12345.6789" is ten characters with its point, one over the nine allowed, so the box falls
    // back to "0".
    TypeInto(box, "12345.6789");
    EXPECT_EQ(f.prompts.shown.back().text, "Home offset can not have more than 9 digits,including decimal point");
    EXPECT_EQ(box->text(), "0");
    TypeInto(box, "1.50000");
    Enter(box);
    // Seven characters are accepted and kept as typed, trailing zeros included, and OK writes them
    // unchanged.
    EXPECT_EQ(box->text(), "1.50000");
    f.button("AxisMnuOK0")->click();
    EXPECT_EQ(f.get("HO"), "1.50000");
}

TEST(AxisSetupWindow, MainWindowWriteBackAndReload)
{
    AxisWindow f("K150");
    AxisSetupWindow& w = f.open();
    TypeInto(f.field("FolErrText"), "4321");
    Enter(f.field("FolErrText"));
    // A tab other than 0, so the reset to the first tab after a receive can be seen.
    w.tabs().setCurrentIndex(3);
    // The download writes the open window's edits into the table without closing the window. Axis
    // 1 keeps its 750.
    PrepareForDownload(f.state);
    EXPECT_EQ(f.get("FE"), "4321,750");
    EXPECT_TRUE(w.isVisible());

    TypeInto(f.field("FolErrText"), "99");
    f.button("AxisNum1")->click();
    f.set("FE", "11,22");
    // The reload after a receive drops the typed 99 and the axis change. It returns to tab 0 and
    // axis 0 and shows the table's new 11.
    UpdateFormsAfterReceive(f.state);
    EXPECT_EQ(w.tabs().currentIndex(), 0);
    EXPECT_EQ(w.logic().CurrentAxis, 0);
    EXPECT_TRUE(f.find<QRadioButton>("AxisNum0")->isChecked());
    EXPECT_EQ(f.field("FolErrText")->text(), "11");
}

TEST(AxisSetupWindow, DoubleClicksSelectTheFieldsText)
{
    AxisWindow f("Q3140");
    f.set("HO", "-123.4567");
    f.open();
    // Builds a double-click at the field's centre and sends it to the field directly.
    const auto doubleClick = [](QLineEdit* field) {
        const QPointF at(field->width() / 2.0, field->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &press);
    };
    f.field("FolErrText")->setFocus();
    doubleClick(f.field("FolErrText"));
    // The whole "8000" in the following-error field is selected.
    EXPECT_EQ(f.field("FolErrText")->selectedText(), "8000");
    TypeInto(f.field("JogAccelText"), "12.5");
    doubleClick(f.field("JogAccelText"));
    EXPECT_EQ(f.field("JogAccelText")->selectedText(), "2.");  // the characters at 1 and 2
    // The home offset: from the start for ten characters, not the word under the pointer.
    f.field("HomeOffsetText")->setFocus();
    ASSERT_EQ(f.field("HomeOffsetText")->text(), "-123.4567");
    doubleClick(f.field("HomeOffsetText"));
    EXPECT_EQ(f.field("HomeOffsetText")->selectedText(), "-123.4567");
    // All nine characters of "-123.4567" are selected, starting at position 0.
    EXPECT_EQ(f.field("HomeOffsetText")->selectionStart(), 0);
}

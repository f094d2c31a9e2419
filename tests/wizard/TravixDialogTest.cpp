/*
 * Drives the wizard dialog through its real widgets along the step-motor controller path. Each
 * test builds a WizardDialog on the fixture's state, then clicks, types and chooses widgets by
 * object name. It checks both what the widgets show and what landed in the drive setup. The
 * helpers send real mouse and key events through QTest, so the focus moves and focus-out handlers
 * run as they do for a user; choose() is the exception and emits the combo's activated signal
 * itself. shownFrame() tells which step a test is on, and questions go to the fixture's fake
 * prompts, where tests plan answers and count what was asked.
 */
#include "TravixFixture.h"
#include "TravixWizardPages.h"
#include "WizardDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kel {
namespace {

// Owns the dialog under test and inherits the shared fixture, so setup(), entry() and fx are in
// reach; the dialog works on the same fx.state those helpers read.
struct TravixDialogTest : ::testing::Test, test::TravixFixture {
    // Tests that need a fresh dialog assign a new one, and the assignment destroys the old one.
    std::unique_ptr<WizardDialog> dlg;

    TravixDialogTest()
    {
        // The dialog builds its own model over fx.state, separate from the fixture's model.
        dlg = std::make_unique<WizardDialog>(fx.state);
        dlg->show();
        // Made the active window because focus changes, and with them the focus-out checks the
        // tests rely on, only happen in an active window.
        QApplication::setActiveWindow(dlg.get());
    }
    template <typename W> W* find(const QString& name) const
    {
        W* w = dlg->findChild<W*>(name);
        // A missing child is a non-fatal failure that reports the name, and null is returned.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name)
    {
        auto* b = find<QAbstractButton>(name);
        // A real mouse event 6 pixels in from the left at half height, so the button takes the
        // focus and the field that held it runs its focus-out handling.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    void choose(const QString& name, int index)
    {
        auto* c = find<QComboBox>(name);
        c->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to run the page's choice handler.
        emit c->activated(index);
    }
    void clickItem(const QString& list, const QString& text)
    {
        auto* l = find<QListWidget>(list);
        const auto items = l->findItems(text, Qt::MatchExactly);
        // Exactly one item must match; the assertion returns from this helper only, so the caller
        // goes on after a failed match.
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(items[0]).center());
    }
    void type(QLineEdit* edit, const QString& keys)
    {
        edit->setFocus();
        // Selecting everything first makes the keys replace the text, and each key passes through
        // the field's key filter or validator as typed keys do.
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }
    QString shownFrame() const
    {
        // Scans fraStep0 up to fraStep(kStepFrameCount − 1) and returns the first visible one, or
        // an empty string when none is shown.
        for (int i = 0; i < kStepFrameCount; ++i)
            if (auto* f = dlg->findChild<QWidget*>(QStringLiteral("fraStep%1").arg(i)); f && f->isVisible())
                return f->objectName();
        return QString();
    }
    void toMechanicsPage()
    {
        click("radioController14");
        click("cmdNav3");
        // entry() is given the dialog's own model, whose motor list is the one the combo shows,
        // not the fixture's separate model.
        choose("cboWMType", entry("K17", 0, &dlg->model()));
        click("cmdNav3");
        ASSERT_EQ(shownFrame(), "fraStep25");
    }
};

// Walks the whole path by clicks: controller, motor, mechanics, resolution, I/O, summary, then
// Accept hands the project over to the builder.
TEST_F(TravixDialogTest, ATravixProjectByClicksReachesTheBuilder)
{
    click("radioController14");
    // The & makes Alt+A the shortcut of the fourth navigation button.
    EXPECT_EQ(find<QPushButton>("cmdNav4")->text(), "&Accept");
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep23");
    // On the motor page, Next stays disabled until a motor is chosen.
    EXPECT_FALSE(find<QPushButton>("cmdNav3")->isEnabled());
    auto* motors = find<QComboBox>("cboWMType");
    // These are the five motor files the fixture writes.
    EXPECT_EQ(motors->count(), 5);
    choose("cboWMType", entry("K17", 0, &dlg->model()));
    EXPECT_TRUE(find<QPushButton>("cmdNav3")->isEnabled());
    click("cmdNav3");

    EXPECT_EQ(shownFrame(), "fraStep25");
    // The mechanics page opens on catalogue row 0, Screws, whose load is a mass in pounds; the
    // inertia shown adds a system inertia of 0.5 to K17's rotor inertia of 0.5.
    EXPECT_EQ(find<QListWidget>("DBList1")->currentItem()->text(), "Screws");
    EXPECT_EQ(find<QLineEdit>("txtWMechInertia")->text(), "1.0");
    EXPECT_EQ(find<QLabel>("lblWMInertiaUnit")->text(), "( lb )");
    clickItem("DBList1", "Motor Only");
    EXPECT_EQ(find<QLabel>("lblWMechanical3")->text(), "Motor Rotor Inertia");
    EXPECT_EQ(find<QComboBox>("cboWMechPN")->currentText(), "K17");
    // Motor Only lists the chosen motor as its only part and hides the extension combo.
    EXPECT_FALSE(find<QComboBox>("cboWMechExt")->isVisible());
    auto* load = find<QLineEdit>("txtWMLoadInertia");
    type(load, "1.5x");
    // The x is refused as it is typed, leaving 1.5.
    EXPECT_EQ(load->text(), "1.5");
    click("cmdNav3");  // the load field loses the focus: its value is taken
    EXPECT_EQ(setup().LoadMassOrInertia, 1.5);
    // For Motor Only the system inertia is the rotor's own, here K17's 0.5.
    EXPECT_DOUBLE_EQ(setup().MechSystemInertia, 0.5);

    EXPECT_EQ(shownFrame(), "fraStep22");
    EXPECT_EQ(find<QLabel>("lblWRes")->text(), "Step Resolution");
    auto* res = find<QComboBox>("dbcboWRes");
    // The stored 25000 is shown in the list's form, with a thousands comma; the list holds three
    // entries, the unusable abc among them.
    EXPECT_EQ(res->currentText(), "25,000");
    EXPECT_EQ(res->count(), 3);
    type(res->lineEdit(), "1.2345678");  // neither "." nor an eighth digit gets in
    EXPECT_EQ(res->lineEdit()->text(), "1234567");
    type(res->lineEdit(), "25100");
    fx.prompts.shown.clear();
    click("cmdNav3");  // leaving the field checks it: Yes corrects to a multiple of 200
    ASSERT_EQ(fx.prompts.shown.size(), 1u);
    // 25100 is corrected down to the multiple of 200 below it: 125 × 200 = 25000.
    EXPECT_EQ(setup().StepResolution, 25000);

    EXPECT_EQ(shownFrame(), "fraStep27");
    auto* in1 = find<QPushButton>("cmdWDInput0");
    EXPECT_EQ(in1->text(), "A.L.");
    click("cmdWDInput0");
    // The click flips input 1 from active low to active high, in the caption and the tooltip
    // alike.
    EXPECT_EQ(in1->text(), "A.H.");
    EXPECT_EQ(in1->toolTip(), "Active High");
    choose("cboWDInput1", 5);
    choose("cboWDOutput", 1);
    // Input 2's list position 5 stores code 8 in that input's four-bit field, 8 << 4 = 0x80;
    // output position 1 stores code 2.
    EXPECT_EQ(setup().InputDefinitions, 0x80);
    EXPECT_EQ(setup().OutputDefinition, 2);
    click("cmdNav3");

    EXPECT_EQ(shownFrame(), "fraStep28");
    const QString summary = find<QPlainTextEdit>("txtFinish")->toPlainText();
    // The total of 2.0 is K17's rotor 0.5 plus the 1.5 load typed for Motor Only, and the I/O
    // lines reflect the toggle and the two choices above.
    for (const char* line : {"Kel Motor:  K17", "Step Resolution:  25000", "Total System Inertia:  2.0 kg-cm²",
                             "1: Undefined  A.H.", "2: Move Select  A.L.", "1: Moving  A.L."})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(line))) << line << "\n" << summary.toStdString();
    EXPECT_TRUE(find<QPushButton>("cmdNav4")->isEnabled());
    click("cmdNav4");
    EXPECT_EQ(dlg->lastExit(), WizardExit::ToBuilder);
    EXPECT_EQ(fx.state.project.ControllerType, "Travix");
}

// runMotorEditor is replaced by a stub: a name stands for the editor closing on that motor, and an
// empty optional stands for Cancel.
TEST_F(TravixDialogTest, AddCustomMotorSelectsTheEditorsMotor)
{
    click("radioController14");
    click("cmdNav3");
    std::optional<QString> answer = QStringLiteral("U1");
    dlg->travixPages().runMotorEditor = [&answer](QWidget*) { return answer; };
    click("cmdWEditMotor");
    EXPECT_EQ(find<QComboBox>("cboWMType")->currentText(), "U1");
    // U1 lies in a folder whose name ends in Special Motors, which marks the motor as special with
    // -1.
    EXPECT_EQ(dlg->model().flow.WizardSpecialMotor, -1);
    EXPECT_TRUE(find<QPushButton>("cmdNav3")->isEnabled());
    // After the Cancel, the earlier choice U1 stays, both in the combo and in the setup.
    answer.reset();
    click("cmdWEditMotor");
    EXPECT_EQ(find<QComboBox>("cboWMType")->currentText(), "U1");
    EXPECT_EQ(setup().MotorName, "U1");
}

TEST_F(TravixDialogTest, TheRealMotorEditorClosedWithCancelKeepsTheMotor)
{
    click("radioController14");
    click("cmdNav3");
    choose("cboWMType", entry("K17", 0, &dlg->model()));
    // The editor runs modally; the zero-delay timer fires inside its event loop and presses Escape
    // on it, so the click below returns.
    QTimer::singleShot(0, [] {
        if (QWidget* editor = QApplication::activeModalWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
    });
    click("cmdWEditMotor");
    EXPECT_EQ(find<QComboBox>("cboWMType")->currentText(), "K17");
    EXPECT_EQ(setup().MotorName, "K17");
}

TEST_F(TravixDialogTest, TypedMotorTextIsShownButSelectsNothing)
{
    click("radioController14");
    click("cmdNav3");
    choose("cboWMType", entry("K17", 0, &dlg->model()));
    // The typed text stays in the combo and in the page's listText, but the motor, and so the
    // rotor inertia read on Next, remains K17.
    type(find<QComboBox>("cboWMType")->lineEdit(), "Mine");
    EXPECT_EQ(setup().MotorName, "K17");
    click("cmdNav3");
    EXPECT_EQ(setup().RotorInertia, 0.5);
    EXPECT_EQ(dlg->model().travixMotor.listText, "Mine");
}

TEST_F(TravixDialogTest, OnlyChoosingSelectsAMotorAndTheResolutionIsCheckedOnLeaving)
{
    dlg->activateWindow();
    // Waits until the window is really active, so clicks give the focus and Tab causes a
    // focus-out.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    click("radioController14");
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep23");
    auto* motors = find<QComboBox>("cboWMType");
    // A name typed in another case, then left: no motor is chosen.
    QTest::mouseClick(motors->lineEdit(), Qt::LeftButton);
    // The editable combo is the focus widget, so the keys below are sent through it.
    ASSERT_EQ(QApplication::focusWidget(), motors);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k17"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(motors->currentText(), "k17");
    EXPECT_EQ(setup().MotorName, "");
    EXPECT_FALSE(find<QPushButton>("cmdNav3")->isEnabled());
    // Its own case, typed and with Enter: still only shown.
    QTest::mouseClick(motors->lineEdit(), Qt::LeftButton);
    motors->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("K17"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(setup().MotorName, "");
    // Enter did not insert the typed name as a new item.
    EXPECT_EQ(motors->count(), 5);

    choose("cboWMType", entry("K17", 0, &dlg->model()));
    click("cmdNav3");
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep22");
    auto* res = find<QComboBox>("dbcboWRes");
    QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), res);
    res->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1x5.0"));  // only digits get in
    EXPECT_EQ(res->currentText(), "150");
    fx.prompts.plan(PromptAnswer::Yes);
    fx.prompts.shown.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(fx.prompts.shown.size(), 1u);  // on leaving, not at Next
    EXPECT_EQ(fx.prompts.shown[0].title, "Setup Error");
    // Yes raises 150 to 200, the lowest value the check lets through for 50 teeth.
    EXPECT_EQ(setup().StepResolution, 200);
    EXPECT_EQ(res->currentText(), "200");
    // Tab left the field, but the page stays where it is; only Next moves on.
    EXPECT_EQ(shownFrame(), "fraStep22");
}

TEST_F(TravixDialogTest, UnitConversionOnTheLoadLabel)
{
    toMechanicsPage();
    auto* load = find<QLineEdit>("txtWMLoadInertia");
    type(load, "100");
    bool ok = false;
    double back = 10;
    QString table;
    // The stub records the table it is handed and returns nullopt, as Cancel does, until ok is
    // set; after that it returns the converted 10.
    dlg->travixPages().runConverter = [&](const ConverterHandOver& h, QWidget*) -> std::optional<double> {
        table = h.table;
        if (!ok)
            return std::nullopt;
        return back;
    };
    auto* unit = find<QLabel>("lblWMInertiaUnit");
    EXPECT_EQ(unit->toolTip(), "Double Click for Unit Conversion");
    QTest::mouseDClick(unit, Qt::LeftButton);
    EXPECT_EQ(table, "MassUnit");
    EXPECT_EQ(load->text(), "100");  // Cancel leaves the text
    ok = true;
    QTest::mouseDClick(unit, Qt::LeftButton);
    // The 10 kg comes back in pounds: 10 / 0.45359 ≈ 22.046, shown as 22.05.
    EXPECT_EQ(load->text(), "22.05");
}

TEST_F(TravixDialogTest, DistanceRatioFieldsOfNonKelMechanics)
{
    toMechanicsPage();
    clickItem("DBList1", "Non Kel Mechanics");
    auto* frame = find<QGroupBox>("fraWMRatio");
    EXPECT_TRUE(frame->isVisible());
    // The ratio fields show for this system but stay disabled in the starting unit; move unit 2,
    // mm, enables them.
    EXPECT_FALSE(frame->isEnabled());
    choose("cboMUnit", 2);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(find<QLabel>("Label26")->text(), "Distance ( mm )");
    auto* t1 = find<QLineEdit>("Text1");
    auto* t2 = find<QLineEdit>("Text2");
    type(t1, "5.a");
    EXPECT_EQ(t1->text(), "5");
    type(t2, "0");
    EXPECT_EQ(t2->text(), "1");  // a 0 is refused
    type(t2, "2");
    QTest::keyClick(t2, Qt::Key_Return);
    // Return in the second field passes the focus to the first.
    EXPECT_TRUE(t1->hasFocus());
    EXPECT_EQ(setup().GearRatioMotorRevs, 5);
    EXPECT_EQ(setup().GearRatioDistance, 2);
    choose("cboMUnit", 1);
    // Unit 1 disables the frame again and puts the ratio back to 1.
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_EQ(t1->text(), "1");
}

TEST_F(TravixDialogTest, BackFromTheBuilderShowsTheSummaryAgain)
{
    toMechanicsPage();
    click("cmdNav3");
    click("cmdNav3");
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep28");
    const QString before = find<QPlainTextEdit>("txtFinish")->toPlainText();
    // Accept hands the project to the builder; the builder's Back is played on the dialog's model,
    // after which the dialog is re-rendered and shown.
    click("cmdNav4");
    dlg->model().flow.navigate(WizardButton::Back);  // the builder's Back
    dlg->render();
    dlg->show();
    EXPECT_EQ(shownFrame(), "fraStep28");
    // The summary is rebuilt unchanged from the kept setup.
    EXPECT_EQ(find<QPlainTextEdit>("txtFinish")->toPlainText(), before);
}

TEST_F(TravixDialogTest, TypedResolutionIsCheckedBeforeAButtonThatKeepsTheFocus)
{
    toMechanicsPage();
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep22");
    auto* res = find<QComboBox>("dbcboWRes");
    type(res->lineEdit(), "150");
    fx.prompts.plan(PromptAnswer::No);
    fx.prompts.shown.clear();
    dlg->cmdNav_Click(3);  // as Alt+N does: the field keeps the focus
    ASSERT_EQ(fx.prompts.shown.size(), 1u);
    // No keeps the stored 25000, and the page still moves on to I/O, so the question comes before
    // the step.
    EXPECT_EQ(setup().StepResolution, 25000);
    EXPECT_EQ(shownFrame(), "fraStep27");
}

// A 100-tooth motor takes multiples of 400 only: the 25,000 the page starts with is asked about
// however the user leaves it, typed or not, and once only.
TEST_F(TravixDialogTest, TheResolutionIsCheckedUntypedOnLeavingAndBeforeNext)
{
    for (const bool throughTheField : {false, true}) {
        SCOPED_TRACE(throughTheField ? "Tab through the field" : "Next at once");
        setup().StepResolution = 25000;
        // The stored resolution is reset before each new dialog reads it, so both passes start
        // from the page's first showing of 25,000.
        dlg = std::make_unique<WizardDialog>(fx.state);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        click("radioController14");
        click("cmdNav3");
        choose("cboWMType", entry("twin", 0, &dlg->model()));  // 100 teeth
        click("cmdNav3");
        click("cmdNav3");
        ASSERT_EQ(shownFrame(), "fraStep22");
        ASSERT_EQ(setup().ToothCount, 100);
        auto* res = find<QComboBox>("dbcboWRes");
        ASSERT_EQ(res->currentText(), "25,000");
        fx.prompts.shown.clear();
        fx.prompts.plan(PromptAnswer::Yes);
        if (throughTheField) {
            QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), res);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(fx.prompts.shown.size(), 1u);
            // 25000 with 100 teeth gives 25000 / 400 = 62.5, which is corrected down to 62 × 400 =
            // 24800.
            EXPECT_EQ(res->currentText(), "24800");
        }
        click("cmdNav3");
        // After a corrected field, Next asks nothing more; Next straight away asks once by itself.
        ASSERT_EQ(fx.prompts.shown.size(), 1u);
        EXPECT_EQ(fx.prompts.shown[0].title, "Setup Error");
        EXPECT_EQ(setup().StepResolution, 24800);
        EXPECT_EQ(shownFrame(), "fraStep27");
    }
}

// A resolution picked from the list meets the check as a typed one does, and No to its question
// puts back the resolution from before the pick.
TEST_F(TravixDialogTest, NoToAPickedResolutionPutsBackTheOneBeforeThePick)
{
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    click("radioController14");
    click("cmdNav3");
    choose("cboWMType", entry("twin", 0, &dlg->model()));  // 100 teeth
    click("cmdNav3");
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep22");
    auto* res = find<QComboBox>("dbcboWRes");
    QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), res);
    res->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4000"));
    fx.prompts.shown.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // 4000 is 10 × 400, so no question is asked.
    ASSERT_TRUE(fx.prompts.shown.empty());
    ASSERT_EQ(setup().StepResolution, 4000);

    QTest::mouseClick(res->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), res);
    // Picks 25,000 from the list while the field has the focus; the check waits until Tab leaves
    // the field.
    choose("dbcboWRes", static_cast<int>(dlg->model().travixResolution.resolutions.indexOf("25,000")));
    EXPECT_EQ(res->currentText(), "25,000");
    fx.prompts.plan(PromptAnswer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(fx.prompts.shown.size(), 1u);
    EXPECT_EQ(fx.prompts.shown[0].title, "Setup Error");
    EXPECT_EQ(setup().StepResolution, 4000);
    // No restores 4000, the value from before the pick, in both the setup and the field.
    EXPECT_EQ(res->currentText(), "4000");
}

TEST_F(TravixDialogTest, EveryButtonPressedByItsLetterTakesTheTypedLoad)
{
    struct Case {
        Qt::Key letter;
        const char* shownAfter;  // empty: the builder was handed the project
    };
    // Alt+B goes back to the motor page, Alt+N goes on to the resolution page, and Alt+A accepts.
    const Case cases[] = {{Qt::Key_B, "fraStep23"}, {Qt::Key_N, "fraStep22"}, {Qt::Key_A, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QChar(c.letter)).toStdString());
        // A fresh, active dialog for each letter, because the shortcut needs the window active and
        // the load field focused.
        dlg = std::make_unique<WizardDialog>(fx.state);
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        toMechanicsPage();
        if (c.letter == Qt::Key_A) {  // Accept is there once the summary has been shown
            for (int i = 0; i < 3; ++i)
                click("cmdNav3");
            for (int i = 0; i < 3; ++i)
                click("cmdNav2");
            ASSERT_EQ(shownFrame(), "fraStep25");
        }
        auto* load = find<QLineEdit>("txtWMLoadInertia");
        load->setFocus();
        load->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "12.345");
        // The field still holds the focus, so no focus-out can store the load: only the button's
        // own handling takes it.
        ASSERT_EQ(QApplication::focusWidget(), load);
        QTest::keyClick(QApplication::focusWidget(), c.letter, Qt::AltModifier);
        // A button pressed by its letter shows itself pressed for a moment before it acts.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return *c.shownAfter ? shownFrame() != "fraStep25" : dlg->lastExit() != WizardExit::None; }, 2000));
        // 12.345 passes the six-character key rule and is stored to two decimals as 12.34.
        EXPECT_EQ(setup().LoadMassOrInertia, 12.34);
        if (*c.shownAfter) {
            EXPECT_EQ(shownFrame(), QLatin1String(c.shownAfter));
            EXPECT_EQ(load->text(), "12.34");
        } else {
            EXPECT_EQ(dlg->lastExit(), WizardExit::ToBuilder);
        }
    }
}

}  // namespace
}  // namespace kel

// The drive setup dialogs offscreen: their named controls, and the user's road through them by
// keys and clicks on the real widgets.
#include "AdvancedMotorEditorDialog.h"
#include "DialogTestSupport.h"
#include "LibraryFixture.h"
#include "MechanicsSetupDialog.h"
#include "MotorEditorDialog.h"
#include "UnitsConverterDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kel;
using namespace kel::test;

namespace {

// Dialogs are built on a temporary library folder. Edit and Button fetch a dialog's control
// through Named by its object name.
class SetupDialogsTest : public LibraryFixture {
protected:
    QLineEdit* Edit(QWidget& w, const char* name) { return Named<QLineEdit>(w, QLatin1String(name)); }
    QPushButton* Button(QWidget& w, const char* name) { return Named<QPushButton>(w, QLatin1String(name)); }

    // Selecting all first makes the typed text replace the field's contents instead of being
    // inserted at the cursor.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(SetupDialogsTest, MotorEditorNamesItsControls)
{
    AddMotor("Maker", "M1");
    state.drive.setup.MotorName = "M1";
    MotorEditorDialog dialog(state.drive.setup, prompts, folder);
    EXPECT_EQ(dialog.objectName(), "frmConfigMotor");
    EXPECT_EQ(dialog.windowTitle(), "Motor Editor");
    auto* name = Named<QComboBox>(dialog, "cboMotorName");
    EXPECT_EQ(name->toolTip(), "Select a motor from the list or type in a motor name");
    // M1 plus the "Custom" entry.
    EXPECT_EQ(name->count(), 2);
    EXPECT_EQ(name->currentText(), "M1");
    const char* captions[] = {"&Save", "&OK", "&Cancel", "&Help", "&Delete", "&Advanced"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Button(dialog, qPrintable(QStringLiteral("cmdAction%1").arg(i)))->text(), captions[i]);
    // A maker's motor is shown read-only.
    for (const char* f : {"txtOPCurrent", "txtSatCurrent", "txtKt", "txtIGEN", "txtMInertia", "txtToothCnt"}) {
        EXPECT_FALSE(Edit(dialog, f)->isEnabled()) << f;
        EXPECT_EQ(Edit(dialog, f)->alignment() & Qt::AlignRight, Qt::AlignRight) << f;
    }
    // Save (cmdAction0) is off for a maker's motor, while OK stays on.
    EXPECT_FALSE(Button(dialog, "cmdAction0")->isEnabled());
    EXPECT_TRUE(Button(dialog, "cmdAction1")->isEnabled());
    // The Kt that AddMotor gives the motor when no values are passed.
    EXPECT_EQ(Edit(dialog, "txtKt")->text(), "1.5");
    EXPECT_EQ(Named<QLabel>(dialog, "Label3")->text(), "Rotor Inertia (kg-cm²)");
    EXPECT_EQ(Named<QLabel>(dialog, "Label9")->text(), "Rated Torque (N-m)");
}

TEST_F(SetupDialogsTest, ANewUserMotorIsTypedSavedListedAndDeleted)
{
    // The new motor starts from M1's values: its gains are ones a drive takes.
    AddMotor("Maker", "M1", "(Kt, \"Tooth Count\", JerkFilterGain, MotorModelName) VALUES (1.5, 50, 800, 'x Stepper Motor')");
    state.drive.setup.MotorName = "M1";
    {
        MotorEditorDialog dialog(state.drive.setup, prompts, folder);
        dialog.show();
        dialog.activateWindow();
        // Key clicks below go to the focus widget, so the window must be active before typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* name = Named<QComboBox>(dialog, "cboMotorName");
        QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
        // The click must put focus on the combo itself, because the keys that follow are sent to
        // QApplication::focusWidget.
        ASSERT_EQ(QApplication::focusWidget(), name);
        name->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "NEW1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return is taken by the name list. The typed name becomes a new motor and its fields
        // become editable, and no default button closes the dialog.
        EXPECT_TRUE(dialog.isVisible());  // Enter is the name's, not a default button's
        EXPECT_TRUE(Edit(dialog, "txtKt")->isEnabled());
        TypeInto(Edit(dialog, "txtKt"), "2.25");
        TypeInto(Edit(dialog, "txtOPCurrent"), "3");
        QTest::keyClick(Edit(dialog, "txtOPCurrent"), Qt::Key_Return);
        // Return in the operating current copies it into the saturation current.
        EXPECT_EQ(Edit(dialog, "txtSatCurrent")->text(), "3");
        QTest::mouseClick(Button(dialog, "cmdAction1"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // OK saves the new motor, tells the user once, and leaves the chosen name in the editor.
        EXPECT_EQ(dialog.editor().chosenName(), "NEW1");
    }
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("The new motor file has been saved successfully."));
    // The caller must take the chosen name from editor(); the setup still names M1.
    EXPECT_EQ(state.drive.setup.MotorName, "M1");  // the editor hands nothing over itself
    const QString file = UserMotorFolder(folder) + "/NEW1.mdb";
    // The saved file holds what was typed: Kt 2.25, operating current 3, and the saturation
    // current copied from it.
    EXPECT_EQ(QueryRows(file, "SELECT Kt, \"Operating Current\", Isat FROM MotorList")[0],
              (std::vector<QVariant>{2.25, 3.0, 3.0}));

    // Listed next time; Delete removes it and shows "Custom".
    prompts.shown.clear();
    MotorEditorDialog again(state.drive.setup, prompts, folder);
    again.show();
    auto* name = Named<QComboBox>(again, "cboMotorName");
    // NEW1 is now listed right after M1.
    EXPECT_EQ(name->findText("NEW1"), 1);
    name->setFocus();
    // A key press rather than setCurrentIndex, so the change counts as the user's choice and loads
    // NEW1's values.
    QTest::keyClick(name, Qt::Key_Down);  // M1 -> NEW1, as a choice of the user
    EXPECT_EQ(Edit(again, "txtKt")->text(), "2.25");
    prompts.plan(PromptAnswer::Yes);
    // Delete, answered Yes, removes the file and the list entry, and the name then shows Custom.
    QTest::mouseClick(Button(again, "cmdAction4"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(name->currentText(), "Custom");
    EXPECT_EQ(name->findText("NEW1"), -1);
    again.reject();
}

TEST_F(SetupDialogsTest, MotorEditorTakesATypedNameWithTheKeysWhereTheyArrive)
{
    AddMotor("Maker", "M1");
    // Each case gives the text typed into the name, how the user leaves it, what the name shows
    // afterwards, whether Kt becomes editable, and the title of any message (empty for none).
    struct Case {
        const char* typed;
        bool byEnter;  // else the user leaves the list with Tab
        const char* shownAfter;
        bool editing;  // a new motor is made: its values can be edited
        const char* told;
    } cases[] = {
        {"NEW1", true, "NEW1", true, ""},
        {"NEW2", false, "NEW2", true, ""},
        {"ABCDEFGHI", true, "ABCDEFGHI", false, "Motor Name Error"},
        {"ABCDEFGHI", false, "ABCDEFGHI", false, "Motor Name Error"},
        {"m1", true, "m1", true, ""},  // no entry but for case: a new motor, not M1
        {"Custom", false, "Custom", true, ""},
    };
    for (const Case& c : cases) {
        // The trace names each case by its text and its key, since two cases share a text.
        SCOPED_TRACE(std::string(c.typed) + (c.byEnter ? " Enter" : " Tab"));
        state.drive.setup.MotorName = "M1";
        prompts.shown.clear();
        MotorEditorDialog dialog(state.drive.setup, prompts, folder);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* name = Named<QComboBox>(dialog, "cboMotorName");
        // The motor starts as M1, a maker's motor, so its fields start read-only.
        ASSERT_FALSE(Edit(dialog, "txtKt")->isEnabled());
        QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), name);
        name->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.byEnter ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(name->currentText(), QLatin1String(c.shownAfter));
        // Typing a name never adds it to the list.
        EXPECT_EQ(name->count(), 2);  // M1 and Custom: nothing inserted
        EXPECT_EQ(Edit(dialog, "txtKt")->isEnabled(), c.editing);
        // A refused name shows one message and puts the focus back in the name list, whichever key
        // was used.
        if (*c.told) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].title, QLatin1String(c.told));
            EXPECT_EQ(QApplication::focusWidget(), name);  // back in the list
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        // Answers No if Cancel asks whether to save.
        prompts.plan(PromptAnswer::No);  // not saving the changes
        dialog.reject();
    }
}

TEST_F(SetupDialogsTest, PassingThroughTheNameKeepsWhatWasTyped)
{
    AddMotor("Special Motors", "U1");  // a user motor: its values can be edited; Kt 1.5
    for (const bool byTab : {true, false}) {
        SCOPED_TRACE(byTab ? "Tab" : "click");
        state.drive.setup.MotorName = "U1";
        prompts.shown.clear();
        MotorEditorDialog dialog(state.drive.setup, prompts, folder);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* kt = Edit(dialog, "txtKt");
        ASSERT_TRUE(kt->isEnabled());
        ASSERT_EQ(kt->text(), "1.5");
        // Kt is changed first, so the later checks show that passing through the name leaves it
        // alone.
        QTest::mouseClick(kt, Qt::LeftButton);
        kt->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "3.25");
        // Into the name list and out again, nothing typed there.
        auto* name = Named<QComboBox>(dialog, "cboMotorName");
        QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), name);
        // The name is left either by Tab or by a click on Kt. Neither may rename the motor or
        // reload its values over the typed Kt.
        if (byTab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::mouseClick(kt, Qt::LeftButton);
        EXPECT_NE(QApplication::focusWidget(), name);
        EXPECT_EQ(name->currentText(), "U1");
        EXPECT_EQ(kt->text(), "3.25");
        // The typed Kt still counts as a change, and passing through the name asked nothing.
        EXPECT_TRUE(dialog.editor().dataChanged());
        EXPECT_TRUE(prompts.shown.empty());
        // Cancel still has the change to ask about.
        prompts.plan(PromptAnswer::No);
        dialog.reject();
        ASSERT_EQ(prompts.shown.size(), 1u);
        // Because a change is pending, Cancel asks about it, and the planned No discards it.
        EXPECT_EQ(prompts.shown[0].text, "Save the change(s)?");
    }
}

TEST_F(SetupDialogsTest, PassingThroughTheOperatingCurrentKeepsTheSaturationCurrent)
{
    AddMotor("Special Motors", "U1",
             "(Kt, \"Tooth Count\", \"Operating Current\", Isat, MotorModelName) "
             "VALUES (1.5, 50, 2.0, 1.9, 'x Stepper Motor')");
    state.drive.setup.MotorName = "U1";
    MotorEditorDialog dialog(state.drive.setup, prompts, folder);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* op = Edit(dialog, "txtOPCurrent");
    QLineEdit* sat = Edit(dialog, "txtSatCurrent");
    ASSERT_TRUE(op->isEnabled());
    ASSERT_EQ(sat->text(), "1.9");
    QTest::mouseClick(op, Qt::LeftButton);
    // Focus enters and leaves the operating current without anything being typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Return in an unedited field must not copy it into the saturation current.
    QTest::keyClick(op, Qt::Key_Return);
    EXPECT_EQ(sat->text(), "1.9");
    // Nothing counts as changed, so the following Cancel has nothing to ask.
    EXPECT_FALSE(dialog.editor().dataChanged());
    // Nothing changed: Cancel asks nothing.
    dialog.reject();
    EXPECT_TRUE(prompts.shown.empty());

    // The user's own edit of the current resets it, as its rule says.
    MotorEditorDialog again(state.drive.setup, prompts, folder);
    again.show();
    QLineEdit* op2 = Edit(again, "txtOPCurrent");
    // Typing the same value counts as an edit, so Return copies it into the saturation current and
    // 1.9 becomes 2.0.
    TypeInto(op2, "2.0");
    QTest::keyClick(op2, Qt::Key_Return);
    EXPECT_EQ(Edit(again, "txtSatCurrent")->text(), "2.0");
    prompts.plan(PromptAnswer::No);
    again.reject();
}

TEST_F(SetupDialogsTest, ARefusedNameTakesTheFocusBackWithoutRunningTheFieldsRule)
{
    // An empty name leaves the fields editable, as for a new motor.
    state.drive.setup.MotorName = "";
    MotorEditorDialog dialog(state.drive.setup, prompts, folder);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* teeth = Edit(dialog, "txtToothCnt");
    ASSERT_TRUE(teeth->isEnabled());
    // setText fills the field without giving it focus, so its leave rule hasn't run.
    teeth->setText("60");  // a count the field's own rule refuses when the user leaves it
    auto* name = Named<QComboBox>(dialog, "cboMotorName");
    QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
    name->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "ABCDEFGHI");
    // Clicking the tooth count is what leaves the name. The name's check refuses the nine
    // characters first and takes the focus back, so the tooth count's own rule never runs and 60
    // stays.
    QTest::mouseClick(teeth, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Motor Name Error");
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(teeth->text(), "60");
    prompts.plan(PromptAnswer::No);
    dialog.reject();
}

TEST_F(SetupDialogsTest, MotorEditorFieldsKeepTheirRules)
{
    state.drive.setup.MotorName = "";
    MotorEditorDialog dialog(state.drive.setup, prompts, folder);
    dialog.show();
    QLineEdit* kt = Edit(dialog, "txtKt");
    // A letter, a comma and a minus typed in the middle are each refused. The text, the cursor at
    // 2 and the changed flag stay as they were.
    kt->setText("12.5");
    kt->setCursorPosition(2);
    QTest::keyClick(kt, Qt::Key_A);
    QTest::keyClick(kt, Qt::Key_Comma);
    QTest::keyClick(kt, Qt::Key_Minus);
    EXPECT_EQ(kt->text(), "12.5");
    EXPECT_EQ(kt->cursorPosition(), 2);
    EXPECT_FALSE(dialog.editor().dataChanged());

    QLineEdit* op = Edit(dialog, "txtOPCurrent");
    TypeInto(op, "4.01");
    // Leaving the field with 4.01 shows Error C-012 and clears both it and the saturation current.
    Leave(op);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Error C-012");
    EXPECT_EQ(op->text(), "");
    EXPECT_EQ(Edit(dialog, "txtSatCurrent")->text(), "");

    QLineEdit* teeth = Edit(dialog, "txtToothCnt");
    TypeInto(teeth, "60");
    // Qt::Key_Enter, the keypad key, also runs the field's check. 60 teeth is refused with Error
    // C-010 and the field is cleared.
    QTest::keyClick(teeth, Qt::Key_Enter);
    EXPECT_EQ(prompts.shown.back().title, "Error C-010");
    EXPECT_EQ(teeth->text(), "");

    // The close box asks about the changes and acts as Cancel.
    prompts.plan(PromptAnswer::No);
    // close() goes the way of Cancel: the save question is asked and answered No, and updateInfo
    // is false.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompts.shown.back().text, "Save the change(s)?");
    EXPECT_FALSE(dialog.editor().updateInfo());
}

TEST_F(SetupDialogsTest, MotorEditorOpensTheConverterAndTheAdvancedEditor)
{
    state.drive.setup.MotorName = "";
    MotorEditorDialog dialog(state.drive.setup, prompts, folder);
    dialog.show();
    TypeInto(Edit(dialog, "txtMInertia"), "2");
    // The converter runs modally, so what it does is registered before the double-click that opens
    // it. It opens on the field's unit and value.
    OnModal("frmConverter", [](QWidget& conv) {
        auto* unit = Named<QComboBox>(conv, "cboUnit");
        EXPECT_EQ(unit->currentText(), "kg-cm²");
        EXPECT_EQ(Named<QLineEdit>(conv, "txtValue")->text(), "2");
        unit->setFocus();
        QTest::keyClick(unit, Qt::Key_Down);  // g-cm²
        // 2 kg-cm² is 2000 g-cm².
        EXPECT_EQ(Named<QLineEdit>(conv, "txtValue")->text(), "2000");
        QLineEdit* value = Named<QLineEdit>(conv, "txtValue");
        value->selectAll();
        // 500 g-cm² comes back as 0.5 kg-cm² in the rotor inertia.
        QTest::keyClicks(value, "500");
        QTest::mouseClick(Named<QPushButton>(conv, "cmdOK"), Qt::LeftButton);
    });
    DoubleClickOn(Named<QLabel>(dialog, "Label3"));
    EXPECT_EQ(Edit(dialog, "txtMInertia")->text(), "0.5");

    // Advanced refuses an operating current of 0, then opens once the main values are set.
    QTest::mouseClick(Button(dialog, "cmdAction5"), Qt::LeftButton);
    ASSERT_FALSE(prompts.shown.empty());
    // The Advanced button checks the operating current first and shows this message instead of
    // opening.
    EXPECT_EQ(prompts.shown.back().text, "Operating current should be a non zero value");
    TypeInto(Edit(dialog, "txtOPCurrent"), "2");
    TypeInto(Edit(dialog, "txtKt"), "1");
    TypeInto(Edit(dialog, "txtIGEN"), "2");
    OnModal("frmAdvConfigMotor", [](QWidget& adv) {
        EXPECT_EQ(adv.windowTitle(), "Motor Editor - Advanced");
        // Dynamic feedforward is shown in a label, not an editable field.
        EXPECT_EQ(Named<QLabel>(adv, "lblDynFF")->text(), "3641");
        EXPECT_FALSE(Named<QLabel>(adv, "lblTSpeed0")->text().isEmpty());
        QLineEdit* speed1 = Named<QLineEdit>(adv, "txtTSpeed1");
        EXPECT_TRUE(speed1->isEnabled());
        speed1->selectAll();
        QTest::keyClicks(speed1, "3.5");
        QLineEdit* l1 = Named<QLineEdit>(adv, "txt3rdAmp");
        // The letter is refused and 9 is added after the field's existing text.
        QTest::keyClicks(l1, "x9");
        EXPECT_EQ(l1->text(), "09");
        QTest::mouseClick(Named<QPushButton>(adv, "cmdOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dialog, "cmdAction5"), Qt::LeftButton);
    // OK hands the advanced texts to the editor.
    EXPECT_EQ(dialog.editor().texts().TSpeed1, "3.5");
    EXPECT_EQ(dialog.editor().texts().ThirdAmp, "09");
    // The edit is ended through the editor itself, since the dialog is never closed here.
    dialog.editor().cancel();
}

TEST_F(SetupDialogsTest, AdvancedEditorAsksAboutQuellixValuesAndCancelDropsTheTexts)
{
    AddMotor(
        "Special Motors", "U1",
        "(Kt, \"Operating Current\", IGEN, Inertia, \"Tooth Count\", \"3rdAmplitude\") VALUES (1, 2, 2, 0.3, 50, 100)");
    // The editor is used without its dialog. MotorName is set before open() loads U1.
    MotorEditor editor(state.drive.setup, prompts, folder);
    state.drive.setup.MotorName = "U1";
    editor.open();
    AdvancedMotorEditorDialog dialog(editor, prompts);
    dialog.show();
    QLineEdit* l1 = Named<QLineEdit>(dialog, "txt3rdAmp");
    EXPECT_EQ(l1->text(), "100");
    l1->selectAll();
    // One above the value the field corrects to.
    QTest::keyClicks(l1, "2458");
    EXPECT_TRUE(editor.dataChanged());
    prompts.plan(PromptAnswer::Yes);
    // Leaving the field asks whether to correct it, and Yes puts in 2457.
    Leave(l1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Quellix L2 Error");
    EXPECT_EQ(l1->text(), "2457");
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Closing the advanced dialog rejects it, so the editor keeps the text it had, "100", rather
    // than the corrected 2457.
    EXPECT_EQ(editor.texts().ThirdAmp, "100");
}

// The advanced editor of a motor the user may edit opens in its top row, and Tab goes down the
// rows as they stand (the top row holds test speed 3) and on to OK and Cancel.
TEST_F(SetupDialogsTest, AdvancedEditorOpensInItsTopRowAndTabsDownTheRows)
{
    AddMotor("Special Motors", "U1",
             "(Kt, \"Operating Current\", IGEN, Inertia, \"Tooth Count\") VALUES (1, 2, 2, 0.3, 50)");
    MotorEditor editor(state.drive.setup, prompts, folder);
    state.drive.setup.MotorName = "U1";
    editor.open();
    AdvancedMotorEditorDialog dialog(editor, prompts);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList order;
    // Records the focused control, then moves on with Tab, eleven times in all: nine fields and
    // two buttons.
    for (int i = 0; i < 11; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        order << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The test speeds run from 3 down to 1, as the rows stand.
    EXPECT_EQ(order.join(u' '), "txtTSpeed3 txtTSpeed2 txtTSpeed1 txt3rdAmp txt3rdPhase txtDynGain txtDynFF "
                                "txtDampingG1 txtDampingG2 cmdOK cmdCancel");
    dialog.close();
}

TEST_F(SetupDialogsTest, ConverterWithoutItsTableIsToldAndNeverShown)
{
    // Asks for a table the conversion database lacks.
    ConverterHandOver handOver{kUnitConvDatabase, "NoSuchTable", 2.5};
    // Convert fails before showing anything: the value stays 2.5 and the message names the table.
    EXPECT_FALSE(UnitsConverterDialog::Convert(handOver, prompts, folder));
    EXPECT_EQ(handOver.value, 2.5);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("NoSuchTable"));
}

// Records what the mechanics dialog hands over on OK; the -1 values show that nothing was handed.
struct RecordingAxis : MechanicsReceiver {
    double total = -1;
    std::int16_t unit = -1;
    void takeMechanics(double t, std::int16_t u, double, double) override
    {
        total = t;
        unit = u;
    }
};

TEST_F(SetupDialogsTest, MechanicsDialogFollowsTheChoicesAndOkHandsOver)
{
    state.drive.setup.RotorInertia = 0.3;
    RecordingAxis axis;
    MechanicsSetupDialog dialog(state.drive.setup, prompts, folder, axis);
    EXPECT_EQ(dialog.windowTitle(), "Setup Mechanical System");
    dialog.show();
    auto* systems = Named<QListWidget>(dialog, "listMechSys");
    EXPECT_EQ(systems->currentRow(), 0);
    EXPECT_EQ(Named<QComboBox>(dialog, "cboMechPN")->currentText(), "LS08-02");
    EXPECT_EQ(Named<QComboBox>(dialog, "cboMoveUnit")->currentText(), "revs");
    EXPECT_EQ(Named<QLabel>(dialog, "lblLoadUnit")->text(), "( lb )");
    // The system inertia is computed, so the field is read-only.
    EXPECT_TRUE(Named<QLineEdit>(dialog, "txtSystemInertia")->isReadOnly());

    QLineEdit* load = Named<QLineEdit>(dialog, "txtLoadMass");
    load->selectAll();
    // The field refuses the x. Return then brings 5000 down to 4095.0 without closing the dialog.
    QTest::keyClicks(load, "5000x");
    QTest::keyClick(load, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(load->text(), "4095.0");

    // Motor Only: the ratio frame in place of the part number.
    systems->setCurrentRow(4);
    EXPECT_FALSE(Named<QComboBox>(dialog, "cboMechPN")->isVisibleTo(&dialog));
    EXPECT_TRUE(Named<QGroupBox>(dialog, "fraDisRatio")->isVisibleTo(&dialog));
    EXPECT_EQ(Named<QLabel>(dialog, "lblLoadMass")->text(), "Load Inertia");
    // Changing the system resets the load to 0.0.
    EXPECT_EQ(load->text(), "0.0");
    auto* unit = Named<QComboBox>(dialog, "cboMoveUnit");
    unit->setFocus();
    // One step down from revs is mm, and with it the ratio divisor becomes editable.
    QTest::keyClick(unit, Qt::Key_Down);  // mm
    QLineEdit* ratioD = Named<QLineEdit>(dialog, "txtRatioD");
    EXPECT_TRUE(ratioD->isEnabled());
    ratioD->selectAll();
    QTest::keyClicks(ratioD, "0");
    Leave(ratioD);
    // A zero divisor is replaced by 1 when the field is left.
    EXPECT_EQ(ratioD->text(), "1");
    load->selectAll();
    QTest::keyClicks(load, "1.2");
    QTest::mouseClick(Named<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 1.5 is the load inertia 1.2 plus the rotor inertia 0.3 set at the start.
    EXPECT_DOUBLE_EQ(axis.total, 1.5);
    EXPECT_EQ(axis.unit, move_unit::Millimetres);
    EXPECT_EQ(state.drive.setup.LoadUnit, load_unit::Inertia);
}

// A converter left by Cancel, by Escape or by its close box hands nothing back: the field keeps its
// text, and nothing counts as changed.
TEST_F(SetupDialogsTest, AConverterLeftWithoutOkLeavesItsFieldAsItWas)
{
    // Three ways out of the converter without OK, each run in turn through the same checks.
    const std::function<void(QWidget&)> leaves[] = {
        [](QWidget& conv) { QTest::mouseClick(Named<QPushButton>(conv, "cmdCancel"), Qt::LeftButton); },
        [](QWidget& conv) { QTest::keyClick(&conv, Qt::Key_Escape); },
        [](QWidget& conv) { conv.close(); },
    };
    for (const auto& leave : leaves) {
        // The mechanics dialog's load in lb goes to the converter in kg.
        state.drive.setup.MechSystem = 0;
        // Each round starts from system 0 and a load of 100 lb.
        state.drive.setup.LoadMassOrInertia = 100;
        RecordingAxis axis;
        MechanicsSetupDialog mechanics(state.drive.setup, prompts, folder, axis);
        mechanics.show();
        QLineEdit* load = Named<QLineEdit>(mechanics, "txtLoadMass");
        ASSERT_EQ(load->text(), "100.0");
        // Double-clicking the load unit label opens the converter, which this round leaves without
        // OK.
        OnModal("frmConverter", leave);
        DoubleClickOn(Named<QLabel>(mechanics, "lblLoadUnit"));
        EXPECT_EQ(load->text(), "100.0");
        QTest::mouseClick(Named<QPushButton>(mechanics, "cmdOK"), Qt::LeftButton);
        // OK on the mechanics dialog keeps the load unchanged.
        EXPECT_EQ(state.drive.setup.LoadMassOrInertia, 100);

        // A user motor's rated torque and rotor inertia.
        AddMotor("Special Motors", "U1",
                 "(Kt, \"Operating Current\", IGEN, Inertia, \"Tooth Count\") VALUES (1, 2, 2, 0.3, 50)");
        state.drive.setup.MotorName = "U1";
        MotorEditorDialog editor(state.drive.setup, prompts, folder);
        editor.show();
        ASSERT_TRUE(Edit(editor, "txtKt")->isEnabled());
        ASSERT_EQ(Edit(editor, "txtKt")->text(), "1.0");
        ASSERT_EQ(Edit(editor, "txtMInertia")->text(), "0.3");
        // Rated torque (Label9) and rotor inertia (Label3) each open their own converter.
        for (const char* label : {"Label9", "Label3"}) {
            OnModal("frmConverter", leave);
            DoubleClickOn(Named<QLabel>(editor, label));
        }
        EXPECT_EQ(Edit(editor, "txtKt")->text(), "1.0");
        EXPECT_EQ(Edit(editor, "txtMInertia")->text(), "0.3");
        // A converter left without OK counts as no change.
        EXPECT_FALSE(editor.editor().dataChanged());
        editor.editor().cancel();
        // Removes U1's file, so the next round's AddMotor starts afresh.
        QFile::remove(Group("Special Motors") + "/U1.mdb");
    }
    // Across all three rounds, nothing was told or asked.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SetupDialogsTest, MechanicsDialogClosedByItsBoxPutsEverythingBack)
{
    RecordingAxis axis;
    MechanicsSetupDialog dialog(state.drive.setup, prompts, folder, axis);
    dialog.show();
    // A new selection is written to the setup at once.
    Named<QListWidget>(dialog, "listMechSys")->setCurrentRow(1);
    EXPECT_EQ(state.drive.setup.MechSystem, 1);
    // Closing by the box puts the setup's system back and hands nothing to the axis.
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(state.drive.setup.MechSystem, 0);
    EXPECT_EQ(axis.total, -1);

    // Without its catalogue the dialog tells so and ends as Cancel, never shown.
    QFile::remove(Path("Mech.mdb"));
    MechanicsSetupDialog broken(state.drive.setup, prompts, folder, axis);
    // exec returns Rejected without showing the dialog, after one message that names the missing
    // catalogue.
    EXPECT_EQ(broken.exec(), QDialog::Rejected);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("Mech.mdb"));
}

}  // namespace

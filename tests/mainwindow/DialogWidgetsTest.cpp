// The small dialogs on screen: their controls, and a click on the real buttons.
#include "AboutWindow.h"
#include "ConfigurationTextViewer.h"
#include "ControllerTypeChoiceDialog.h"
#include "PasswordEntryDialog.h"
#include "ProgressWindow.h"
#include "StartupChoicesDialog.h"
#include "TransferTargetChoiceDialog.h"

#include "FakeLine.h"
#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "ProgramFolder.h"
#include "RecordingCommands.h"
#include "TransferTargetChoice.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

using namespace kel;
using kel::test::ProjectFixture;
using kel::test::RecordingCommands;

namespace {

// Looks up a descendant by object name and type. A missing one adds a non-fatal failure naming it
// and returns nullptr, so the test goes on to its other checks.
template <typename T> T* Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Runs a modal dialog; `act` runs once the dialog is on screen and must end it.
int ExecWith(QDialog& dialog, const std::function<void()>& act)
{
    // The action is queued at zero delay on the dialog's event loop, so it runs only once exec()
    // has started and put the dialog on screen. Both timers take the dialog as their context, so
    // they are dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, act);
    // A dialog the action failed to end is closed rather than left hanging.
    QTimer::singleShot(5000, &dialog, [&dialog] {
        ADD_FAILURE() << "dialog left open";
        dialog.reject();
    });
    // exec() returns QDialog::Accepted or QDialog::Rejected, which the tests compare against.
    return dialog.exec();
}

using test::ProgramFolderFor;

// The data folder two levels above the test data folder, where the startup pictures are found.
// KEL_TEST_DATA_DIR is a string literal from the build, joined to the rest at compile time.
QString SourceDataFolder()
{
    return QStringLiteral(KEL_TEST_DATA_DIR "/../../data");
}

// Dialog tests start with DialogCancelled and StartupChoiceMade both true, so each test can see
// which flags a dialog clears. commands records the menu commands a dialog calls.
struct DialogFixture : ProjectFixture {
    RecordingCommands commands{state};
    DialogFixture()
    {
        state.windows.DialogCancelled = true;
        state.windows.StartupChoiceMade = true;
    }
};

}  // namespace

TEST(StartupChoicesDialog, ShowsTheFourChoicesWithTheirWords)
{
    DialogFixture f;
    // While folder lives, the program folder is the fixture's empty temporary folder. No picture
    // is found there, so every button is text only and the two picture labels stay hidden even
    // after show().
    ProgramFolderFor folder(f.dir.path());  // no pictures there: the dialog goes on without them
    StartupChoicesDialog dialog(f.state, f.commands);
    EXPECT_EQ(dialog.windowTitle(), "Kel Kinvora Startup");
    const struct {
        const char* name;
        const char* caption;
        const char* tooltip;
    } choices[] = {
        {"cmdUpload", "Upload Project", "Click to Upload from the Drive"},
        {"cmdLaunch", "Launch Now", "Click to Enter Kinvora Directly"},
        {"cmdnew", "Project Wizard", "Click to Start Kinvora through a Project Wizard"},
        {"cmdexist", "Open an Existing Project", "Click to Open an Existing File"},
    };
    for (const auto& c : choices) {
        auto* button = Child<QToolButton>(dialog, c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_EQ(button->toolTip(), c.tooltip);
        EXPECT_TRUE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    }
    EXPECT_EQ(Child<QLabel>(dialog, "lblTitle")->text(), "Kinvora 8.1");
    // A child's visibility means something only after show(); before it, every child reports not
    // visible.
    dialog.show();
    EXPECT_FALSE(Child<QLabel>(dialog, "imgLogo")->isVisible());
    EXPECT_FALSE(Child<QLabel>(dialog, "imgProduct")->isVisible());
    EXPECT_TRUE(Child<QLabel>(dialog, "lblWeb")->isVisible());
}

TEST(StartupChoicesDialog, ShowsItsPicturesFromTheProgramFolder)
{
    // Without SVG image support the icons would stay null, so the test is skipped rather than
    // failed.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        GTEST_SKIP() << "no SVG image support installed (Debian package libqt6svg6)";
    DialogFixture f;
    ProgramFolderFor folder(SourceDataFolder());
    StartupChoicesDialog dialog(f.state, f.commands);
    dialog.show();
    for (const char* name : {"cmdUpload", "cmdLaunch", "cmdnew", "cmdexist"}) {
        EXPECT_FALSE(Child<QToolButton>(dialog, name)->icon().isNull()) << name;
        EXPECT_EQ(Child<QToolButton>(dialog, name)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_TRUE(Child<QLabel>(dialog, "imgLogo")->isVisible());
    EXPECT_TRUE(Child<QLabel>(dialog, "imgProduct")->isVisible());
}

TEST(StartupChoicesDialog, AClickedChoiceRunsAfterTheDialogHasGone)
{
    DialogFixture f;
    f.state.windows.StartupUploadMode = true;
    StartupChoicesDialog dialog(f.state, f.commands);
    // Starts true, so the check at the end fails if the type selection never runs.
    bool dialogVisibleDuringSelection = true;
    f.commands.onTypeSelection = [&] {
        dialogVisibleDuringSelection = dialog.isVisible();
        // The stub clears DialogCancelled as a confirmed type choice would, so the dialog can go
        // on to mark the choice.
        f.state.windows.DialogCancelled = false;
    };
    const int result = ExecWith(dialog, [&] {
        EXPECT_FALSE(f.state.windows.StartupUploadMode);  // each showing starts outside the upload path
        QTest::mouseClick(Child<QToolButton>(dialog, "cmdLaunch"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(dialogVisibleDuringSelection);
    // Launch Now runs the type selection and then mark, in that order, both after the dialog is
    // hidden.
    EXPECT_EQ(f.commands.calls, QStringList({"typeSelection", "mark"}));
    // StartupChoiceMade, set true by the fixture, ends false after a clicked choice. It stays true
    // when the dialog is only closed, as ClosingItIsNoChoice checks.
    EXPECT_FALSE(f.state.windows.StartupChoiceMade);
    EXPECT_FALSE(f.state.windows.DialogCancelled);
}

TEST(StartupChoicesDialog, ClosingItIsNoChoice)
{
    DialogFixture f;
    StartupChoicesDialog dialog(f.state, f.commands);
    const int result = ExecWith(dialog, [&] { dialog.close(); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(f.state.windows.StartupChoiceMade);
    EXPECT_TRUE(f.state.windows.DialogCancelled);
    EXPECT_TRUE(f.commands.calls.isEmpty());
}

TEST(StartupChoicesDialog, EscapeLeavesItUp)
{
    DialogFixture f;
    StartupChoicesDialog dialog(f.state, f.commands);
    bool upAfterEscape = false;
    const int result = ExecWith(dialog, [&] {
        // Escape goes both to the dialog and to a focused button, and neither press closes it.
        // close() then ends exec(), so the test does not wait for the safety timer.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(Child<QToolButton>(dialog, "cmdLaunch"), Qt::Key_Escape);
        upAfterEscape = dialog.isVisible();
        dialog.close();
    });
    EXPECT_TRUE(upAfterEscape);
    EXPECT_EQ(result, QDialog::Rejected);  // the close box still leaves it
    EXPECT_TRUE(f.commands.calls.isEmpty());
}

TEST(StartupChoicesDialog, OpenAnExistingProjectCancelledBringsTheDialogBack)
{
    DialogFixture f;
    StartupChoicesDialog dialog(f.state, f.commands);
    // The click goes only as far as askOpenFileName. No project is opened after it, so
    // DialogCancelled stays true, while StartupChoiceMade is cleared as for any clicked choice.
    ExecWith(dialog, [&] { QTest::mouseClick(Child<QToolButton>(dialog, "cmdexist"), Qt::LeftButton); });
    EXPECT_EQ(f.commands.calls, QStringList({"askOpenFileName"}));
    EXPECT_FALSE(f.state.windows.StartupChoiceMade);
    EXPECT_TRUE(f.state.windows.DialogCancelled);
}

// The keyboard user: the first choice holds the focus, drawn as a keyboard focus, as the dialog
// comes up; Enter presses the focused choice, the first one or the one Tab moved to.
TEST(StartupChoicesDialog, EnterPressesTheFocusedChoice)
{
    // Each case gives the keys pressed before Enter, the calls expected, and the upload mode seen
    // during the type selection. Enter on the first choice, Upload Project, runs the type
    // selection in upload mode with no mark. After one Tab, Launch Now runs it outside upload mode
    // and then marks the choice.
    const struct {
        const char* name;
        std::vector<Qt::Key> keysBefore;
        Qt::Key enter;
        QStringList calls;
        bool uploadMode;
    } cases[] = {
        {"Enter on Upload Project", {}, Qt::Key_Return, {"typeSelection"}, true},
        {"keypad Enter on Upload Project", {}, Qt::Key_Enter, {"typeSelection"}, true},
        {"Tab, Enter on Launch Now", {Qt::Key_Tab}, Qt::Key_Return, {"typeSelection", "mark"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogFixture f;
        bool uploadMode = false;
        f.commands.onTypeSelection = [&] { uploadMode = f.state.windows.StartupUploadMode; };
        StartupChoicesDialog dialog(f.state, f.commands);
        bool firstMarked = false;
        const int result = ExecWith(dialog, [&] {
            auto* upload = Child<QToolButton>(dialog, "cmdUpload");
            // Focus and keyboard-focus state are set only once the dialog is the active window, so
            // the checks wait for that.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            EXPECT_EQ(QApplication::focusWidget(), upload);
            // What the style reads before it draws a focus frame.
            QStyleOptionToolButton option;
            option.initFrom(upload);
            // Both flags are needed: State_KeyboardFocusChange beside State_HasFocus is what makes
            // a style draw the focus frame a keyboard user sees.
            firstMarked = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
            for (const Qt::Key key : c.keysBefore)
                QTest::keyClick(QApplication::focusWidget(), key);
            // The keypad key arrives as Key_Enter with KeypadModifier, as a real keypad sends it;
            // Return carries no modifier.
            QTest::keyClick(QApplication::focusWidget(), c.enter, c.enter == Qt::Key_Enter ? Qt::KeypadModifier
                                                                                          : Qt::NoModifier);
        });
        EXPECT_TRUE(firstMarked);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(f.commands.calls, c.calls);
        EXPECT_EQ(uploadMode, c.uploadMode);
        EXPECT_FALSE(f.state.windows.StartupChoiceMade);
    }
}

// A fixed dialog frame: a title and a close box (closing it ends the program), no minimise or
// maximise box, and no size for a window manager to change.
TEST(StartupChoicesDialog, ItsFrameHasNoMinimiseOrMaximiseBox)
{
    DialogFixture f;
    StartupChoicesDialog dialog(f.state, f.commands);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The flags are read from the platform window once it is exposed, so they show what the window
    // really got, not only what the widget asked for.
    const Qt::WindowFlags flags = dialog.windowHandle()->flags();
    // WindowType_Mask keeps the window type bits apart from the hint bits.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes leave a window manager no room to resize the dialog.
    EXPECT_EQ(dialog.windowHandle()->minimumSize(), dialog.windowHandle()->maximumSize());
}

TEST(ControllerTypeChoiceDialog, OffersTheTypesInThreeFrames)
{
    DialogFixture f;
    ControllerTypeChoiceDialog dialog(f.state, f.commands);
    EXPECT_EQ(dialog.windowTitle(), "Control Type Selection");
    QStringList frames;
    // One line for each group box: its title, a blank, then the captions of its radioController
    // buttons joined by commas, e.g. "Servos: Q3140,Q3150".
    for (auto* frame : dialog.findChildren<QGroupBox*>()) {
        QStringList captions;
        for (auto* radio : frame->findChildren<QRadioButton*>(QStringLiteral("radioController")))
            captions << radio->text();
        frames << frame->title() + u' ' + captions.join(u',');
    }
    EXPECT_EQ(
        frames,
        QStringList({"Indexers: K140 Indexer,K150 Indexer",
                     "Steppers: V5140,V5150,Calyra,Calyra 240V,Calyra23,Travix Orvane,Travix", "Servos: Q3140,Q3150"}));
    // Each radio button carries its table index in the "index" property, 14 for the last one
    // included, so a button maps back to its option despite the gap in the indexes.
    for (const ControllerOption& o : ControllerOptions())
        EXPECT_EQ(dialog.option(o.index)->property("index").toInt(), o.index);
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdOK")->text(), "OK");
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdCancel")->text(), "Cancel");
    // K150 is option 3.
    EXPECT_TRUE(dialog.option(3)->isChecked());  // the K150 project
}

TEST(ControllerTypeChoiceDialog, ClickingAnotherTypeAndCancellingTheQuestionKeepsTheProject)
{
    DialogFixture f;
    f.state.project.ControllerType = QStringLiteral("Travix");
    f.state.project.ControllerFamily = kFamilyTravix;
    f.prompts.plan(PromptAnswer::Cancel);
    ControllerTypeChoiceDialog dialog(f.state, f.commands);
    EXPECT_TRUE(dialog.option(14)->isChecked());

    const int result = ExecWith(dialog, [&] {
        // Option 4 is Q3140. Clicking it unchecks option 14 even though the two buttons sit in
        // different group boxes.
        QTest::mouseClick(dialog.option(4), Qt::LeftButton);
        EXPECT_FALSE(dialog.option(14)->isChecked());  // one selected across the frames
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    });
    // The warning answered Cancel ends the whole dialog Rejected, and the project stays as it was.
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].title, "Change Controller Type");
    EXPECT_EQ(f.state.project.ControllerType, "Travix");
    EXPECT_EQ(f.state.project.ControllerFamily, kFamilyTravix);
    EXPECT_TRUE(f.state.windows.DialogCancelled);
    EXPECT_EQ(f.state.windows.ControllerSelectionIndex, 4);  // the click is remembered
}

TEST(ControllerTypeChoiceDialog, OkAppliesTheClickedTypeAndCancelNothing)
{
    {
        DialogFixture f;
        f.state.project.ControllerType.clear();
        ControllerTypeChoiceDialog dialog(f.state, f.commands);
        const int result = ExecWith(dialog, [&] {
            // Option 7 has the caption "Calyra 240V" and the type "Calyra240V". From an empty
            // type, OK applies it with no question.
            QTest::mouseClick(dialog.option(7), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(f.state.project.ControllerType, "Calyra240V");
        EXPECT_EQ(f.state.project.AxisCount, 1);
        EXPECT_FALSE(f.state.windows.DialogCancelled);
    }
    {
        // A K150 project. Clicking option 0 and then Cancel leaves K150 in place and shows no
        // question.
        DialogFixture f;
        ControllerTypeChoiceDialog dialog(f.state, f.commands);
        ExecWith(dialog, [&] {
            QTest::mouseClick(dialog.option(0), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        });
        EXPECT_EQ(f.state.project.ControllerType, "K150");
        EXPECT_TRUE(f.state.windows.DialogCancelled);
        EXPECT_TRUE(f.prompts.shown.empty());
    }
}

TEST(PasswordEntryDialog, TakesOnlyLettersDigitsAndBlanksAndSendsOneLine)
{
    DialogFixture f;
    f.state.link.UnitAddress = QStringLiteral("4");
    FakeClock clock;
    kel::test::FakeLine line(f.state, clock);
    // The dialog talks through FakeLine with unit address "4", so each line it sends begins with
    // that address.
    PasswordEntryDialog dialog(line);
    EXPECT_EQ(dialog.windowTitle(), "Password Setup");
    auto* oper = Child<QLineEdit>(dialog, "txtOperPass");
    auto* admin = Child<QLineEdit>(dialog, "txtAdminPass");
    auto* send = Child<QPushButton>(dialog, "cmdSendPass");
    EXPECT_EQ(send->text(), "&Send Password");
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdErasePass")->text(), "Erase the Password on the Current Unit");
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdCancel")->text(), "Can&cel");
    EXPECT_EQ(oper->alignment(), Qt::AlignCenter);

    const int result = ExecWith(dialog, [&] {
        // Send starts disabled while both boxes are empty, and is enabled as soon as either box
        // has text.
        EXPECT_FALSE(send->isEnabled());
        // Characters other than letters, digits and blanks are refused, so "1-2,a" becomes "12a".
        // The admin box stops after four characters, so the final "X" is dropped.
        QTest::keyClicks(oper, "1-2,a");
        QTest::keyClicks(admin, "Zz 9X");  // at most 4 characters
        EXPECT_EQ(oper->text(), "12a");
        EXPECT_EQ(admin->text(), "Zz 9");
        EXPECT_TRUE(send->isEnabled());
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdErasePass"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());  // erasing leaves the dialog open
        QTest::mouseClick(send, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Lines in the order clicked: Erase sends "PW-,-", and Send sends "PW" with the operator and
    // admin passwords joined by a comma, each after the unit address.
    EXPECT_EQ(line.Controller().Lines(), QStringList({"4PW-,-", "4PW12a,Zz 9"}));
}

TEST(PasswordEntryDialog, EmptyBoxesDisableSendAndCancelSendsNothing)
{
    DialogFixture f;
    FakeClock clock;
    kel::test::FakeLine line(f.state, clock);
    PasswordEntryDialog dialog(line);
    auto* oper = Child<QLineEdit>(dialog, "txtOperPass");
    auto* send = Child<QPushButton>(dialog, "cmdSendPass");
    ExecWith(dialog, [&] {
        QTest::keyClicks(oper, "7");
        EXPECT_TRUE(send->isEnabled());
        // Backspace empties the only filled box again, and Send goes back to disabled.
        QTest::keyClick(oper, Qt::Key_Backspace);
        EXPECT_FALSE(send->isEnabled());
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    });
    // Cancel, even after typing, writes nothing on the line.
    EXPECT_TRUE(line.Written().isEmpty());
}

TEST(PasswordEntryDialog, APortThatWillNotOpenKeepsTheDialogOpenAndSendsNothing)
{
    DialogFixture f;
    FakeClock clock;
    kel::test::FakeLine line(f.state, clock);
    // Opening the port fails, so Send and Erase each report it with a prompt and leave the dialog
    // up; only Cancel ends it.
    line.SetOpenFails(true);
    PasswordEntryDialog dialog(line);
    const int result = ExecWith(dialog, [&] {
        QTest::keyClicks(Child<QLineEdit>(dialog, "txtOperPass"), "12");
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdSendPass"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdErasePass"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(line.Written().isEmpty());
    ASSERT_EQ(f.prompts.shown.size(), 2u);  // the port's own reason, for each button
    for (const auto& shown : f.prompts.shown)
        EXPECT_TRUE(shown.text.startsWith("Cannot open serial port 1")) << shown.text.toStdString();
}

TEST(TransferTargetChoiceDialog, WordsTheDirectionAndRecordsTheChosenTarget)
{
    // Each case sets the direction in TransferTarget before the dialog opens. Retrieve words the
    // title as an upload and the unit button as "From Drive"; Send words them as a download and
    // "To Drive". A clicked button overwrites TransferTarget with its target. Closing the dialog
    // leaves the direction in place and sets DialogCancelled.
    const struct {
        std::int16_t direction;
        const char* button;
        const char* caption;
        const char* unitText;
        std::int16_t after;
    } cases[] = {
        {transfer::kRetrieve, "cmdDrive", "Select Upload Source", "From Drive", transfer::kUnit},
        {transfer::kSend, "cmdKeypad", "Select Download Target", "To Drive", transfer::kKeypad},
        {transfer::kSend, nullptr, "Select Download Target", "To Drive", transfer::kSend},  // closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        DialogFixture f;
        f.state.comm.TransferTarget = c.direction;
        TransferTargetChoiceDialog dialog(f.state);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(Child<QPushButton>(dialog, "cmdDrive")->text(), c.unitText);
        ExecWith(dialog, [&] {
            if (c.button)
                QTest::mouseClick(Child<QPushButton>(dialog, c.button), Qt::LeftButton);
            else
                dialog.close();
        });
        EXPECT_EQ(f.state.comm.TransferTarget, c.after);
        EXPECT_EQ(f.state.windows.DialogCancelled, c.button == nullptr);
    }
}

TEST(ProgressWindow, StaysUpUntilItsUserFinishesIt)
{
    ProgressWindow window;
    EXPECT_EQ(window.windowTitle(), "Download Setup");
    // The frame has no close box, so the user cannot end the window while work is under way.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    window.show();
    window.setMessage(QStringLiteral("Compiling the parameters for download"));
    // A range of 0 to 26 with value 13 reads back unchanged from the bar and from value().
    window.setRange(0, 26);
    window.setValue(13);
    EXPECT_EQ(Child<QLabel>(window, "lblMessage1")->text(), "Compiling the parameters for download");
    EXPECT_EQ(Child<QProgressBar>(window, "ProgressBar1")->maximum(), 26);
    EXPECT_EQ(window.value(), 13);

    // close() and Escape are both ignored; only finish() hides the window.
    window.close();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    window.finish();
    EXPECT_FALSE(window.isVisible());
}

TEST(ConfigurationTextViewer, ShowsTheProjectTextWhileItsFlagIsSet)
{
    DialogFixture f;
    f.state.project.ProgramTexts[0] = QStringLiteral("HM1");
    const QString work = f.path(QStringLiteral("data.kel"));
    {
        // While the viewer exists it is registered as open in the window registry, and on
        // destruction it leaves it. Building it writes the work file at the given path.
        ConfigurationTextViewer viewer(f.state, nullptr, work);
        EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::ConfigurationTextViewer));
        EXPECT_EQ(viewer.windowTitle(), "View Configuration");
        auto* box = Child<QPlainTextEdit>(viewer, "txtConfig");
        EXPECT_TRUE(box->isReadOnly());
        // ProgramTexts[0] appears as program 1. The box shows LF line ends while text() keeps CR
        // LF: n LF characters in the box mean n + 1 lines, each ending in CR LF in text().
        EXPECT_TRUE(box->toPlainText().contains("\nPR:1 HM1 EP\n"));
        EXPECT_EQ(box->toPlainText().count(u'\n') + 1, viewer.text().count(QStringLiteral("\r\n")));
        EXPECT_TRUE(QFileInfo::exists(work));
    }
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::ConfigurationTextViewer));
}

TEST(AboutWindow, ShowsTheVersionAndClosesItsFrame)
{
    QMdiArea area;
    // Created with new and handed to the MDI area, which owns it through its subwindow frame.
    auto* about = new AboutWindow;
    QMdiSubWindow* frame = area.addSubWindow(about);
    area.show();
    frame->show();
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(Child<QLabel>(*about, "lblVersion")->text(), "Version 8.1");
    EXPECT_EQ(Child<QLabel>(*about, "lblTitle")->text(), " Kel Motion ");
    EXPECT_EQ(Child<QLabel>(*about, "lblProduct")->text(), " Kinvora");
    EXPECT_EQ(Child<QLabel>(*about, "lblInfo")->text(), "For More Information or Technical Assistance");
    QTest::mouseClick(Child<QPushButton>(*about, "cmdClose"), Qt::LeftButton);
    // Close removes the frame through a deferred delete, so posted DeferredDelete events are
    // processed before the subwindow list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// The program editor, send, download and run windows and the I/O status window, clicked and typed
// into as the user does, on the in-memory line the simulated controller's engine answers.
#include "IoStatusWindow.h"
#include "ProgramEditorWindow.h"
#include "ProgramSendDialog.h"
#include "RunProgramWindow.h"

#include "ControllerDefaults.h"
#include "ControllerLineFixture.h"
#include "IntInputField.h"
#include "ProjectBaseline.h"
#include "ProjectFileName.h"
#include "SetupWindowSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include <optional>

namespace kel::test {
namespace {

// Each test starts with V5150 defaults, and the simulated unit answers "SS" with 0x0001 until a
// test sets another value.
class ProgramWindowsTest : public ControllerLine {
protected:
    ProgramWindowsTest()
    {
        SetV5150Defaults(state.project.ControllerType, state.project.AxisCount, state.project.SetupParameterTable);
        controller().SetStatus(QStringLiteral("SS"), 0x0001);
    }

    // Waits until the window is active, so the QTest keys and QApplication::focusWidget() act on
    // this window's widgets.
    template <typename W> W& show(std::unique_ptr<W>& window)
    {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    std::unique_ptr<ProgramEditorWindow> openEditor()
    {
        auto editor = std::make_unique<ProgramEditorWindow>(state, line);
        show(editor);
        return editor;
    }
};

TEST_F(ProgramWindowsTest, NextAndPrevWrapAndMarkTheProject)
{
    // 399 is the last slot, so Next must wrap to 0 and Prev from 0 must wrap back to 399.
    state.project.CurrentProgramIndex = 399;
    auto editor = openEditor();
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::Program));
    // The flag is cleared after opening so that the true value below comes from the switch and the
    // tick, not from opening the editor.
    state.project.ProjectModified = false;
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(state.project.CurrentProgramIndex, 0);
    // The tick is called directly; the click alone is not what the test relies on to mark the
    // project.
    editor->Timer1_Timer();
    EXPECT_TRUE(state.project.ProjectModified);
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdPrev")), Qt::LeftButton);
    EXPECT_EQ(state.project.CurrentProgramIndex, 399);
    editor->close();
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::Program));
}

TEST_F(ProgramWindowsTest, TextTypedAfterACompleteSendAllBringsTheMarkBeforeNext)
{
    state.project.CurrentProgramIndex = 4;
    auto editor = openEditor();
    // The unit holds the project, as a complete Send All leaves it.
    NoteProjectOnUnit(state);
    SetNotDownloadedMark(state, false);
    auto* box = Find<QPlainTextEdit>(*editor, QStringLiteral("EditorText"));
    box->setFocus();
    // The mark is false before any key, so the true value after typing comes only from the typed
    // text.
    RefreshNotDownloadedMark(state);
    EXPECT_FALSE(HasNotDownloadedMark(state));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("VE5 GO"));
    // What the main window looks at as the user moves on, before the editor keeps the text.
    RefreshNotDownloadedMark(state);
    EXPECT_TRUE(HasNotDownloadedMark(state));
}

TEST_F(ProgramWindowsTest, NameAfterAUnitNumberInTheListAndCaption)
{
    state.project.CurrentProgramIndex = 10;
    // Slot 11 is shown as entry "12 - Cutter": the number is the index plus one, and the name is
    // taken from the brackets after the leading "3".
    state.project.ProgramTexts[11] = QStringLiteral("3[Cutter] VE5");
    auto editor = openEditor();
    auto* list = Find<QComboBox>(*editor, QStringLiteral("DirectoryCombo"));
    EXPECT_EQ(list->itemText(11), QStringLiteral("12 - Cutter"));
    // Next moves from slot 10 to 11, the named program, so the caption and the list both take its
    // name.
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Program Editor - Cutter"));
    EXPECT_EQ(list->currentText(), QStringLiteral("12 - Cutter"));
}

TEST_F(ProgramWindowsTest, EnterInTheListSwitchesAndFocusesTheEditor)
{
    auto editor = openEditor();
    auto* list = Find<QComboBox>(*editor, QStringLiteral("DirectoryCombo"));
    auto* box = Find<QPlainTextEdit>(*editor, QStringLiteral("EditorText"));
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // Selecting the list's text first means that the typed digits replace the current entry
    // instead of adding to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The typed number is 1-based, so "12" selects slot 11, and focus moves to the editor box.
    EXPECT_EQ(state.project.CurrentProgramIndex, 11);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(list->currentText(), QStringLiteral("12"));

    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    list->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Text that is not a number selects slot 0.
    EXPECT_EQ(state.project.CurrentProgramIndex, 0);
}

TEST_F(ProgramWindowsTest, ANumberTypedIntoTheListSwitchesWhereTheKeysArrive)
{
    state.project.ProgramTexts[11] = QStringLiteral("[Cutter] VE5");
    auto editor = openEditor();
    auto* list = Find<QComboBox>(*editor, QStringLiteral("DirectoryCombo"));
    // The count is kept so the loop can check that typed text is never added to the list as a new
    // entry.
    const int entries = list->count();
    struct Case {
        const char* typed;
        Qt::Key key;
        int slot;
    } cases[] = {{"7", Qt::Key_Tab, 6}, {"12", Qt::Key_Return, 11}, {"1", Qt::Key_Tab, 0}, {"40", Qt::Key_Return, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), list);
        list->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        EXPECT_EQ(list->currentText(), QLatin1String(c.typed));  // not completed to an entry
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(state.project.CurrentProgramIndex, c.slot);
        EXPECT_NE(QApplication::focusWidget(), list);
        EXPECT_EQ(list->count(), entries);
    }
}

TEST_F(ProgramWindowsTest, TabTypesFourBlanksShiftTabGoesToTheList)
{
    auto editor = openEditor();
    auto* box = Find<QPlainTextEdit>(*editor, QStringLiteral("EditorText"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("GO"));
    QTest::keyClick(box, Qt::Key_Tab);
    // Tab inserts four spaces after "GO" instead of moving focus, and sets the model's edit flag.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("GO    "));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(editor->model().editFlag());
    // Shift+Tab leaves the text as it was and moves focus back to the list.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Find<QComboBox>(*editor, QStringLiteral("DirectoryCombo"))->hasFocus());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("GO    "));
}

TEST_F(ProgramWindowsTest, CharactersLatin1CannotHoldAreRefused)
{
    auto editor = openEditor();
    auto* box = Find<QPlainTextEdit>(*editor, QStringLiteral("EditorText"));
    box->setFocus();
    // The euro sign is sent as a raw key event carrying text that Latin-1 cannot hold; it must be
    // dropped, while U+00B5, which Latin-1 holds, is kept.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u20ac"));
    QApplication::sendEvent(box, &press);
    QTest::keyClicks(box, QStringLiteral("\xb5"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("\xb5"));
}

// The editor's Stop takes no focus from a click but is reached by Tab, so a keyboard user can stop
// a running program from the editor.
TEST_F(ProgramWindowsTest, TabReachesTheEditorsStop)
{
    // The port must be open for the stop to go out as "1S".
    ASSERT_TRUE(line.OpenCommPort());
    auto editor = openEditor();
    Find<QPushButton>(*editor, QStringLiteral("Run"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "cmdStop");
    // The lines are cleared so that the count below holds only what the Space key sent.
    controller().ClearLines();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(controller().Lines().count(QStringLiteral("1S")), 1) << controller().Lines().join(u'|').toStdString();
}

TEST_F(ProgramWindowsTest, SizeQuestionAnsweredNoThenYes)
{
    // A 1025-character program 1 is long enough to bring the size question when the user leaves it
    // with Next.
    state.project.ProgramTexts[0] = QString(1025, u'A');
    auto editor = openEditor();
    // No keeps the editor on program 1; Yes then lets Next move on, and the text is kept whole at
    // 1025 characters.
    prompts.plan(PromptAnswer::No);
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(state.project.CurrentProgramIndex, 0);
    EXPECT_EQ(Find<QComboBox>(*editor, QStringLiteral("DirectoryCombo"))->currentText(), QStringLiteral("1"));
    prompts.plan(PromptAnswer::Yes);
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdNext")), Qt::LeftButton);
    EXPECT_EQ(state.project.CurrentProgramIndex, 1);
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(state.project.ProgramTexts[0].size(), 1025);
}

TEST_F(ProgramWindowsTest, SendFlowDownloadsAndHoldsTheLink)
{
    state.project.CurrentProgramIndex = 11;
    auto editor = openEditor();
    Find<QPlainTextEdit>(*editor, QStringLiteral("EditorText"))->setPlainText(QStringLiteral("VE5\nGO"));
    bool busyDuring = false;
    bool downloaded = false;
    // The dialogs are replaced by lambdas so the test can drive them; busyDuring records whether
    // the link was held while the send dialog ran.
    editor->runSendDialog = [&](LinePort& l) {
        busyDuring = state.comm.CommBusy;
        SendProgramDialog dialog(l);
        EXPECT_EQ(Find<QAbstractButton>(dialog, QStringLiteral("optSend1"))->text(),
                  QStringLiteral("Unit 1 (Default)"));
        QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("bnSend")), Qt::LeftButton);
    };
    editor->runDownloadDialog = [&](LinePort& l) {
        DownloadProgramDialog dialog(l);
        // download() starts the close timer, and calling its tick directly accepts the dialog
        // without waiting for it.
        dialog.download();
        EXPECT_TRUE(dialog.closeTimer()->isActive());
        dialog.Timer1_Timer();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        downloaded = true;
    };
    ASSERT_TRUE(line.OpenCommPort());
    // Wraps the first send lambda: it runs the dialog, then clears what was written, so Written()
    // afterwards holds only the download's bytes.
    editor->runSendDialog = [&, check = editor->runSendDialog](LinePort& l) {
        check(l);
        line.ClearWritten();
    };
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdSendProgram")), Qt::LeftButton);
    EXPECT_TRUE(busyDuring);
    EXPECT_TRUE(downloaded);
    EXPECT_FALSE(state.comm.CommBusy);
    // Slot 11 goes out as program 12 between "1PR:12 " and " 1EP", and the editor's "\n" is sent
    // and stored as "\r\n".
    EXPECT_EQ(line.Written(), QByteArray("1PR:12 VE5\r\nGO 1EP\r"));
    EXPECT_EQ(state.project.ProgramTexts[11], QStringLiteral("VE5\r\nGO"));
}

TEST_F(ProgramWindowsTest, SendWithBusyUnitAnsweredCancelDownloadsNothing)
{
    // The queued Cancel answers the busy-unit question that the send asks, so the send must stop
    // after the status check.
    controller().SetStatus(QStringLiteral("SS"), 0x0004);
    windows.busyAnswers.push_back(UnitBusyAnswer::Cancel);
    auto editor = openEditor();
    Find<QPlainTextEdit>(*editor, QStringLiteral("EditorText"))->setPlainText(QStringLiteral("GO"));
    bool downloaded = false;
    editor->runSendDialog = [&](LinePort& l) {
        SendProgramDialog dialog(l);
        Find<QAbstractButton>(dialog, QStringLiteral("optSend0"))->click();
        Find<QAbstractButton>(dialog, QStringLiteral("bnSend"))->click();
    };
    editor->runDownloadDialog = [&](LinePort&) { downloaded = true; };
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdSendProgram")), Qt::LeftButton);
    EXPECT_FALSE(downloaded);
    EXPECT_FALSE(state.comm.SendProgramFlags.AllUnits);
    // The only thing that reached the unit is the "SS" check; no program lines follow it.
    EXPECT_EQ(controller().Lines(), QStringList{QStringLiteral("SS")});
}

// The send dialog has no default button: Enter on an option sends nothing; Enter on a focused
// button presses that button.
TEST_F(ProgramWindowsTest, SendDialogEnterPressesOnlyAFocusedButton)
{
    ASSERT_TRUE(line.OpenCommPort());
    const struct {
        int tabs;  // from the option the user clicked
        const char* focused;
        bool checks;  // the unit check goes out
        bool closes;
    } cases[] = {{0, "optSend1", false, false}, {1, "bnSend", true, true}, {2, "bnCancel", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        controller().ClearLines();
        auto dialog = std::make_unique<SendProgramDialog>(line);
        show(dialog);
        QTest::mouseClick(Find<QWidget>(*dialog, QStringLiteral("optSend1")), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), Find<QWidget>(*dialog, QStringLiteral("optSend1")));
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Find<QWidget>(*dialog, QString::fromLatin1(c.focused)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(!controller().Lines().isEmpty(), c.checks);
        EXPECT_EQ(state.comm.SendProgramFlags.GoAhead, c.checks);
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        // The dialog is destroyed before the next case, so the next case's focus and the lines it
        // checks start clean.
        dialog.reset();
    }
}

TEST_F(ProgramWindowsTest, SendOfAnEmptyEditorTellsNothingToSend)
{
    auto editor = openEditor();
    bool asked = false;
    editor->runSendDialog = [&](LinePort&) { asked = true; };
    QTest::mouseClick(Find<QPushButton>(*editor, QStringLiteral("cmdSendProgram")), Qt::LeftButton);
    // With an empty editor the send dialog is never opened; a single message is shown instead.
    EXPECT_FALSE(asked);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Nothing to send!"));
}

TEST_F(ProgramWindowsTest, DownloadWindowIgnoresEscape)
{
    DownloadProgramDialog dialog(line);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Neither Escape nor a title-bar close button can end the download window.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ProgramWindowsTest, RunWindowEnterStopsEscapeCloses)
{
    ASSERT_TRUE(line.OpenCommPort());
    auto run = std::make_unique<RunProgramWindow>(line);
    show(run);
    run->programNumber()->setFocus();
    // Return in the number field sends the stop "1S".
    QTest::keyClick(run->programNumber(), Qt::Key_Return);
    EXPECT_EQ(controller().Lines().back(), QStringLiteral("1S"));
    // The stop took no focus: the next key goes on into the field.
    EXPECT_TRUE(run->programNumber()->hasFocus());
    // The field still held "1", so the 7 typed after the stop makes "17".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    EXPECT_EQ(run->programNumber()->text(), QStringLiteral("17"));

    TypeInto(run->programNumber(), QStringLiteral("0"));
    QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("cmdRun")), Qt::LeftButton);
    // 0 is outside 1 to 400, so Run shows the range message; "12" then runs program 12.
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Enter a program number between 1 and 400"));
    TypeInto(run->programNumber(), QStringLiteral("12"));
    QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("cmdRun")), Qt::LeftButton);
    EXPECT_EQ(controller().LastRun(), 12);

    run->setProgramNumberText(QStringLiteral("401"));
    // Text above the range is held at 400.
    EXPECT_EQ(run->programNumber()->value(), 400);

    QTest::keyClick(run->programNumber(), Qt::Key_Escape);
    EXPECT_FALSE(run->isVisible());
}

TEST_F(ProgramWindowsTest, RunWindowEnterOnAFocusedButtonPressesThatButton)
{
    ASSERT_TRUE(line.OpenCommPort());
    const struct {
        int tabs;  // from the field, as the user gets there
        const char* focused;
        bool runs;
        bool stops = false;  // the stop is reached by Tab too
    } cases[] = {{1, "cmdRun", true}, {2, "Command1", false, true}, {3, "cmdClose", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        controller().ClearLines();
        auto run = std::make_unique<RunProgramWindow>(line);
        show(run);
        TypeInto(run->programNumber(), QStringLiteral("12"));
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Find<QPushButton>(*run, QString::fromLatin1(c.focused)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(controller().Lines().contains(QStringLiteral("1S")), c.stops);
        EXPECT_EQ(controller().Lines().contains(QStringLiteral("1RN12")), c.runs);
        // Run and the stop leave the window open; only Close closes it.
        EXPECT_EQ(run->isVisible(), c.runs || c.stops);  // Close closes
    }
}

TEST_F(ProgramWindowsTest, RunWindowClosesForADriveProject)
{
    auto run = std::make_unique<RunProgramWindow>(line);
    show(run);
    // A change to a Travix family closes the run window without writing anything to the line.
    state.project.ControllerFamily = kFamilyTravix;
    run->projectTypeChanged();
    EXPECT_FALSE(run->isVisible());
    EXPECT_TRUE(line.Written().isEmpty());
}

class IoStatusWindowTest : public ProgramWindowsTest {
protected:
    // The attach callback records which sink the window registers, so the tests can check that it
    // is set on open and cleared on close.
    std::unique_ptr<IoStatusWindow> openStatus(std::function<bool()> otherWaiting = {})
    {
        auto w = std::make_unique<IoStatusWindow>(
            line, [this](ReceivedTextSink* s) { attached = s; }, otherWaiting);
        show(w);
        return w;
    }
    ReceivedTextSink* attached = nullptr;
};

TEST_F(IoStatusWindowTest, StartupRefreshShowsLinesLampsAndPositions)
{
    state.project.SetupParameterTable[rec::DU].Value = QStringLiteral("1,9");
    controller().SetStatus(QStringLiteral("SS"), 0x0005);
    controller().SetStatus(QStringLiteral("IS"), 0x0001);
    controller().SetPosition(1, 12500);
    auto w = openStatus();
    EXPECT_EQ(attached, w.get());
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::IOStatus));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("I / O Status"));
    EXPECT_EQ(Find<QLabel>(*w, QStringLiteral("lblPosUnit1"))->text(), QStringLiteral("degrees"));
    // The start-up tick is called directly; the title changes to "I / O and Status" once this
    // first refresh has run.
    w->StartupTimer_Timer();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("I / O and Status"));
    const QString status = Find<QPlainTextEdit>(*w, QStringLiteral("txtStatus"))->toPlainText();
    EXPECT_TRUE(status.startsWith(
        QStringLiteral("System Status : \n    Ready to buffer RS-232 commands\n    Program Running\n")));
    EXPECT_EQ(Find<QLineEdit>(*w, QStringLiteral("txtPos0"))->text(), QStringLiteral("12500"));
    // With "IS" at 0x0001, bit 0 is set, so input 0 is red and input 1, whose bit is clear, is
    // black.
    EXPECT_EQ(Find<QLabel>(*w, QStringLiteral("lblInput0"))->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(Find<QLabel>(*w, QStringLiteral("lblInput1"))->palette().color(QPalette::WindowText), QColor(Qt::black));
    w->close();
    EXPECT_EQ(attached, nullptr);
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::IOStatus));
}

TEST_F(IoStatusWindowTest, SilentUnitStopsPolling)
{
    auto w = openStatus();
    // While polling is on, Refresh is disabled.
    QTest::mouseClick(Find<QPushButton>(*w, QStringLiteral("cmdPoll")), Qt::LeftButton);
    EXPECT_TRUE(w->polling());
    EXPECT_FALSE(Find<QPushButton>(*w, QStringLiteral("cmdRefresh"))->isEnabled());
    controller().SetFault(sim::ControllerFault::Silent);
    // One poll tick against the silent unit turns polling off, puts the button's text back and
    // shows the comm error.
    w->StatusTimer_Timer();
    EXPECT_FALSE(w->polling());
    EXPECT_EQ(Find<QPushButton>(*w, QStringLiteral("cmdPoll"))->text(), QStringLiteral("Poll ..."));
    EXPECT_EQ(Find<QPlainTextEdit>(*w, QStringLiteral("txtStatus"))->toPlainText(),
              QStringLiteral("Error:  Unable to contact controller due to comm error."));
}

// The close box during a refresh is held until the refresh has ended, which it does after the
// query it was in.
TEST_F(IoStatusWindowTest, CloseDuringARefreshWaitsForItsEnd)
{
    ASSERT_TRUE(line.OpenCommPort());
    controller().SetFault(sim::ControllerFault::LateReply);  // each reply 300 ms after its query
    auto w = openStatus();
    controller().ClearLines();
    bool heldAtClose = false;
    // The zero-delay shot runs inside the refresh's wait for its late reply, so this close arrives
    // while the refresh is still in progress.
    QTimer::singleShot(0, w.get(), [&] {
        w->close();
        heldAtClose = w->isVisible();
    });
    w->cmdRefresh_Click();
    EXPECT_TRUE(heldAtClose);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
    // The refresh ends after the query it was in, so only that one query reaches the unit.
    EXPECT_EQ(controller().Lines().size(), 1);  // the system query it was in
}

// Closed during its own refresh, by the close box or by Close's keys: from then on a click into the
// pane and a typed line reach nothing, and the window goes when the refresh has ended.
TEST_F(IoStatusWindowTest, AClosedWindowTakesNoKeysWhileItsRefreshEnds)
{
    ASSERT_TRUE(line.OpenCommPort());
    controller().SetFault(sim::ControllerFault::LateReply);  // each reply 300 ms after its query
    // Runs once closing with the close box and once with Ctrl+F4 from the pane.
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Ctrl+F4");
        auto w = openStatus();
        controller().ClearLines();
        line.ClearWritten();
        auto* pane = Find<QPlainTextEdit>(*w, QStringLiteral("txtTerminal"));
        bool heldAtClose = false;
        QTimer::singleShot(0, w.get(), [&] {
            if (closeBox) {
                w->close();
            } else {
                pane->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            }
            heldAtClose = w->isVisible();
            // After the close, a click into the pane and a typed line must reach neither the line
            // nor the pane.
            QTest::mouseClick(pane->viewport(), Qt::LeftButton);
            // Focus may already be gone after the close, so the pane is the fallback target for
            // the keys.
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : pane, QStringLiteral("1MA5"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : pane, Qt::Key_Return);
        });
        QTest::mouseClick(Find<QPushButton>(*w, QStringLiteral("cmdRefresh")), Qt::LeftButton);
        EXPECT_TRUE(heldAtClose);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 3000));
        // Waits past the 300 ms reply delay, so any write left over from the closed window would
        // show up.
        QTest::qWait(400);
        EXPECT_FALSE(line.Written().contains("MA")) << line.Written().toStdString();
        EXPECT_FALSE(controller().Lines().contains(QStringLiteral("1MA5")));
        EXPECT_TRUE(pane->toPlainText().isEmpty()) << pane->toPlainText().toStdString();
        EXPECT_FALSE(state.comm.CommBusy);
    }
}

TEST_F(IoStatusWindowTest, BusyLinkDropsTheTick)
{
    auto w = openStatus();
    // While the LinkHold holds the link, neither the start-up tick nor Refresh writes anything;
    // once it is released, the tick does write.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    w->StartupTimer_Timer();
    w->cmdRefresh_Click();
    EXPECT_TRUE(line.Written().isEmpty());
    linkHeld.reset();
    w->StartupTimer_Timer();
    EXPECT_FALSE(line.Written().isEmpty());
}

TEST_F(IoStatusWindowTest, PaneShowsReceivedTextAndSendsTypedKeys)
{
    auto w = openStatus();
    auto* pane = Find<QPlainTextEdit>(*w, QStringLiteral("txtTerminal"));
    // The "\b" rubs out "B" and "\r\n" becomes one line break, giving "AC\nD".
    w->ShowDataOnTerminal(QStringLiteral("AB\bC\r\nD\n"));
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("AC\nD"));
    ASSERT_TRUE(line.OpenCommPort());
    // With local echo on, each typed key is written to the line and also shown in the pane.
    state.link.LocalEcho = true;
    pane->setFocus();
    QTest::keyClicks(pane, QStringLiteral("x"));
    EXPECT_EQ(line.Written(), QByteArray("x"));
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("AC\nDx"));
    // A key typed while another exchange has the link waits for its end, behind nothing.
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    QTest::keyClicks(pane, QStringLiteral("y"));
    QTest::keyClicks(pane, QStringLiteral("z"));
    EXPECT_EQ(line.Written(), QByteArray("x"));
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("AC\nDx"));
    // The retry tick sends nothing while the link is still held.
    w->sendWaitingKeys();  // the retry timer's tick
    EXPECT_EQ(line.Written(), QByteArray("x"));
    linkHeld.reset();
    w->sendWaitingKeys();
    // Once the link is free, the waiting keys go out in the order typed and are echoed then.
    EXPECT_EQ(line.Written(), QByteArray("xyz"));
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("AC\nDxyz"));
    EXPECT_EQ(line.UnheldWrites(), 0);  // each key went out holding the link
    EXPECT_FALSE(state.comm.CommBusy);

    // 200 × 256 = 51 200 characters are shown, and the pane text still stays within
    // kTerminalTextMax.
    for (int i = 0; i < 200; ++i)
        w->ShowDataOnTerminal(QString(256, u'z'));
    EXPECT_LE(w->pane().text().size(), kTerminalTextMax);
}

TEST_F(IoStatusWindowTest, KeysTypedDuringARefreshReachTheUnitWholeWhenItsQueryEnds)
{
    ASSERT_TRUE(line.OpenCommPort());
    controller().SetFault(sim::ControllerFault::LateReply);  // each reply 300 ms after its query
    auto w = openStatus();
    // Typed into the pane while the refresh waits for its first reply.
    QTimer::singleShot(0, w.get(), [&w] {
        Find<QPlainTextEdit>(*w, QStringLiteral("txtTerminal"))->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1MA1000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(Find<QPushButton>(*w, QStringLiteral("cmdRefresh")), Qt::LeftButton);
    // The refresh gave way after that query: no query runs into the typed line.
    EXPECT_EQ(line.Written(), QByteArray("1SS\r1MA1000\r"));
    EXPECT_EQ(controller().Lines(), (QStringList{QStringLiteral("1SS"), QStringLiteral("1MA1000")}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("I / O and Status"));
    EXPECT_FALSE(state.comm.CommBusy);

    // The next refresh asks everything again.
    controller().ClearLines();
    w->cmdRefresh_Click();
    // A full refresh sends nine queries.
    EXPECT_EQ(controller().Lines().size(), 9);
}

TEST_F(IoStatusWindowTest, NoRefreshStartsInsideALineTypedIntoThePane)
{
    ASSERT_TRUE(line.OpenCommPort());
    const struct {
        const char* name;
        bool polling;
        std::function<void(IoStatusWindow&)> during;  // between the keys
        std::function<void(IoStatusWindow&)> after;   // once Enter has gone out
    } cases[] = {
        {"polling ticks", true, [](IoStatusWindow& w) { w.StatusTimer_Timer(); },
         [](IoStatusWindow& w) { w.StatusTimer_Timer(); }},
        {"the start-up tick", false, [](IoStatusWindow& w) { w.StartupTimer_Timer(); },
         [](IoStatusWindow& w) { w.StartupTimer_Timer(); }},
        {"Refresh, then a click back into the pane", false,
         [](IoStatusWindow& w) {
             QTest::mouseClick(Find<QPushButton>(w, QStringLiteral("cmdRefresh")), Qt::LeftButton);
             QTest::mouseClick(Find<QPlainTextEdit>(w, QStringLiteral("txtTerminal"))->viewport(), Qt::LeftButton);
         },
         [](IoStatusWindow& w) {
             EXPECT_TRUE(w.refreshWaiting());
             w.runWaitingRefresh();  // its timer's tick
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller().ClearLines();
        auto w = openStatus();
        if (c.polling)
            QTest::mouseClick(Find<QPushButton>(*w, QStringLiteral("cmdPoll")), Qt::LeftButton);
        Find<QPlainTextEdit>(*w, QStringLiteral("txtTerminal"))->setFocus();
        // At an ordinary pace: the ticks come between the keys.
        for (const char* keys : {"1", "M", "A1000"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys));
            c.during(*w);
        }
        // Nothing has gone out before Enter.
        EXPECT_TRUE(controller().Lines().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        c.after(*w);
        const QStringList lines = controller().Lines();
        // Ten lines: the typed command first, then the nine queries of one full refresh, starting
        // with "1SS".
        ASSERT_EQ(lines.size(), 10) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("1MA1000"));
        EXPECT_EQ(lines[1], QStringLiteral("1SS"));
        EXPECT_TRUE(Find<QPlainTextEdit>(*w, QStringLiteral("txtStatus"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("System Status : \n")));
        EXPECT_EQ(w->polling(), c.polling);
    }
}

TEST_F(IoStatusWindowTest, ARefreshThatGaveWayShowsOnlyWhatItReceivedAndRunsAgainOnceTheLinkIsFree)
{
    controller().SetStatus(QStringLiteral("SD1"), 0x0010);  // Drive Enabled
    controller().SetStatus(QStringLiteral("IS"), 0x0001);
    controller().SetPosition(1, 12500);
    bool clickDuringSA1 = false;
    bool stopKept = false;  // a stop clicked while "SA1" waits for its reply, until the link frees
    // Reports another exchange waiting once "1SA1" has gone out during the second refresh, and
    // keeps reporting it until the test clears both flags, so the refresh gives way after "SA1".
    auto w = openStatus([&] {
        stopKept = stopKept || (clickDuringSA1 && controller().Lines().contains(QStringLiteral("1SA1")));
        return stopKept;
    });
    const auto status = [&w] { return Find<QPlainTextEdit>(*w, QStringLiteral("txtStatus"))->toPlainText(); };
    const auto lamp = [&w] {
        return Find<QLabel>(*w, QStringLiteral("lblInput0"))->palette().color(QPalette::WindowText);
    };
    const auto position = [&w] { return Find<QLineEdit>(*w, QStringLiteral("txtPos0"))->text(); };
    w->cmdRefresh_Click();
    ASSERT_TRUE(status().contains(QStringLiteral("Drive Enabled")));

    controller().SetStatus(QStringLiteral("SA1"), 0x0001);  // Moving
    controller().SetStatus(QStringLiteral("SD1"), 0x0000);  // Drive Disabled
    controller().SetStatus(QStringLiteral("IS"), 0x0000);
    controller().SetPosition(1, 7);
    controller().ClearLines();
    clickDuringSA1 = true;
    w->cmdRefresh_Click();
    // The refresh stopped after "SS" and "SA1" because the callback reported a stop waiting.
    EXPECT_EQ(controller().Lines(), (QStringList{QStringLiteral("1SS"), QStringLiteral("1SA1")}));
    // What it asked, and nothing of what it did not ask.
    EXPECT_EQ(status(),
              QStringLiteral("System Status : \n    Ready to buffer RS-232 commands\n"
                             "    Not Running a Program\nAxis 1 Status : \n    Moving\n"
                             "    Velocity Changing\n"));
    EXPECT_EQ(lamp(), QColor(Qt::red));  // not asked: as it was
    EXPECT_EQ(position(), QStringLiteral("12500"));
    EXPECT_TRUE(w->refreshWaiting());

    // Not while the stop still waits for the link; at once when it has gone out.
    controller().ClearLines();
    controller().SetStatus(QStringLiteral("SA1"), 0x0000);
    // While the callback still reports the stop waiting, the waiting refresh's tick sends nothing.
    w->runWaitingRefresh();  // its timer's tick
    EXPECT_TRUE(controller().Lines().isEmpty());
    // Clearing both flags frees the link, so the next tick runs all nine queries and updates the
    // lamp and the position.
    clickDuringSA1 = stopKept = false;
    w->runWaitingRefresh();
    EXPECT_EQ(controller().Lines().size(), 9);
    EXPECT_TRUE(status().contains(QStringLiteral("Drive 1 Status : \n    Drive Disabled\n")));
    EXPECT_EQ(lamp(), QColor(Qt::black));
    EXPECT_EQ(position(), QStringLiteral("7"));
    EXPECT_FALSE(w->refreshWaiting());
}

TEST_F(IoStatusWindowTest, PaneRefusesWhatLatin1CannotHold)
{
    auto w = openStatus();
    auto* pane = Find<QPlainTextEdit>(*w, QStringLiteral("txtTerminal"));
    pane->setFocus();
    // Runs first with the port closed and then open: the µ is written only when the port is open,
    // and the euro sign is never written.
    for (const bool open : {false, true}) {
        if (open) {
            ASSERT_TRUE(line.OpenCommPort());
        }
        QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u20ac"));
        QApplication::sendEvent(QApplication::focusWidget(), &euro);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("\xb5"));
        EXPECT_EQ(line.Written(), open ? QByteArray("\xb5") : QByteArray()) << open;
        EXPECT_EQ(pane->toPlainText(), QStringLiteral("\xb5")) << open;  // typed while closed
    }
}

TEST_F(IoStatusWindowTest, RunAndSendPressedDuringARefreshRunWhenItsQueryEnds)
{
    ASSERT_TRUE(line.OpenCommPort());
    controller().SetFault(sim::ControllerFault::LateReply);  // each reply 300 ms after its query
    // Once a program runs, each later idle check asks; the user goes on.
    windows.busyAnswers.assign(4, UnitBusyAnswer::GoAhead);
    state.project.CurrentProgramIndex = 11;
    state.project.ProgramTexts[11] = QStringLiteral("VE5 GO");
    auto editor = openEditor();
    editor->runSendDialog = [](LinePort& l) {
        SendProgramDialog dialog(l);
        QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("bnSend")), Qt::LeftButton);
    };
    editor->runDownloadDialog = [](LinePort& l) {
        DownloadProgramDialog dialog(l);
        dialog.download();
        dialog.Timer1_Timer();
    };
    auto run = std::make_unique<RunProgramWindow>(line);
    show(run);
    TypeInto(run->programNumber(), QStringLiteral("7"));
    auto w = openStatus();
    const auto press = [](QWidget& window, const char* name) {
        QTest::mouseClick(Find<QPushButton>(window, QString::fromLatin1(name)), Qt::LeftButton);
    };
    // These presses land while the refresh waits on its reply, so each must wait behind it; the
    // link is held by the refresh at this point.
    QTimer::singleShot(0, w.get(), [&] {
        press(*editor, "Run");
        press(*run, "cmdRun");
        press(*editor, "cmdSendProgram");
        EXPECT_TRUE(state.comm.CommBusy);
    });
    controller().ClearLines();
    press(*w, "cmdRefresh");
    const QStringList lines = controller().Lines();
    ASSERT_FALSE(lines.isEmpty());
    // After the refresh's single query come the editor's run of program 12, the run window's
    // program 7 and the download, in the order pressed, with the download last.
    EXPECT_EQ(lines.first(), QStringLiteral("1SS"));  // the refresh's one query
    EXPECT_FALSE(lines.contains(QStringLiteral("1SA1")));
    // Then what was pressed, in the order pressed.
    const qsizetype runEditor = lines.indexOf(QStringLiteral("1RN12"));
    const qsizetype runDialog = lines.indexOf(QStringLiteral("1RN7"));
    const qsizetype download = lines.indexOf(QStringLiteral("1PR:12 VE5 GO 1EP"));
    EXPECT_GT(runEditor, 0);
    EXPECT_GT(runDialog, runEditor);
    EXPECT_GT(download, runDialog);
    EXPECT_EQ(download, lines.size() - 1) << lines.join(u'|').toStdString();
    EXPECT_FALSE(state.comm.CommBusy);
    // Nothing is left waiting for a status refresh once everything has run.
    EXPECT_TRUE(state.comm.WaitingForStatusRefresh.empty());
}

// With local echo the unit echoes nothing: the pane rubs out the typed characters itself when the
// stop's line rubs them out on the unit.
TEST_F(IoStatusWindowTest, WithLocalEchoTheRubbedOutLineLeavesThePaneToo)
{
    ASSERT_TRUE(line.OpenCommPort());
    state.link.LocalEcho = true;
    auto run = std::make_unique<RunProgramWindow>(line);
    show(run);
    auto w = openStatus();
    auto* pane = Find<QPlainTextEdit>(*w, QStringLiteral("txtTerminal"));
    // The received "\r" is shown as a line break, so the typed keys start on a new line.
    w->ShowDataOnTerminal(QStringLiteral("*0001\r"));
    pane->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1MA10"));
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("*0001\n1MA10"));
    QTest::mouseClick(Find<QPushButton>(*run, QStringLiteral("Command1")), Qt::LeftButton);
    // The five typed characters are rubbed out with five "\b" before "1S\r", so the unit sees only
    // the stop.
    EXPECT_EQ(line.Written(), QByteArray("1MA10\b\b\b\b\b1S\r"));
    EXPECT_EQ(controller().Lines(), QStringList{QStringLiteral("1S")});
    // The pane drops the same five characters, since with local echo the unit sends back nothing
    // to erase them.
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("*0001\n"));
}

// Run and Send pressed during another window's refresh, then their windows closed: the windows
// close at once and what they left waiting is withdrawn, so nothing goes out after the refresh.
TEST_F(IoStatusWindowTest, ARunOrSendLeftWaitingByAClosedWindowNeverGoesOut)
{
    ASSERT_TRUE(line.OpenCommPort());
    controller().SetFault(sim::ControllerFault::LateReply);
    state.project.CurrentProgramIndex = 11;
    state.project.ProgramTexts[11] = QStringLiteral("VE5 GO");
    auto editor = openEditor();
    int sendDialogs = 0;
    // Counts send dialogs; a Send withdrawn by its closed window must never open one.
    editor->runSendDialog = [&](LinePort&) { ++sendDialogs; };
    auto run = std::make_unique<RunProgramWindow>(line);
    show(run);
    TypeInto(run->programNumber(), QStringLiteral("7"));
    auto w = openStatus();
    const auto press = [](QWidget& window, const char* name) {
        QTest::mouseClick(Find<QPushButton>(window, QString::fromLatin1(name)), Qt::LeftButton);
    };
    bool closedAtOnce = false;
    // Run and Send are pressed and both windows are closed, all inside the refresh's wait.
    QTimer::singleShot(0, w.get(), [&] {
        press(*run, "cmdRun");
        press(*editor, "cmdSendProgram");
        press(*run, "cmdClose");
        editor->close();
        closedAtOnce = !run->isVisible() && !editor->isVisible();
    });
    controller().ClearLines();
    press(*w, "cmdRefresh");
    // Gives anything still waiting 50 ms to go out before the lines are checked.
    QTest::qWait(50);
    EXPECT_TRUE(closedAtOnce);
    const QStringList lines = controller().Lines();
    EXPECT_FALSE(lines.isEmpty());
    // No "RN" or "PR:" line reached the unit; only the refresh's own queries did.
    for (const QString& l : lines)
        EXPECT_TRUE(!l.contains(QLatin1String("RN")) && !l.contains(QLatin1String("PR:"))) << l.toStdString();
    EXPECT_EQ(sendDialogs, 0);
    EXPECT_FALSE(state.comm.CommBusy);
}

TEST_F(IoStatusWindowTest, CalyraShowsOnePositionBoxAndNoOpto)
{
    SetCalyraDefaults(state.project.ControllerType, state.project.AxisCount, state.project.SetupParameterTable);
    // On Calyra23 only one position box is enabled and the "lblAIO0" label is hidden, while the
    // input lamps stay visible.
    state.project.ControllerType = QStringLiteral("Calyra23");
    auto w = openStatus();
    EXPECT_FALSE(Find<QLineEdit>(*w, QStringLiteral("txtPos1"))->isEnabled());
    EXPECT_FALSE(Find<QLabel>(*w, QStringLiteral("lblAIO0"))->isVisible());
    EXPECT_TRUE(Find<QLabel>(*w, QStringLiteral("lblInput0"))->isVisible());
}

}  // namespace
}  // namespace kel::test

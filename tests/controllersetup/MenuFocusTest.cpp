// The command-language windows after a command chosen from the menus by keys, or a dialog opened
// there and closed: the focus is back in the field of the active child window, typed keys land
// there and the window's own letters act on it.
#include "AxisSetupWindow.h"
#include "ControllerDefaults.h"
#include "ControllerLinkFixture.h"
#include "IoConfigWindow.h"
#include "IoStatusWindow.h"
#include "MainWindow.h"
#include "MenuRoutes.h"
#include "MiscSetupWindow.h"
#include "ProgramEditorWindow.h"
#include "RunInside.h"
#include "SetupWindowSupport.h"
#include "Wait.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace kel::test {
namespace {

// Each test gets a command-language main window with V5150 defaults and one simulated controller
// answering SS, joined to the fixture's link. The window is shown and active before the test body
// starts.
class MenuFocus : public ControllerLink {
protected:
    void SetUp() override
    {
        // The base set-up must run first, because it supplies the state, link, windows and dir
        // used below.
        ControllerLink::SetUp();
        sim = &AddController();
        sim->SetStatus(QStringLiteral("SS"), 0x0001);
        SetV5150Defaults(state.project.ControllerType, state.project.AxisCount, state.project.SetupParameterTable);
        state.project.ControllerFamily = kFamilyCommand;
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        // The window and the link are joined both ways before the menu is rebuilt.
        window->attachLink(*link);
        link->SetWindows(&windows);
        savePath = dir.filePath(QStringLiteral("keys.kel"));
        // Any save prompt answers with this path, so saves chosen from the menus never wait on a
        // file dialog.
        window->saveFileDialog = [this](const QString&) { return savePath; };
        // The menu is rebuilt after the family is set, so its items match the command-language
        // family.
        window->updateMenu();
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        // The focus and key checks need the window active; the test stops here if it never becomes
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The window goes before the base tear-down, so it is destroyed while the state and link
        // it was built on still exist.
        window.reset();
        ControllerLink::TearDown();
    }

    // The named action must exist, because the returned pointer is dereferenced.
    QAction& Item(const char* name) const { return *window->findAction(QString::fromLatin1(name)); }

    // Returns the first MDI child whose widget is a W, whether active or not, or null if there is
    // none.
    template <class W> W* Child() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }
    // Returns the widget inside the active MDI child, or null when no child is active.
    QWidget* ActiveChild() const
    {
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // Setup > Misc opened and its power-up field clicked into: the field the user is in.
    QPointer<QLineEdit> ClickIntoMiscField()
    {
        // Opening Misc makes it the active child, so its field is looked up there. If either is
        // missing, null comes back and nothing is clicked.
        window->findAction(QStringLiteral("mnuGeneral"))->trigger();
        QWidget* child = ActiveChild();
        QLineEdit* field = child ? child->findChild<QLineEdit*>(QStringLiteral("PowerUpText")) : nullptr;
        if (field)
            QTest::mouseClick(field, Qt::LeftButton);
        return field;
    }

    // Points at the controller added in SetUp.
    sim::ControllerSim* sim = nullptr;
    std::unique_ptr<MainWindow> window;
    QString savePath;
};

// Gives the current text of a line or plain-text field, and empty for any other widget, such as a
// list.
QString TextOf(const QWidget& w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(&w))
        return line->text();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(&w))
        return box->toPlainText();
    return {};
}

// For each window and each menu route, the test opens the window and clicks into its field. If the
// route reaches that window it runs the act, then checks focus, the active child, and that keys
// act on the field in the way its kind expects.
TEST_F(MenuFocus, AfterACommandOrADialogChosenByKeysTheFieldHasItsKeys)
{
    const struct {
        const char* menu;
        std::function<QWidget*(QWidget&)> field;
    } windows[] = {
        {"mnuPrograms", [](QWidget& w) { return w.findChild<QWidget*>(QStringLiteral("EditorText")); }},
        {"mnuAxis", [](QWidget& w) { return w.findChild<QWidget*>(QStringLiteral("FolErrText")); }},
        {"mnuGeneral", [](QWidget& w) { return w.findChild<QWidget*>(QStringLiteral("PowerUpText")); }},
        {"mnuStatus", [](QWidget& w) { return w.findChild<QWidget*>(QStringLiteral("txtTerminal")); }},
        {"mnuIO",
         [](QWidget& w) -> QWidget* {
             // The I/O window's field is its first visible, enabled list.
             for (QComboBox* list : w.findChildren<QComboBox*>())
                 if (list->isVisible() && list->isEnabled())
                     return list;
             return nullptr;
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.menu);
        for (const MenuActRoute& r : EveryMenuActRoute()) {
            SCOPED_TRACE(Name(r));
            window->findAction(QLatin1String(w.menu))->trigger();
            QWidget* child = ActiveChild();
            ASSERT_NE(child, nullptr);
            // The result is not checked: the wait lasts at most one second.
            if (qobject_cast<IoStatusWindow*>(child))  // its first refresh opens the port
                PumpUntil([&] { return link->IsOpen() && !state.comm.CommBusy; }, std::chrono::seconds(1));
            const QPointer<QWidget> field = w.field(*child);
            ASSERT_NE(field, nullptr);
            ShowPageOf(*field);
            // The click lands near the left edge at half height, so lists and text boxes alike
            // take it.
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
            // A click on a list opens it; Escape closes it again.
            QApplication::processEvents();
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), field.data());
            // Routes that cannot reach this window are skipped, but only after focus in the field
            // has been checked.
            if (!Reaches(r, child))
                continue;
            RunMenuAct(
                r, *window, [this](const char* name) -> QAction& { return Item(name); }, SaveMarker(savePath));
            ASSERT_TRUE(field);
            EXPECT_EQ(QApplication::focusWidget(), field.data());
            EXPECT_EQ(ActiveChild(), child);
            // In the status window typed keys go to the unit, so the check is on what the
            // controller receives: "1" then Return arrives as the line "1".
            if (qobject_cast<IoStatusWindow*>(child)) {
                // The pane sends what is typed to the user's unit, its port opened for the keys
                // when Comm Port Setup's probe left it closed.
                sim->ClearLines();
                QTest::keyClicks(KeyTarget(), QStringLiteral("1"));
                QTest::keyClick(KeyTarget(), Qt::Key_Return);
                EXPECT_TRUE(PumpUntil([&] { return sim->Lines().contains(QStringLiteral("1")); }));
            } else if (auto* list = qobject_cast<QComboBox*>(field.data())) {
                // A list takes Down as a change of item; Up puts it back for the next route.
                const int before = list->currentIndex();
                QTest::keyClick(KeyTarget(), Qt::Key_Down);
                EXPECT_NE(list->currentIndex(), before);
                QTest::keyClick(KeyTarget(), Qt::Key_Up);
            } else {
                // In a text field, End then 1 appends "1", and Backspace removes it again so the
                // next route starts from the same text.
                const QString before = TextOf(*field);
                QTest::keyClick(KeyTarget(), Qt::Key_End);
                QTest::keyClick(KeyTarget(), Qt::Key_1);
                EXPECT_EQ(TextOf(*field), before + "1");
                QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
            }
            // Prompts from this route are dropped so they do not count in the next one.
            prompts.shown.clear();
        }
    }
}

// Setup Password, which only the command-language family offers, chosen by keys and closed by
// Escape: the field has its keys again.
TEST_F(MenuFocus, AfterThePasswordDialogClosedByEscapeTheFieldHasItsKeys)
{
    // Both keyboard routes reach Setup Password as item P of menu C.
    for (const MenuRoute route : {MenuRoute::AltLetter, MenuRoute::AltThenLetter}) {
        SCOPED_TRACE(Name(route));
        const QPointer<QLineEdit> field = ClickIntoMiscField();
        ASSERT_NE(field, nullptr);
        QWidget* child = ActiveChild();
        ASSERT_EQ(QApplication::focusWidget(), field.data());
        bool shown = false;
        // As soon as the dialog shows, Escape goes to its focused widget if it has one, else to
        // the dialog itself.
        WhenModalShows([&](QWidget& dialog) {
            shown = true;
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        });
        ChooseFromMenu(route, Qt::Key_C, Qt::Key_P, Item("mnuPasswrod"));
        // Waits up to five seconds for the dialog to have shown and for no modal widget to remain.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 5000));
        ActivationBackAfterDialog(*window);
        EXPECT_EQ(ActiveChild(), child);
        ExpectFieldTakesKeys(field);
        prompts.shown.clear();
    }
}

// The status window polling in the background, its replies late: Comm Port Setup chosen by keys
// from a field of another window opens beside the waiting poll, and closed every way it leaves the
// field its keys.
TEST_F(MenuFocus, ACommPortSetupOpenedDuringAPollGivesTheFieldItsKeysBack)
{
    // The status window's opening refresh must finish and leave the port open before polling is
    // switched on.
    window->findAction(QStringLiteral("mnuStatus"))->trigger();
    auto* status = Child<IoStatusWindow>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return link->IsOpen() && !state.comm.CommBusy; }, std::chrono::seconds(2)));
    QTest::mouseClick(status->findChild<QPushButton*>(QStringLiteral("cmdPoll")), Qt::LeftButton);
    ASSERT_TRUE(status->polling());
    const QPointer<QLineEdit> field = ClickIntoMiscField();
    ASSERT_NE(field, nullptr);
    QWidget* child = ActiveChild();
    ASSERT_EQ(QApplication::focusWidget(), field.data());
    // A 300 ms delay on replies keeps each poll query waiting long enough for the menu act to land
    // inside that wait.
    sim->SetReplyDelay(std::chrono::milliseconds(300));
    for (const MenuAct act : {MenuAct::CommPortEscape, MenuAct::CommPortOk, MenuAct::CommPortCancel}) {
        SCOPED_TRACE(Name(act));
        // The user's keys land while the poll waits for the unit: the dialog opens beside that wait.
        bool done = false;
        // The outer action only waits, up to five seconds, for done. The act runs once Waiting()
        // and a busy link show the poll is waiting on the unit, and setting done ends the outer
        // wait.
        EXPECT_TRUE(RunInside([&] { EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000)); },
                              [&] { return Waiting() && state.comm.CommBusy; },
                              [&] {
                                  RunMenuAct(
                                      {act, MenuRoute::AltThenLetter}, *window,
                                      [this](const char* name) -> QAction& { return Item(name); },
                                      SaveMarker(savePath));
                                  done = true;
                              }));
        EXPECT_EQ(ActiveChild(), child);
        ExpectFieldTakesKeys(field);
        prompts.shown.clear();
    }
    // Poll is clicked again to stop polling, replies go back to immediate, and the pending query
    // is let finish; that last wait is bounded at two seconds and its result is not checked.
    QTest::mouseClick(status->findChild<QPushButton*>(QStringLiteral("cmdPoll")), Qt::LeftButton);
    sim->SetReplyDelay(std::chrono::milliseconds(0));
    PumpUntil([&]() -> bool { return !state.comm.CommBusy; }, std::chrono::seconds(2));
}

// The program editor's Alt+N moves to the next program after a save by keys.
TEST_F(MenuFocus, AfterASaveByKeysTheEditorsLetterIsItsOwn)
{
    // On each route the editor is saved through File item 2 (F, S). Alt+N must then reach the
    // editor, open no menu, and move to the next program.
    window->findAction(QStringLiteral("mnuPrograms"))->trigger();
    auto* editor = Child<ProgramEditorWindow>();
    ASSERT_NE(editor, nullptr);
    for (const MenuRoute route :
         {MenuRoute::AltLetter, MenuRoute::AltThenLetter, MenuRoute::AltLetterClick, MenuRoute::Mouse}) {
        SCOPED_TRACE(Name(route));
        auto* box = editor->findChild<QPlainTextEdit*>(QStringLiteral("EditorText"));
        // Focus goes back into the editor text each round, as a click would put it.
        box->setFocus(Qt::MouseFocusReason);
        const int program = state.project.CurrentProgramIndex;
        ChooseFromMenu(route, Qt::Key_F, Qt::Key_S, Item("mnuFileItem2"));
        QTest::keyClick(KeyTarget(), Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        // A menu left open is closed so it cannot swallow the next route's keys.
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        // Each save followed by Alt+N moves exactly one program on, counted from the index read at
        // the start of this round.
        EXPECT_EQ(state.project.CurrentProgramIndex, program + 1);
    }
}

}  // namespace
}  // namespace kel::test

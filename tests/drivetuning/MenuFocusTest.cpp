// A command chosen from the menus by keys, or a dialog opened there and closed, leaves the user
// where they were: the field keeps its keys, its child window stays active, and the window's own
// letters act on it. The worst case is a motor that must be stopped by its letter afterwards.
#include "DirectParameterWindow.h"
#include "DriveAxisSetupWindow.h"
#include "DriveObjects.h"
#include "DriveStatusWindow.h"
#include "JogWindow.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "MenuRoutes.h"
#include "ProgramFolderFor.h"
#include "RunMoveWindow.h"
#include "StoredMoveSetupWindow.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace kel;
using namespace kel::test;

namespace {

// The keys that reach a widget.
class KeyCount : public QObject {
public:
    explicit KeyCount(QWidget& w) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::KeyPress;
        return false;
    }
    int count = 0;
};

class MenuFocus : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.project.ControllerType = "Travix - Orvane";  // the type with stored moves
        drive = &AddDrive();
        drive->SetValue(116, 0x20);
        LoadDrive(*drive, state.drive.setup);
        ShowWindowSavedAs("keys.kel");
        ASSERT_FALSE(HasFatalFailure());
        prompts.shown.clear();
    }

    QAction& Item(const char* name) const { return *window->findAction(QString::fromLatin1(name)); }

    // The child window holding `w`, active.
    QWidget* ActiveChild() const
    {
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // The user's window with the focus in `field`; the window is active.
    QLineEdit* Enter(const std::function<QWidget*()>& open, const char* field)
    {
        QWidget* w = open();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        auto* f = w->findChild<QLineEdit*>(QString::fromLatin1(field));
        EXPECT_NE(f, nullptr) << field;
        if (!f)
            return nullptr;
        if (auto* axis = qobject_cast<DriveAxisSetupWindow*>(w))
            for (int page = 0; page < axis->tabs().count(); ++page)
                if (axis->tabs().widget(page)->isAncestorOf(f) && axis->tabs().currentIndex() != page)
                    ClickTab(*axis, page);
        QTest::mouseClick(f, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), f);
        return f;
    }

    // Direct Parameter, opened by its letter from the drive's status window.
    QWidget* OpenDirect()
    {
        Trigger("mnuViewPosition");
        auto* status = Sub<DriveStatusWindow>();
        if (!status)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
        status->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
        return Sub<DirectParameterWindow>();
    }

    // Every child window closed, and the stops they send on closing gone out.
    void CloseAll()
    {
        window->mdiArea()->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy && state.comm.Stops.empty(); }, 3000));
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    }

    int Stops() const
    {
        int n = 0;
        for (const sim::SimRequest& r : drive->Requests())
            n += !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
        return n;
    }

    sim::DriveSim* drive = nullptr;
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};


TEST_F(MenuFocus, AfterACommandOrADialogChosenByKeysTheFieldHasItsKeys)
{
    const struct {
        const char* window;
        std::function<QWidget*()> open;
        const char* field;
    } windows[] = {
        {"drive Axis Setup",
         [this] {
             Trigger("mnuAxis");
             return Sub<DriveAxisSetupWindow>();
         },
         "txtJogHigh"},
        {"Direct Parameter", [this] { return OpenDirect(); }, "txtSVar0"},
        {"Jog",
         [this] {
             Trigger("mnuJog");
             return Sub<JogWindow>();
         },
         "txtJogVelL"},
        {"Stored Move Setup",
         [this] {
             Trigger("mnuPrograms");
             return Sub<StoredMoveSetupWindow>();
         },
         "txtVelocity2"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        ASSERT_NE(w.open(), nullptr);
        for (const MenuActRoute& r : EveryMenuActRoute()) {
            SCOPED_TRACE(Name(r));
            const QPointer<QLineEdit> field = Enter(w.open, w.field);
            ASSERT_NE(field, nullptr);
            QWidget* child = ActiveChild();
            ASSERT_TRUE(child && child->isAncestorOf(field));
            if (!Reaches(r, child))
                continue;
            RunMenuAct(r, *window, [this](const char* name) -> QAction& { return Item(name); }, SaveMarker(savePath));
            EXPECT_EQ(ActiveChild(), child);
            ExpectFieldTakesKeys(field);
            prompts.shown.clear();
        }
        CloseAll();
    }
}

// The other dialogs and windows the menus open over a field, chosen by keys and closed by Escape,
// and the converter a field opens by a double click: the user is back in the field with its keys.
TEST_F(MenuFocus, AfterEachMenuDialogClosedByEscapeTheFieldHasItsKeys)
{
    const struct {
        const char* name;
        const char* field;
        std::function<void(QLineEdit&)> open;
    } dialogs[] = {
        {"Change Unit Number", "txtJogHigh",
         [this](QLineEdit&) {
             ChooseFromMenu(MenuRoute::AltThenLetter, Qt::Key_C, Qt::Key_C, Item("mnuChangeUnitNum"));
         }},
        {"Printer Setup", "txtJogHigh",
         [this](QLineEdit&) { ChooseFromMenu(MenuRoute::AltLetter, Qt::Key_F, Qt::Key_R, Item("mnuFileItem8")); }},
        {"About", "txtJogHigh",
         [this](QLineEdit&) { ChooseFromMenu(MenuRoute::AltThenLetter, Qt::Key_H, Qt::Key_A, Item("mnuAbout")); }},
        // The motor's fields are the catalogue's: the keys reach the field, which keeps its text.
        {"Units Converter", "txtMtInertial",
         [](QLineEdit& field) {
             auto* label = field.parentWidget()->findChild<QLabel*>(QStringLiteral("lblMtInertial"));
             ASSERT_NE(label, nullptr);
             QTest::mouseDClick(label, Qt::LeftButton);
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        const QPointer<QLineEdit> field = Enter(
            [this] {
                Trigger("mnuAxis");
                return Sub<DriveAxisSetupWindow>();
            },
            d.field);
        ASSERT_NE(field, nullptr);
        QWidget* child = ActiveChild();
        const bool childWindow = std::string(d.name) == "About";
        bool shown = false;
        if (!childWindow)
            WhenModalShows([&](QWidget& dialog) {
                shown = true;
                QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
            });
        d.open(*field);
        if (childWindow) {
            ASSERT_NE(ActiveChild(), child);
            shown = ActiveChild() != nullptr;
            QTest::keyClick(KeyTarget(), Qt::Key_Escape);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 5000));
        ActivationBackAfterDialog(*window);
        ASSERT_TRUE(field);
        EXPECT_EQ(QApplication::focusWidget(), field.data());
        EXPECT_EQ(ActiveChild(), child);
        KeyCount keys(*field);
        const QString before = field->text();
        QTest::keyClick(KeyTarget(), Qt::Key_Home);
        QTest::keyClick(KeyTarget(), Qt::Key_1);
        EXPECT_EQ(keys.count, 2);
        if (!field->isReadOnly()) {
            EXPECT_EQ(field->text(), "1" + before);
        }
        prompts.shown.clear();
        CloseAll();
    }
}

// The window's own letter after a command by keys: Alt+C is drive Axis Setup's Cancel, not the
// Communications menu.
TEST_F(MenuFocus, AfterASaveByKeysTheWindowsLetterIsItsOwn)
{
    for (const MenuRoute route : {MenuRoute::AltLetter, MenuRoute::AltThenLetter, MenuRoute::AltLetterClick}) {
        SCOPED_TRACE(Name(route));
        const QPointer<QLineEdit> field = Enter(
            [this] {
                Trigger("mnuAxis");
                return Sub<DriveAxisSetupWindow>();
            },
            "txtJogHigh");
        ASSERT_NE(field, nullptr);
        ChooseFromMenu(route, Qt::Key_F, Qt::Key_S, Item("mnuFileItem2"));
        QTest::keyClick(KeyTarget(), Qt::Key_C, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Sub<DriveAxisSetupWindow>(), nullptr);
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        CloseAll();
    }
}

// Run Stored Move: a move run by its letter, a command or a dialog chosen from the menus, and the
// stop's letter still reaches the drive.
TEST_F(MenuFocus, AfterACommandOrADialogTheStopsLetterStopsTheMove)
{
    for (const MenuActRoute& r : EveryMenuActRoute()) {
        SCOPED_TRACE(Name(r));
        Trigger("mnuProgram");
        auto* run = Sub<RunMoveWindow>();
        ASSERT_NE(run, nullptr);
        if (!Reaches(r, run)) {
            CloseAll();
            continue;
        }
        drive->ClearRequests();
        QTest::keyClick(KeyTarget(), Qt::Key_3, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const sim::SimRequest& q : drive->Requests())
                    if (!q.Read && q.Object == drive_object::RunStoredMove)
                        return true;
                return false;
            },
            3000));
        RunMenuAct(
            r, *window, [this](const char* name) -> QAction& { return Item(name); }, SaveMarker(savePath));
        EXPECT_EQ(ActiveChild(), run);
        QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Setup menu opened";
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Stops() > 0; }, 3000));
        prompts.shown.clear();
        CloseAll();
    }
}

// Controller Type chosen from the menus and cancelled by Escape or its Cancel: its windows closed,
// the keys typed next reach the main window and open no menu by themselves.
TEST_F(MenuFocus, AfterControllerTypeCancelledTypedLettersOpenNoMenu)
{
    for (const bool byEscape : {true, false}) {
        for (const MenuRoute route :
             {MenuRoute::AltLetter, MenuRoute::AltThenLetter, MenuRoute::AltLetterClick, MenuRoute::Mouse}) {
            SCOPED_TRACE(Name(route) + (byEscape ? ", Escape" : ", Cancel"));
            ASSERT_NE(Enter(
                          [this] {
                              Trigger("mnuAxis");
                              return Sub<DriveAxisSetupWindow>();
                          },
                          "txtJogHigh"),
                      nullptr);
            bool shown = false;
            WhenModalShows([&](QWidget& dialog) {
                shown = true;
                if (byEscape)
                    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
                else
                    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            });
            ChooseFromMenu(route, Qt::Key_S, Qt::Key_C, Item("mnuControllerType"));
            EXPECT_TRUE(shown);
            ActivationBackAfterDialog(*window);
            EXPECT_EQ(state.project.ControllerType, "Travix - Orvane");
            EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
            EXPECT_EQ(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr);
            QTest::keyClicks(KeyTarget(), QStringLiteral("s"));
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a typed letter opened a menu";
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
            QApplication::processEvents();
            CloseAll();
        }
    }
}

}  // namespace

// What the user changed in a drive project is never lost: the save question at close looks at the
// project itself, whichever window changed it, and every command takes the value still being
// typed (or picked from a list) first, through its own checks.
#include "DriveAxisSetupWindow.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "MenuRoutes.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "TabWidgetPages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace kel;
using namespace kel::test;

namespace {

// The one save question every close or New is compared against; %1 takes the full savePath in most
// tests, and the bare "untitled.kel" after a Retrieve All, so one comparison checks both the
// wording and which file is meant.
const QString kSaveQuestion = QStringLiteral("Do you want to save %1 before continuing?");

// Each test starts from a shown main window whose project is already saved to its own file, so any
// later question or rewrite of that file comes from the test's own steps.
class ProjectChanges : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        SetSmallMotor(state.drive.setup);
        // The project has its own file.
        ShowWindowSavedAs("press.kel");
        // An ASSERT inside ShowWindowSavedAs only returns from that helper, so SetUp checks
        // HasFatalFailure itself to stop before the test body runs.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QFile::exists(savePath));
        // The prompts of the opening save are dropped so Questions() lists only what the test's
        // own steps raised.
        prompts.shown.clear();
    }

    // Opens Setup > Axis by its menu and takes the window from the registry by kind rather than
    // searching the widget tree for it.
    DriveAxisSetupWindow& OpenAxis()
    {
        Trigger("mnuAxis");
        auto* w = dynamic_cast<DriveAxisSetupWindow*>(state.windows.registry.find(WindowKind::Axis));
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // Looks the child up by object name anywhere under w; a miss is a non-fatal failure that names
    // the control, and null goes back to the caller.
    template <typename T> T* Find(QWidget& w, const char* name)
    {
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // The control's page to the front and the focus in it, as a click there gives it.
    void FocusOn(DriveAxisSetupWindow& w, QWidget* control)
    {
        // A tab is clicked only for the page that holds the control and only when that page is not
        // already current, so a page in front gets no extra click.
        for (int page = 0; page < w.tabs().count(); ++page)
            if (w.tabs().widget(page)->isAncestorOf(control) && w.tabs().currentIndex() != page)
                ClickTab(w, page);
        // The focus is set with the reason a click gives, and the assert proves it arrived, since
        // a control on a hidden or disabled page would not take it.
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    // A missing or unreadable file gives an empty string, so the contains() checks then fail
    // instead of the read stopping the test.
    QString SavedFile() const
    {
        QFile f(savePath);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Only the texts, in the order shown, so a test can compare the whole run of questions with
    // one QStringList.
    QStringList Questions() const
    {
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        return texts;
    }

    // Closes as the close box does; the DeferredDelete pass runs at once the deleteLater calls the
    // close made, so windows it closed are gone before the checks.
    void CloseProgram()
    {
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Another program takes the activation: the application has no focus widget any more.
    static void AnotherProgramActive()
    {
        QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
    }

    // The field of an open window, the focus in it and `typed` typed over its value.
    QLineEdit* TypeInto(const char* menu, const char* name, const QString& typed)
    {
        // The menu command opens the window first; the field is then searched under the main
        // window, so it has to belong to a window parented there.
        Trigger(menu);
        auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        if (!field)
            return nullptr;
        // A field of the axis window may sit on a page not in front, so it goes through FocusOn; a
        // field of any other window gets a real mouse click.
        if (auto* axis = dynamic_cast<DriveAxisSetupWindow*>(state.windows.registry.find(WindowKind::Axis));
            axis && axis->isAncestorOf(field))
            FocusOn(*axis, field);
        else
            QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // Selecting all makes the typed text replace the value: "150" over "2.00" leaves "150",
        // not the two run together.
        field->selectAll();
        // Keys go to whatever holds the focus, which the check above has just compared with the
        // field.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        return field;
    }

    // The project of a drive with the stored-move option, saved.
    void SaveAsOrvane()
    {
        // The controller type is set directly, and updateMenu makes the menus follow it before
        // File > Save (mnuFileItem2) writes the file.
        state.project.ControllerType = "Travix - Orvane";
        window->updateMenu();
        Trigger("mnuFileItem2");
        prompts.shown.clear();
    }

    // The file is marked, so a save that rewrites it shows.
    void MarkSavedFile()
    {
        // WriteOnly truncates, so the file holds only the marker afterwards; SavedFile() still
        // equal to it later proves no save wrote the file.
        QFile f(savePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not rewritten");
    }

    // The folder comes from a macro fixed when the tests are built, the same for every test.
    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(ProjectChanges, AnEditAfterASaveIsAskedAboutAtClose)
{
    // An edit the window made after the save, then OK.
    DriveAxisSetupWindow& axis = OpenAxis();
    // Saved before the edit, so the file holds direction 0 and the later question can only come
    // from the change made after it.
    Trigger("mnuFileItem2");
    ASSERT_TRUE(SavedFile().contains("Command Direction (Positive) - 0"));
    prompts.shown.clear();
    // The button flips the project's direction; the saved file later shows it as "Command
    // Direction (Negative) - 1".
    Find<QPushButton>(axis, "cmdDirection0")->click();
    Find<QPushButton>(axis, "AxisMnuOK")->click();
    // OK deletes the window later; the flush makes it gone, so at close no setup window is open to
    // have caused the question.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    prompts.plan(PromptAnswer::Yes);
    CloseProgram();
    EXPECT_EQ(Questions(), QStringList{kSaveQuestion.arg(savePath)});
    EXPECT_FALSE(window->isVisible());
    // Yes to the question saved the edit made before the window closed.
    EXPECT_TRUE(SavedFile().contains("Command Direction (Negative) - 1"));
}

// Here the file holds direction 1 and Cancel puts back 0, a value older than the file, so the
// project differs from its file even though the value itself is the old one.
TEST_F(ProjectChanges, ACancelThatPutsBackValuesOlderThanTheFileIsAskedAbout)
{
    DriveAxisSetupWindow& axis = OpenAxis();
    Find<QPushButton>(axis, "cmdDirection0")->click();
    Trigger("mnuFileItem2");
    ASSERT_TRUE(SavedFile().contains("Command Direction (Negative) - 1"));
    prompts.shown.clear();
    Find<QPushButton>(axis, "AxisMnuCancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(state.drive.setup.StepDirection, 0);

    // Cancel to the save question must keep the program open, which the visibility check shows.
    prompts.plan(PromptAnswer::Cancel);
    CloseProgram();
    EXPECT_EQ(Questions(), QStringList{kSaveQuestion.arg(savePath)});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ProjectChanges, SaveTakesTheValueStillBeingTyped)
{
    DriveAxisSetupWindow& axis = OpenAxis();
    auto* high = Find<QLineEdit>(axis, "txtJogHigh");
    FocusOn(axis, high);
    high->selectAll();
    // The field keeps the focus, so the value "7" exists only as typed text when the save runs.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    Trigger("mnuFileItem2");
    // No question at all, since 7 is within the field's range.
    EXPECT_TRUE(prompts.shown.empty()) << Questions().join('\n').toStdString();
    EXPECT_TRUE(SavedFile().contains("Jog Velocity High (revs/s) - 7.00")) << SavedFile().toStdString();
    // The user goes on typing in the field.
    EXPECT_EQ(QApplication::focusWidget(), high);
}

// Typed 150, Yes to the correction: the save writes 100.00, the maximum the check puts in.
TEST_F(ProjectChanges, AValueTypedOutOfRangeMeetsItsCheckBeforeTheSave)
{
    DriveAxisSetupWindow& axis = OpenAxis();
    auto* high = Find<QLineEdit>(axis, "txtJogHigh");
    FocusOn(axis, high);
    high->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("150"));
    prompts.plan(PromptAnswer::Yes);
    Trigger("mnuFileItem2");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "The Jog-High velocity value is above the maximum. Do you wish to have Kinvora correct this value?");
    EXPECT_TRUE(SavedFile().contains("Jog Velocity High (revs/s) - 100.00")) << SavedFile().toStdString();
}

TEST_F(ProjectChanges, AResolutionPickedFromTheListMeetsTheCheckOfATypedOne)
{
    state.drive.setup.ToothCount = 100;  // the resolution must be a multiple of 400
    DriveAxisSetupWindow& axis = OpenAxis();
    auto* res = Find<QComboBox>(axis, "dbcboStepRes");
    FocusOn(axis, res);
    // findText gives -1 when the list lacks the entry, which the assert stops on.
    const int row = res->findText(QStringLiteral("1000"));
    ASSERT_GE(row, 0);
    prompts.plan(PromptAnswer::Yes);
    // The pick is made with a click in the open list, as a user makes it, rather than by setting
    // the index directly.
    res->showPopup();
    QAbstractItemView* view = res->view();
    const QModelIndex index = view->model()->index(row, res->modelColumn());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    ASSERT_EQ(Questions(), QStringList{"The Step Resolution has been set to an invalid value. Do you wish to have "
                                       "Kinvora correct this value?"});
    // 1000 is not a multiple of 400, so Yes leaves 800, the largest multiple of 400 below it; the
    // question comes on the pick itself, before any save.
    EXPECT_EQ(state.drive.setup.StepResolution, 800);

    Trigger("mnuFileItem2");
    EXPECT_TRUE(SavedFile().contains("Command Resolution (steps/rev) - 800")) << SavedFile().toStdString();
}

TEST_F(ProjectChanges, ACancelAfterASendAllMarksTheProjectNotDownloaded)
{
    auto& drive = AddDrive();
    LoadDrive(drive, state.drive.setup);
    DriveAxisSetupWindow& axis = OpenAxis();
    Find<QPushButton>(axis, "cmdDirection0")->click();
    // Send All downloads the project with the new direction, so the not-downloaded mark is clear
    // once it ends.
    Trigger("mnuSendAll");
    ASSERT_FALSE(prompts.shown.empty());
    ASSERT_EQ(prompts.shown.back().text, "Download finished successfully");
    ASSERT_FALSE(HasNotDownloadedMark(state));

    // The drive keeps the new direction; Cancel puts the old one back into the project.
    Find<QPushButton>(axis, "AxisMnuCancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(state.drive.setup.StepDirection, 0);
    // The mark is set some time after Cancel, so it is polled every 20 ms for up to 100 rounds,
    // about two seconds.
    for (int i = 0; i < 100 && !HasNotDownloadedMark(state); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(HasNotDownloadedMark(state));
    // The caption shows the same mark at its end, not only the state the helper reads.
    EXPECT_TRUE(window->windowTitle().endsWith(kNotDownloadedMark));
}

TEST_F(ProjectChanges, ExitRightAfterASaveWithTheSetupWindowsOpenAsksNothing)
{
    SaveAsOrvane();
    OpenAxis();
    Trigger("mnuIO");
    Trigger("mnuPrograms");
    Trigger("mnuFileItem2");
    prompts.shown.clear();
    // Exit (mnuFileItem10), with the Axis, IO and Programs windows still open from before the
    // save.
    Trigger("mnuFileItem10");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing is asked, since the windows opened before the save have changed nothing since it.
    EXPECT_TRUE(prompts.shown.empty()) << Questions().join('\n').toStdString();
    EXPECT_FALSE(window->isVisible());
}

// After Communications > Retrieve All the project is what the drive holds: File > New asks to save
// it exactly when the caption's "*" says it is no longer that.
struct AfterRetrieve {
    const char* name;
    // When true, the direction is changed in Setup > Axis and the window is closed with OK after
    // the retrieve.
    bool changed;  // Setup > Axis, the direction changed, OK
};

// Lets gtest print a case by its name in failure messages instead of its bytes.
void PrintTo(const AfterRetrieve& c, std::ostream* os)
{
    *os << c.name;
}

class SaveQuestionAfterRetrieve : public ProjectChanges, public ::testing::WithParamInterface<AfterRetrieve> {};

TEST_P(SaveQuestionAfterRetrieve, AsksExactlyWhenTheCaptionShowsTheMark)
{
    const AfterRetrieve& c = GetParam();
    // The drive is loaded from the project's own setup, so what Retrieve All brings back matches
    // what the project already held.
    LoadDrive(AddDrive(), state.drive.setup);
    Trigger("mnuRetrieveAll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 5000));
    // The retrieved project has no file yet, so the later question names "untitled.kel" rather
    // than savePath.
    ASSERT_EQ(state.project.ProjectFileName, "untitled.kel") << Questions().join('\n').toStdString();
    ASSERT_FALSE(HasNotDownloadedMark(state));
    prompts.shown.clear();

    if (c.changed) {
        DriveAxisSetupWindow& axis = OpenAxis();
        auto* direction = Find<QPushButton>(axis, "cmdDirection0");
        ASSERT_NE(direction, nullptr);
        // The button's page has to be in front for the mouse click to reach it.
        ShowPageOf(*direction);
        QTest::mouseClick(direction, Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(axis, "AxisMnuOK"), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Sub<DriveAxisSetupWindow>(), nullptr);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasNotDownloadedMark(state) == c.changed; }, 1000));
    // The caption's "*" is read on its own, apart from the mark helper, and the question is later
    // compared with it.
    const bool marked = window->windowTitle().contains(u'*');
    EXPECT_EQ(marked, c.changed) << window->windowTitle().toStdString();

    // File > New: No to the question, if it comes; the wizard left, the start-up choices ended.
    prompts.plan(PromptAnswer::No);
    // File > New's start-up choices are replaced by one that ends with nothing chosen and nothing
    // cancelled.
    window->startupDialog = [this] {
        state.windows.StartupChoiceMade = false;
        state.windows.DialogCancelled = false;
    };
    // Whatever modal window New opens is rejected, so the wizard is left without creating
    // anything.
    WhenModalShows([](QWidget& wizard) {
        if (auto* d = qobject_cast<QDialog*>(&wizard))
            d->reject();
    });
    Trigger("mnuFileItem0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 3000));
    // The question appears exactly when the caption was marked: present for DirectionChanged,
    // absent for NothingChanged.
    EXPECT_EQ(Questions().contains(kSaveQuestion.arg(QStringLiteral("untitled.kel"))), marked)
        << Questions().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProjectChanges, SaveQuestionAfterRetrieve,
                         ::testing::Values(AfterRetrieve{"NothingChanged", false},
                                           AfterRetrieve{"DirectionChanged", true}),
                         [](const ::testing::TestParamInfo<AfterRetrieve>& info) {
                             // The case name becomes the test's name suffix, e.g.
                             // SaveQuestionAfterRetrieve.AsksExactlyWhenTheCaptionShowsTheMark/DirectionChanged.
                             return std::string(info.param.name);
                         });

TEST_F(ProjectChanges, AltOpensTheMenusWithoutTheFieldsQuestionAndTheCommandChosenThereRuns)
{
    ASSERT_NE(TypeInto("mnuAxis", "txtJogHigh", QStringLiteral("150")), nullptr);
    // Alt moves the focus to the menu bar, yet the field's range check must not run yet.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_TRUE(prompts.shown.empty()) << Questions().join('\n').toStdString();
    QWidget* bar = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QMenuBar*>(bar), nullptr);
    QTest::keyClick(bar, Qt::Key_F);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(prompts.shown.empty());
    prompts.plan(PromptAnswer::Yes);
    // S picks Save in the File menu, and only then does the field's question come, with Yes
    // correcting 150 to 100.00.
    QTest::keyClick(menu, Qt::Key_S);
    EXPECT_EQ(Questions(), QStringList{QStringLiteral("The Jog-High velocity value is above the maximum. Do you wish to "
                                                      "have Kinvora correct this value?")});
    EXPECT_TRUE(SavedFile().contains("Jog Velocity High (revs/s) - 100.00")) << SavedFile().toStdString();
}

// A value typed into a field of any open window, the window left for another program, then the
// main window's close box (what a taskbar Close or a logout sends).
struct TypedAtClose {
    // When true, the stored-move controller is set and saved first, so the Programs window's
    // fields exist.
    bool orvane;  // a drive with the stored-move option
    const char* menu;
    const char* field;
    const char* typed;
    // Matched as a regular expression, so the second case takes 55 with or without a decimal part
    // before the comma.
    const char* saved;  // the file's line, as a pattern
};

class ValueTypedAtClose : public ProjectChanges, public ::testing::WithParamInterface<TypedAtClose> {};

TEST_P(ValueTypedAtClose, CountsWhileAnotherProgramIsActive)
{
    const TypedAtClose& c = GetParam();
    if (c.orvane)
        SaveAsOrvane();
    // The value stays only typed into the focused field when the other program takes the
    // activation.
    ASSERT_NE(TypeInto(c.menu, c.field, QString::fromLatin1(c.typed)), nullptr);
    AnotherProgramActive();
    prompts.plan(PromptAnswer::Yes);
    CloseProgram();
    // The typed value still counts as a change even though no window holds the focus at the close.
    EXPECT_EQ(Questions(), QStringList{kSaveQuestion.arg(savePath)});
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(SavedFile().contains(QRegularExpression(QString::fromLatin1(c.saved)))) << SavedFile().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProjectChanges, ValueTypedAtClose,
                         ::testing::Values(TypedAtClose{false, "mnuAxis", "txtJogHigh", "7",
                                                        R"(Jog Velocity High \(revs/s\) - 7\.00)"},
                                           TypedAtClose{true, "mnuPrograms", "txtAccel0", "55",
                                                        R"(Stored Move Profile1 - 55(\.0+)?,)"}));

// Jog-High typed out of range, then a command started one way or another: the field's question
// comes first; No refuses the value and the command does not run, Yes corrects it and it runs.
enum class Route { MenuSave, ToolbarSave, CloseBox, CloseBoxInactive };

class RefusedValue : public ProjectChanges, public ::testing::WithParamInterface<Route> {
protected:
    // Starts the command by the route under test; the two close routes differ only in whether
    // another program is active first.
    void Run()
    {
        switch (GetParam()) {
        case Route::MenuSave: Trigger("mnuFileItem2"); break;
        case Route::ToolbarSave: window->findAction(QStringLiteral("save"))->trigger(); break;
        case Route::CloseBox: CloseProgram(); break;
        case Route::CloseBoxInactive:
            AnotherProgramActive();
            CloseProgram();
            break;
        }
    }
    // Only the two close-box routes end the program when the command is allowed to run.
    bool Closes() const { return GetParam() == Route::CloseBox || GetParam() == Route::CloseBoxInactive; }

    const QString question = QStringLiteral(
        "The Jog-High velocity value is above the maximum. Do you wish to have Kinvora correct this value?");
};

TEST_P(RefusedValue, StopsTheCommand)
{
    // A QPointer turns null if the field is deleted, so the later ASSERT catches a window closed
    // by the refused command.
    const QPointer<QLineEdit> high = TypeInto("mnuAxis", "txtJogHigh", QStringLiteral("150"));
    ASSERT_NE(high, nullptr);
    // With the file marked, any save that got through would overwrite the marker.
    MarkSavedFile();
    prompts.plan(PromptAnswer::No);
    Run();
    EXPECT_EQ(Questions(), QStringList{question});
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(high);
    // No refuses 150 and the field shows "2.00" again, the value it held before the typing.
    EXPECT_EQ(high->text(), "2.00");
    EXPECT_EQ(SavedFile(), "not rewritten");
}

TEST_P(RefusedValue, CorrectedLetsTheCommandRun)
{
    ASSERT_NE(TypeInto("mnuAxis", "txtJogHigh", QStringLiteral("150")), nullptr);
    prompts.plan(PromptAnswer::Yes);
    // Only the close routes ask this second question; for the two save routes the answer is never
    // used.
    prompts.plan(PromptAnswer::Yes);  // a close's save question
    Run();
    EXPECT_EQ(Questions().value(0), question);
    // The program stays open for the save routes and is gone for the close routes.
    EXPECT_EQ(window->isVisible(), !Closes());
    EXPECT_TRUE(SavedFile().contains("Jog Velocity High (revs/s) - 100.00")) << SavedFile().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProjectChanges, RefusedValue,
                         ::testing::Values(Route::MenuSave, Route::ToolbarSave, Route::CloseBox,
                                           Route::CloseBoxInactive));

}  // namespace

// What is being typed when a command comes: the program editor's text after a save counts however
// it was changed, and a close takes it as it stands, even the keys of the last second; a value a
// field refuses stops the command.
#include "AxisSetupWindow.h"
#include "Clock.h"
#include "MainWindow.h"
#include "ProgramEditorWindow.h"
#include "SerialLink.h"
#include "SetupWindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace kel;
using namespace kel::test;

namespace {

// The close must show exactly this question, with %1 filled by the save path, because the project
// was saved to that file before the change.
const QString kQuestion = QStringLiteral("Do you want to save %1 before continuing?");

// Gives each case a main window on a K140 project whose project has already been saved once to
// savePath, so any later prompt or change in the file comes from the case itself.
struct EditorAfterASave : ProjectFixture {
    FakeClock clock;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<MainWindow> window;
    QString savePath;

    // `window` opens the window to type into, before the project is saved.
    explicit EditorAfterASave(const QString& program, const char* openWindow = "mnuPrograms")
        : ProjectFixture(QStringLiteral("K140"))
    {
        link = std::make_unique<SerialLink>(state, clock);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        window->updateMenu();
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        savePath = path(QStringLiteral("line.kel"));
        // The file dialog is replaced by a lambda that always answers savePath, so a save writes
        // to the fixture's file without a dialog opening.
        window->saveFileDialog = [this](const QString&) { return savePath; };
        // The text is put in slot 0 before the editor opens so that the editor shows it as program
        // 1.
        state.project.ProgramTexts[0] = program;
        trigger(openWindow);
        // When openWindow is not the program editor (for example "mnuAxis"), there is no editor
        // box, so focus is left where the opened window put it.
        if (editorBox())
            editorBox()->setFocus(Qt::MouseFocusReason);
        // Saves once, before any change, so the saved file holds the starting text and the later
        // close is the first point where unsaved text can be asked about.
        trigger("mnuFileItem3");
        // The save's own prompts are dropped so the tests count only the prompts that come after
        // it.
        prompts.shown.clear();
    }

    void trigger(const char* name) { window->findAction(QLatin1String(name))->trigger(); }

    // Returns the first MDI child that is a ProgramEditorWindow, or nullptr when none is open; it
    // is searched afresh on every call.
    ProgramEditorWindow* editor() const
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<ProgramEditorWindow*>(sub->widget()))
                return w;
        return nullptr;
    }

    QPlainTextEdit* editorBox() const
    {
        return editor() ? editor()->findChild<QPlainTextEdit*>(QStringLiteral("EditorText")) : nullptr;
    }

    // Reads the file from disk on each call, so it reflects the last save and not the editor's
    // current text.
    QByteArray saved() const { return readAll(savePath); }
};

TEST(ProgramTextAfterASave, EveryChangeIsAskedAboutAtACloseRightAfterIt)
{
    const struct {
        const char* how;
        const char* before;
        std::function<void(EditorAfterASave&)> change;
        const char* savedLine;  // what the saved file then holds of program 1; empty: nothing
    } cases[] = {
        {"typed", "", [](EditorAfterASave&) { QTest::keyClicks(QApplication::focusWidget(), "VE5 GO"); },
         "PR:1 VE5 GO EP"},
        {"Edit > Paste", "",
         [](EditorAfterASave& f) {
             QApplication::clipboard()->setText(QStringLiteral("VE5 GO"));
             f.trigger("mnuPaste");
         },
         "PR:1 VE5 GO EP"},
        {"Edit > Cut", "VE5 GO",
         [](EditorAfterASave& f) {
             f.editorBox()->selectAll();
             f.trigger("mnuCut");
         },
         ""},
        {"Edit > Clear", "VE5 GO", [](EditorAfterASave& f) { f.trigger("mnuEditClear"); }, ""},
    };
    // Each case builds a fresh fixture, so one case's save or clipboard text cannot carry into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EditorAfterASave f(QString::fromLatin1(c.before));
        ASSERT_NE(f.editorBox(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), f.editorBox());
        // The file starts with the program line only when the case began with text; for "" the
        // check expects no "PR:1 VE5 GO EP".
        ASSERT_EQ(f.saved().contains("PR:1 VE5 GO EP"), *c.before != 0);
        // The change is made without letting the editor's timer tick, so the close below must take
        // the text as it stands right now.
        c.change(f);
        f.prompts.plan(PromptAnswer::Yes);
        // Answering Yes to the planned question saves before the window goes; a second prompt or a
        // still visible window would fail the checks below.
        f.window->close();
        QStringList texts;
        for (const RecordedPrompt& p : f.prompts.shown)
            texts << p.text;
        EXPECT_EQ(texts, QStringList{kQuestion.arg(f.savePath)});
        EXPECT_FALSE(f.window->isVisible());
        // For Cut and Clear the program ends up empty, so no "PR:1 " line may be saved at all; for
        // typing and pasting the exact line is then checked.
        EXPECT_EQ(f.saved().contains("PR:1 "), *c.savedLine != 0) << f.saved().constData();
        if (*c.savedLine) {
            EXPECT_TRUE(f.saved().contains(c.savedLine)) << f.saved().constData();
        }
    }
}

TEST(ProgramTextAfterASave, APasteMarksTheProjectChangedAtTheEditorsNextTick)
{
    EditorAfterASave f(QString{});
    ASSERT_FALSE(f.state.project.ProjectModified);
    QApplication::clipboard()->setText(QStringLiteral("VE5 GO"));
    f.trigger("mnuPaste");
    ASSERT_EQ(f.editorBox()->toPlainText(), "VE5 GO");
    // The first QTimer child of the editor is taken as its tick, and its interval is cut to 1 ms
    // so the loop below does not wait on the normal pace.
    auto* tick = f.editor()->findChild<QTimer*>();
    ASSERT_NE(tick, nullptr);
    tick->setInterval(1);
    // Waits at most about 50 × 5 ms = 250 ms for the tick to set the project's changed flag.
    for (int i = 0; i < 50 && !f.state.project.ProjectModified; ++i)
        QTest::qWait(5);
    EXPECT_TRUE(f.state.project.ProjectModified);
}

TEST(TypedBeforeACommand, AValueTheFieldRefusesStopsTheSaveWithTheFieldsMessage)
{
    EditorAfterASave f(QString{}, "mnuAxis");
    AxisSetupWindow* axis = nullptr;
    for (QMdiSubWindow* sub : f.window->mdiArea()->subWindowList())
        if (auto* w = qobject_cast<AxisSetupWindow*>(sub->widget()))
            axis = w;
    ASSERT_NE(axis, nullptr);
    const QByteArray before = f.saved();
    // The fixture's save has already written the file, so an unchanged file below shows that the
    // second save did not write.
    ASSERT_FALSE(before.isEmpty());
    auto* field = axis->findChild<QLineEdit*>(QStringLiteral("FolErrText"));
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Selecting all and pressing Delete leaves the field empty, which is the value the field
    // refuses.
    field->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    f.trigger("mnuFileItem2");
    // Only the field's own message appears; no save question or other prompt comes before it.
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, "Following Error must be a positive integer.");
    EXPECT_EQ(f.saved(), before);
    // Focus stays on the refused field so that the user can retype there.
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Typed right, the same command takes it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4321"));
    f.trigger("mnuFileItem2");
    // Still one prompt: the valid value brings no new message.
    EXPECT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_TRUE(f.saved().contains("FE:4321")) << f.saved().constData();
}

}  // namespace

// The motor editor of a new Travix project (its motor "None", which no file holds), opened by
// Edit > Motor File and left with nothing typed: whichever way it is left, nothing is asked and
// no motor file is written. "None" and "Custom" never name a motor file.
#include "MainWindowFixture.h"
#include "ProgramFolderFor.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace kel;
using namespace kel::test;

namespace {

class MotorEditorNothingTyped : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A program folder of the test's own: the databases, one maker's motor and an empty
        // folder of user motors.
        ASSERT_TRUE(QDir().mkpath(userMotors()));
        ASSERT_TRUE(QDir().mkpath(program("Step Motors/Kel 23 Frame")));
        const QDir shipped(QStringLiteral(KEL_PROGRAM_DATA_DIR));
        for (const char* file : {"Other.mdb", "ServoTun.mdb", "UnitConv.mdb", "Step Motors/Kel 23 Frame/K23H085.mdb"})
            ASSERT_TRUE(QFile::copy(shipped.filePath(QLatin1String(file)), program(file))) << file;
        folder = std::make_unique<ProgramFolderFor>(program(""));
        ASSERT_EQ(state.drive.setup.MotorName, kNoMotorName);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->resize(1000, 700);
        window->show();
        window->updateMenu();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        folder.reset();
        MainWindowFixture::TearDown();
    }

    QString program(const char* relative) const { return dir.filePath(QStringLiteral("program/") + relative); }
    QString userMotors() const { return program("Step Motors/Special Motors"); }

    // Edit > Motor File; `act` gets the editor once it is up and active and must close it.
    void EditMotorFile(const std::function<void(QWidget&)>& act)
    {
        bool shown = false;
        WhenModalShows([&](QWidget& editor) {
            shown = true;
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            // The focus arrives with the activation's events.
            EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor.isAncestorOf(QApplication::focusWidget()); }, 1000));
            act(editor);
            if (QApplication::activeModalWidget() == &editor) {
                ADD_FAILURE() << "the editor stays open";
                editor.close();
            }
        });
        Trigger("mnuMotorFile");
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    std::unique_ptr<ProgramFolderFor> folder;
};

TEST_F(MotorEditorNothingTyped, LeftAnyWayItAsksNothingAndWritesNoFile)
{
    const struct {
        const char* name;
        std::function<void(QWidget&)> leave;
    } rows[] = {
        {"Alt+C", [](QWidget&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier); }},
        {"Cancel clicked",
         [](QWidget& editor) {
             QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("cmdAction2")), Qt::LeftButton);
         }},
        {"OK clicked",
         [](QWidget& editor) {
             QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("cmdAction1")), Qt::LeftButton);
         }},
        {"Enter in the name, then Escape",
         [](QWidget&) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        prompts.shown.clear();
        EditMotorFile([&row](QWidget& editor) {
            auto* names = editor.findChild<QComboBox*>(QStringLiteral("cboMotorName"));
            ASSERT_NE(names, nullptr);
            EXPECT_EQ(names->currentText(), kNoMotorName);
            ASSERT_EQ(QApplication::focusWidget(), names);
            row.leave(editor);
        });
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_EQ(QDir(userMotors()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(state.drive.setup.MotorName, kNoMotorName);
        EXPECT_FALSE(state.comm.CommBusy);
    }
}

// Typed, "None" is refused as any name that cannot be a motor file's: the focus stays in the name,
// and the editor left by Escape writes nothing.
TEST_F(MotorEditorNothingTyped, NoneTypedIsRefusedAsAMotorFileName)
{
    const QString refusal = QStringLiteral(
        "\"None\" and \"Custom\" cannot name a motor file: \"None\" stands for no motor and \"Custom\" for a new "
        "one. Please enter another motor name.");
    EditMotorFile([&](QWidget& editor) {
        auto* names = editor.findChild<QComboBox*>(QStringLiteral("cboMotorName"));
        ASSERT_EQ(QApplication::focusWidget(), names);
        names->lineEdit()->selectAll();
        QTest::keyClicks(names, QStringLiteral("NoneX"));
        QTest::keyClick(names, Qt::Key_Backspace);
        QTest::keyClick(names, Qt::Key_Return);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].title, "Motor Name Error");
        EXPECT_EQ(prompts.shown[0].text, refusal);
        EXPECT_EQ(QApplication::focusWidget(), names);
        prompts.shown.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(QDir(userMotors()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(state.drive.setup.MotorName, kNoMotorName);
}

}  // namespace

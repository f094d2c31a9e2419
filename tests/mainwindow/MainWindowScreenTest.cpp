// What the main window shows: its status bar, the size of its child windows, and the common
// dialogs of File > Open, Save As and Print.
#include "MainWindow.h"

#include "ConfigurationTextViewer.h"
#include "FakePrompts.h"
#include "ProgramFolderFor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace kel;

namespace {

// A main window on screen with scripted prompts and its settings file in a temporary folder.
struct ScreenFixture {
    QTemporaryDir dir;
    AppState state;
    test::FakePrompts prompts;
    MainWindow window{state, MainWindow::Options{false}};

    ScreenFixture()
    {
        state.setPrompts(&prompts);
        state.settingsPath = dir.filePath("kinvora.ini");
        window.show();
    }
    ~ScreenFixture() { state.setPrompts(nullptr); }
};

// Runs `act` on the modal dialog that comes up next; `act` must end it. A dialog left open is
// closed after a while, and the test fails.
void WhenModalShows(const std::function<void(QDialog&)>& act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, tries]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++tries < 500)
            return;
        poll->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "no dialog came up";
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "dialog left open";
            dialog->reject();
        }
    });
    poll->start();
}

// Types `name` over the dialog's file name, as a user does. (selectFile() would leave the name
// alone once the field has the focus, which a dialog shown a moment ago may or may not have.)
void TypeFileName(QFileDialog& files, const char* name)
{
    auto* field = files.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, name);
}

// Takes the pages the program hands to the desktop, in place of a browser.
class OpenedPages : public QObject {
    Q_OBJECT

public:
    explicit OpenedPages(const QString& scheme) : scheme_(scheme)
    {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(scheme_); }
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }

private:
    QString scheme_;
};

}  // namespace

TEST(MainWindowScreen, CommandHelpOpensTheShippedPageAtItsContents)
{
    ScreenFixture f;
    const test::ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};  // as the build lays it out
    OpenedPages opened(QStringLiteral("file"));
    const struct {
        const char* type;
        std::int16_t family;
        bool opens;
    } cases[] = {{"K140", kFamilyCommand, true}, {"Travix", kFamilyTravix, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        opened.urls.clear();
        f.state.project.ControllerType = QString::fromLatin1(c.type);
        f.state.project.ControllerFamily = c.family;
        f.window.updateMenu();
        f.window.findAction("mnuHelpCommand")->trigger();
        if (!c.opens) {
            EXPECT_TRUE(opened.urls.empty());
            continue;
        }
        ASSERT_EQ(opened.urls.size(), 1u);
        EXPECT_EQ(opened.urls[0].fragment(), "contents");
        QFile page(opened.urls[0].toLocalFile());
        EXPECT_EQ(QFileInfo(page).absolutePath(), QDir(ProgramFolder()).absolutePath());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(page.readAll().contains("id=\"contents\""));
    }
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(MainWindowScreen, TheSimpleStatusTextStaysWhenThePointerCrossesAMenuItem)
{
    ScreenFixture f;
    f.state.project.ControllerType = "K140";
    f.window.updateMenu();
    auto* text = f.window.findChild<QLabel*>("StatusBar1SimpleText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(f.window.statusText(), "Kel");

    f.window.findAction("mnuFileItem1")->showStatusText(&f.window);  // what a hovered item does
    EXPECT_EQ(f.window.statusText(), "Kel");
    EXPECT_TRUE(text->isVisible());

    // The panels of a drive project take its place, and give it back.
    f.state.project.ControllerType = "Travix";
    f.window.updateMenu();
    EXPECT_FALSE(text->isVisible());
    f.state.project.ControllerType = "K140";
    f.window.updateMenu();
    EXPECT_TRUE(text->isVisible());
}

TEST(MainWindowScreen, TheConfigurationOpensAtItsOwnSize)
{
    ScreenFixture f;
    f.window.resize(1000, 800);
    const QString before = QDir::currentPath();
    QDir::setCurrent(f.dir.path());  // wherever the viewer puts its work file, it is not the tree
    f.window.findAction("mnuViewConfig")->trigger();
    QDir::setCurrent(before);
    const auto windows = f.window.mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    QApplication::processEvents();
    EXPECT_NE(qobject_cast<ConfigurationTextViewer*>(windows[0]->widget()), nullptr);
    EXPECT_EQ(windows[0]->size(), QSize(560, 400));  // its frame and title bar included
    windows[0]->close();
}

// About and the configuration viewer are child windows like every other: Ctrl+F4 closes either
// wherever the focus is inside it, and Escape closes About by its Close button; the viewer has no
// Close or Cancel button, so Escape leaves it open.
TEST(MainWindowScreen, AboutAndTheConfigurationCloseByTheirKeys)
{
    const struct {
        const char* item;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {"mnuAbout", Qt::Key_F4, Qt::ControlModifier, true},
        {"mnuAbout", Qt::Key_Escape, Qt::NoModifier, true},
        {"mnuViewConfig", Qt::Key_F4, Qt::ControlModifier, true},
        {"mnuViewConfig", Qt::Key_Escape, Qt::NoModifier, false},
    };
    ScreenFixture f;
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    const QString before = QDir::currentPath();
    QDir::setCurrent(f.dir.path());  // wherever the viewer puts its work file, it is not the tree
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.key == Qt::Key_F4 ? " Ctrl+F4" : " Escape"));
        f.window.findAction(c.item)->trigger();
        QApplication::processEvents();
        const auto windows = f.window.mdiArea()->subWindowList();
        ASSERT_EQ(windows.size(), 1);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(windows[0]->isAncestorOf(focus));
        QTest::keyClick(focus, c.key, c.modifiers);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(f.window.mdiArea()->subWindowList().isEmpty(), c.closes);
        f.window.mdiArea()->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QDir::setCurrent(before);
}

TEST(MainWindowScreen, OpenTakesATypedNameAsItIsAndSaveAsAddsTheSuffix)
{
    ScreenFixture f;
    const QString plain = f.dir.filePath("abc");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QString offered;
    WhenModalShows([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        files.setDirectory(f.dir.path());
        TypeFileName(files, "abc");
        offered = files.selectedFiles().value(0);
        if (offered == plain)
            dialog.accept();  // QFileDialog::accept, which checks the file is there
        else
            files.reject();  // "abc.kel" is not there: the dialog would refuse it with a box
    });
    EXPECT_EQ(f.window.askOpenFileName(), plain);
    EXPECT_EQ(offered, plain);

    WhenModalShows([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        files.setDirectory(f.dir.path());
        TypeFileName(files, "line2");
        offered = files.selectedFiles().value(0);
        files.reject();
    });
    f.window.askSaveFileName("untitled.kel");
    EXPECT_EQ(offered, f.dir.filePath("line2.kel"));
}

TEST(MainWindowScreen, PrintOffersAPdfFileWhateverPrintersThereAre)
{
    ScreenFixture f;
    QStringList choices;
    WhenModalShows([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Print");
        if (auto* printers = dialog.findChild<QComboBox*>("printers")) {
            for (int i = 0; i < printers->count(); ++i)
                choices << printers->itemText(i);
        }
        dialog.reject();
    });
    bool print = true;
    f.window.askPrint([&](bool answer) { print = answer; });
    EXPECT_FALSE(print);
    EXPECT_TRUE(choices.contains("Print to File (PDF)")) << choices.join(", ").toStdString();
}

TEST(MainWindowScreen, PrintingThatCannotBeginSaysSo)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "printers are installed here: the printout would go to one";
    ScreenFixture f;
    f.window.printProject();  // no printer, no file chosen
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text,
              "Printing could not begin: no printer is installed. Print to a PDF file instead.");
    EXPECT_TRUE(f.window.isEnabled());
}

#include "MainWindowScreenTest.moc"

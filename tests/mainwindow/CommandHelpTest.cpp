// Command Help: the help page of the program folder goes to the desktop's browser for a
// command-language project; a missing page, or a desktop with no browser to show it, is told with
// the page's path. The page names the menus by their real captions.
#include "CommandHelp.h"

#include "FakePrompts.h"
#include "HelpPage.h"
#include "MainWindow.h"
#include "MenuLayout.h"
#include "ProjectFixture.h"
#include "ProgramFolderFor.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace kel;

namespace {

TEST(CommandHelp, ThePageGoesToTheBrowserOrItsPathIsTold)
{
    const struct {
        const char* name;
        std::int16_t family;
        bool pageThere;
        bool browser;
        bool opened;          // the browser was asked
        const char* message;  // what the user reads, with %1 for the page's path; null: nothing
    } cases[] = {
        {"a controller project", kFamilyCommand, true, true, true, nullptr},
        {"no browser", kFamilyCommand, true, false, true,
         "No web browser could be started to show the help. Open the help page<p style=\"white-space:pre\">%1</p>in "
         "a web browser."},
        {"no page", kFamilyCommand, false, true, false, "The help file %1 was not found."},
        {"a drive project", kFamilyTravix, true, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProjectFixture fx;
        fx.state.project.ControllerFamily = c.family;
        const QString page = fx.dir.filePath(kHelpFileName);
        if (c.pageThere) {
            QFile file(page);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        std::vector<QUrl> asked;
        ShowCommandHelp(fx.state, fx.dir.path(), [&](const QUrl& url) {
            asked.push_back(url);
            return c.browser;
        });
        ASSERT_EQ(asked.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(asked[0], HelpPageUrl(fx.dir.path()));
        }
        if (!c.message) {
            EXPECT_TRUE(fx.prompts.shown.empty());
            continue;
        }
        ASSERT_EQ(fx.prompts.shown.size(), 1u);
        EXPECT_EQ(fx.prompts.shown[0].text, QString::fromLatin1(c.message).arg(page));
        EXPECT_EQ(fx.prompts.shown[0].icon, PromptIcon::Warning);
    }
}

// However narrow the box, the page's path is a line of its own, whole, as the user must type it.
TEST(CommandHelp, ThePathOfThePageIsShownOnALineOfItsOwnUnbroken)
{
    test::ProjectFixture fx;
    fx.state.project.ControllerFamily = kFamilyCommand;
    const QString folder = fx.dir.filePath(QStringLiteral("a & b/<data>/kinvora/program data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(kHelpFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ShowCommandHelp(fx.state, folder, [](const QUrl&) { return false; });
    ASSERT_EQ(fx.prompts.shown.size(), 1u);
    const QString text = fx.prompts.shown[0].text;
    // The box takes the text as rich text, as a message box does with such a text.
    ASSERT_TRUE(Qt::mightBeRichText(text));
    QTextDocument doc;
    doc.setHtml(text);
    doc.setTextWidth(120);
    const QString path = QFileInfo(file).filePath();
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        doc.documentLayout()->blockBoundingRect(block);  // lays the block out
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength())
                         .replace(QChar::LineSeparator, QString())
                         .trimmed();
    }
    EXPECT_TRUE(lines.contains(path)) << lines.join(u'|').toStdString();
}

// The menu item and the toolbar's Help button reach the same command.
TEST(CommandHelp, TheMainWindowTellsWhenNoBrowserShowsThePage)
{
    test::ProjectFixture fx{QStringLiteral("K140")};
    const test::ProgramFolderFor programFolder{fx.dir.path()};
    QFile file(fx.dir.filePath(kHelpFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    MainWindow window(fx.state, MainWindow::Options{false});
    window.openHelpPage = [](const QUrl&) { return false; };
    window.updateMenu();
    window.findAction(QStringLiteral("mnuHelpCommand"))->trigger();
    window.findAction(QStringLiteral("help"))->trigger();
    ASSERT_EQ(fx.prompts.shown.size(), 2u);
    for (const test::RecordedPrompt& p : fx.prompts.shown)
        EXPECT_TRUE(p.text.contains(file.fileName())) << p.text.toStdString();
}

// Every "Menu > Item" the page names is an item of that menu, as the menu bar shows it.
TEST(CommandHelp, ThePageNamesTheMenusByTheirCaptions)
{
    QSet<QString> items;
    for (const MenuSpec& menu : MainMenuLayout())
        for (const MenuItemSpec& item : menu.items)
            items.insert(QString::fromLatin1(menu.caption).remove(QLatin1Char('&')) + QStringLiteral(" > ")
                         + QString::fromLatin1(item.caption).remove(QLatin1Char('&')).trimmed());
    static const QRegularExpression named(QStringLiteral("([A-Z][a-z]+) &gt; ([A-Z][A-Za-z]*(?: [A-Z][A-Za-z]*)*)"));
    int seen = 0;
    for (auto it = named.globalMatch(HelpPageHtml()); it.hasNext(); ++seen) {
        const QRegularExpressionMatch m = it.next();
        const QString path = m.captured(1) + QStringLiteral(" > ") + m.captured(2);
        EXPECT_TRUE(items.contains(path)) << path.toStdString();
    }
    EXPECT_GT(seen, 0);
}

}  // namespace

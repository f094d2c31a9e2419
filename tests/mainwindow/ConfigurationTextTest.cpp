#include "ConfigurationText.h"

#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "ProjectFileName.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;

namespace {

// Runs a test in another current folder and goes back afterwards.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path) : previous_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

QByteArray Lines(int count, int length, char fill = 'x')
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray(length, fill) + "\r\n";
    return bytes;
}

}  // namespace

TEST(ConfigurationText, WritesTheWorkFileInTheProgramFolderAndShowsIt)
{
    ProjectFixture f(QStringLiteral("Q3140"));
    const QString name = f.path(QStringLiteral("press.kel"));
    SetProjectFileName(f.state, name);
    f.state.project.ProjectModified = true;
    f.state.project.ProjectIsNew = true;
    f.state.project.ProgramTexts[1] = QStringLiteral("MV 5");
    // The user's own "data.kel" in the current folder is never touched.
    QTemporaryDir user;
    ProjectFixture::writeAll(user.filePath("data.kel"), "mine");
    CurrentFolder here(user.path());
    QTemporaryDir program;
    const test::ProgramFolderFor programFolder(program.path());
    const QString work = program.filePath("data.kel");

    const QString first = LoadConfigurationText(f.state);
    EXPECT_EQ(ProjectFixture::readAll(user.filePath("data.kel")), "mine");
    EXPECT_FALSE(QFileInfo::exists(user.filePath("data.bak")));
    const QByteArray written = ProjectFixture::readAll(work);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(first, QString::fromLatin1(written));
    EXPECT_TRUE(first.contains("{ *Controller = Q3140 }\r\n"));
    EXPECT_TRUE(first.contains("PR:2 MV 5 EP\r\n"));

    // No longer new; but the project keeps its name and its edits, and a work file is no
    // project of the user's: it never enters the recent files.
    EXPECT_FALSE(f.state.recent.Entries.contains(work));
    EXPECT_FALSE(f.state.project.ProjectIsNew);
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_EQ(f.state.project.ProjectFileName, name);

    // The next showing keeps the former work file as its backup.
    f.state.project.ProgramTexts[1] = QStringLiteral("MV 6");
    const QString second = LoadConfigurationText(f.state);
    EXPECT_TRUE(second.contains("PR:2 MV 6 EP\r\n"));
    EXPECT_EQ(ProjectFixture::readAll(program.filePath("data.bak")), written);
    EXPECT_TRUE(f.prompts.shown.empty());
}

TEST(ConfigurationText, StopsReadingAtTheLimitAndSaysSoOnlyPastIt)
{
    // 100 characters per line with its CR LF: 327 lines make 32700.
    const struct {
        const char* name;
        QByteArray file;
        qsizetype shown;
        bool tooLarge;
    } cases[] = {
        {"small", Lines(10, 98), 1000, false},
        {"exactly the limit, more behind", Lines(327, 98) + Lines(1, 66) + Lines(5, 10), 32768, false},
        {"one past the limit", Lines(327, 98) + Lines(1, 67) + Lines(5, 10), 32769, true},
        {"long line", Lines(1, 40000), 40002, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFixture f;
        const QString path = f.path(QStringLiteral("data.kel"));
        ProjectFixture::writeAll(path, c.file);
        const QString text = ReadConfigurationText(f.state, path);
        EXPECT_EQ(text.size(), c.shown);
        EXPECT_TRUE(QString::fromLatin1(c.file).startsWith(text));
        if (c.tooLarge) {
            ASSERT_EQ(f.prompts.shown.size(), 1u);
            EXPECT_EQ(f.prompts.shown[0].text,
                      "The entire file is too large to be shown in the configuration text window.");
            EXPECT_EQ(f.prompts.shown[0].buttons, PromptButtons::Ok);
        } else {
            EXPECT_TRUE(f.prompts.shown.empty());
        }
    }
}

TEST(ConfigurationText, AFailedSaveShowsNoOlderFile)
{
    ProjectFixture f;
    const QString work = f.path(QStringLiteral("data.kel"));
    ProjectFixture::writeAll(work, "{ an older configuration }\r\n");
    // A folder where the backup must go: the save stops before it writes anything.
    QDir().mkpath(f.path(QStringLiteral("data.bak/inside")));

    const QString text = LoadConfigurationText(f.state, work);

    EXPECT_EQ(text, "");
    ASSERT_EQ(f.prompts.shown.size(), 1u);  // the save told why, nothing else followed
    EXPECT_EQ(ProjectFixture::readAll(work), "{ an older configuration }\r\n");
}

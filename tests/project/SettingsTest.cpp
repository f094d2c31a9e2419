/*
 * Tests the settings file's link section and recent-file list, the project file name and main
 * caption, and registration of the project file type as a desktop entry and MIME glob. Each test
 * builds its own ProjectFixture, AppState or temporary home folder, writes INI text with CRLF line
 * ends into the state's settings path where needed, calls the load or save function and checks the
 * state or the bytes on disk. The last two tests check that the process's standard data and config
 * folders lie under the temp folder, so what tests write stays out of the user's folders.
 */
#include "Settings.h"
#include "RecordingWindow.h"

#include "FileTypeRegistration.h"
#include "ProfileFile.h"
#include "ProjectFileName.h"
#include "ProjectFixture.h"
#include "RecentFiles.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;

TEST(Settings, LinkSettingsAreValidatedOnReading)
{
    // Each case gives the lines under the section header and the port, unit and delay expected
    // after loading. Traced from the table: an empty section gives 1, "1" and 10; port 5 or 0,
    // unit 100 or -3 and a delay of 0 or -5 come out as 1, "1" and 1; "2.5" reads as port 2, "07"
    // as unit "7" and "3.5" as delay 4; keys match in any case, and the unit's spaces are trimmed.
    const struct {
        const char* ini;
        int port;
        const char* unit;
        int delay;
    } cases[] = {
        {"", 1, "1", 10},
        {"CommPort=5\r\nUnitNumber=100\r\nTXDelay=0\r\n", 1, "1", 1},
        {"CommPort=0\r\nUnitNumber=99\r\nTXDelay=-5\r\n", 1, "99", 1},
        {"CommPort=2.5\r\nUnitNumber=07\r\nTXDelay=25\r\n", 2, "7", 25},
        {"commport=4\r\nUNITNUMBER= 12 \r\ntxdelay=3.5\r\n", 4, "12", 4},
        {"CommPort=x\r\nUnitNumber=-3\r\nTXDelay=abc\r\n", 1, "1", 1},
    };
    for (const auto& c : cases) {
        ProjectFixture f;
        // Every case gets the same section header, so its lines are read as the general section.
        ProjectFixture::writeAll(f.state.settingsPath, QByteArray("[Kinvora General]\r\n") + c.ini);
        LoadCommSettings(f.state);
        EXPECT_EQ(f.state.link.CommPortNumber, c.port) << c.ini;
        EXPECT_EQ(f.state.link.UnitAddress, QString::fromLatin1(c.unit)) << c.ini;
        EXPECT_EQ(f.state.link.TxDelay, c.delay) << c.ini;
        // No case sets a baud rate, and it comes out as "9600" every time.
        EXPECT_EQ(f.state.link.BaudRate, "9600");
    }
}

TEST(Settings, LinkSettingsAreWrittenBackBesideOtherSections)
{
    ProjectFixture f;
    // Another section is already in the file; the last check shows that saving the link settings
    // keeps it.
    ProjectFixture::writeAll(f.state.settingsPath, "[Kinvora Ports]\r\nPort1=/dev/pts/7\r\n");
    f.state.link.CommPortNumber = 3;
    f.state.link.UnitAddress = QStringLiteral("42");
    f.state.link.TxDelay = 15;
    SaveCommSettings(f.state);
    // A second fixture pointed at the same file reads the values, so the check goes through the
    // file and not through f's memory.
    ProjectFixture g;
    g.state.settingsPath = f.state.settingsPath;
    LoadCommSettings(g.state);
    EXPECT_EQ(g.state.link.CommPortNumber, 3);
    EXPECT_EQ(g.state.link.UnitAddress, "42");
    EXPECT_EQ(g.state.link.TxDelay, 15);
    EXPECT_TRUE(ProjectFixture::readAll(f.state.settingsPath).contains("Port1=/dev/pts/7\r\n"));
}

TEST(Settings, RecentFileListLoadsOldestFirstAndSavesAllFiveItems)
{
    ProjectFixture f;
    // Item2 is empty and is skipped, so two entries load; saving renumbers them Item1 and Item2
    // and still writes Item3 to Item5, empty.
    ProjectFixture::writeAll(f.state.settingsPath,
                             "[Kinvora MRUList]\r\nItem1=/p/a.kel\r\nItem2=\r\nItem3=/p/c.kel\r\n");
    LoadRecentFileList(f.state);
    EXPECT_EQ(f.state.recent.Entries, QStringList({"/p/a.kel", "/p/c.kel"}));
    EXPECT_TRUE(f.state.recent.SeparatorVisible);
    SaveRecentFileList(f.state);
    const QByteArray ini = ProjectFixture::readAll(f.state.settingsPath);
    EXPECT_TRUE(ini.contains("Item1=/p/a.kel\r\n"));
    EXPECT_TRUE(ini.contains("Item2=/p/c.kel\r\n"));
    for (const char* empty : {"Item3=\r\n", "Item4=\r\n", "Item5=\r\n"})
        EXPECT_TRUE(ini.contains(empty)) << empty;
}

TEST(Settings, AddingToTheRecentFileList)
{
    // A new name goes first, and a sixth pushes out the last, so "e" is dropped for "f". A name
    // already listed moves to the front. "upload.kel" is never added while "UPLOAD.KEL" is, and
    // names differing only in case are two entries.
    const struct {
        QStringList before;
        const char* added;
        QStringList after;
    } cases[] = {
        {{}, "a", {"a"}},
        {{"a", "b", "c"}, "d", {"d", "a", "b", "c"}},
        {{"a", "b", "c"}, "b", {"b", "a", "c"}},
        {{"a", "b", "c"}, "c", {"c", "a", "b"}},
        {{"a", "b", "c"}, "a", {"a", "b", "c"}},
        {{"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},
        {{"a", "b"}, "upload.kel", {"a", "b"}},
        {{"a"}, "UPLOAD.KEL", {"UPLOAD.KEL", "a"}},
        {{"/p/A.kel"}, "/p/a.kel", {"/p/a.kel", "/p/A.kel"}},  // two files on Linux
    };
    for (const auto& c : cases) {
        AppState s;
        s.recent.Entries = c.before;
        AddToRecentFileList(s, QString::fromLatin1(c.added));
        EXPECT_EQ(s.recent.Entries, c.after) << c.added;
    }
}

TEST(Settings, ProjectFileNameKeepsItsCaseAndNamesTheCaption)
{
    AppState s;
    // CountingScreen keeps the caption that the name change sets.
    test::CountingScreen hooks;
    s.setScreen(&hooks);
    SetProjectFileName(s, QStringLiteral("/home/Ann/Press Line.kel"));
    EXPECT_EQ(s.project.ProjectFileName, "/home/Ann/Press Line.kel");
    EXPECT_EQ(hooks.caption, "Kel Kinvora - /home/Ann/Press Line.kel");
}

TEST(Settings, AStarInTheFileNameIsNotTheNotDownloadedMark)
{
    AppState s;
    // The path holds a "*", so HasNotDownloadedMark must not take it for the mark; the mark is
    // kNotDownloadedMark after the path, added and removed by SetNotDownloadedMark.
    const QString path = QStringLiteral("/home/ann/a*b.kel");
    SetProjectFileName(s, path);
    EXPECT_FALSE(HasNotDownloadedMark(s));
    SetNotDownloadedMark(s, true);
    EXPECT_EQ(MainCaption(s), "Kel Kinvora - " + path + kNotDownloadedMark);
    SetNotDownloadedMark(s, false);
    EXPECT_EQ(MainCaption(s), "Kel Kinvora - " + path);
}

TEST(Settings, FileTypeRegistrationIsWrittenOnlyWhenItDiffers)
{
    QTemporaryDir home;
    // A space and a "$" in the path: the entry quotes the whole path and writes "$" as a backslash
    // pair before it, each backslash doubled once more in the C++ literal.
    const QString exe = QStringLiteral("/opt/kel tools/$bin/kel");
    auto r = RegisterProjectFileType(home.path(), exe);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.changed);
    const QByteArray desktop = ProjectFixture::readAll(home.filePath("applications/kinvora.desktop"));
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/kel tools/\\\\$bin/kel\" %f\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("MimeType=application/x-kinvora-project;"));
    EXPECT_TRUE(
        ProjectFixture::readAll(home.filePath("mime/packages/kinvora-kel.xml")).contains("<glob pattern=\"*.kel\"/>"));
    // The same program again changes nothing; another program path rewrites the entry, so changed
    // means the file on disk differed.
    r = RegisterProjectFileType(home.path(), exe);
    EXPECT_FALSE(r.changed);
    r = RegisterProjectFileType(home.path(), QStringLiteral("/usr/bin/kel"));
    EXPECT_TRUE(r.changed);
}

TEST(Settings, TheDesktopEntryStaysWithAProgramThatIsThere)
{
    QTemporaryDir home;
    const QString entry = home.filePath("applications/kinvora.desktop");
    // An installed program of the user's, with characters that need quoting in its path.
    const QString installed = home.filePath("my tools/$kel%1/kel");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    QFile program(installed);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // The file is made executable by its owner, so the entry names a program that exists.
    ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    EXPECT_TRUE(RegisterProjectFileType(home.path(), installed).changed);  // none there yet
    const QByteArray theirs = ProjectFixture::readAll(entry);
    EXPECT_TRUE(theirs.contains(QFile::encodeName(installed).replace("$", "\\\\$").replace("%", "%%")));

    // A test run or a build tree leaves it alone...
    const auto r = RegisterProjectFileType(home.path(), QStringLiteral("/work/build-test/kel"));
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(ProjectFixture::readAll(entry), theirs);

    // ...until the program it names is gone.
    ASSERT_TRUE(QFile::remove(installed));
    // With the program gone, the entry becomes exactly DesktopEntryText for the new path.
    EXPECT_TRUE(RegisterProjectFileType(home.path(), QStringLiteral("/work/build-test/kel")).changed);
    EXPECT_EQ(ProjectFixture::readAll(entry), DesktopEntryText("/work/build-test/kel").toUtf8());

    // An entry whose program is found on the PATH by its bare name stays as well.
    QFile plain(entry);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Exec names a bare command, "sh", which is found on the PATH, so the entry is kept.
    plain.write("[Desktop Entry]\nType=Application\nExec=sh %f\n");
    plain.close();
    EXPECT_FALSE(RegisterProjectFileType(home.path(), QStringLiteral("/work/build-test/kel")).changed);
}

TEST(Settings, TestsHaveADataFolderOfTheirOwn)
{
    // Whatever a test registers goes there, not among the user's desktop files.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The trailing '/' keeps a sibling folder whose name merely begins like the temp path from
    // passing.
    EXPECT_TRUE(data.startsWith(QDir::tempPath() + u'/')) << data.toStdString();
    EXPECT_TRUE(QFileInfo(data).isDir()) << data.toStdString();
}

TEST(Settings, TestsHaveAConfigurationFolderOfTheirOwn)
{
    // The settings file a state without one falls back to, and the file dialogs' history, are
    // neither the user's nor another test process's.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.startsWith(QDir::tempPath() + u'/')) << config.toStdString();
    // DefaultSettingsPath must lie inside that configuration folder.
    EXPECT_TRUE(DefaultSettingsPath().startsWith(config + u'/')) << DefaultSettingsPath().toStdString();
}

#include "ProjectFileWriter.h"

#include "FileSizeLimit.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFixture.h"
#include "RecordingWindow.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;

namespace {

QStringList Lines(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes);
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

}  // namespace

TEST(ProjectFileWriter, WritesTheDownloadShapeOfATwoAxisProject)
{
    ProjectFixture f(QStringLiteral("K150"));
    f.state.link.UnitAddress = QStringLiteral("7");
    f.state.project.FirmwareRevision = QStringLiteral("3.2");
    f.state.project.ProgramTexts[0] = QStringLiteral("[Home] HM1\r\nGO");
    f.state.project.ProgramTexts[11] = QStringLiteral(" MV 100");
    f.state.project.ProgramTexts[12] = QStringLiteral("   ");  // blank: not written
    f.state.project.SetupParameterTable[rec::PU].Value = QStringLiteral("1");
    const QString path = f.path(QStringLiteral("press.kel"));
    SetProjectFileName(f.state, path);
    ASSERT_TRUE(SaveProjectFile(f.state, path));

    const QStringList lines = Lines(ProjectFixture::readAll(path));
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], "{ Kel Kinvora, v8.1 }");
    EXPECT_EQ(lines[1], "{ " + path + ", 03-07-2026, 14:05:09 }");
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(lines[6].startsWith("{ Support:"));
    EXPECT_TRUE(lines[7].startsWith("{ Fax:"));
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "{ *Controller = K150 }");
    EXPECT_EQ(lines[10], "{ *Firmware Revision = 3.2}");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "{ Unit# and begin download }");
    EXPECT_EQ(lines[13], "07LA");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "{Setup Parameters}");
    EXPECT_EQ(lines[16], "MT:11,11              {Motor type: Indexer, Indexer}");
    EXPECT_EQ(lines[17], "MR:8,8                {Motor resolution: 25000, 25000}");
    EXPECT_TRUE(lines.contains("GR:1:1,1:1            {Gear ratio}"));
    EXPECT_TRUE(lines.contains("OE:P,0000000000000000 {Output state on power-up}"));
    EXPECT_TRUE(lines.contains("PU:1                  {Power up program: Home}"));
    EXPECT_TRUE(lines.contains("WC:0                  {}"));
    const qsizetype programs = lines.indexOf("{Programs}");
    ASSERT_GT(programs, 0);
    EXPECT_EQ(lines[programs - 1], "");
    EXPECT_EQ(lines[programs + 1], "PR:1 [Home] HM1");
    EXPECT_EQ(lines[programs + 2], "GO EP");
    EXPECT_EQ(lines[programs + 3], "PR:12 MV 100 EP");  // no second space before a leading one
    EXPECT_EQ(lines[programs + 4], "");
    EXPECT_EQ(lines[programs + 5], "{End download}");
    EXPECT_EQ(lines[programs + 6], "07EX");
    EXPECT_EQ(lines[programs + 7], "");
    EXPECT_EQ(lines.size(), programs + 8);
    EXPECT_FALSE(f.state.project.ProjectIsNew);
    EXPECT_EQ(f.state.recent.Entries.value(0), path);
}

TEST(ProjectFileWriter, SetupEntriesArePaddedToTwentyOneCharactersAndNeverCut)
{
    ProjectFixture f(QStringLiteral("K140"));
    f.state.project.SetupParameterTable[36].Value = QStringLiteral("123456789012345678901234567");
    const QString path = f.path(QStringLiteral("a.kel"));
    ASSERT_TRUE(SaveProjectFile(f.state, path));
    const QStringList lines = Lines(ProjectFixture::readAll(path));
    EXPECT_TRUE(lines.contains("OE:P,00000000000000000 {Output state on power-up}")
                || lines.contains("OE:P,0000000000000000 {Output state on power-up}"));
    EXPECT_TRUE(lines.contains("MV:123456789012345678901234567 {Maximum velocity}"));
    for (const QString& l : lines)
        EXPECT_FALSE(l.startsWith("FP") || l.startsWith("SD") || l.startsWith("AU:,")) << l.toStdString();
}

TEST(ProjectFileWriter, UnitNumbersAreTwoDigits)
{
    EXPECT_EQ(TwoDigitUnit("7"), "07");
    EXPECT_EQ(TwoDigitUnit("42"), "42");
    EXPECT_EQ(TwoDigitUnit("1"), "01");
}

TEST(ProjectFileWriter, LongLinesWrapAtASpaceAndReadBackWhole)
{
    ProjectFixture f(QStringLiteral("Q3150"));
    // The comment names the two motors: a long entry with spaces to break at.
    f.state.project.SetupParameterTable[rec::MT].Value = QStringLiteral("-14,-15");
    f.state.project.SetupParameterTable[rec::DF].Value = QStringLiteral("\"Position of axis\",\"Velocity\",9,10");
    const QString path = f.path(QStringLiteral("wrap.kel"));
    ASSERT_TRUE(SaveProjectFile(f.state, path));
    const QStringList lines = Lines(ProjectFixture::readAll(path));
    int continuations = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.startsWith("    ")) {
            ++continuations;
            EXPECT_TRUE(lines[i - 1].endsWith(' '));
            EXPECT_LE(lines[i - 1].size(), 64);
        }
        if (l.size() > 65)
            EXPECT_LE(l.lastIndexOf(' ', 63), 0) << l.toStdString();
    }
    EXPECT_GE(continuations, 1);

    ProjectFixture g(QStringLiteral("Q3150"));
    ASSERT_TRUE(OpenProjectFile(g.state, path));
    EXPECT_EQ(g.value(rec::MT), "-14,-15");
    EXPECT_EQ(g.value(rec::DF), "\"Position of axis\",\"Velocity\",9,10");
}

TEST(ProjectFileWriter, WrappingAWordLongerThanALineTerminates)
{
    QTemporaryDir dir;
    TextOutFile out;
    ASSERT_TRUE(out.open(dir.filePath("w.txt")));
    WriteWrappedLine("AB:" + QString(40, 'x') + " " + QString(100, 'y') + " {c}", out);
    ASSERT_TRUE(out.commit());
    const QStringList lines = Lines(ProjectFixture::readAll(dir.filePath("w.txt")));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "AB:" + QString(40, 'x') + " ");
    EXPECT_EQ(lines[1], "    " + QString(100, 'y') + " {c}");
}

TEST(ProjectFileWriter, BackupNames)
{
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/p/a.kel", "/p/a.bak"},
        {"/p/a.KEL", "/p/a.bak"},
        {"/p/project", "/p/project.bak"},
        {"/p/a.b/project", "/p/a.b/project.bak"},
        {"/p/a.bak", ""},
        {"/p/.kel", "/p/.kel.bak"},
        {"/p/x.kelv", "/p/x.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupPathFor(QString::fromLatin1(c.path)), QString::fromLatin1(c.backup)) << c.path;
}

TEST(ProjectFileWriter, KeepsOneBackupGeneration)
{
    ProjectFixture f;
    const QString path = f.path("a.kel");
    const QString backup = f.path("a.bak");
    ProjectFixture::writeAll(path, "previous\r\n");
    ProjectFixture::writeAll(backup, "older\r\n");
    ASSERT_TRUE(SaveProjectFile(f.state, path));
    EXPECT_EQ(ProjectFixture::readAll(backup), "previous\r\n");
    EXPECT_TRUE(ProjectFixture::readAll(path).startsWith("{ Kel Kinvora"));

    // No file yet: no backup, but a stale one of that name goes all the same.
    const QString fresh = f.path("b.kel");
    ProjectFixture::writeAll(f.path("b.bak"), "stale");
    ASSERT_TRUE(SaveProjectFile(f.state, fresh));
    EXPECT_FALSE(QFileInfo::exists(f.path("b.bak")));

    // A stale backup that will not go is told, but the file was saved and the save counts.
    const QString held = f.path("c.kel");
    ASSERT_TRUE(QDir(f.path("")).mkpath(QStringLiteral("c.bak/inside")));
    f.prompts.shown.clear();
    EXPECT_TRUE(SaveProjectFile(f.state, held));
    EXPECT_TRUE(ProjectFixture::readAll(held).startsWith("{ Kel Kinvora"));
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_TRUE(f.prompts.shown[0].text.startsWith(QStringLiteral("Error "))) << f.prompts.shown[0].text.toStdString();

    // A name without an extension never backs up over an unrelated file.
    const QString bare = f.path("press");
    ProjectFixture::writeAll(f.path("pre.bak"), "unrelated");
    ProjectFixture::writeAll(bare, "v1");
    ASSERT_TRUE(SaveProjectFile(f.state, bare));
    EXPECT_EQ(ProjectFixture::readAll(f.path("pre.bak")), "unrelated");
    EXPECT_EQ(ProjectFixture::readAll(f.path("press.bak")), "v1");
}

TEST(ProjectFileWriter, ASaveThatRunsOutOfSpaceKeepsTheFileAndItsBackup)
{
    // A file size limit stands in for the full disk.
    constexpr rlim_t kRoom = 16 * 1024;
    const QByteArray project = "{ previous version }\r\n" + QByteArray(39 * 1024, 'p');
    const QByteArray backup = "{ older version }\r\n" + QByteArray(8 * 1024, 'b');
    const struct {
        const char* what;
        bool fileExists;  // else only a backup of an earlier file is there
        bool bigProject;  // the new text is past the room too
    } cases[] = {
        {"the copy to the new backup fails", true, false},
        {"the new file fails where no file was yet", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectFixture f;
        const QString path = f.path("press.kel");
        if (c.fileExists)
            ProjectFixture::writeAll(path, project);
        ProjectFixture::writeAll(f.path("press.bak"), backup);
        if (c.bigProject)
            for (QString& text : f.state.project.ProgramTexts)
                text = QString(150, u'A');
        f.state.project.ProjectIsNew = true;
        bool saved = true;
        {
            const test::FileSizeLimit fullDisk(kRoom);
            saved = SaveProjectFile(f.state, path);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ProjectFixture::readAll(f.path("press.bak")), backup);
        EXPECT_EQ(QFileInfo::exists(path), c.fileExists);
        if (c.fileExists)
            EXPECT_EQ(ProjectFixture::readAll(path), project);
        // No half-written copy is left beside them.
        const QStringList left = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, c.fileExists ? QStringList({"press.bak", "press.kel"}) : QStringList({"press.bak"}));
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].title, "Kel Kinvora");
        EXPECT_EQ(f.prompts.shown[0].text, "Error 27: File too large");
        EXPECT_TRUE(f.state.project.ProjectIsNew);
        EXPECT_TRUE(f.state.recent.Entries.isEmpty());
    }
}

TEST(ProjectFileWriter, AFailedOpenForWritingTellsTheUserAndChangesNothing)
{
    ProjectFixture f;
    f.state.project.ProjectIsNew = true;
    const QString path = f.path("missing-folder/a.kel");
    EXPECT_FALSE(SaveProjectFile(f.state, path));
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].title, "File Error");
    EXPECT_TRUE(f.prompts.shown[0].text.startsWith("An error occurred writing the file: "));
    EXPECT_GT(f.prompts.shown[0].text.size(), QString("An error occurred writing the file: ").size());
    EXPECT_TRUE(f.state.project.ProjectIsNew);
    EXPECT_TRUE(f.state.recent.Entries.isEmpty());
}

TEST(ProjectFileWriter, QuerySaveChangesAnswers)
{
    using kel::PromptAnswer;
    {  // nothing to save: no question
        ProjectFixture f;
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_TRUE(f.prompts.shown.empty());
    }
    {  // Cancel keeps everything
        ProjectFixture f;
        f.state.project.ProjectModified = true;
        f.prompts.plan(PromptAnswer::Cancel);
        EXPECT_FALSE(QuerySaveChanges(f.state));
        EXPECT_TRUE(f.state.project.ProjectModified);
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].text, "Do you want to save untitled.kel before continuing?");
        EXPECT_EQ(f.prompts.shown[0].title, "Kel Kinvora");
        EXPECT_EQ(f.prompts.shown[0].icon, PromptIcon::Question);
        EXPECT_EQ(f.prompts.shown[0].buttons, PromptButtons::YesNoCancel);
    }
    {  // No discards
        ProjectFixture f;
        f.state.project.ProjectModified = true;
        f.prompts.plan(PromptAnswer::No);
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_FALSE(f.state.project.ProjectModified);
    }
    {  // Yes saves under the project's name, after the windows wrote back
        ProjectFixture f;
        QStringList calls;
        test::RecordingWindow axis(WindowKind::Axis, "axis", calls);
        WindowRegistration registered(f.state.windows.registry, axis);
        const QString path = f.path("y.kel");
        SetProjectFileName(f.state, path);
        f.state.project.ProjectModified = true;
        f.prompts.plan(PromptAnswer::Yes);
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_FALSE(f.state.project.ProjectModified);
        EXPECT_EQ(calls, QStringList({"axis write"}));
        EXPECT_EQ(f.state.project.LastSavedFileName, path);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    {  // Yes with a failing save: the caller must not discard the project
        ProjectFixture f;
        SetProjectFileName(f.state, f.path("nowhere/y.kel"));
        f.state.project.ProjectModified = true;
        f.prompts.plan(PromptAnswer::Yes);
        EXPECT_FALSE(QuerySaveChanges(f.state));
        EXPECT_TRUE(f.state.project.ProjectModified);
        EXPECT_EQ(f.prompts.shown.size(), 2u);
    }
}

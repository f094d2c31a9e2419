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
        if (l.size() > 65) {
            EXPECT_LE(l.lastIndexOf(' ', 63), 0) << l.toStdString();
        }
    }
    EXPECT_GE(continuations, 1);

    ProjectFixture g(QStringLiteral("Q3150"));
    ASSERT_TRUE(OpenProjectFile(g.state, path));
    EXPECT_EQ(g.value(rec::MT), "-14,-15");
    EXPECT_EQ(g.value(rec::DF), "\"Position of axis\",\"Velocity\",9,10");
}

TEST(ProjectFileWriter, LongDisplayTextsWithSpacesAndMnemonicsReadBackTheSame)
{
    // Texts with spaces that run past the break column, and texts that hold what looks like a
    // setup command or a program entry: a break inside them would read back as a command.
    const char* cases[] = {
        "\"Axis pos A\",\"Axis velocity of the long table\",\"Axis pos B\",\"Axis MT:25\"",
        "\"Axis MT:25 and MR:3 both\",\"Long text number two goes here\",\"PR:5 GO\",\"JA:9 x\"",
        "3,\"A very long display text with many words in it that runs on and on\",0,14",
        "\"one two three four five six seven eight nine ten eleven twelve thirteen\",1,2,\"MT:1\"",
    };
    for (const char* df : cases) {
        SCOPED_TRACE(df);
        ProjectFixture f(QStringLiteral("Q3150"));
        f.state.project.SetupParameterTable[rec::DF].Value = QString::fromLatin1(df);
        const QString path = f.path(QStringLiteral("display.kel"));
        ASSERT_TRUE(SaveProjectFile(f.state, path));
        const QStringList lines = Lines(ProjectFixture::readAll(path));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].startsWith("    "))
                continue;
            // Every piece before a continuation holds whole quoted texts.
            EXPECT_EQ(lines[i - 1].count(u'"') % 2, 0) << lines[i - 1].toStdString();
        }

        ProjectFixture g(QStringLiteral("Q3150"));
        ASSERT_TRUE(OpenProjectFile(g.state, path));
        EXPECT_EQ(g.value(rec::DF), QString::fromLatin1(df));
        EXPECT_EQ(g.value(rec::MT), f.value(rec::MT));
        EXPECT_EQ(g.value(rec::MR), f.value(rec::MR));
        EXPECT_EQ(g.value(13), f.value(13));  // JA
        EXPECT_EQ(g.program(5), "");
        // Saving what was read gives the same setup lines.
        const QString again = g.path(QStringLiteral("again.kel"));
        ASSERT_TRUE(SaveProjectFile(g.state, again));
        EXPECT_EQ(Lines(ProjectFixture::readAll(again)).mid(2), lines.mid(2));
    }
}

TEST(ProjectFileWriter, AnEntryWrappedInsideItsTextByAnEarlierVersionReadsWhole)
{
    // The earlier writer broke at any space; its continuation must not set a record of its own.
    ProjectFixture f(QStringLiteral("Q3150"));
    const QString path = f.path(QStringLiteral("old.kel"));
    ProjectFixture::writeAll(path,
                             "{ *Controller = Q3150 }\r\n"
                             "01LA\r\n"
                             "MT:11,11              {Motor type: Indexer, Indexer}\r\n"
                             "DF:\"Axis pos A\",\"Axis velocity of the long table\",\"Axis \r\n"
                             "    MT:25\",\"Axis pos B\" {Display format: }\r\n"
                             "DY:7                  {Scan delay (ms)}\r\n"
                             "01EX\r\n");
    ASSERT_TRUE(OpenProjectFile(f.state, path));
    EXPECT_EQ(f.value(rec::DF), "\"Axis pos A\",\"Axis velocity of the long table\",\"Axis MT:25\",\"Axis pos B\"");
    EXPECT_EQ(f.value(rec::MT), "11,11");
    EXPECT_EQ(f.value(rec::DY), "7");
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
    EXPECT_TRUE(f.prompts.shown[0].text.startsWith(QStringLiteral("Error 21: ") + f.path("c.bak") + ": "))
        << f.prompts.shown[0].text.toStdString();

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
    // A file size limit stands in for the full disk: a write past it stops short with the system's
    // reason, as on a file system with only that much room left.
    const QByteArray bigProject = "{ previous version }\r\n" + QByteArray(39 * 1024, 'p');
    const QByteArray smallProject = "{ previous version }\r\n" + QByteArray(2 * 1024, 'p');
    const QByteArray backup = "{ older version }\r\n" + QByteArray(3 * 1024, 'b');
    const struct {
        const char* what;
        const QByteArray* existing;  // the project file there before; null: none yet
        rlim_t room;
        int programs;           // programs of 150 characters in the new text
        const char* failsAt;    // the file the message names
    } cases[] = {
        {"the copy to the new backup fails", &bigProject, 16 * 1024, 0, "press.bak"},
        {"the new file fails where no file was yet", nullptr, 16 * 1024, 400, "press.kel"},
        // Smaller than any write buffer: the whole text is held until the end, where a failure
        // must still be seen, and the new backup must not replace the old one.
        {"a small new file runs out after its backup fitted", &smallProject, 4096, 40, "press.kel"},
        {"a small new file where no file was yet", nullptr, 4096, 40, "press.kel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectFixture f;
        const QString path = f.path("press.kel");
        if (c.existing)
            ProjectFixture::writeAll(path, *c.existing);
        ProjectFixture::writeAll(f.path("press.bak"), backup);
        for (int n = 0; n < c.programs; ++n)
            f.state.project.ProgramTexts[static_cast<size_t>(n)] = QString(150, u'A');
        f.state.project.ProjectIsNew = true;
        bool saved = true;
        {
            const test::FileSizeLimit fullDisk(c.room);
            saved = SaveProjectFile(f.state, path);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ProjectFixture::readAll(f.path("press.bak")), backup);
        EXPECT_EQ(QFileInfo::exists(path), c.existing != nullptr);
        if (c.existing) {
            EXPECT_EQ(ProjectFixture::readAll(path), *c.existing);
        }
        // No half-written copy is left beside them.
        const QStringList left = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, c.existing ? QStringList({"press.bak", "press.kel"}) : QStringList({"press.bak"}));
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].title, "Kel Kinvora");
        EXPECT_EQ(f.prompts.shown[0].text, "Error 27: " + f.path(c.failsAt) + ": File too large");
        EXPECT_TRUE(f.state.project.ProjectIsNew);
        EXPECT_TRUE(f.state.recent.Entries.isEmpty());
    }
}

TEST(ProjectFileWriter, ABackupNameHeldByALinkOrAFolder)
{
    ProjectFixture f;
    // A link where the backup goes is replaced by the backup; what it points at stays as it was.
    const QString elsewhere = f.path("elsewhere.txt");
    ProjectFixture::writeAll(elsewhere, "the user's own file");
    const QString path = f.path("a.kel");
    ProjectFixture::writeAll(path, "previous\r\n");
    ASSERT_TRUE(QFile::link(elsewhere, f.path("a.bak")));
    ASSERT_TRUE(SaveProjectFile(f.state, path));
    EXPECT_EQ(ProjectFixture::readAll(elsewhere), "the user's own file");
    EXPECT_FALSE(QFileInfo(f.path("a.bak")).isSymLink());
    EXPECT_EQ(ProjectFixture::readAll(f.path("a.bak")), "previous\r\n");
    EXPECT_TRUE(f.prompts.shown.empty());

    // The same where no file was yet: the stale link goes, its target stays.
    ASSERT_TRUE(QFile::link(elsewhere, f.path("b.bak")));
    ASSERT_TRUE(SaveProjectFile(f.state, f.path("b.kel")));
    EXPECT_FALSE(QFileInfo(f.path("b.bak")).isSymLink());
    EXPECT_EQ(ProjectFixture::readAll(elsewhere), "the user's own file");

    // A folder of the backup's name cannot take the previous version: the save fails before
    // anything is written, naming the folder.
    const QString held = f.path("c.kel");
    ProjectFixture::writeAll(held, "previous\r\n");
    ASSERT_TRUE(QDir(f.path("")).mkpath(QStringLiteral("c.bak/inside")));
    f.prompts.shown.clear();
    EXPECT_FALSE(SaveProjectFile(f.state, held));
    EXPECT_EQ(ProjectFixture::readAll(held), "previous\r\n");
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_TRUE(f.prompts.shown[0].text.contains(f.path("c.bak"))) << f.prompts.shown[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(f.path("c.bak/inside")).isDir());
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
    {  // No goes on; the changes go when the project is replaced, and are asked about again if not
        ProjectFixture f;
        f.state.project.ProjectModified = true;
        f.prompts.plan(PromptAnswer::No);
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_TRUE(f.state.project.ProjectModified);
        f.prompts.plan(PromptAnswer::No);
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_EQ(f.prompts.shown.size(), 2u);
        ResetProject(f.state);
        EXPECT_FALSE(f.state.project.ProjectModified);
        EXPECT_TRUE(QuerySaveChanges(f.state));
        EXPECT_EQ(f.prompts.shown.size(), 2u);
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

TEST(ProjectFileWriter, ASaveRemovesWhatAKilledSaveLeftBesideTheProject)
{
    ProjectFixture f;
    const QString file = f.path("proj.kel");
    SetProjectFileName(f.state, file);
    ASSERT_TRUE(SaveProjectFile(f.state, file));
    // Complete copies under the save's temporary names, as a kill between its renames leaves
    // them, and files of the user's that only look alike.
    const QStringList leftovers = {"proj.bak.aB3xY9", "proj.kel.Q1w2E3"};
    const QStringList kept = {"proj.bak.ab", "proj.bak.aB3xY9z", "proj.bak.aB-xY9", "other.bak.aB3xY9"};
    for (const QStringList* names : {&leftovers, &kept}) {
        for (const QString& name : *names) {
            QFile copy(f.path(name));
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(ProjectFixture::readAll(file));
        }
    }
    QDir().mkdir(f.path("proj.bak.Folder"));

    ASSERT_TRUE(SaveProjectFile(f.state, file));
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(f.path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(f.path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(f.path("proj.bak.Folder")).isDir());
}

/*
 * Tests that OpenProjectFile reads a project text file into the state of a ProjectFixture: setup
 * records by their two-letter mnemonic, PR program entries up to their EP, and the controller and
 * firmware comments. Most tests either write a small file into the fixture's folder or take one
 * from the test data folder, read it, and compare f.value(record) and f.program(n) with the
 * expected text. The Opened helper attaches a counting screen and a recording axis window before
 * the read, so tests can count menu updates and window reloads. A round trip through
 * SaveProjectFile checks that writer and reader agree on every data file.
 */
#include "ProjectFileReader.h"

#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "RecordingWindow.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;

namespace {

// Joins the build-time test data folder with a file name, e.g. "cut_program.kel" gives
// KEL_TEST_DATA_DIR "/cut_program.kel".
QString DataFile(const char* name)
{
    return QStringLiteral(KEL_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

// Counts the menu updates and the reloads of an open axis window.
struct CountingHooks : test::CountingScreen {
    QStringList calls;
    test::RecordingWindow axis{WindowKind::Axis, "axis", calls};
    // Each reload of the axis window adds one "axis load" entry to calls, so the count of those
    // entries is the number of reloads.
    int forms() const { return static_cast<int>(calls.count("axis load")); }
};

// Reads a file into a fresh project of the given type, as Open does after taking the type.
struct Opened {
    ProjectFixture f;
    CountingHooks hooks;
    bool ok = false;
    // The screen and the axis window are attached before OpenProjectFile so that the menu update
    // and window reload the read triggers are counted; ok keeps the result for the test to assert
    // on.
    Opened(const QString& type, const QString& path) : f(type)
    {
        f.state.setScreen(&hooks);
        f.state.windows.registry.add(&hooks.axis);
        ok = OpenProjectFile(f.state, path);
    }
};

}  // namespace

TEST(ProjectFileReader, ReadsSetupEntriesAndPrograms)
{
    Opened o(QStringLiteral("V5150"), DataFile("v5150_project.kel"));
    ASSERT_TRUE(o.ok);
    const ProjectFixture& f = o.f;
    EXPECT_EQ(f.state.project.ControllerType, "V5150");
    EXPECT_EQ(f.state.project.AxisCount, 2);
    EXPECT_EQ(f.state.project.FirmwareRevision, "2.07b");
    EXPECT_EQ(f.value(rec::MT), "10,10");
    EXPECT_EQ(f.value(rec::MR), "8,3");
    EXPECT_EQ(f.value(rec::GR), "1:1,3:2");
    EXPECT_EQ(f.value(rec::OE_P), "P,0100000000000000");
    EXPECT_EQ(f.value(rec::OE_F), "F,XXXXXXXXXXXXXXXX");
    EXPECT_EQ(f.value(13), "50,200");  // one item replaces the first axis only
    EXPECT_EQ(f.value(36), "25,30");
    EXPECT_EQ(f.value(rec::FP), "12,5");
    EXPECT_EQ(f.value(rec::SD), "3");
    EXPECT_EQ(f.program(1), "[Home both] HM1\r\nGO\r\n");
    EXPECT_EQ(f.program(3), "MV 100 {go (slow)}");
    EXPECT_EQ(f.program(12), "");
    EXPECT_EQ(f.program(7), "\"text with EP inside\" MA(EP) GO");
    // The lines of a refused program are not setup commands.
    EXPECT_EQ(f.value(rec::AU), "");
    // A whole file, however many entries it holds, updates the menus once and reloads the open
    // axis window once.
    EXPECT_EQ(o.hooks.menus, 1);
    EXPECT_EQ(o.hooks.forms(), 1);
    // The opened path becomes the project's name and is put first in the recent list.
    EXPECT_EQ(f.state.project.ProjectFileName, DataFile("v5150_project.kel"));
    EXPECT_EQ(f.state.recent.Entries.value(0), DataFile("v5150_project.kel"));
}

TEST(ProjectFileReader, ReadsACapturedUploadWithUnitDigits)
{
    Opened o(QStringLiteral("K140"), DataFile("upload_unit12.kel"));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.f.value(rec::MT), "11");
    EXPECT_EQ(o.f.value(rec::ID), "UUUUUUUUUUUUUUUU");
    EXPECT_EQ(o.f.program(5), "MV 100");
    EXPECT_EQ(o.f.program(6), "[Cut] MA 5\r\nGO");
    EXPECT_EQ(o.f.program(7), "JA 2");
}

TEST(ProjectFileReader, CommentsAndWrappedEntriesAreNotCommands)
{
    Opened o(QStringLiteral("Calyra23"), DataFile("calyra_wrapped.kel"));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.f.state.project.ControllerType, "Calyra23");
    EXPECT_EQ(o.f.state.project.AxisCount, 1);
    EXPECT_EQ(o.f.state.project.FirmwareRevision, "1.0");
    EXPECT_EQ(o.f.value(rec::MT), "10");
    EXPECT_EQ(o.f.value(rec::ID), "CBUUUUUU");  // eight characters on a Calyra
    EXPECT_EQ(o.f.value(rec::OD), "PPPPPPPP");
    EXPECT_EQ(o.f.value(rec::MR), "");  // behind a closed comment at the line start
    EXPECT_EQ(o.f.value(rec::DF), "1,0,4,5");
    EXPECT_EQ(o.f.program(2), "\r\nMV 10\r\nGO");
}

TEST(ProjectFileReader, AProgramCutByTheEndOfTheFileKeepsWhatWasRead)
{
    Opened o(QStringLiteral("K140"), DataFile("cut_program.kel"));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.f.value(rec::MT), "11");
    // With no EP before the end of the file, the lines read so far are kept, joined by CRLF, with
    // no line end after the last one.
    EXPECT_EQ(o.f.program(4), "MV 100\r\nGO\r\nJA 5");
}

TEST(ProjectFileReader, SingleLines)
{
    // Each case writes one CRLF-ended line into a fresh fixture of the given controller type and
    // reads back one record; a line that is not a command leaves the record empty. For OE:P each X
    // reads as 0, so "P,X1X0" becomes "P,0100", while OE:F keeps its X; an OE line with another
    // letter sets nothing, leaving the default of OE_P.
    const struct {
        const char* type;
        const char* text;
        int record;
        const char* value;
    } cases[] = {
        {"K140", "MT:5      {Motor type}", rec::MT, "5"},
        {"K140", "{c} MT:5", rec::MT, ""},
        {"K140", "MT:{x}", rec::MT, "{x}"},  // a brace within the first four characters
        {"K140", "OE:F,X1", rec::OE_F, "F,X1"},
        {"K140", "OE:Q,11", rec::OE_P, "P,0000000000000000"},
        {"K140", "OE:P,X1X0", rec::OE_P, "P,0100"},
        {"V5150", "JA:50,60", 13, "50,60"},
        {"Calyra", "ID:UUUUUUUUUUUU", rec::ID, "UUUUUUUU"},
        {"K140", "MTx7", rec::MT, "7"},  // the third character is not tested
        {"K140", "M", rec::MT, ""},
        {"K140", "mt:3", rec::MT, ""},  // mnemonics are case-sensitive
        {"K140", "  MT:4  ", rec::MT, "4"},
        {"K140", "\tMT:4", rec::MT, ""},  // only spaces are trimmed off a line
    };
    for (const auto& c : cases) {
        ProjectFixture f(QString::fromLatin1(c.type));
        const QString path = f.path("one.kel");
        ProjectFixture::writeAll(path, QByteArray(c.text) + "\r\n");
        ASSERT_TRUE(OpenProjectFile(f.state, path)) << c.text;
        EXPECT_EQ(f.value(c.record), QString::fromLatin1(c.value)) << c.text;
    }
}

TEST(ProjectFileReader, ProgramEntries)
{
    // Each file is followed by "MT:9" so an entry without EP shows it runs over the later lines.
    // An EP inside parentheses does not end the program, spaces before the closing EP are dropped,
    // and an EP alone on its line leaves the line end before it in the text.
    const struct {
        const char* text;
        int number;
        const char* program;
    } cases[] = {
        {"PR:12 EP", 12, ""},
        {"PR:3 MV 100\r\nGO\r\nEP", 3, "MV 100\r\nGO\r\n"},
        {"PR:400 GO EP", 400, "GO"},
        {"PR:2.5 GO EP", 3, "GO"},  // index 1.5 rounds to the even 2: program 3
        {"PR:5 (EP\r\nGO) EP", 5, "(EP\r\nGO)"},
        {"PR:6 GO   EP", 6, "GO"},
        {"PR:8 GO", 8, "GO\r\nMT:9"},  // without its "EP" the program runs to the end
    };
    for (const auto& c : cases) {
        ProjectFixture f(QStringLiteral("K140"));
        const QString path = f.path("p.kel");
        ProjectFixture::writeAll(path, QByteArray(c.text) + "\r\nMT:9\r\n");
        ASSERT_TRUE(OpenProjectFile(f.state, path)) << c.text;
        EXPECT_EQ(f.program(c.number), QString::fromLatin1(c.program)) << c.text;
    }
    ProjectFixture f(QStringLiteral("K140"));
    const QString path = f.path("refused.kel");
    // Program numbers 0, 12345 and 401 are refused, and every line up to the refused entry's EP is
    // skipped, so MT:1 and MR:1 set nothing, while DU:3 after the last EP is read.
    ProjectFixture::writeAll(path, "PR:0 MT:1\r\nMR:1 EP\r\nPR:12345 x\r\nEP\r\nPR:401 GO EP\r\nDU:3\r\n");
    ASSERT_TRUE(OpenProjectFile(f.state, path));
    EXPECT_EQ(f.value(rec::MT), "");
    EXPECT_EQ(f.value(rec::MR), "");
    EXPECT_EQ(f.value(rec::DU), "3");
    // No program slot takes text from a refused entry.
    for (int n = 1; n <= kProgramCount; ++n)
        EXPECT_TRUE(f.program(n).isEmpty()) << n;
}

// The controller comment sets ControllerType to the trimmed text after "=", up to a closing brace
// or the end of the line; only the known types here update the menus and reload the axis window,
// once each.
TEST(ProjectFileReader, ControllerAndFirmwareComments)
{
    // drive: the drive setup is read back from the parameter table after the lines.
    const struct {
        const char* line;
        const char* type;
        int axes;
        int menus;
        bool drive;
    } cases[] = {
        {"{ *Controller = K150 }", "K150", 2, 1, false},  {"{ *Controller = Travix - Orvane }", "Travix", 4, 1, true},
        {"{ *Controller = Q3140", "Q3140", 1, 1, false},  // no closing brace: up to the end of the line
        {"{ *Controller = V5140}", "V5140", 1, 1, false}, {"{ *Controller = ", "", 4, 0, false},
        {"{ *Controller = X9 }", "X9", 4, 0, false},  // an unknown type updates no window
    };
    for (const auto& c : cases) {
        ProjectFixture f(QStringLiteral("K140"));
        CountingHooks hooks;
        f.state.setScreen(&hooks);
        f.state.windows.registry.add(&hooks.axis);
        // The parameter table is given values that differ from the setup defaults of 25000 and
        // "None", so the drive setup shows whether it was read back from the table: only the
        // Travix case takes them.
        f.state.drive.StepParamTable[2].Value = 12000;
        f.state.drive.StepParamTable[10].Name = QStringLiteral("KM-17");
        const QString path = f.path("c.kel");
        // The firmware line has no closing brace, and every case still reads "9.1" from it.
        ProjectFixture::writeAll(path, QByteArray(c.line) + "\r\n{ *Firmware Revision = 9.1\r\n");
        ASSERT_TRUE(OpenProjectFile(f.state, path));
        EXPECT_EQ(f.state.project.ControllerType, QString::fromLatin1(c.type)) << c.line;
        EXPECT_EQ(f.state.project.AxisCount, c.axes) << c.line;
        EXPECT_EQ(f.state.project.FirmwareRevision, "9.1");
        EXPECT_EQ(hooks.menus, c.menus) << c.line;
        EXPECT_EQ(hooks.forms(), c.menus) << c.line;
        EXPECT_EQ(f.state.drive.setup.StepResolution, c.drive ? 12000 : 25000) << c.line;
        EXPECT_EQ(f.state.drive.setup.MotorName, c.drive ? "KM-17" : "None") << c.line;
    }
}

TEST(ProjectFileReader, AFileThatCannotBeReadLeavesTheProjectResetUnderItsName)
{
    // A missing file and a folder both fail to read; each shows one "File Error" prompt, yet the
    // project is still reset, named after the path, shown in the caption and put first in the
    // recent list.
    for (const QString& path : {QStringLiteral("/nonexistent/folder/x.kel"), QStringLiteral(KEL_TEST_DATA_DIR)}) {
        ProjectFixture f(QStringLiteral("K140"));
        // Program 1 is filled first, so finding it empty afterwards proves the project was reset.
        f.state.project.ProgramTexts[0] = QStringLiteral("GO");
        EXPECT_FALSE(OpenProjectFile(f.state, path));
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].title, "File Error");
        EXPECT_TRUE(f.prompts.shown[0].text.startsWith("An error occurred reading the file: "));
        EXPECT_EQ(f.state.project.ProjectFileName, path);
        EXPECT_EQ(MainCaption(f.state), "Kel Kinvora - " + path);
        EXPECT_EQ(f.state.recent.Entries.value(0), path);
        EXPECT_TRUE(f.program(1).isEmpty());
    }
}

TEST(ProjectFileReader, WriteReadWriteGivesIdenticalFiles)
{
    const struct {
        const char* file;
        const char* type;
    } cases[] = {
        {"v5150_project.kel", "V5150"},
        {"upload_unit12.kel", "K140"},
        {"calyra_wrapped.kel", "Calyra23"},
        {"cut_program.kel", "K140"},
    };
    for (const auto& c : cases) {
        Opened first(QString::fromLatin1(c.type), DataFile(c.file));
        ASSERT_TRUE(first.ok) << c.file;
        const QString a = first.f.path("a.kel");
        // The writer puts the project name into the file's header, so giving both saves the same
        // name lets the two files be compared byte for byte.
        SetProjectFileName(first.f.state, QStringLiteral("same.kel"));
        ASSERT_TRUE(SaveProjectFile(first.f.state, a));

        Opened second(QString::fromLatin1(c.type), a);
        ASSERT_TRUE(second.ok) << c.file;
        EXPECT_EQ(second.f.state.project.ProgramTexts, first.f.state.project.ProgramTexts) << c.file;
        for (int i = 0; i < rec::FP; ++i)  // FP and SD are read but never written
            EXPECT_EQ(second.f.value(i), first.f.value(i)) << c.file << " record " << i;
        const QString b = second.f.path("b.kel");
        SetProjectFileName(second.f.state, QStringLiteral("same.kel"));
        ASSERT_TRUE(SaveProjectFile(second.f.state, b));
        // A file saved from what was read must equal the first save exactly, so nothing the writer
        // produces is lost or changed on reading.
        EXPECT_EQ(ProjectFixture::readAll(a), ProjectFixture::readAll(b)) << c.file;
    }
}

TEST(ProjectFileReader, LineEndsOfAnyKind)
{
    // Any of the three line-end styles separates lines, and a program read back always joins its
    // lines with CRLF.
    for (const char* sep : {"\r\n", "\r", "\n"}) {
        ProjectFixture f(QStringLiteral("K140"));
        const QString path = f.path("ends.kel");
        const QByteArray s(sep);
        ProjectFixture::writeAll(path, "MT:11" + s + "PR:2 MV 1" + s + "GO EP" + s + "MR:4");
        ASSERT_TRUE(OpenProjectFile(f.state, path));
        EXPECT_EQ(f.value(rec::MT), "11") << sep;
        EXPECT_EQ(f.value(rec::MR), "4") << sep;
        EXPECT_EQ(f.program(2), "MV 1\r\nGO") << sep;
    }
}

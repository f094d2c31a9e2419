/*
 * Tests of the printed project report against a RecordingCanvas, which logs every line and rule
 * with its page, position and font. Print runs PrintProject with a status callback that collects
 * the wait-window lines. BodyLines joins all pages while checking and dropping the header each
 * later page opens with, and SectionAfter and FindItem pick out what each test compares. The tests
 * cover the first-page title block, setup entry layout and wrapping, paging of many programs, the
 * open editor's text, drive projects' parameter and move lines, and plain text printing.
 */
#include "ProjectReport.h"

#include "DriveParamTable.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"
#include "QtPrinters.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace kel;
using kel::test::PrintedItem;
using kel::test::ProjectFixture;
using kel::test::RecordingCanvas;

namespace {

constexpr double kLine12 = 12.0 / 64.0;  // height of a 12 point line on the recording canvas
constexpr double kPrintableHeight = 10.5 - 1.5 - kLine12;

struct PrintedReport {
    RecordingCanvas canvas;
    QStringList status;
};

void Print(AppState& state, PrintedReport& out, ReportOptions options = {})
{
    // The status member is overwritten with one that appends to out.status, so a callback in the
    // passed options is never used.
    options.status = [&out](const QString& s) { out.status.append(s); };
    PrintProject(state, out.canvas, options);
}

// All lines of the report without the headers of pages 2 onwards, which are checked on the way.
QStringList BodyLines(const RecordingCanvas& canvas, const QString& fileName)
{
    QStringList body;
    // Page 1 is kept whole with its title block. Each later page must start with the header line
    // ending in its page number, then a blank, a rule and a blank; these four are checked and cut
    // off.
    for (int page = 1; page <= canvas.lastPrintedPage(); ++page) {
        QStringList lines = canvas.pageLines(page);
        if (page > 1) {
            EXPECT_EQ(lines.mid(0, 4),
                      (QStringList{"Kel Kinvora - " + fileName + " - " + QString::number(page), "", "<rule>", ""}))
                << "page " << page;
            lines = lines.mid(4);
        }
        body += lines;
    }
    return body;
}

QStringList SectionAfter(const QStringList& body, const QString& heading)
{
    // A missing heading fails the test but still returns an empty list, so later comparisons fail
    // plainly instead of reading out of range.
    const qsizetype at = body.indexOf(heading);
    EXPECT_GE(at, 0) << heading.toStdString();
    return at < 0 ? QStringList() : body.mid(at + 1);
}

const PrintedItem* FindItem(const RecordingCanvas& canvas, const QString& text)
{
    // Rules are skipped and the first line with exactly this text wins, so repeated text finds its
    // first printing.
    for (const PrintedItem& item : canvas.items) {
        if (!item.rule && item.text == text)
            return &item;
    }
    return nullptr;
}

}  // namespace

TEST(ProjectReport, FirstPageOpensWithTitleBlockSummaryAndSetupHeadings)
{
    ProjectFixture f(QStringLiteral("K150"));
    f.state.project.ProjectFileName = QStringLiteral("press.kel");
    f.state.project.FirmwareRevision = QStringLiteral("3.2");
    PrintedReport r;
    Print(f.state, r);

    // Page 1 runs: the title, a contact block, a rule, the summary lines, another rule, the
    // Control Type section, and then the first setup entries with mnemonic, values and a braced
    // comment.
    const QStringList expected = {
        "Kel Kinvora, v8.1",
        "",
        "Kinvora Motion Systems",
        "1200 Harbour Road",
        "Ellisford, OR 97000",
        "Support:                    (555) 010-4400",
        "Fax:                        (555) 010-4401",
        "",
        "<rule>",
        "",
        "Application Name:  press.kel",
        "Controller = K150",
        "Firmware Revision = 3.2",
        "03-07-2026",
        "",
        "<rule>",
        "",
        "Control Type",
        "K150",
        "3.2",
        "Setup Parameters",
        "MT:11,11             {Motor type: Indexer, Indexer}",
        "MR:8,8               {Motor resolution: 25000, 25000}",
    };
    EXPECT_EQ(r.canvas.pageLines(1).mid(0, expected.size()), expected);
    EXPECT_EQ(r.status.value(0), "Printing page 1...");
    EXPECT_TRUE(r.canvas.ended);
    EXPECT_EQ(r.canvas.lineWidth, 2);

    // Describes an item's font as name, size and " bold" when bold; a missing item fails the test
    // and gives an empty string.
    const auto font = [&](const char* text) {
        const PrintedItem* item = FindItem(r.canvas, QString::fromLatin1(text));
        EXPECT_NE(item, nullptr) << text;
        return item ? item->font + ' ' + QString::number(item->size) + (item->bold ? " bold" : "") : QString();
    };
    EXPECT_EQ(font("Kel Kinvora, v8.1"), "Times New Roman 16 bold");
    EXPECT_EQ(font("Kinvora Motion Systems"), "Times New Roman 14");
    EXPECT_EQ(font("Ellisford, OR 97000"), "Times New Roman 12");
    EXPECT_EQ(font("Application Name:  press.kel"), "Times New Roman 14 bold");
    EXPECT_EQ(font("Controller = K150"), "Times New Roman 12");
    EXPECT_EQ(font("Setup Parameters"), "Times New Roman 14 bold");
    EXPECT_EQ(font("K150"), "Times New Roman 12");
    EXPECT_EQ(font("MT:11,11             {Motor type: Indexer, Indexer}"), "Courier New 12");
    EXPECT_EQ(font("Programs"), "Times New Roman 14 bold");

    // The title is centred on the printable width by its own width.
    const PrintedItem& title = r.canvas.items.front();
    // The title's 17 characters at 16 points in a proportional font are 17 × 16/144 ≈ 1.889 inch
    // wide, so it starts at (6.5 - 1.889)/2 ≈ 2.306. Every other line starts at x 0, and every
    // rule spans the 6.5 inch printable width.
    EXPECT_DOUBLE_EQ(title.x, (6.5 - 17 * 16.0 / 144.0) / 2.0);
    EXPECT_EQ(title.y, 0.0);
    for (const PrintedItem& item : r.canvas.items) {
        if (item.rule) {
            EXPECT_EQ(item.x, 0.0);
            EXPECT_EQ(item.x2, 6.5);
        } else if (&item != &title) {
            EXPECT_EQ(item.x, 0.0) << item.text.toStdString();
        }
    }
}

TEST(ProjectReport, SetupEntriesArePaddedToTwentyCharactersAndWrapAtSeventy)
{
    ProjectFixture f(QStringLiteral("K140"));
    SetupParameterTable& t = f.state.project.SetupParameterTable;
    t[36].Value = QStringLiteral("12345678901234567");  // MV: 20 characters
    t[13].Value = QStringLiteral("1234567890123456");   // JA: 19 characters
    t[34].Value = QStringLiteral("123456789012345678901234567");
    t[rec::SN].Value = QStringLiteral("1111111");
    t[12].Value.clear();  // ET: no value, no line
    PrintedReport r;
    Print(f.state, r);
    const QStringList body = BodyLines(r.canvas, f.state.project.ProjectFileName);

    // An entry is mnemonic, colon and value padded to 20 characters, then a space and the comment.
    // MV's 20 characters get no padding and JA's 19 get one space. A 30-character entry is neither
    // cut nor padded, only followed by one space.
    EXPECT_TRUE(body.contains("MV:12345678901234567 {Maximum velocity}"));
    EXPECT_TRUE(body.contains("JA:1234567890123456  {Jog acceleration}"));
    EXPECT_TRUE(body.contains("SR:123456789012345678901234567 {Stop deceleration rate}"));
    // The file keeps one column more.
    EXPECT_EQ(SetupEntryText(f.state, 36, 21), "MV:12345678901234567  {Maximum velocity}");
    // A comment longer than the line goes on without indent after the last space within 70.
    const qsizetype sn = body.indexOf("SN:1111111           {Stop scan on-settings: Esc, Stop, Limit+, ");
    // SN's comment breaks at the last space within 70 characters, and its rest goes on at the left
    // margin.
    ASSERT_GE(sn, 0);
    EXPECT_EQ(body.value(sn + 1), "Limit-, Kill, Fault, Interrupt}");
    for (const QString& line : body)
        EXPECT_FALSE(line.startsWith("ET:")) << line.toStdString();
    // Nothing of FP and SD, and the setup section ends with the programs' rule.
    const QStringList setup = SectionAfter(body, "Setup Parameters");
    // The setup section ends with WP's entry, a blank, the rule and a blank, and the Programs
    // heading stands two lines after the rule.
    const qsizetype end = setup.indexOf("<rule>");
    ASSERT_GT(end, 1);
    EXPECT_TRUE(setup[end - 2].startsWith("WP:"));
    EXPECT_EQ(setup[end - 1], "");
    EXPECT_EQ(setup.value(end + 2), "Programs");
}

TEST(ProjectReport, ManyProgramsRunOverSeveralPagesUnderPageHeaders)
{
    ProjectFixture f(QStringLiteral("K150"));
    Project& p = f.state.project;
    p.ProjectFileName = QStringLiteral("/home/u/line 4.kel");
    QStringList expected;
    // Programs 1 to 120 each hold one short line, with exceptions: blank program 3 and empty
    // program 4 must not print, program 5 has a long second line, and program 7 is 150 digits
    // without a space. expected collects each printed program's lines followed by one blank line.
    for (int n = 1; n <= 120; ++n) {
        QString& text = p.ProgramTexts[static_cast<std::size_t>(n - 1)];
        if (n == 3) {
            text = QStringLiteral("   ");  // blank: not printed
            continue;
        }
        if (n == 4)
            continue;  // empty
        if (n == 5) {
            // The second line is "DW 100 " twelve times, trimmed to 83 characters, plus " EP". Its
            // first 70 characters end in a space, so it breaks after ten repeats and the rest goes
            // on indented five.
            text = QStringLiteral("[Five] MA1000\r\n") + QStringLiteral("DW 100 ").repeated(12).trimmed();
            expected +=
                {"PR:5 [Five] MA1000", "     " + QStringLiteral("DW 100 ").repeated(10), "     DW 100 DW 100 EP", ""};
            continue;
        }
        if (n == 7) {
            // "PR:7 " holds the only space within 70 characters, so it prints alone. The 153
            // characters after it are cut hard at 70 and 70, leaving ten nines and " EP".
            text = QString(150, u'9');  // nothing to break at
            expected += {"PR:7 ", "     " + QString(70, u'9'), "     " + QString(70, u'9'),
                         "     " + QString(10, u'9') + " EP", ""};
            continue;
        }
        text = QStringLiteral("MV %1").arg(n);
        expected += {QStringLiteral("PR:%1 MV %1 EP").arg(n), ""};
    }
    // The section ends with one more blank line after the last program's own blank.
    expected += "";

    PrintedReport r;
    Print(f.state, r);
    const RecordingCanvas& c = r.canvas;
    ASSERT_GE(c.page(), 5);
    EXPECT_EQ(c.lastPrintedPage(), c.page());

    const QStringList body = BodyLines(c, p.ProjectFileName);
    EXPECT_EQ(SectionAfter(body, "Programs"), expected);

    QStringList pages;
    for (int n = 1; n <= c.page(); ++n)
        pages.append(QStringLiteral("Printing page %1...").arg(n));
    EXPECT_EQ(r.status, pages);

    // No text passes the printable height on any page. Pages after the first open with the header
    // in the title font at 12 points, not bold. From page 3 on, item 4, the first body line after
    // the header, is already in the fixed font, so the font in use carries over the page break.
    for (int page = 1; page <= c.page(); ++page) {
        const std::vector<PrintedItem> items = c.onPage(page);
        ASSERT_FALSE(items.empty());
        for (const PrintedItem& item : items) {
            if (!item.rule && !item.text.isEmpty()) {
                EXPECT_LE(item.y, kPrintableHeight) << item.text.toStdString();
            }
        }
        if (page > 1) {
            EXPECT_EQ(items[0].font, kTitleFontName);
            EXPECT_EQ(items[0].size, 12);
            EXPECT_FALSE(items[0].bold);
        }
        if (page > 2) {
            EXPECT_EQ(items[4].font, kFixedFontName) << "programs go on in their font on page " << page;
        }
        if (page < c.page()) {
            // A page ends only when it is full.
            const PrintedItem& last = items.back();
            // A page other than the last ends only once its last line's bottom, y plus size/64,
            // passes the printable height.
            EXPECT_GT(last.y + last.size / 64.0, kPrintableHeight) << "page " << page;
        }
    }
}

TEST(ProjectReport, TheOpenEditorsTextStandsForItsProgram)
{
    ProjectFixture f(QStringLiteral("K140"));
    Project& p = f.state.project;
    p.ProgramTexts[1] = QStringLiteral("MV 1");
    p.ProgramTexts[2] = QStringLiteral(" MV 2");  // the report always puts one space after the number
    // The report numbers programs from index plus one, so current index 1 makes the editor's text
    // stand for PR:2.
    p.CurrentProgramIndex = 1;
    const auto programs = [&](const ReportOptions& options) {
        PrintedReport r;
        Print(f.state, r, options);
        return SectionAfter(BodyLines(r.canvas, p.ProjectFileName), "Programs");
    };

    // With default options the stored texts print. Options of true and a text put the editor's
    // text in place of program 2, and its CR LF gives a second line indented five.
    EXPECT_EQ(programs({}), (QStringList{"PR:2 MV 1 EP", "", "PR:3  MV 2 EP", "", ""}));
    EXPECT_EQ(programs({true, QStringLiteral("MV 9\r\nGO"), {}}),
              (QStringList{"PR:2 MV 9", "     GO EP", "", "PR:3  MV 2 EP", "", ""}));
    // An emptied editor deletes its program, as a save would; a closed one is not read.
    EXPECT_EQ(programs({true, QString(), {}}), (QStringList{"PR:3  MV 2 EP", "", ""}));
    // Text of spaces only counts as empty and drops program 2 too.
    EXPECT_EQ(programs({true, QStringLiteral("  "), {}}), (QStringList{"PR:3  MV 2 EP", "", ""}));
    EXPECT_EQ(programs({false, QStringLiteral("MV 9"), {}}),
              (QStringList{"PR:2 MV 1 EP", "", "PR:3  MV 2 EP", "", ""}));
    // The editor's program is printed even when nothing is stored for it yet.
    p.CurrentProgramIndex = 9;
    // It prints as PR:10, in program order after PR:2 and PR:3.
    EXPECT_EQ(programs({true, QStringLiteral("GO"), {}}),
              (QStringList{"PR:2 MV 1 EP", "", "PR:3  MV 2 EP", "", "PR:10 GO EP", "", ""}));
}

TEST(ProjectReport, OnlyADriveProjectsSummaryNamesTheBoardRevisions)
{
    ProjectFixture f(QStringLiteral("K140"));
    PrintedReport command;
    Print(f.state, command);
    const QStringList commandBody = BodyLines(command.canvas, f.state.project.ProjectFileName);
    // A command project's summary has no amp board line, not even an empty one.
    EXPECT_FALSE(commandBody.contains("Amp Board Rev = "));

    Project& p = f.state.project;
    p.ControllerType = QStringLiteral("Travix - Orvane");
    p.ControllerFamily = kFamilyTravix;
    p.FirmwareRevision = QStringLiteral("2.04");
    p.AmpBoardRevision = QStringLiteral("C");
    p.IOBoardRevision = QStringLiteral("B");
    p.ProgramTexts[0] = QStringLiteral("MV 1");  // a drive project has no programs
    PrintedReport drive;
    Print(f.state, drive);
    // The drive summary adds the amp and I/O board revision lines after the firmware revision. The
    // program text set above does not appear, because the Programs section holds move lines here.
    const QStringList body = BodyLines(drive.canvas, p.ProjectFileName);
    const QStringList summary = SectionAfter(body, "Application Name:  untitled.kel");
    EXPECT_EQ(summary.mid(0, 5),
              (QStringList{"Controller = Travix - Orvane", "Firmware Revision = 2.04", "Amp Board Rev = C",
                           "I / O Board Rev = B", "03-07-2026"}));
    // The parameter lines and the stored moves stand where the setup entries and programs would.
    EXPECT_EQ(SectionAfter(body, "Setup Parameters").value(0), "(2,2)Command Resolution (steps/rev) - 25000");
    EXPECT_EQ(SectionAfter(body, "Programs").value(0), "(39,39)Move Select Input Scan Time (ms) - 0.0");
}

TEST(ProjectReport, ADriveProjectPrintsTheLinesOfItsFile)
{
    ProjectFixture f(QStringLiteral("K140"));
    Project& p = f.state.project;
    p.ControllerType = QStringLiteral("Travix - Orvane");
    p.ControllerFamily = kFamilyTravix;
    DriveState& d = f.state.drive;
    // Starts from the drive defaults, then sets the load unit, length, inertia and motor name that
    // the setup lines print, plus types for the first three moves and a velocity for the first.
    SetTravixDefaults(d);
    d.setup.LoadUnit = 2;
    d.setup.MechLength = 12;
    d.setup.LoadMassOrInertia = 25;
    d.setup.MotorName = QStringLiteral("KM-17");
    d.DriveParamListStart = 15;  // left by a Keypad download: the report lists from record 2 all the same
    d.moves.MoveTypes[0] = move_type::HomeNegative;
    d.moves.ProjectMoveVelocities[0] = 2.5;
    d.moves.MoveTypes[1] = move_type::HomePositive;
    d.moves.MoveTypes[2] = 24577;

    // An open stored-move window puts the rows it shows into the project first.
    struct MoveWindow : RegisteredWindow {
        DriveState* drive = nullptr;
        WindowKind windowKind() const override { return WindowKind::Program; }
        // The report shows 33.3 as the first field of move 7's line, so printing calls writeBack
        // on this registered window before it reads the moves.
        void writeBack() override { drive->moves.ProjectMoveAccels[6] = 33.25; }
    } window;
    window.drive = &d;
    WindowRegistration registration(f.state.windows.registry, window);

    PrintedReport r;
    Print(f.state, r);
    const QStringList body = BodyLines(r.canvas, p.ProjectFileName);
    const QStringList setup = SectionAfter(body, "Setup Parameters");
    ASSERT_GE(setup.size(), 37);
    // Drive setup lines read (number,number)name - value. Load unit 2 and length 12 print together
    // as 2,12, and the inertia prints with one decimal as 25.0.
    EXPECT_EQ(setup[0], "(2,2)Command Resolution (steps/rev) - 25000");
    EXPECT_EQ(setup[10], "(10,10)Motor Type - KM-17");
    EXPECT_EQ(setup[22], "(16,89)Mechanical Length - 2,12");
    EXPECT_EQ(setup[23], "(16,90)Load Inertia (kg-cm" + QString(QChar(0xB2)) + ") - 25.0");
    EXPECT_EQ(setup[32], "(124,123)Discrete Output Definition - 0000");
    // Setup ends after 33 lines, followed by a blank, the rule, a blank and the Programs heading.
    EXPECT_EQ(setup.mid(33, 4), (QStringList{"", "<rule>", "", "Programs"}));
    const QStringList moves = SectionAfter(body, "Programs");
    // The velocity 2.5 of move 1 prints as 2.50 in the third field, while the acceleration 33.25
    // of move 7 prints as 33.3 in the first, so the fields keep different numbers of decimals.
    EXPECT_EQ(moves.mid(0, 4),
              (QStringList{"(39,39)Move Select Input Scan Time (ms) - 0.0",
                           "(61,61)Stored Move Profile1 - 10.0,10.0,2.50,0.000,HOME",
                           "(62,62)Stored Move Profile2 - 10.0,10.0,0.00,0.000,HOME",
                           "(63,63)Stored Move Profile3 - 10.0,10.0,0.00,0.000,DA"}));
    EXPECT_EQ(moves[7], "(67,67)Stored Move Profile7 - 33.3,10.0,0.00,0.000,DI");
    EXPECT_EQ(r.canvas.items.back().font, kFixedFontName);
}

TEST(ProjectReport, PrintedTextRunsUnderTheTitleAndLaterPagesCarryTheProjectHeader)
{
    ProjectFixture f(QStringLiteral("K140"));
    f.state.project.ProjectFileName = QStringLiteral("press.kel");
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines.append(QStringLiteral("1PR:%1 >").arg(i));
    // 80 short lines joined by CR LF, then one line of 75 x's that must wrap.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + QString(75, u'x');

    RecordingCanvas c;
    QStringList status;
    PrintText(f.state, c, text, [&](const QString& s) { status.append(s); });

    // PrintText puts the title, two blanks, a rule and a blank above the text, then prints the
    // text in the fixed font at 12 points, not bold.
    EXPECT_EQ(c.pageLines(1).mid(0, 6), (QStringList{"Kel Kinvora, v8.1", "", "", "<rule>", "", "1PR:1 >"}));
    EXPECT_EQ(c.onPage(1)[5].font, kFixedFontName);
    EXPECT_EQ(c.onPage(1)[5].size, 12);
    EXPECT_FALSE(c.onPage(1)[5].bold);
    ASSERT_EQ(c.lastPrintedPage(), 2);
    const QStringList body = BodyLines(c, QStringLiteral("press.kel"));
    // The 75 x's are cut hard into 70 and 5 with no indent, and page 2's lines follow its project
    // header.
    EXPECT_EQ(body.mid(5), lines + QStringList({QString(70, u'x'), QString(5, u'x')}));
    // The job ends with a new page that stays empty; no wait window line for page 1.
    EXPECT_EQ(c.page(), 3);
    EXPECT_TRUE(c.ended);
    EXPECT_EQ(status, QStringList{"Printing page 2..."});
}

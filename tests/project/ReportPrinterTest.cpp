/*
 * Tests of ReportLines and ReportPrinter on a RecordingCanvas. ReportLines splits text into
 * printed lines at line feeds and at the last space within 70 characters, indenting every line
 * after the first. The printer tests check page setup, the move to a new page under a header when
 * the current one is full, section headings, centred text and blank lines.
 */
#include "ReportPrinter.h"

#include "QtPrinters.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace kel;
using kel::test::PrintedItem;
using kel::test::RecordingCanvas;

namespace {

QString Repeat(const char* text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

}  // namespace

TEST(ReportPrinter, LinesBreakAtLineFeedsAndAtTheLastSpaceOfLongRests)
{
    // "abc " seventeen times is 68 characters; dropping the final space and adding x keeps 68 with
    // its last space before abcx, and words69 ends in abcxy.
    const QString words68 = Repeat("abc ", 17).left(67) + u'x';  // 68 characters with spaces
    const QString words69 = words68 + u'y';
    const QString noSpace150 = Repeat("0123456789", 15);
    const struct {
        const char* what;
        QString text;
        int indent;
        QStringList lines;
    } cases[] = {
        {"empty text prints one empty line", "", 5, {""}},
        {"68 characters stay whole", words68, 5, {words68}},
        {"69 characters break at the last space",
         words69,
         5,
         {words69.left(words69.lastIndexOf(u' ') + 1), "     " + words69.mid(words69.lastIndexOf(u' ') + 1)}},
        {"a space at position 70 ends the line with it", Repeat("a", 69) + " bcd", 0, {Repeat("a", 69) + " ", "bcd"}},
        {"lines of CR LF, every line after the first indented",
         "PR:1 [Home] HM1\r\nGO\r\n\r\nEP",
         5,
         {"PR:1 [Home] HM1", "     GO", "     ", "     EP"}},
        {"a final line break adds no line", "one\r\n", 5, {"one"}},
        {"a line feed without CR keeps the character before it", "ab\ncd", 0, {"ab", "cd"}},
        {"a leading line feed gives an empty first line", "\nab", 2, {"", "  ab"}},
        {"no space or line feed: cut hard at 70",
         noSpace150,
         5,
         {noSpace150.left(70), "     " + noSpace150.mid(70, 70), "     " + noSpace150.mid(140)}},
        {"exactly 69 without a space is one line", Repeat("z", 69), 5, {Repeat("z", 69)}},
        {"only a leading space: it goes alone, then hard cuts",
         " " + Repeat("q", 100),
         0,
         {" ", Repeat("q", 70), Repeat("q", 30)}},
        {"a line feed beyond 70 characters is not seen yet",
         Repeat("w ", 40) + "\r\nz",
         0,
         {Repeat("w ", 35), Repeat("w ", 5), "z"}},
    };
    // Some cases traced: 69 a's plus " bcd" has its space at character 70, which stays on the
    // first line. "w " forty times puts its line feed at character 82, beyond the first 70, so the
    // line first breaks after 35 repeats and the other 5 come before z. Empty later lines still
    // get their indent.
    for (const auto& c : cases)
        EXPECT_EQ(ReportLines(c.text, c.indent), c.lines) << c.what;
}

TEST(ReportPrinter, AFullPageGoesOnUnderAHeaderInTheFontThatWasSet)
{
    RecordingCanvas canvas;
    QStringList status;
    ReportPrinter printer(canvas, QStringLiteral("/home/u/press.kel"), [&](const QString& s) { status.append(s); });
    // On the 8 by 10.5 inch canvas, InitPrinterPage gives a 2-pixel line width, a 6.5 inch
    // printable width and a printable height of 10.5 - 1.5 - 0.1875 = 8.8125 inch.
    printer.InitPrinterPage();
    EXPECT_EQ(canvas.lineWidth, 2);
    EXPECT_EQ(printer.PrintableWidth(), 6.5);
    EXPECT_EQ(printer.PrintableHeight(), 10.5 - 1.5 - 12.0 / 64.0);

    canvas.setFontName(kFixedFontName);
    // A line starting exactly at the printable height still goes on page 1. "first" then moves y
    // past it, so "second" opens page 2 and reports "Printing page 2..." once.
    canvas.setCurrentY(printer.PrintableHeight());  // not full yet: the line still fits
    printer.PrintWrapped(QStringLiteral("first\r\nsecond"), 5);

    EXPECT_TRUE(status == QStringList{"Printing page 2..."}) << status.join('|').toStdString();
    ASSERT_EQ(canvas.pageLines(1), QStringList{"first"});
    EXPECT_EQ(canvas.pageLines(2),
              (QStringList{"Kel Kinvora - /home/u/press.kel - 2", "", "<rule>", "", "     second"}));
    // On page 2 the title sits at y 0 and the rule at 2 × 0.1875 = 0.375, because the rule does
    // not advance a line. The first body line is at 3 × 0.1875 = 0.5625, in the fixed font set
    // before the break.
    const std::vector<PrintedItem> page2 = canvas.onPage(2);
    EXPECT_EQ(page2[0].font, kTitleFontName);
    EXPECT_EQ(page2[0].y, 0.0);
    EXPECT_EQ(page2[2].x, 0.0);
    EXPECT_EQ(page2[2].x2, 6.5);
    EXPECT_EQ(page2[2].y, 2 * 12.0 / 64.0);
    EXPECT_EQ(page2[4].font, kFixedFontName);
    EXPECT_EQ(page2[4].y, 3 * 12.0 / 64.0);
    EXPECT_EQ(canvas.fontName(), kFixedFontName);
}

TEST(ReportPrinter, HeadingsAndCentredTextRestoreTheFontAndPosition)
{
    RecordingCanvas canvas;
    ReportPrinter printer(canvas, QStringLiteral("a.kel"), {});
    printer.InitPrinterPage();
    canvas.setFontName(kFixedFontName);
    canvas.setFontSize(10);

    // Passing true puts a blank, a rule and a blank before the heading, which prints in the title
    // font at 14 points bold. Afterwards the font name is fixed again, but the size is 12 rather
    // than the 10 set before, and bold is off.
    printer.PrintSectionHeading(QStringLiteral("Programs"), true);
    EXPECT_EQ(canvas.pageLines(1), (QStringList{"", "<rule>", "", "Programs"}));
    const PrintedItem heading = canvas.items.back();
    EXPECT_EQ(heading.font, kTitleFontName);
    EXPECT_EQ(heading.size, 14);
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(canvas.fontName(), kFixedFontName);
    EXPECT_EQ(canvas.fontSize(), 12);
    EXPECT_FALSE(canvas.fontBold());

    canvas.setFontName(kTitleFontName);
    printer.PrintCentered(QStringLiteral("0123456789"));  // 10 characters of 12/144 inch
    // Ten characters at 12 points are 10 × 12/144 ≈ 0.833 inch wide, so the line starts at (6.5 -
    // 0.833)/2 ≈ 2.833, and x returns to 0 after it.
    EXPECT_DOUBLE_EQ(canvas.items.back().x, (6.5 - 10 * 12.0 / 144.0) / 2.0);
    EXPECT_EQ(canvas.currentX(), 0.0);

    const std::size_t before = canvas.items.size();
    // A count of 0 still prints one blank line, while 3 prints three.
    printer.PrintBlankLines(0);
    EXPECT_EQ(canvas.items.size(), before + 1);
    printer.PrintBlankLines(3);
    EXPECT_EQ(canvas.items.size(), before + 4);
}

TEST(ReportPrinter, AHeadingOnAFullPageStartsTheNextPage)
{
    RecordingCanvas canvas;
    ReportPrinter printer(canvas, QStringLiteral("a.kel"), {});
    printer.InitPrinterPage();
    canvas.setFontName(kFixedFontName);
    // With y just past the printable height, the heading starts page 2 at once and leaves page 1
    // empty. With false, nothing but the page header comes before it.
    canvas.setCurrentY(printer.PrintableHeight() + 0.01);
    printer.PrintSectionHeading(QStringLiteral("Programs"), false);
    EXPECT_TRUE(canvas.pageLines(1).isEmpty());
    EXPECT_EQ(canvas.pageLines(2), (QStringList{"Kel Kinvora - a.kel - 2", "", "<rule>", "", "Programs"}));
    // The page header's rule is drawn in the font the heading found.
    EXPECT_EQ(canvas.onPage(2)[1].font, kFixedFontName);
}

/*
 * Prints through PrinterCanvas into a PDF file on a letter page and reads the pages back with the
 * pdftotext tool. It also checks how report font names map to the system's fonts. All canvas
 * positions and sizes are in inches. A font counts as fixed width when ten "i" and ten "M" measure
 * the same, because that is what the report's columns need. The last test checks the message given
 * for a job that cannot begin.
 */
#include "PrinterCanvas.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kel;

namespace {

// A letter page with the quarter-inch margins of a usual printer, printed to a PDF file.
void SetUpPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // With quarter-inch margins on a letter page, the printable area is 8 by 10.5 inches, which
    // the print test expects as the canvas page size.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

// The text of each page of a PDF file, as pdftotext reads it.
QStringList PdfPages(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A missing tool, a run longer than 20 seconds or a nonzero exit gives an empty list, which
    // the caller's page count check then reports.
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which is removed next.
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Drops blank lines and the layout padding around each line, so a comparison sees only the printed
// texts in order.
QStringList NonEmptyLines(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

// What the report's columns need of its fixed-width font, whether or not fontconfig marks it mono.
bool ColumnsLineUp(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The floating advances must be exactly equal, not just close.
    return metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")) ==
           metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM"));
}

}  // namespace

TEST(PrinterCanvas, ReportFontsMapToTheSystemsFixedAndStandardFonts)
{
    const QFont fixed = MappedFont(kFixedFontName, 12, false);
    EXPECT_TRUE(ColumnsLineUp(fixed));
    EXPECT_TRUE(ColumnsLineUp(MappedFont(kFixedFontName, 12, true)));
    EXPECT_EQ(fixed.pointSizeF(), 12);
    const QFont title = MappedFont(kTitleFontName, 16, true);
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(title.pointSizeF(), 16);
    // Other names of the same kind map to the same families: a fixed name such as courier new maps
    // to the fixed font, and Arial maps to the title font.
    EXPECT_EQ(MappedFont(QStringLiteral("courier new"), 12, false).family(), fixed.family());
    EXPECT_EQ(MappedFont(QStringLiteral("Arial"), 12, false).family(), MappedFont(kTitleFontName, 12, false).family());
}

// A font whose characters differ in width is passed over for one whose columns line up; one
// whose columns line up is kept as it is.
TEST(PrinterCanvas, TheFixedWidthFontIsChosenByItsAdvances)
{
    const QFont proportional = MappedFont(kTitleFontName, 12, false);
    // If the title font were fixed on this machine, the FixedWidthFont check below would prove
    // nothing, so the test stops here.
    ASSERT_FALSE(ColumnsLineUp(proportional));
    const QFont chosen = FixedWidthFont(proportional);
    EXPECT_TRUE(ColumnsLineUp(chosen)) << QFontInfo(chosen).family().toStdString();
    EXPECT_EQ(chosen.pointSizeF(), 12);

    const QFont fixed = MappedFont(kFixedFontName, 10, false);
    ASSERT_TRUE(ColumnsLineUp(fixed));
    // A font that is already fixed width comes back equal, size included.
    EXPECT_EQ(FixedWidthFont(fixed), fixed);
}

TEST(PrinterCanvas, PrintsPagesInInchesToAPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, path);
    {
        PrinterCanvas canvas(printer);
        ASSERT_TRUE(canvas.isActive());
        // A letter page is 8.5 by 11 inches, less a quarter inch on each side.
        EXPECT_NEAR(canvas.pageWidth(), 8.0, 0.01);
        EXPECT_NEAR(canvas.pageHeight(), 10.5, 0.01);

        canvas.setFontName(kFixedFontName);
        EXPECT_NEAR(canvas.textWidth(QStringLiteral("iiiiiiiiii")), canvas.textWidth(QStringLiteral("MMMMMMMMMM")),
                    1e-6);
        const double fixedLine = canvas.textHeight();
        // A 12 point font is 12/72 inch high, so one line must be taller than that but less than
        // twice it.
        EXPECT_GT(fixedLine, 12.0 / 72.0);
        EXPECT_LT(fixedLine, 2 * 12.0 / 72.0);
        canvas.setFontName(kTitleFontName);
        EXPECT_GT(canvas.textWidth(QStringLiteral("MMMMMMMMMM")), canvas.textWidth(QStringLiteral("iiiiiiiiii")));
        canvas.setFontSize(24);
        EXPECT_GT(canvas.textHeight(), 1.5 * fixedLine);
        canvas.setFontSize(12);

        canvas.setLineWidth(2);
        canvas.printLine(QStringLiteral("Kel Kinvora, v8.1"));
        EXPECT_EQ(canvas.currentX(), 0.0);
        // After printLine the pen goes back to x 0 and moves down one line of the current font, so
        // a first line leaves Y at exactly the line height.
        EXPECT_NEAR(canvas.currentY(), canvas.textHeight(), 1e-9);
        canvas.drawHorizontalLine(0.0, 6.5, canvas.currentY());
        // An empty text still moves down one line, which leaves a blank line under the rule.
        canvas.printLine(QString());
        canvas.setFontName(kFixedFontName);
        canvas.setCurrentX(1.0);
        canvas.printLine(QStringLiteral("PR:1 MV 100 EP"));

        canvas.newPage();
        EXPECT_EQ(canvas.page(), 2);
        EXPECT_EQ(canvas.currentY(), 0.0);
        canvas.setFontName(kTitleFontName);
        canvas.printLine(QStringLiteral("Kel Kinvora - press.kel - 2"));
        canvas.setFontName(kFixedFontName);
        canvas.setCurrentY(9.0);
        canvas.printLine(QStringLiteral("PR:2 GO EP"));
        // A job that ends right after a new page prints no blank sheet.
        canvas.newPage();
        EXPECT_EQ(canvas.page(), 3);
        // Page 3 was begun but nothing was printed on it, so the PDF must hold only two pages.
        canvas.endDocument();
        EXPECT_FALSE(canvas.isActive());
    }

    const QStringList pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(NonEmptyLines(pages[0]), (QStringList{"Kel Kinvora, v8.1", "PR:1 MV 100 EP"}));
    EXPECT_EQ(NonEmptyLines(pages[1]), (QStringList{"Kel Kinvora - press.kel - 2", "PR:2 GO EP"}));
}

TEST(PrinterCanvas, AJobThatCannotBeginSaysWhy)
{
    QTemporaryDir dir;
    const struct {
        QString file;
        QString text;
    } cases[] = {
        // What a printer with no printer installed and no file chosen does.
        {"", "Printing could not begin: no printer is installed. Print to a PDF file instead."},
        {dir.filePath("missing/report.pdf"),
         "Printing could not begin: the file " + dir.filePath("missing/report.pdf") + " could not be written."},
    };
    for (const auto& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        {
            PrinterCanvas canvas(printer);
            EXPECT_FALSE(canvas.isActive()) << c.file.toStdString();
        }
        // The failure text is read from the printer after the canvas is gone, and in the
        // missing-folder case it names the full path.
        EXPECT_EQ(PrintStartFailureText(printer), c.text);
    }
}

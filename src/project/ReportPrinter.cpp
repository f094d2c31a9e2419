/*
 * Lays out a printed report on a ReportCanvas. InitPrinterPage must run first, since it sets the
 * printable size that IsPageFull and the rules use. PrintCentered, PrintSectionHeading and
 * PrintWrapped check IsPageFull before printing, so StartNewPage can add its header and rule. Text
 * is split by TakeLineThatFits through ReportLines. The font is shared canvas state that
 * StartNewPage and PrintSectionHeading switch and then restore.
 */
#include "ReportPrinter.h"

#include "Prompts.h"

#include <algorithm>
#include <utility>

namespace kel {

namespace {

constexpr double kMarginAllowance = 1.5;  // inches kept free of rules and page-full text
constexpr int kPrinterLineWidth = 2;
// A rest this long is broken at a space even when it would just fit.
constexpr int kBreakLength = kReportLineWidth - 1;

}  // namespace

QString TakeLineThatFits(QString& rest, int indent, bool firstLine)
{
    // Only the first kReportLineWidth characters are searched, so a line feed further on is found
    // by a later call.
    const QString head = rest.left(kReportLineWidth);
    QString piece;
    const qsizetype lineFeed = head.indexOf(u'\n');
    if (lineFeed >= 0) {
        // Only the CR of a CR LF pair goes with the line feed; a lone LF ends the line just the same.
        const qsizetype end = lineFeed > 0 && head[lineFeed - 1] == u'\r' ? lineFeed - 1 : lineFeed;
        piece = rest.left(end);
        // The line feed is removed along with the piece, so a text ending in CR LF leaves an empty
        // rest.
        rest.remove(0, lineFeed + 1);
    } else if (head.size() >= kBreakLength) {
        // A long word or number has no space to break at: cut it at the line width rather than
        // looking for one forever.
        const qsizetype space = head.lastIndexOf(u' ');
        // Example: a 75-character rest whose last space in the first 70 is at index 60 gives a
        // 61-character piece ending in that space; with no space the piece is all 70.
        const qsizetype cut = space >= 0 ? space + 1 : head.size();
        piece = rest.left(cut);
        rest.remove(0, cut);
    } else {
        piece = std::exchange(rest, QString());
    }
    return firstLine ? piece : QString(indent, u' ') + piece;
}

QStringList ReportLines(const QString& text, int indent)
{
    QString rest = text.isEmpty() ? QStringLiteral("\r\n") : text;
    QStringList lines;
    bool first = true;
    while (!rest.isEmpty()) {
        lines.append(TakeLineThatFits(rest, indent, first));
        first = false;
    }
    return lines;
}

ReportPrinter::ReportPrinter(ReportCanvas& canvas, QString projectFileName, PrintStatus status)
    : canvas_(canvas), projectFileName_(std::move(projectFileName)), status_(std::move(status))
{
}

void ReportPrinter::InitPrinterPage()
{
    canvas_.setFontName(kTitleFontName);
    canvas_.setLineWidth(kPrinterLineWidth);
    // The height also leaves one text height in the title font set just above.
    printableWidth_ = canvas_.pageWidth() - kMarginAllowance;
    printableHeight_ = canvas_.pageHeight() - kMarginAllowance - canvas_.textHeight();
    canvas_.setCurrentX(0.0);
    canvas_.setCurrentY(0.0);
}

void ReportPrinter::PrintBlankLines(int count)
{
    // A count of zero or less still prints one blank line.
    for (int i = 0; i < std::max(count, 1); ++i)
        canvas_.printLine(QString());
}

void ReportPrinter::PrintBlankLine()
{
    canvas_.printLine(QString());
}

void ReportPrinter::PrintRule()
{
    PrintBlankLine();
    canvas_.drawHorizontalLine(0.0, printableWidth_, canvas_.currentY());
    PrintBlankLine();
}

bool ReportPrinter::IsPageFull() const
{
    // Before InitPrinterPage the height is 0, so any position below the top counts as full.
    return canvas_.currentY() > printableHeight_;
}

void ReportPrinter::StartNewPage()
{
    // The header is printed in the title font, and the caller's font is restored before the rule.
    const QString keptFont = canvas_.fontName();
    canvas_.setFontName(kTitleFontName);
    canvas_.newPage();
    const QString page = QString::number(canvas_.page());
    if (status_)
        status_(QStringLiteral("Printing page ") + page + QStringLiteral("..."));
    canvas_.printLine(kProgramTitle + QStringLiteral(" - ") + projectFileName_ + QStringLiteral(" - ") + page);
    canvas_.setFontName(keptFont);
    PrintRule();
}

void ReportPrinter::PrintCentered(const QString& text)
{
    if (IsPageFull())
        StartNewPage();
    // Centred within the printable width, not the page; X is reset afterwards so later lines start
    // at the left.
    canvas_.setCurrentX((printableWidth_ - canvas_.textWidth(text)) / 2.0);
    canvas_.printLine(text);
    canvas_.setCurrentX(0.0);
}

void ReportPrinter::PrintTitle()
{
    canvas_.setFontSize(16);
    canvas_.setFontBold(true);
    PrintCentered(kProgramTitle + QStringLiteral(", v") + QStringLiteral("8.1"));
    canvas_.setFontBold(false);
    PrintBlankLine();
}

void ReportPrinter::PrintSectionHeading(const QString& text, bool withRule)
{
    if (withRule)
        PrintRule();
    // Checked after the optional rule, so a rule that runs past the limit still moves the heading
    // to a new page.
    if (IsPageFull())
        StartNewPage();
    const QString keptFont = canvas_.fontName();
    canvas_.setFontName(kTitleFontName);
    canvas_.setFontSize(14);
    canvas_.setFontBold(true);
    PrintWrapped(text, 0);
    canvas_.setFontBold(false);
    canvas_.setFontSize(12);
    canvas_.setFontName(keptFont);
}

void ReportPrinter::PrintWrapped(const QString& text, int indent)
{
    for (const QString& line : ReportLines(text, indent)) {
        if (IsPageFull())
            StartNewPage();
        canvas_.printLine(line);
    }
}

}  // namespace kel

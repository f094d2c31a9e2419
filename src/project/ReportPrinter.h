#pragma once
// The layout routines of the printed report and the printed terminal text: page set-up, rules,
// centred titles, section headings, text broken into lines, and the header of every page after
// the first.
#include "ReportCanvas.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kel {

// Receives the wait window's status line ("Printing page 2...").
using PrintStatus = std::function<void(const QString&)>;

// Longest piece of text that PrintWrapped puts on one line (before any indent).
constexpr int kReportLineWidth = 70;

// Takes the next printed line off the front of the rest of a text: up to a line feed, else up to
// the last space within the line width when the rest reaches 69 characters, else the whole rest.
// A line without a space to break at is cut at the line width. Every line but the first of a
// text gets indent spaces in front.
QString TakeLineThatFits(QString& rest, int indent, bool firstLine);

// All lines PrintWrapped prints for a text; an empty text gives one empty line.
QStringList ReportLines(const QString& text, int indent);

class ReportPrinter {
public:
    // projectFileName names the project in the page headers.
    ReportPrinter(ReportCanvas& canvas, QString projectFileName, PrintStatus status);

    ReportCanvas& canvas() { return canvas_; }
    double PrintableWidth() const { return printableWidth_; }
    double PrintableHeight() const { return printableHeight_; }

    // Starts a job: Times New Roman, line width 2, the printable size, position (0, 0).
    void InitPrinterPage();
    void PrintBlankLines(int count);
    void PrintBlankLine();
    // An empty line, a line across the printable width, an empty line.
    void PrintRule();
    bool IsPageFull() const;
    // Next page with its header and a rule, in the font that was set.
    void StartNewPage();
    void PrintCentered(const QString& text);
    void PrintTitle();
    void PrintSectionHeading(const QString& text, bool withRule);
    void PrintWrapped(const QString& text, int indent);

private:
    ReportCanvas& canvas_;
    QString projectFileName_;
    PrintStatus status_;
    double printableWidth_ = 0.0;
    double printableHeight_ = 0.0;
};

}  // namespace kel

/*
 * Draws a report on a QPrinter in inches, converting to printer pixels through the printer's
 * logical DPI. The font name, size and weight are stored, and each change maps them again to a
 * system font. Page breaks are deferred: newPage() only counts a pending page and resets the
 * position, the next drawing hands the pages to the printer, and endDocument() drops a trailing
 * empty page. When the printer refused the job the painter stays inactive, so nothing is drawn,
 * though the position still advances.
 */
#include "PrinterCanvas.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>

namespace kel {

namespace {

// Names are matched without regard to case; kFixedFontName is one of them.
bool IsFixedWidthName(const QString& name)
{
    static const QString fixedNames[] = {kFixedFontName, QStringLiteral("Courier"), QStringLiteral("Fixedsys"),
                                         QStringLiteral("Lucida Console"), QStringLiteral("Terminal")};
    for (const QString& fixed : fixedNames) {
        if (name.compare(fixed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Judged by the advances, not by the font's mono mark: fontconfig leaves some fonts whose
// characters are all alike unmarked (its "monospace" may resolve to one).
bool HasEqualAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal wide = metrics.horizontalAdvance(u'M');
    // Each sample character must advance exactly as far as 'M'; any difference rejects the font.
    for (const QChar c : {u'i', u' ', u'0', u'.'}) {
        if (metrics.horizontalAdvance(c) != wide)
            return false;
    }
    return true;
}

}  // namespace

QFont FixedWidthFont(const QFont& preferred)
{
    if (HasEqualAdvances(preferred))
        return preferred;
    // Those the font database marks fixed-pitch first, so that few fonts are loaded to find one.
    const QStringList families = QFontDatabase::families();
    // The first pass tries only families marked fixed-pitch and the second tries the rest; each
    // family is tried with preferred's size and style.
    for (const bool marked : {true, false}) {
        for (const QString& family : families) {
            if (QFontDatabase::isFixedPitch(family) != marked)
                continue;
            QFont font(preferred);
            font.setFamily(family);
            if (HasEqualAdvances(font))
                return font;
        }
    }
    return preferred;
}

QFont MappedFont(const QString& name, double points, bool bold)
{
    const bool fixed = IsFixedWidthName(name);
    // Fixed-width names start from the system's fixed font and are checked by FixedWidthFont; size
    // and weight are set afterwards so that they hold whichever font was chosen.
    QFont font = QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    if (fixed) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font = FixedWidthFont(font);
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString PrintStartFailureText(const QPrinter& printer)
{
    // PDF output with no file name is reported as no printer being installed.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return QStringLiteral("Printing could not begin: no printer is installed. Print to a PDF file instead.");
        return QStringLiteral("Printing could not begin: the file %1 could not be written.")
            .arg(printer.outputFileName());
    }
    return QStringLiteral("Printing could not begin on the printer %1.").arg(printer.printerName());
}

PrinterCanvas::PrinterCanvas(QPrinter& printer) : printer_(printer)
{
    painter_.begin(&printer_);
    updateFont();
}

PrinterCanvas::~PrinterCanvas()
{
    if (painter_.isActive())
        painter_.end();
}

double PrinterCanvas::dpiX() const
{
    return printer_.logicalDpiX();
}

double PrinterCanvas::dpiY() const
{
    return printer_.logicalDpiY();
}

double PrinterCanvas::pageWidth() const
{
    // Printer pixels divided by DPI give inches; for example, 4800 pixels at 600 DPI is 8 inches.
    return printer_.width() / dpiX();
}

double PrinterCanvas::pageHeight() const
{
    return printer_.height() / dpiY();
}

void PrinterCanvas::updateFont()
{
    font_ = MappedFont(fontName_, fontSize_, bold_);
}

void PrinterCanvas::setFontName(const QString& name)
{
    fontName_ = name;
    updateFont();
}

void PrinterCanvas::setFontSize(double points)
{
    fontSize_ = points;
    updateFont();
}

void PrinterCanvas::setFontBold(bool bold)
{
    bold_ = bold;
    updateFont();
}

double PrinterCanvas::textWidth(const QString& text) const
{
    // The metrics are taken against the printer so that the width is in printer pixels, matching
    // the division by dpiX().
    return QFontMetricsF(font_, &printer_).horizontalAdvance(text) / dpiX();
}

double PrinterCanvas::textHeight() const
{
    return QFontMetricsF(font_, &printer_).lineSpacing() / dpiY();
}

void PrinterCanvas::flushPendingPages()
{
    for (; pendingPages_ > 0; --pendingPages_)
        printer_.newPage();
}

void PrinterCanvas::printLine(const QString& text)
{
    // Empty text or an inactive painter draws nothing, yet the position below still moves down one
    // line.
    if (!text.isEmpty() && painter_.isActive()) {
        flushPendingPages();
        const QFontMetricsF metrics(font_, &printer_);
        painter_.setFont(font_);
        painter_.setPen(Qt::black);
        // y_ is the top of the line and drawText takes the baseline, hence the added ascent.
        painter_.drawText(QPointF(x_ * dpiX(), y_ * dpiY() + metrics.ascent()), text);
    }
    x_ = 0.0;
    y_ += textHeight();
}

void PrinterCanvas::drawHorizontalLine(double x1, double x2, double y)
{
    if (!painter_.isActive())
        return;
    flushPendingPages();
    painter_.setPen(QPen(Qt::black, lineWidth_));
    painter_.drawLine(QPointF(x1 * dpiX(), y * dpiY()), QPointF(x2 * dpiX(), y * dpiY()));
}

void PrinterCanvas::newPage()
{
    ++pendingPages_;
    // The page number counts up at once, though the sheet reaches the printer only later.
    ++page_;
    x_ = 0.0;
    y_ = 0.0;
}

void PrinterCanvas::endDocument()
{
    if (!painter_.isActive())
        return;
    // A page ended last is not printed unless something was drawn on it; blank pages before it are.
    if (pendingPages_ > 0)
        --pendingPages_;
    flushPendingPages();
    painter_.end();
}

}  // namespace kel

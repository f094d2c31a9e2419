#pragma once
// The report canvas on a QPrinter: inches from the top left of the printable area, the report's
// Windows font names mapped to the system's fonts.
#include "ReportCanvas.h"

#include <QFont>
#include <QPainter>

class QPrinter;

namespace kel {

// The system font that stands for a named font: the fixed-width font for the fixed-width names,
// the standard font for all others, at the given size and weight.
QFont MappedFont(const QString& name, double points, bool bold);

// `preferred` when every character of it is as wide as every other, as the report's columns need,
// else the first installed font that is; `preferred` when none is.
QFont FixedWidthFont(const QFont& preferred);

// Why a print job on `printer` did not begin, in words for the user.
QString PrintStartFailureText(const QPrinter& printer);

class PrinterCanvas final : public ReportCanvas {
public:
    // Starts the print job; isActive() tells whether the printer took it.
    explicit PrinterCanvas(QPrinter& printer);
    ~PrinterCanvas() override;
    PrinterCanvas(const PrinterCanvas&) = delete;
    PrinterCanvas& operator=(const PrinterCanvas&) = delete;

    bool isActive() const { return painter_.isActive(); }

    double pageWidth() const override;
    double pageHeight() const override;

    void setFontName(const QString& name) override;
    QString fontName() const override { return fontName_; }
    void setFontSize(double points) override;
    double fontSize() const override { return fontSize_; }
    void setFontBold(bool bold) override;
    bool fontBold() const override { return bold_; }
    void setLineWidth(int pixels) override { lineWidth_ = pixels; }

    double currentX() const override { return x_; }
    double currentY() const override { return y_; }
    void setCurrentX(double x) override { x_ = x; }
    void setCurrentY(double y) override { y_ = y; }

    double textWidth(const QString& text) const override;
    double textHeight() const override;

    void printLine(const QString& text) override;
    void drawHorizontalLine(double x1, double x2, double y) override;
    void newPage() override;
    void endDocument() override;
    int page() const override { return page_; }

private:
    void updateFont();
    // Pages ended by newPage() are handed to the printer only when something is drawn on the
    // next one, so a job that ends right after a new page prints no blank sheet.
    void flushPendingPages();
    double dpiX() const;
    double dpiY() const;

    QPrinter& printer_;
    QPainter painter_;
    QString fontName_ = kTitleFontName;
    double fontSize_ = 12.0;
    bool bold_ = false;
    QFont font_;
    int lineWidth_ = 1;
    double x_ = 0.0;
    double y_ = 0.0;
    int page_ = 1;
    int pendingPages_ = 0;
};

}  // namespace kel

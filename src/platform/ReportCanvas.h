#pragma once
// The printer as the report sees it: a page measured in inches from the top left corner of its
// printable area, a current position, one font at a time, text that is printed line by line.
// The report logic writes to this; the printer and the tests implement it.
#include <QString>

namespace kel {

// Font names the report asks for; an implementation maps them to fonts it has.
inline const QString kTitleFontName = QStringLiteral("Times New Roman");
inline const QString kFixedFontName = QStringLiteral("Courier New");

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;

    // Size of the printable area in inches.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;

    // A new canvas has a 12 point font, not bold.
    virtual void setFontName(const QString& name) = 0;
    virtual QString fontName() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual double fontSize() const = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual bool fontBold() const = 0;

    // Width of the lines drawn from now on, in printer pixels.
    virtual void setLineWidth(int pixels) = 0;

    // The current position in inches.
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;

    // Width of a text, and height of one line, in the current font.
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight() const = 0;

    // Prints the text with its top left corner at the current position, then moves to the start
    // of the next line: x back to 0, y down by one line. An empty text gives an empty line.
    virtual void printLine(const QString& text) = 0;
    // A horizontal line at height y.
    virtual void drawHorizontalLine(double x1, double x2, double y) = 0;

    // Ends the page: the position goes to (0, 0) and the page number up by one. A page that is
    // still empty when the document ends is not printed.
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    // Number of the current page, from 1.
    virtual int page() const = 0;
};

}  // namespace kel

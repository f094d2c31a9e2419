#pragma once
// A report canvas that keeps everything printed on it, with page, position and font, and simple
// metrics that are exact in binary: a line is size/64 inch high, a character size/120 inch wide
// in the fixed-width font and size/144 inch in any other.
#include "ReportCanvas.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kel::test {

struct PrintedItem {
    int page = 1;
    double x = 0.0;
    double y = 0.0;
    QString text;
    bool rule = false;  // a horizontal line from x to x2
    double x2 = 0.0;
    QString font;
    double size = 0.0;
    bool bold = false;
};

class RecordingCanvas final : public ReportCanvas {
public:
    std::vector<PrintedItem> items;
    int lineWidth = 0;
    bool ended = false;
    double width = 8.0;
    double height = 10.5;

    double pageWidth() const override { return width; }
    double pageHeight() const override { return height; }
    void setFontName(const QString& name) override { font_ = name; }
    QString fontName() const override { return font_; }
    void setFontSize(double points) override { size_ = points; }
    double fontSize() const override { return size_; }
    void setFontBold(bool bold) override { bold_ = bold; }
    bool fontBold() const override { return bold_; }
    void setLineWidth(int pixels) override { lineWidth = pixels; }
    double currentX() const override { return x_; }
    double currentY() const override { return y_; }
    void setCurrentX(double x) override { x_ = x; }
    void setCurrentY(double y) override { y_ = y; }

    double textWidth(const QString& text) const override
    {
        return static_cast<double>(text.size()) * size_ / (font_ == kFixedFontName ? 120.0 : 144.0);
    }
    double textHeight() const override { return size_ / 64.0; }

    void printLine(const QString& text) override
    {
        items.push_back({page_, x_, y_, text, false, 0.0, font_, size_, bold_});
        x_ = 0.0;
        y_ += textHeight();
    }
    void drawHorizontalLine(double x1, double x2, double y) override
    {
        items.push_back({page_, x1, y, QString(), true, x2, font_, size_, bold_});
    }
    void newPage() override
    {
        ++page_;
        x_ = 0.0;
        y_ = 0.0;
    }
    void endDocument() override { ended = true; }
    int page() const override { return page_; }

    std::vector<PrintedItem> onPage(int page) const
    {
        std::vector<PrintedItem> result;
        for (const PrintedItem& item : items) {
            if (item.page == page)
                result.push_back(item);
        }
        return result;
    }

    // The page as lines of text; a rule shows as "<rule>".
    QStringList pageLines(int page) const
    {
        QStringList lines;
        for (const PrintedItem& item : onPage(page))
            lines.append(item.rule ? QStringLiteral("<rule>") : item.text);
        return lines;
    }

    // Number of the last page that has anything on it.
    int lastPrintedPage() const { return items.empty() ? 0 : items.back().page; }

private:
    QString font_;
    double size_ = 12.0;
    bool bold_ = false;
    double x_ = 0.0;
    double y_ = 0.0;
    int page_ = 1;
};

}  // namespace kel::test

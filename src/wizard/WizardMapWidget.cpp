/*
 * Paints the wizard's progress map for one controller family and turns clicks on its dots into dot
 * indexes. showPanel stores the family and the per-dot colours, then asks for a repaint. Painting
 * and hit-testing both place dots through rowOf, rowPitch and rowCentre, so a dot takes clicks
 * exactly where it is drawn. The rows are the panel's dots plus its markers, and each marker sits
 * on the row just above the dot it names.
 */
#include "WizardMapWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kel {

namespace {

constexpr int kTop = 30;  // below the title
constexpr int kBottom = 4;
constexpr int kMaxRow = 22;  // the pitch of a short map; a long one closes up to fit the panel
constexpr int kDotX = 20;
constexpr int kDot = 10;  // 150 twips

// Init, and any value not listed here, paints light grey.
QColor colourOf(DotColour c)
{
    switch (c) {
    case DotColour::Active: return QColor(255, 255, 0);
    case DotColour::Passed: return QColor(64, 64, 64);
    case DotColour::Init: break;
    }
    return QColor(192, 192, 192);
}

}  // namespace

WizardMapWidget::WizardMapWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picMap"));
}

void WizardMapWidget::showPanel(WizardKind kind, const std::vector<DotColour>& colours)
{
    kind_ = kind;
    colours_ = colours;
    update();
}

int WizardMapWidget::rowCount() const
{
    const MapPanelEntry& panel = MapPanelOf(kind_);
    return static_cast<int>(panel.dots.size() + panel.markers.size());
}

int WizardMapWidget::rowPitch() const
{
    // Spreads the rows over the height below the title, capped at kMaxRow. With 10 rows and a
    // height of 300 the share is (300 - 30 - 4) / 10 = 26, so the pitch is 22; with 20 rows it is
    // 13. max(1, …) keeps an empty panel from dividing by zero.
    return std::min(kMaxRow, (height() - kTop - kBottom) / std::max(1, rowCount()));
}

int WizardMapWidget::rowCentre(int row) const
{
    return kTop + row * rowPitch() + rowPitch() / 2;
}

int WizardMapWidget::rowOf(int dot) const
{
    const MapPanelEntry& panel = MapPanelOf(kind_);
    // Walks the dots in panel order and adds one row for each marker keyed to a dot before that
    // dot's own row. A dot the panel does not hold gives -1, which dotRect turns into a null rect.
    int row = 0;
    for (const auto& d : panel.dots) {
        for (const auto& m : panel.markers)
            if (m.first == d.dot)
                ++row;
        if (d.dot == dot)
            return row;
        ++row;
    }
    return -1;
}

QRect WizardMapWidget::dotRect(int dot) const
{
    const int row = rowOf(dot);
    return row < 0 ? QRect() : QRect(kDotX, rowCentre(row) - kDot / 2, kDot, kDot);
}

QPoint WizardMapWidget::dotCentre(int dot) const
{
    const QRect r = dotRect(dot);
    return r.isNull() ? QPoint(-1, -1) : r.center();
}

void WizardMapWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 128));
    const MapPanelEntry& panel = MapPanelOf(kind_);
    p.setPen(QColor(255, 255, 255));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(0, 6, width(), 20), Qt::AlignHCenter, QString::fromLatin1(panel.title));
    p.setFont(font());
    const int lineX = kDotX + kDot / 2;
    p.drawLine(lineX, rowCentre(0), lineX, rowCentre(rowCount() - 1));
    const int pitch = rowPitch();
    const auto labelRect = [&](int row) {
        return QRect(kDotX + kDot + 8, rowCentre(row) - pitch / 2, width() - kDotX - kDot - 8, pitch);
    };
    for (const auto& m : panel.markers)
        p.drawText(labelRect(rowOf(m.first) - 1), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(m.second));
    for (const auto& d : panel.dots) {
        // A dot past the end of the colour vector paints as Init.
        const DotColour colour =
            d.dot < static_cast<int>(colours_.size()) ? colours_[static_cast<std::size_t>(d.dot)] : DotColour::Init;
        p.fillRect(dotRect(d.dot), colourOf(colour));
        p.drawText(labelRect(rowOf(d.dot)), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(d.label));
    }
}

void WizardMapWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (const auto& d : MapPanelOf(kind_).dots) {
        // The first dot whose rect holds the point ends the search, even when no callback is set.
        if (dotRect(d.dot).contains(at)) {
            if (onDotClicked)
                onDotClicked(d.dot);
            return;
        }
    }
}

}  // namespace kel

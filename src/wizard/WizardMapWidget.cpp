#include "WizardMapWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace kel {

namespace {

constexpr int kTop = 40;
constexpr int kRow = 22;
constexpr int kDotX = 20;
constexpr int kDot = 10;  // 150 twips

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

int WizardMapWidget::rowOf(int dot) const
{
    const MapPanelEntry& panel = MapPanelOf(kind_);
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

QPoint WizardMapWidget::dotCentre(int dot) const
{
    const int row = rowOf(dot);
    return row < 0 ? QPoint(-1, -1) : QPoint(kDotX + kDot / 2, kTop + row * kRow + kDot / 2);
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
    p.drawLine(kDotX + kDot / 2, kTop, kDotX + kDot / 2, kTop + (static_cast<int>(panel.dots.size()) + 1) * kRow);
    for (const auto& m : panel.markers) {
        const int row = rowOf(m.first) - 1;
        p.drawText(QRect(kDotX + kDot + 8, kTop + row * kRow - 4, 60, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(m.second));
    }
    for (const auto& d : panel.dots) {
        const QPoint c = dotCentre(d.dot);
        const DotColour colour =
            d.dot < static_cast<int>(colours_.size()) ? colours_[static_cast<std::size_t>(d.dot)] : DotColour::Init;
        p.fillRect(QRect(c.x() - kDot / 2, c.y() - kDot / 2, kDot, kDot), colourOf(colour));
        p.drawText(QRect(kDotX + kDot + 8, c.y() - kRow / 2, width() - kDotX - kDot - 8, kRow),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(d.label));
    }
}

void WizardMapWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (const auto& d : MapPanelOf(kind_).dots) {
        const QPoint c = dotCentre(d.dot);
        if (std::abs(at.x() - c.x()) <= kDot / 2 && std::abs(at.y() - c.y()) <= kDot / 2) {
            if (onDotClicked)
                onDotClicked(d.dot);
            return;
        }
    }
}

}  // namespace kel

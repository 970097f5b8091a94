/*
 * Blends between two looks by one amount: the ring and the disc move towards the accent colour
 * together, while the white tick fades in through the painter's opacity.
 */
#include "SelectionCheck.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
QColor mix(const QColor& from, const QColor& to, double amount)
{
    const auto blend = [amount](float a, float b) { return a + (b - a) * static_cast<float>(amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}
} // namespace

void SelectionCheck::paint(QPainter& painter, double amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    const Theme& theme = Theme::instance();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mix(theme.controlBorder, theme.accent, amount), 1.5));
    painter.setBrush(mix(theme.surface, theme.accent, amount));
    // Radius 10.25 plus half of the 1.5 pen makes 11, so the ring's outer edge just touches the
    // 22-pixel square.
    painter.drawEllipse(QPointF(11.0, 11.0), 10.25, 10.25);

    if (amount <= 0.0)
        return;
    // This opacity stays set on the painter afterwards; a caller that goes on drawing has to save
    // and restore it.
    painter.setOpacity(amount);
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(6.6, 11.4);
    check.lineTo(9.6, 14.4);
    check.lineTo(15.4, 8.0);
    painter.drawPath(check);
}

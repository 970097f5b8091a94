/*
 * Fills the item with the dimming colour, leaving one hole open. The setters ignore unchanged
 * values and otherwise go through changed(), which notifies and schedules a repaint.
 */
#include "TourBackdrop.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TourBackdrop::TourBackdrop(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void TourBackdrop::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The hole lies inside both the outer rectangle and its own outline, an even count, so the
    // fill leaves it out.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(0, 0, width(), height()));
    if (!m_hole.isEmpty()) {
        if (m_holeCircle) {
            // Half the longer side: a 40 by 24 hole gives a circle of radius 20, reaching beyond
            // the rectangle's top and bottom.
            const qreal r = std::max(m_hole.width(), m_hole.height()) / 2;
            path.addEllipse(m_hole.center(), r, r);
        } else {
            path.addRoundedRect(m_hole, m_holeRadius, m_holeRadius);
        }
    }
    painter->fillPath(path, m_color);
}

void TourBackdrop::changed()
{
    emit shapeChanged();
    update();
}

void TourBackdrop::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    changed();
}

void TourBackdrop::setHole(const QRectF& hole)
{
    if (hole == m_hole)
        return;
    m_hole = hole;
    changed();
}

void TourBackdrop::setHoleRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_holeRadius))
        return;
    m_holeRadius = radius;
    changed();
}

void TourBackdrop::setHoleCircle(bool circle)
{
    if (circle == m_holeCircle)
        return;
    m_holeCircle = circle;
    changed();
}

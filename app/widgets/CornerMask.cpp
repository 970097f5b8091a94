/*
 * Fills what a rounded rectangle leaves over of the item's bounds, the upper half in one colour
 * and the lower half in another; a setter given a new value signals it and schedules a repaint.
 */
#include "CornerMask.h"

#include <QPainter>
#include <QPainterPath>

CornerMask::CornerMask(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void CornerMask::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void CornerMask::setBottomColor(const QColor& color)
{
    // The optional itself is compared, so a first colour equal to the current fallback is still
    // stored, and from then on the lower corners no longer follow m_color.
    if (m_bottomColor == color)
        return;
    m_bottomColor = color;
    emit bottomColorChanged();
    update();
}

void CornerMask::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void CornerMask::paint(QPainter* painter)
{
    if (m_radius <= 0.0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(boundingRect());
    QPainterPath shape;
    shape.addRoundedRect(boundingRect(), m_radius, m_radius);
    const QPainterPath corners = outside.subtracted(shape);
    const QRectF bounds = boundingRect();
    QPainterPath top;
    top.addRect(QRectF(bounds.left(), bounds.top(), bounds.width(), bounds.height() / 2.0));
    QPainterPath bottom;
    bottom.addRect(QRectF(bounds.left(), bounds.center().y(), bounds.width(), bounds.height() / 2.0));
    painter->fillPath(corners.intersected(top), m_color);
    painter->fillPath(corners.intersected(bottom), bottomColor());
}

#include "CornerMask.h"

#include <QPainter>
#include <QPainterPath>

CornerMask::CornerMask(QQuickItem* parent)
    : QQuickPaintedItem(parent)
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
    painter->fillPath(outside.subtracted(shape), m_color);
}

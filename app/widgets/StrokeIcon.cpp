#include "StrokeIcon.h"

#include <QPainter>

#include <algorithm>

StrokeIcon::StrokeIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StrokeIcon::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void StrokeIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void StrokeIcon::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const double s = std::min(width(), height());
    painter->translate((width() - s) / 2.0, (height() - s) / 2.0);
    painter->scale(s / 24.0, s / 24.0);
    painter->setPen(QPen(m_color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);

    if (m_kind == Kind::ArrowLeft) {
        painter->drawLine(QPointF(19, 12), QPointF(5, 12));
        painter->drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    } else {
        painter->drawEllipse(QPointF(12, 12), 9.0, 9.0);
        painter->drawPolyline(QPolygonF({QPointF(8, 12.2), QPointF(10.8, 15), QPointF(16.2, 9.4)}));
    }
}

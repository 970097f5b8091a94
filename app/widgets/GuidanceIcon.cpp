#include "GuidanceIcon.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

GuidanceIcon::GuidanceIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(18, 18);
}

void GuidanceIcon::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void GuidanceIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void GuidanceIcon::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit grid, centred in the item.
    const double s = std::min(width(), height());
    painter->translate((width() - s) / 2.0, (height() - s) / 2.0);
    painter->scale(s / 24.0, s / 24.0);
    painter->setPen(QPen(m_color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);

    switch (m_kind) {
    case Kind::ArrowLeft:
        painter->drawLine(QPointF(19, 12), QPointF(5, 12));
        painter->drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case Kind::ArrowRight:
        painter->drawLine(QPointF(5, 12), QPointF(19, 12));
        painter->drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
        break;
    case Kind::ArrowUpCircle:
        painter->drawEllipse(QPointF(12, 12), 9.5, 9.5);
        painter->drawLine(QPointF(12, 16.5), QPointF(12, 7.5));
        painter->drawPolyline(QPolygonF({QPointF(8, 11.5), QPointF(12, 7.5), QPointF(16, 11.5)}));
        break;
    case Kind::Close:
        painter->drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter->drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    }
}

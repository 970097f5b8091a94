/*
 * Strokes a looping line and a separate open arrowhead in one colour, scaled from the design box
 * to the item. A colour change repaints it.
 */
#include "SquiggleArrow.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

SquiggleArrow::SquiggleArrow(QQuickItem* parent)
    : DirectPaintedItem(parent)
    , m_color(Theme::instance().accent)
{
    setAntialiasing(true);
    // At this size the scale is 48 / 110, about 0.44, across and 22 / 44 = 0.5 down, so the 2.6
    // stroke comes out a little over 1 unit thick.
    setImplicitSize(48, 22);
}

void SquiggleArrow::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SquiggleArrow::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->scale(width() / kDesignWidth, height() / kDesignHeight);
    painter->setPen(QPen(m_color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);

    QPainterPath body;
    body.moveTo(2, 36);
    body.cubicTo(16, 26, 32, 18, 44, 20);
    // This curve and the next turn back on themselves to form the loop; each starts where the last
    // one ended.
    body.cubicTo(56, 22, 56, 36, 46, 35);
    body.cubicTo(36, 34, 42, 18, 58, 14);
    body.cubicTo(74, 10, 88, 10, 100, 14);
    painter->drawPath(body);

    QPainterPath head;
    head.moveTo(92, 6);
    head.lineTo(102, 14);
    head.lineTo(90, 18);
    painter->drawPath(head);
}

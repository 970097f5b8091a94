/*
 * Strokes an arc and an arrow, scaled from a 64-unit grid and centred in a box. paint() passes the
 * item's bounds and properties to the static paintIn(), which DropGlyphBadge also calls with a
 * painter of its own. A setter that changes a value signals it and schedules a repaint.
 */
#include "DropGlyphPainter.h"

#include <QPainter>
#include <QPainterPath>

DropGlyphPainter::DropGlyphPainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void DropGlyphPainter::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void DropGlyphPainter::setGlyphSize(double size)
{
    if (size == m_glyphSize)
        return;
    m_glyphSize = size;
    emit glyphSizeChanged();
    update();
}

void DropGlyphPainter::paint(QPainter* painter)
{
    paintIn(painter, QRectF(0, 0, width(), height()), m_glyphSize, m_color);
}

void DropGlyphPainter::paintIn(QPainter* painter, const QRectF& box, double size, const QColor& color)
{
    const double s = size;
    if (s <= 0.0)
        return;
    // The caller may go on using the painter, so the translation, scale, pen and brush set here
    // must not outlive the call.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(box.x() + (box.width() - s) / 2.0, box.y() + (box.height() - s) / 2.0);
    // The pen is scaled too: at size 54 the stroke is 2.4 * 54 / 64, about 2 units wide.
    painter->scale(s / kGrid, s / kGrid);
    painter->setPen(QPen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);

    QPainterPath arc;
    arc.moveTo(8, 38);
    arc.cubicTo(8, 24, 19, 15, 32, 15);
    arc.cubicTo(45, 15, 56, 24, 56, 38);
    painter->drawPath(arc);

    painter->drawLine(QPointF(32, 52), QPointF(32, 29));
    painter->drawPolyline(QPolygonF({QPointF(23, 38), QPointF(32, 29), QPointF(41, 38)}));
    painter->restore();
}

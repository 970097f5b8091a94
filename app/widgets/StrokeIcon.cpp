/*
 * Switches between two line glyphs: setKind() stores the choice and asks for a repaint, and
 * drawGlyph() strokes the matching shape.
 */
#include "StrokeIcon.h"

#include <QPainter>

StrokeIcon::StrokeIcon(QQuickItem* parent)
    : GridIcon(parent, 2.0)
{
}

void StrokeIcon::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void StrokeIcon::drawGlyph(QPainter& painter)
{
    if (m_kind == Kind::ArrowLeft) {
        painter.drawLine(QPointF(19, 12), QPointF(5, 12));
        painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    } else {
        // Any kind but ArrowLeft lands here; the circle spans 3 to 21 on both axes.
        painter.drawEllipse(QPointF(12, 12), 9.0, 9.0);
        painter.drawPolyline(QPolygonF({QPointF(8, 12.2), QPointF(10.8, 15), QPointF(16.2, 9.4)}));
    }
}

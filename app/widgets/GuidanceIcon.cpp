/*
 * Supplies four glyphs for GridIcon, whose paint() has set up the grid and pen before drawGlyph()
 * runs. setKind() signals a change and schedules a repaint.
 */
#include "GuidanceIcon.h"

#include <QPainter>
#include <QPolygonF>

GuidanceIcon::GuidanceIcon(QQuickItem* parent)
    : GridIcon(parent, 2.0)
{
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

void GuidanceIcon::drawGlyph(QPainter& painter)
{
    // There is no default branch, so a kind added to the enum draws nothing until it gets a case
    // here.
    switch (m_kind) {
    case Kind::ArrowLeft:
        painter.drawLine(QPointF(19, 12), QPointF(5, 12));
        painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case Kind::ArrowRight:
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        painter.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
        break;
    case Kind::ArrowUpCircle:
        // With the initial stroke of 2 the circle reaches 10.5 units from the centre, 1.5 short of
        // the grid's edge.
        painter.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        painter.drawLine(QPointF(12, 16.5), QPointF(12, 7.5));
        painter.drawPolyline(QPolygonF({QPointF(8, 11.5), QPointF(12, 7.5), QPointF(16, 11.5)}));
        break;
    case Kind::Close:
        painter.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    }
}

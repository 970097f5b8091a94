/*
 * Supplies a gear and a document outline for GridIcon, whose paint() prepares the grid and pen
 * before drawGlyph() runs. setKind() signals a change and schedules a repaint.
 */
#include "OutlineIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

OutlineIcon::OutlineIcon(QQuickItem* parent)
    : GridIcon(parent, 1.6)
{
}

void OutlineIcon::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void OutlineIcon::drawGlyph(QPainter& painter)
{
    if (m_kind == Kind::Gear) {
        // Eight rounded teeth around a ring, with a hole in the middle.
        QPainterPath outline;
        constexpr int teeth = 8;
        constexpr double outer = 9.6, inner = 7.2;
        for (int i = 0; i < teeth * 4; ++i) {
            // A step is 11.25 degrees and the half step back puts points 0 and 1 at -5.625 and
            // 5.625, so a tooth is centred on angle 0. Points 2 and 3 then form the gap on the
            // inner radius.
            const double a = (i - 0.5) * std::numbers::pi * 2.0 / (teeth * 4);
            const bool top = (i % 4 == 0) || (i % 4 == 1);
            const double r = top ? outer : inner;
            const QPointF p(12.0 + r * std::cos(a), 12.0 + r * std::sin(a));
            if (i == 0)
                outline.moveTo(p);
            else
                outline.lineTo(p);
        }
        outline.closeSubpath();
        painter.drawPath(outline);
        painter.drawEllipse(QPointF(12.0, 12.0), 3.0, 3.0);
    } else {
        // Any kind other than Gear ends up here, so a further kind would need a branch of its own.
        QPainterPath page;
        page.moveTo(6, 3);
        page.lineTo(14, 3);
        page.lineTo(19, 8);
        page.lineTo(19, 21);
        page.lineTo(6, 21);
        page.closeSubpath();
        painter.drawPath(page);
        // Together with the page's slanted side this closes the triangle of the folded corner.
        painter.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
        painter.drawLine(QPointF(9, 13), QPointF(16, 13));
        painter.drawLine(QPointF(9, 17), QPointF(16, 17));
    }
}

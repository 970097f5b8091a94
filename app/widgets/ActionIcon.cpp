/*
 * Draws one line glyph, picked by m_kind, out of open polylines. setKind() stores the choice and
 * asks for a repaint, and drawGlyph() then turns it into strokes, leaving pen and brush as the
 * painter brings them.
 */
#include "ActionIcon.h"

#include <QPainter>
#include <QPainterPath>

ActionIcon::ActionIcon(QQuickItem* parent)
    : GridIcon(parent, 2.0)
{
}

void ActionIcon::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void ActionIcon::drawGlyph(QPainter& painter)
{
    const auto polyline = [&painter](std::initializer_list<QPointF> points) {
        painter.drawPolyline(QPolygonF(QList<QPointF>(points)));
    };

    // Without a default branch, a compiler that warns about unhandled enum values can point out a
    // new Kind that has no strokes here.
    switch (m_kind) {
    case Kind::Back:
        polyline({{19, 12}, {5, 12}});
        // One polyline runs through the tip (5, 12), which makes the tip a line join instead of
        // two loose ends.
        polyline({{11, 6}, {5, 12}, {11, 18}});
        break;
    case Kind::Forward:
        polyline({{5, 12}, {19, 12}});
        polyline({{13, 6}, {19, 12}, {13, 18}});
        break;
    case Kind::Upload:
        polyline({{12, 15}, {12, 4}});
        polyline({{7, 9}, {12, 4}, {17, 9}});
        polyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}});
        break;
    case Kind::Download:
        polyline({{12, 4}, {12, 15}});
        polyline({{7, 10}, {12, 15}, {17, 10}});
        polyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}});
        break;
    case Kind::OpenExternal:
        // The frame stops at (11, 5) and (19, 13), leaving its upper right corner open for the
        // arrow.
        polyline({{11, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 13}});
        polyline({{14, 5}, {19, 5}, {19, 10}});
        polyline({{19, 5}, {11, 13}});
        break;
    case Kind::Check:
        polyline({{5, 12.5}, {10, 17.5}, {19, 7}});
        break;
    case Kind::Cross:
        polyline({{6, 6}, {18, 18}});
        polyline({{18, 6}, {6, 18}});
        break;
    }
}

/*
 * Paints one of twelve line glyphs, picked by the kind property, in the coordinates of a 24-unit
 * grid. paint() centres and scales that grid to the item, sets one round-capped pen for the whole
 * glyph and then switches on the kind; the gear and the document have helpers of their own. A
 * setter that changes a value signals it and schedules a repaint.
 */
#include "LineIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void polyline(QPainter& painter, std::initializer_list<QPointF> points)
{
    painter.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

// Eight rounded teeth around a ring, with a hole in the middle.
void drawGear(QPainter& painter)
{
    QPainterPath outline;
    constexpr int teeth = 8;
    constexpr double outer = 9.6, inner = 7.2;
    // Four points make one tooth: the first two lie on the outer radius, the next two on the inner
    // one, which gives 32 points for 8 teeth.
    for (int i = 0; i < teeth * 4; ++i) {
        // The half step centres the first tooth on angle 0: steps are 11.25 degrees, so points 0
        // and 1 lie at -5.625 and 5.625.
        const double a = (i - 0.5) * std::numbers::pi * 2.0 / (teeth * 4);
        const bool top = (i % 4 == 0) || (i % 4 == 1);
        const double r = top ? outer : inner;
        const QPointF p(12.0 + r * std::cos(a), 12.0 + r * std::sin(a));
        if (i == 0)
            outline.moveTo(p);
        else
            outline.lineTo(p);
    }
    // Closing joins the last point to the first with the pen's round join instead of leaving a
    // gap.
    outline.closeSubpath();
    painter.drawPath(outline);
    painter.drawEllipse(QPointF(12.0, 12.0), 3.0, 3.0);
}

void drawDocument(QPainter& painter)
{
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    painter.drawPath(page);
    // The folded corner: these two edges complete a triangle with the slanted side from (14, 3) to
    // (19, 8).
    polyline(painter, {{14, 3}, {14, 8}, {19, 8}});
    polyline(painter, {{9, 13}, {16, 13}});
    polyline(painter, {{9, 17}, {16, 17}});
}

} // namespace

LineIcon::LineIcon(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void LineIcon::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void LineIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void LineIcon::setStrokeWidth(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void LineIcon::paint(QPainter* painter)
{
    const double s = std::min(width(), height());
    // Stops before a zero scale, which would make the painter's transform impossible to invert.
    if (s <= 0.0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - s) / 2.0, (height() - s) / 2.0);
    // The stroke grows with the icon: a width of 2 on a 48-unit item is drawn 4 wide.
    painter->scale(s / 24.0, s / 24.0);
    painter->setPen(QPen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainter& p = *painter;

    // Without a default branch, a new kind stays blank until it has a case.
    switch (m_kind) {
    case Kind::Back:
        polyline(p, {{19, 12}, {5, 12}});
        polyline(p, {{11, 6}, {5, 12}, {11, 18}});
        break;
    // Back mirrored about x = 12, so 5 swaps with 19 and 11 with 13; change the two together.
    case Kind::Forward:
        polyline(p, {{5, 12}, {19, 12}});
        polyline(p, {{13, 6}, {19, 12}, {13, 18}});
        break;
    case Kind::Upload:
        polyline(p, {{12, 15}, {12, 4}});
        polyline(p, {{7, 9}, {12, 4}, {17, 9}});
        polyline(p, {{4, 15}, {4, 20}, {20, 20}, {20, 15}});
        break;
    // Shares Upload's tray and shaft; only the arrowhead moves, from the top end at y = 4 to the
    // bottom end at y = 15.
    case Kind::Download:
        polyline(p, {{12, 4}, {12, 15}});
        polyline(p, {{7, 10}, {12, 15}, {17, 10}});
        polyline(p, {{4, 15}, {4, 20}, {20, 20}, {20, 15}});
        break;
    case Kind::OpenExternal:
        // The frame stays open between (11, 5) and (19, 13), which leaves its top right corner to
        // the arrow.
        polyline(p, {{11, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 13}});
        polyline(p, {{14, 5}, {19, 5}, {19, 10}});
        polyline(p, {{19, 5}, {11, 13}});
        break;
    case Kind::Check:
        polyline(p, {{5, 12.5}, {10, 17.5}, {19, 7}});
        break;
    case Kind::Cross:
        polyline(p, {{6, 6}, {18, 18}});
        polyline(p, {{18, 6}, {6, 18}});
        break;
    case Kind::CheckCircle:
        p.drawEllipse(QPointF(12, 12), 9.0, 9.0);
        // A smaller tick than Check's: its points lie within 5 units of the centre, clear of the
        // circle at 9.
        polyline(p, {{8, 12.2}, {10.8, 15}, {16.2, 9.4}});
        break;
    case Kind::ArrowUpCircle:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        polyline(p, {{12, 16.5}, {12, 7.5}});
        polyline(p, {{8, 11.5}, {12, 7.5}, {16, 11.5}});
        break;
    case Kind::Close:
        polyline(p, {{6.5, 6.5}, {17.5, 17.5}});
        polyline(p, {{17.5, 6.5}, {6.5, 17.5}});
        break;
    case Kind::Gear:
        drawGear(p);
        break;
    case Kind::Document:
        drawDocument(p);
        break;
    }
}

/*
 * Draws an open book as two mirrored pages, each a filled outline with three arcs over it. paint()
 * fits a 256-unit square, centred, into the item and reads the colours from Theme each time it
 * runs.
 */
#include "LogoMark.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

/// One page: from the spine at (128, 74)-(128, 210) out to its edge at x = edge.
QPainterPath page(double edge)
{
    // Mirrors the control points by the side the edge is on: x(24) is 104 for edge 26 and 152 for
    // edge 230.
    const auto x = [edge](double fromSpine) { return 128.0 + (edge > 128.0 ? fromSpine : -fromSpine); };
    QPainterPath path;
    path.moveTo(128, 74);
    path.cubicTo(x(24), 56, x(64), 52, edge, 60);
    path.lineTo(edge, 196);
    // The top curve run backwards and moved down by 136, so both curves keep the same shape.
    path.cubicTo(x(64), 188, x(24), 192, 128, 210);
    path.closeSubpath();
    return path;
}

/// The three arced lines of one page, from x = from to x = to.
QPainterPath lines(double from, double middle, double to)
{
    QPainterPath path;
    for (const double y : {100.0, 128.0, 156.0}) {
        path.moveTo(from, y);
        // A quadratic curve rises half as far as its control point, so each line peaks 6 units
        // above its ends.
        path.quadTo(middle, y - 12, to, y);
    }
    return path;
}

} // namespace

LogoMark::LogoMark(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(kGrid, kGrid);
}

void LogoMark::paint(QPainter* painter)
{
    const double side = std::min(width(), height());
    if (side <= 0.0)
        return;
    const Theme& theme = Theme::instance();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter->scale(side / kGrid, side / kGrid);

    const auto drawPage = [painter, &theme](double edge, const QPainterPath& pageLines, const QColor& ink) {
        painter->setBrush(theme.accentWash);
        painter->setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(page(edge));
        // With a brush still set, the open arcs would be filled as if closed.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(ink, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(pageLines);
    };
    drawPage(26, lines(48, 77, 108), theme.accent);
    // The arguments mirror the left page's about x = 128, as 77 and 179 do; drawn second, this
    // page covers the other's stroke at the spine.
    drawPage(230, lines(148, 179, 208), theme.accentDeep);
}

/*
 * Strokes a rounded rectangle in dashes cut from its outline by distance along the curve. Setters
 * store a changed value, signal it and schedule a repaint. paint() insets the item's bounds by the
 * bleed and hands over to the static paintDashes(), which walks outline() and draws each dash as
 * its own solid polyline.
 */
#include "DashedBorderPainter.h"

#include "PathWalker.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

DashedBorderPainter::DashedBorderPainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedBorderPainter::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void DashedBorderPainter::setStrokeWidth(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void DashedBorderPainter::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void DashedBorderPainter::setBleed(double bleed)
{
    if (bleed == m_bleed)
        return;
    m_bleed = bleed;
    emit bleedChanged();
    update();
}

QPainterPath DashedBorderPainter::outline(QRectF area, double radius)
{
    // At most half the shorter side, so opposite arcs never overlap: radius 20 on a 100 by 30 area
    // becomes 15. std::clamp needs an upper bound of at least 0, so the area must not have a
    // negative side.
    const double r = std::clamp(radius, 0.0, std::min(area.width(), area.height()) / 2.0);
    const double d = 2.0 * r;
    const double l = area.left(), t = area.top(), rt = area.right(), b = area.bottom();
    QPainterPath path;
    path.moveTo(l + r, t);
    path.lineTo(rt - r, t);
    // Qt counts angles anticlockwise from three o'clock, so a sweep of -90 keeps the path running
    // clockwise.
    path.arcTo(QRectF(rt - d, t, d, d), 90.0, -90.0);
    path.lineTo(rt, b - r);
    path.arcTo(QRectF(rt - d, b - d, d, d), 0.0, -90.0);
    path.lineTo(l + r, b);
    path.arcTo(QRectF(l, b - d, d, d), 270.0, -90.0);
    path.lineTo(l, t + r);
    path.arcTo(QRectF(l, t, d, d), 180.0, -90.0);
    path.closeSubpath();
    return path;
}

void DashedBorderPainter::paint(QPainter* painter)
{
    const QRectF area(m_bleed, m_bleed, width() - 2.0 * m_bleed, height() - 2.0 * m_bleed);
    paintDashes(painter, area, m_radius, m_color, m_strokeWidth);
}

void DashedBorderPainter::paintDashes(QPainter* painter, const QRectF& area, double radius, const QColor& color,
                                      double strokeWidth)
{
    if (area.width() <= 0.0 || area.height() <= 0.0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Flat caps end a dash at its exact length; other caps would eat into the gaps.
    painter->setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);

    const PathWalker walker(outline(area, radius));
    for (int c = 0; c < walker.contourCount(); ++c) {
        const double length = walker.length(c);
        // The last dash may reach past the contour's end: at length 100 it is asked for from 96 to
        // 102.
        for (double d = 0.0; d < length; d += kPeriod)
            painter->drawPolyline(walker.piece(c, d, d + kDash));
    }
}

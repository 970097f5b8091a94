/*
 * Flattens a path into one polyline per subpath and stores beside each point its running distance
 * from the contour's start. Lengths are then read from the last distance, and pieces are cut by
 * searching the distances and interpolating between two neighbouring points. The constructor does
 * the flattening once; the other methods read the result without changing it.
 */
#include "PathWalker.h"

#include <QLineF>
#include <QTransform>

#include <algorithm>

namespace {
// Qt flattens curves to about a quarter unit; scaling up first makes the
// polyline follow the curve closely even for paths drawn in small design units.
constexpr double kFlattenScale = 64.0;
} // namespace

PathWalker::PathWalker(const QPainterPath& path)
{
    // The path is enlarged before flattening and the points are shrunk back, so distances come out
    // in the path's own units.
    const QTransform up = QTransform::fromScale(kFlattenScale, kFlattenScale);
    const QTransform down = QTransform::fromScale(1.0 / kFlattenScale, 1.0 / kFlattenScale);
    const QList<QPolygonF> polygons = path.toSubpathPolygons(up);
    for (const QPolygonF& polygon : polygons) {
        Contour contour;
        contour.points = down.map(polygon);
        contour.distances.reserve(contour.points.size());
        double total = 0.0;
        for (qsizetype i = 0; i < contour.points.size(); ++i) {
            if (i > 0)
                total += QLineF(contour.points[i - 1], contour.points[i]).length();
            contour.distances.append(total);
        }
        // Empty contours are dropped, which lets length() and piece() read the last distance
        // without checking for one.
        if (!contour.points.isEmpty())
            m_contours.append(std::move(contour));
    }
}

double PathWalker::length(int contour) const
{
    if (contour < 0 || contour >= m_contours.size())
        return 0.0;
    return m_contours[contour].distances.constLast();
}

// Binary search for the segment holding distance, then linear interpolation in it. With distances
// 0, 10, 20 and distance 15, segment becomes 2 and t is 0.5, halfway between points 1 and 2.
QPointF PathWalker::pointAt(const Contour& contour, double distance, qsizetype& segment)
{
    // segment: index of the first point at or beyond distance.
    const auto it = std::lower_bound(contour.distances.cbegin(), contour.distances.cend(), distance);
    segment = std::distance(contour.distances.cbegin(), it);
    if (segment == 0)
        return contour.points.constFirst();
    if (segment >= contour.points.size()) {
        segment = contour.points.size() - 1;
        return contour.points.constLast();
    }
    const double d0 = contour.distances[segment - 1];
    const double d1 = contour.distances[segment];
    const double t = d1 > d0 ? (distance - d0) / (d1 - d0) : 0.0;
    return QLineF(contour.points[segment - 1], contour.points[segment]).pointAt(t);
}

QPolygonF PathWalker::piece(int contour, double from, double to) const
{
    if (contour < 0 || contour >= m_contours.size())
        return {};
    const Contour& c = m_contours[contour];
    const double total = c.distances.constLast();
    from = std::clamp(from, 0.0, total);
    to = std::clamp(to, 0.0, total);
    // Also catches a contour of zero length, where both ends clamp to 0.
    if (to <= from)
        return {};
    qsizetype first = 0;
    qsizetype last = 0;
    QPolygonF out;
    out << pointAt(c, from, first);
    const QPointF end = pointAt(c, to, last);
    for (qsizetype i = first; i < last; ++i) {
        // A corner exactly at from is already in the piece as its start, so it is skipped. With
        // distances 0, 10, 20, the piece from 5 to 15 is the point at 5, the corner at 10 and the
        // point at 15.
        if (c.distances[i] > from)
            out << c.points[i];
    }
    out << end;
    return out;
}

#pragma once

#include <QList>
#include <QPainterPath>
#include <QPolygonF>

/// @brief Measures the contours of a path and cuts pieces out of them by
/// distance along the curve, so dashes and partial strokes follow corners
/// and curves exactly.
///
/// Curves are flattened finely once on construction; a piece is a polyline
/// whose ends are interpolated at the exact distances asked for.
class PathWalker {
public:
    /// Walks path, whose contours are measured in the path's own units.
    explicit PathWalker(const QPainterPath& path);

    [[nodiscard]] int contourCount() const { return static_cast<int>(m_contours.size()); }
    /// Length of one contour.
    [[nodiscard]] double length(int contour = 0) const;
    /// The part of contour from distance `from` to `to`, both clamped to the contour.
    [[nodiscard]] QPolygonF piece(int contour, double from, double to) const;

private:
    struct Contour {
        QPolygonF points;
        QList<double> distances; // distance from the start to each point
    };
    [[nodiscard]] static QPointF pointAt(const Contour& contour, double distance, qsizetype& segment);

    QList<Contour> m_contours;
};

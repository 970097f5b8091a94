#pragma once

#include <QPolygonF>
#include <QSizeF>

class QPainter;

/// @brief The solid downward arrow, in the accent colour, that falls into the
/// library button's book when an arc is saved (AnimatedLibraryIcon draws it).
class ArrowPainter {
public:
    /// The arrow's outline on a canvas of size.
    [[nodiscard]] static QPolygonF outline(QSizeF size);
    /// Fills the arrow on a canvas of size, at the painter's origin.
    static void paintArrow(QPainter* painter, QSizeF size);
};

#pragma once

#include <QSizeF>

#include <optional>

class QPainter;

/// @brief Three accent arcs stacked like a signal sign: the processing mark of
/// a queued file's badge. Given a pulse value, a wave of brightness runs
/// outwards from the inner arc; without one, the arcs are fully opaque.
class ArcsPainter {
public:
    static constexpr double kStartAngle = -2.478367537831948; // -142 degrees, y grows downwards
    static constexpr double kSweep = 1.8151424220741028;      // 104 degrees, clockwise on screen

    /// Draws the arcs filling size, at pulse value (0 to 1) or still.
    static void draw(QPainter& painter, QSizeF size, std::optional<double> pulse);
    /// Opacity of arc index 0 (inner) to 2 at the pulse value.
    [[nodiscard]] static double opacity(int index, std::optional<double> pulse);
};

#pragma once

/// @brief The cubic Bézier easing curves that the drawings and icons use,
/// each running from (0, 0) to (1, 1).
class CubicEasing {
public:
    /// Control points (0, 0) and (0.58, 1).
    [[nodiscard]] static double easeOut(double x);
    /// Control points (0.42, 0) and (1, 1).
    [[nodiscard]] static double easeIn(double x);
    /// Control points (0.645, 0.045) and (0.355, 1).
    [[nodiscard]] static double easeInOutCubic(double x);
    /// Control points (0.165, 0.84) and (0.44, 1).
    [[nodiscard]] static double easeOutQuart(double x);

    /// The curve through (0, 0), (x1, y1), (x2, y2), (1, 1) at x, with x clamped to 0..1.
    [[nodiscard]] static double evaluate(double x1, double y1, double x2, double y2, double x);
};

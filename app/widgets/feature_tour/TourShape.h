#pragma once

#include <QtGlobal>

/// @brief Outline of the undimmed hole cut around a tour target: a rounded
/// rectangle with a corner radius, or a circle.
struct TourShape {
    enum class Kind { roundedRect, circle };

    Kind kind = Kind::roundedRect;
    qreal radius = 0;

    [[nodiscard]] static constexpr TourShape roundedRect(qreal radius) { return {Kind::roundedRect, radius}; }
    [[nodiscard]] static constexpr TourShape circle() { return {Kind::circle, 0}; }

    bool operator==(const TourShape&) const = default;
};

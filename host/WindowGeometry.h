#pragma once

#include <QRectF>
#include <QSizeF>

/// @brief The window's first frame, grown to the minimum size without moving
/// its top-left corner.
class WindowGeometry {
public:
    static constexpr QSizeF kMinimumSize{900.0, 736.0};

    /// frame in bottom-left-origin screen coordinates (y grows upwards): a frame
    /// narrower or lower than minimum grows to the right and downwards, so its
    /// left and top edges stay where they were.
    [[nodiscard]] static QRectF grownFrame(const QRectF& frame, const QSizeF& minimum = kMinimumSize);

    /// The same rule for top-left-origin coordinates (y grows downwards), as Qt measures windows.
    [[nodiscard]] static QRectF grownGeometry(const QRectF& geometry, const QSizeF& minimum = kMinimumSize);
};

/*
 * Enlarges a rectangle to a minimum size with its top-left corner fixed, in either direction of
 * the y axis.
 */
#include "WindowGeometry.h"

#include <algorithm>

QRectF WindowGeometry::grownFrame(const QRectF& frame, const QSizeF& minimum)
{
    if (frame.width() >= minimum.width() && frame.height() >= minimum.height())
        return frame;
    const double height = std::max(frame.height(), minimum.height());
    const double width = std::max(frame.width(), minimum.width());
    // Here y is the bottom edge: growing height 600 to 736 lowers y by 136, so the top, y +
    // height, stays.
    const double y = frame.y() - (height - frame.height());
    return {frame.x(), y, width, height};
}

QRectF WindowGeometry::grownGeometry(const QRectF& geometry, const QSizeF& minimum)
{
    return {geometry.topLeft(), geometry.size().expandedTo(minimum)};
}

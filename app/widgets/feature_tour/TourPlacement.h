#pragma once

#include "TooltipSide.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

/// @brief Where the tour overlay puts a tooltip beside its highlighted target.
class TourPlacement {
public:
    /// Space between the highlight and the tooltip.
    static constexpr qreal kGap = 4;
    /// Nearest a tooltip comes to the window's edges.
    static constexpr qreal kMargin = 12;
    /// For left and right: how far below the tooltip's top its arrow points
    /// (the arrow's resting offset plus half its width).
    static constexpr qreal kSideArrowReach = 25;

    /// Top-left corner of a tooltip of size tooltip on side of highlight,
    /// centred on the target along the other axis, then moved inside a window
    /// of size window when that side has no room.
    [[nodiscard]] static QPointF place(const QRectF& highlight, const QSizeF& tooltip, TooltipSide side,
                                       const QSizeF& window);
};

/*
 * Finds a tooltip's top-left corner in two passes: first beside the highlight on the requested
 * side, then clamped to the window on each axis separately.
 */
#include "TourPlacement.h"

#include <algorithm>

namespace {

qreal clampInto(qreal position, qreal length, qreal available)
{
    const qreal high = available - length - TourPlacement::kMargin;
    // Tested first because std::clamp needs low <= high. In a window 800 wide, a tooltip wider
    // than 776 starts at the margin of 12 and may run past the far edge.
    if (high < TourPlacement::kMargin)
        return TourPlacement::kMargin;
    return std::clamp(position, TourPlacement::kMargin, high);
}

} // namespace

QPointF TourPlacement::place(const QRectF& highlight, const QSizeF& tooltip, TooltipSide side, const QSizeF& window)
{
    const QPointF centre = highlight.center();
    QPointF at;
    switch (side) {
    case TooltipSide::top:
        at = {centre.x() - tooltip.width() / 2, highlight.top() - kGap - tooltip.height()};
        break;
    case TooltipSide::bottom:
        at = {centre.x() - tooltip.width() / 2, highlight.bottom() + kGap};
        break;
    case TooltipSide::left:
        at = {highlight.left() - kGap - tooltip.width(), centre.y() - kSideArrowReach};
        break;
    case TooltipSide::right:
        at = {highlight.right() + kGap, centre.y() - kSideArrowReach};
        break;
    }
    return {clampInto(at.x(), tooltip.width(), window.width()), clampInto(at.y(), tooltip.height(), window.height())};
}

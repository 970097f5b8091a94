#pragma once

#include <QString>

/// @brief Where a tour tooltip sits relative to its target.
enum class TooltipSide { top, bottom, left, right };

/// True for the sides above and below the target.
[[nodiscard]] constexpr bool isVertical(TooltipSide side)
{
    return side == TooltipSide::top || side == TooltipSide::bottom;
}

/// The side's name as QML reads it ("top", "bottom", "left", "right").
[[nodiscard]] inline QString tooltipSideName(TooltipSide side)
{
    switch (side) {
    case TooltipSide::top:
        return QStringLiteral("top");
    case TooltipSide::bottom:
        return QStringLiteral("bottom");
    case TooltipSide::left:
        return QStringLiteral("left");
    case TooltipSide::right:
        return QStringLiteral("right");
    }
    return {};
}

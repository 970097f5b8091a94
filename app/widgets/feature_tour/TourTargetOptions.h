#pragma once

#include "TooltipSide.h"
#include "TourShape.h"

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

#include <functional>

/// @brief How the tour overlay presents one target: what it highlights, how,
/// which tooltip it shows beside it and whom it tells about clicks and layout.
struct TourTargetOptions {
    /// The highlighted control.
    QPointer<QQuickItem> item;
    /// Name of the scope whose tours may show this target.
    QString scopeName;
    TourShape shape;
    /// Space added around the control before the hole is cut.
    QMarginsF padding;
    TooltipSide side = TooltipSide::bottom;
    /// The backdrop's colour; its alpha is the backdrop's opacity.
    QColor backdropColor;
    /// Makes the tooltip content as a child of parent, shown at once without animation.
    std::function<QQuickItem*(QQuickItem* parent)> createTooltip;
    /// Runs for a click inside the highlight; the control itself never gets it.
    std::function<void()> onTargetClick;
    /// Receives the control's rectangle in window coordinates whenever the highlight is laid out.
    std::function<void(const QRectF&)> onRect;
};

#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The vertical dashed divider between the queue and the drop area:
/// 1-pixel dashes 5 long every 10 down the item's left edge.
class DashedRulePainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double kDash = 5.0;
    static constexpr double kPeriod = 10.0;

    explicit DashedRulePainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

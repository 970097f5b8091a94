#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief A page torn across with a folded corner and grey text lines, the
/// failure screen's result; designed on 280 x 356 units scaled to the item.
class TornPagePainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double kDesignWidth = 280.0;
    static constexpr double kDesignHeight = 356.0;

    explicit TornPagePainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The connection-lost drawing: two cable ends with their plugs pulled
/// apart and sparks between them, designed on a 1080 x 240 grid scaled to the item.
class UnpluggedCablePainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double kGridWidth = 1080.0;
    static constexpr double kGridHeight = 240.0;

    explicit UnpluggedCablePainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

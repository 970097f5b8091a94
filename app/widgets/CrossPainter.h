#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The accent cross of a failed file's badge; only the item's width
/// sets its size, so it fills a round badge of that diameter.
class CrossPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CrossPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

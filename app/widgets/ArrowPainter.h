#pragma once

#include <QPolygonF>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The solid downward arrow, in the accent colour, that falls into the
/// library button's book when an arc is saved.
class ArrowPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ArrowPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    /// The arrow's outline on a canvas of size.
    [[nodiscard]] static QPolygonF outline(QSizeF size);
    /// Fills the arrow on a canvas of size, at the painter's origin.
    static void paintArrow(QPainter* painter, QSizeF size);
};

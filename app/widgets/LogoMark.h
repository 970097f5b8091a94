#pragma once

#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The logo, an open book whose lines bend into gentle arcs, drawn
/// from the same 256-unit design as assets/images/logo_open_book.png and
/// fitted, centred, into the item.
///
/// Drawn rather than decoded: decoding the picture loads every image plug-in
/// on the machine before the first frame, and strokes stay sharp at any size.
class LogoMark : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    /// Side of the square the design is drawn on.
    static constexpr double kGrid = 256.0;

    explicit LogoMark(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

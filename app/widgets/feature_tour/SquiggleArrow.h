#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The hand-drawn squiggly arrow of the tour and the onboarding: it
/// rises from the lower left, makes one small loop and points right.
///
/// Drawn in a 110 by 44 design box scaled to the item's size, stroke included.
class SquiggleArrow : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Stroke colour; the accent unless set.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr qreal kDesignWidth = 110;
    static constexpr qreal kDesignHeight = 44;

    explicit SquiggleArrow(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void colorChanged();

private:
    QColor m_color;
};

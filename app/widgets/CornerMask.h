#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

#include <optional>

/// @brief Paints the four corners outside a rounded rectangle in the colour
/// of the page behind, so a picture laid over it looks cut to the rounded
/// shape (the scene's clip is rectangular).
class CornerMask : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Colour of what lies behind the rounded shape.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief Colour behind the two lower corners, where a drop shadow may darken the page.
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY bottomColorChanged)
    /// @brief Corner radius of the shape.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CornerMask(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] QColor bottomColor() const { return m_bottomColor.value_or(m_color); }
    void setBottomColor(const QColor& color);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);

signals:
    void colorChanged();
    void bottomColorChanged();
    void radiusChanged();

private:
    QColor m_color{Qt::white};
    std::optional<QColor> m_bottomColor;
    double m_radius = 0.0;
};

#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief A soft shadow or glow around a rounded shape: layers that fade out
/// over `blur` pixels beyond the shape. Place it under the shape, filling the
/// shape's bounds grown by `blur` on every side (shifted to offset the shadow).
class SoftShadow : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Colour at the shape's edge (its alpha is the darkest the shadow gets).
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief How far the shadow reaches beyond the shape.
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY blurChanged)
    /// @brief Corner radius of the shape.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    /// Draws the shadow of a rounded shape (corner radius radius) that fades
    /// out over blur pixels beyond it.
    static void paintAround(QPainter* painter, const QRectF& shape, double radius, double blur, const QColor& color);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double blur() const { return m_blur; }
    void setBlur(double blur);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);

signals:
    void colorChanged();
    void blurChanged();
    void radiusChanged();

private:
    QColor m_color{0, 0, 0, 40};
    double m_blur = 12.0;
    double m_radius = 0.0;
};

#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief Paints the four corners outside a rounded rectangle in the colour
/// of the page behind, so a picture laid over it looks cut to the rounded
/// shape (the scene's clip is rectangular).
class CornerMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Colour of what lies behind the rounded shape.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief Corner radius of the shape.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CornerMask(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);

signals:
    void colorChanged();
    void radiusChanged();

private:
    QColor m_color{Qt::white};
    double m_radius = 0.0;
};

#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QRectF>
#include <QtQml/qqmlregistration.h>

/// @brief The tour's dimmed layer: its colour over the whole item but for one
/// hole, a rounded rectangle or a circle, where the highlighted control shows.
class TourBackdrop : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Colour of the dimming, its alpha the strength.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    /// @brief The hole, in this item's coordinates; empty for none.
    Q_PROPERTY(QRectF hole READ hole WRITE setHole NOTIFY shapeChanged)
    /// @brief Corner radius of a rounded-rectangle hole.
    Q_PROPERTY(qreal holeRadius READ holeRadius WRITE setHoleRadius NOTIFY shapeChanged)
    /// @brief Whether the hole is a circle around the hole rectangle's centre.
    Q_PROPERTY(bool holeCircle READ holeCircle WRITE setHoleCircle NOTIFY shapeChanged)

public:
    explicit TourBackdrop(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] QRectF hole() const { return m_hole; }
    void setHole(const QRectF& hole);
    [[nodiscard]] qreal holeRadius() const { return m_holeRadius; }
    void setHoleRadius(qreal radius);
    [[nodiscard]] bool holeCircle() const { return m_holeCircle; }
    void setHoleCircle(bool circle);

signals:
    void shapeChanged();

private:
    void changed();

    QColor m_color{Qt::transparent};
    QRectF m_hole;
    qreal m_holeRadius = 0;
    bool m_holeCircle = false;
};

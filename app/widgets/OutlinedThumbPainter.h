#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief Paints the settings sliders' thumb about the item's centre: a soft
/// shadow one pixel down, a white disc of radius 9 and an accent ring of
/// radius 8 stroked 2 wide. The item must leave room around the disc for the
/// shadow's blur.
class OutlinedThumbPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Colour of the ring.
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor NOTIFY ringColorChanged)

public:
    static constexpr double kDiscRadius = 9.0;
    static constexpr double kRingRadius = 8.0;
    static constexpr double kRingWidth = 2.0;
    static constexpr double kShadowOffset = 1.0;
    static constexpr double kShadowSigma = 2.0;
    static constexpr int kShadowAlpha = 0x29;

    explicit OutlinedThumbPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QColor ringColor() const { return m_ringColor; }
    void setRingColor(const QColor& color);

signals:
    void ringColorChanged();

private:
    QColor m_ringColor;
};

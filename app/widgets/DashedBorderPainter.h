#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The drop zone's dashed outline: a rounded rectangle stroked in
/// dashes 6 long with gaps of 6, measured along the curve, corners included.
///
/// The outline is the item's rectangle shrunk by `bleed` on every side, so the
/// half of the stroke that lies outside the outline stays inside the item.
class DashedBorderPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Colour of the dashes.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief Stroke width of the dashes.
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    /// @brief Corner radius of the outline.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    /// @brief Room left around the outline for the outer half of the stroke.
    Q_PROPERTY(double bleed READ bleed WRITE setBleed NOTIFY bleedChanged)

public:
    static constexpr double kDash = 6.0;
    static constexpr double kPeriod = 12.0;

    explicit DashedBorderPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    /// Strokes the dashes of a rounded rectangle's outline.
    static void paintDashes(QPainter* painter, const QRectF& area, double radius, const QColor& color, double strokeWidth);

    /// The outline of a w x h area with corner radius r, starting at the top
    /// edge just after the top-left corner and running clockwise.
    [[nodiscard]] static QPainterPath outline(QRectF area, double radius);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);
    [[nodiscard]] double bleed() const { return m_bleed; }
    void setBleed(double bleed);

signals:
    void colorChanged();
    void strokeWidthChanged();
    void radiusChanged();
    void bleedChanged();

private:
    QColor m_color{0xDE, 0xD4, 0xD9};
    double m_strokeWidth = 1.5;
    double m_radius = 20.0;
    double m_bleed = 0.0;
};

#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

/// @brief The drop glyph: an arc over an upward arrow, designed on a 64 x 64
/// grid and drawn at `glyphSize` in the middle of the item.
class DropGlyphPainter : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Stroke colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief Side of the square the 64-unit grid fills.
    Q_PROPERTY(double glyphSize READ glyphSize WRITE setGlyphSize NOTIFY glyphSizeChanged)

public:
    static constexpr double kGrid = 64.0;
    static constexpr double kStroke = 2.4; // grid units

    explicit DropGlyphPainter(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    /// Draws the glyph at size in the middle of box.
    static void paintIn(QPainter* painter, const QRectF& box, double size, const QColor& color);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double glyphSize() const { return m_glyphSize; }
    void setGlyphSize(double size);

signals:
    void colorChanged();
    void glyphSizeChanged();

private:
    QColor m_color{0xEC, 0x00, 0x8C};
    double m_glyphSize = 54.0;
};

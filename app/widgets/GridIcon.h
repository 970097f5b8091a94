#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

/// @brief A line icon drawn on a 24-unit grid, centred and scaled to the
/// item: the colour, the stroke and the grid are shared; each icon family
/// draws its own glyphs.
class GridIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    /// @brief Stroke colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// @brief Stroke width on the 24-unit grid.
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)

    void paint(QPainter* painter) final;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);

signals:
    void colorChanged();
    void strokeWidthChanged();

protected:
    GridIcon(QQuickItem* parent, double strokeWidth);

    /// Draws the glyph on the 24-unit grid with the pen already set and no brush.
    virtual void drawGlyph(QPainter& painter) = 0;

private:
    QColor m_color{Qt::black};
    double m_strokeWidth;
};

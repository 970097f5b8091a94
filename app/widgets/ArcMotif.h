#pragma once

#include <QColor>
#include "DirectPaintedItem.h"
#include <QtQml/qqmlregistration.h>

#include <array>

/// @brief Decorative concentric rings in the accent colours, drawn about the
/// centre of a square of side `size`.
class ArcMotif : public DirectPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Side length of the square the rings are drawn in.
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)

public:
    /// One ring: its colour, the opacity that replaces the colour's alpha, and its radius.
    struct Ring {
        QColor color;
        double opacity;
        double radius;
        bool operator==(const Ring&) const = default;
    };

    /// The rings, innermost first; each is stroked 1.5 wide.
    static const std::array<Ring, 4>& rings();
    static constexpr double kStrokeWidth = 1.5;

    explicit ArcMotif(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] double size() const { return m_size; }
    void setSize(double size);

signals:
    void sizeChanged();

private:
    double m_size = 420.0;
};

#pragma once

#include "PrerenderedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

/// @brief The drop zone's card in one picture: the rounded fill and its
/// dashed outline (see DashedBorderPainter), whose outer half reaches
/// `kBleed` past the item.
class DropzoneBackdrop : public PrerenderedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The card's colour.
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY lookChanged)
    /// @brief The dashes' colour.
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
    /// @brief The dashes' stroke width.
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY lookChanged)
    /// @brief Corner radius of the card and its outline.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY lookChanged)

public:
    static constexpr double kBleed = 2.0;

    explicit DropzoneBackdrop(QQuickItem* parent = nullptr);

    [[nodiscard]] QColor fillColor() const { return m_look.fill; }
    void setFillColor(const QColor& color);
    [[nodiscard]] QColor borderColor() const { return m_look.border; }
    void setBorderColor(const QColor& color);
    [[nodiscard]] double strokeWidth() const { return m_look.strokeWidth; }
    void setStrokeWidth(double width);
    [[nodiscard]] double radius() const { return m_look.radius; }
    void setRadius(double radius);

    /// What the card shows, apart from the item.
    struct Look {
        QSizeF size;
        QColor fill;
        QColor border;
        double strokeWidth = 1.5;
        double radius = 20;
        double devicePixelRatio = 1;
    };

    /// Draws look; safe on any thread.
    [[nodiscard]] static Picture draw(const Look& look);

signals:
    void lookChanged();

protected:
    [[nodiscard]] std::function<Picture()> drawing() const override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    Look m_look;
};

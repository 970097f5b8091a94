#pragma once

#include "PrerenderedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

/// @brief The drop zone's round badge in one picture: a soft shadow 4 below
/// the disc, the disc, and the drop glyph in its middle. The item is the
/// disc; the shadow reaches `kBlur` past it.
class DropGlyphBadge : public PrerenderedItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Side of the square the glyph's 64-unit grid fills.
    Q_PROPERTY(double glyphSize READ glyphSize WRITE setGlyphSize NOTIFY lookChanged)
    /// @brief The disc's colour.
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY lookChanged)
    /// @brief The glyph's colour.
    Q_PROPERTY(QColor glyphColor READ glyphColor WRITE setGlyphColor NOTIFY lookChanged)
    /// @brief The shadow's colour at the disc's edge.
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY lookChanged)

public:
    static constexpr double kBlur = 14.0;
    static constexpr double kShadowDrop = 4.0;

    explicit DropGlyphBadge(QQuickItem* parent = nullptr);

    [[nodiscard]] double glyphSize() const { return m_look.glyphSize; }
    void setGlyphSize(double size);
    [[nodiscard]] QColor fillColor() const { return m_look.fill; }
    void setFillColor(const QColor& color);
    [[nodiscard]] QColor glyphColor() const { return m_look.glyph; }
    void setGlyphColor(const QColor& color);
    [[nodiscard]] QColor shadowColor() const { return m_look.shadow; }
    void setShadowColor(const QColor& color);

    /// What the badge shows, apart from the item.
    struct Look {
        double diameter = 100;
        double glyphSize = 54;
        QColor fill;
        QColor glyph;
        QColor shadow;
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

/*
 * Renders a shadowed disc with a glyph into an image. The setters and geometryChange() only ask
 * the base class for a new picture. drawing() then copies the look, adds the current size and
 * pixel ratio, and returns a closure that calls the static draw(), so the drawing itself never
 * reads the item.
 */
#include "DropGlyphBadge.h"

#include "DropGlyphPainter.h"
#include "SoftShadow.h"

#include <QPainter>

#include <cmath>

DropGlyphBadge::DropGlyphBadge(QQuickItem* parent)
    : PrerenderedItem(parent)
{
}

void DropGlyphBadge::setGlyphSize(double size)
{
    if (redrawWith(m_look.glyphSize, size))
        emit lookChanged();
}

void DropGlyphBadge::setFillColor(const QColor& color)
{
    if (redrawWith(m_look.fill, color))
        emit lookChanged();
}

void DropGlyphBadge::setGlyphColor(const QColor& color)
{
    if (redrawWith(m_look.glyph, color))
        emit lookChanged();
}

void DropGlyphBadge::setShadowColor(const QColor& color)
{
    if (redrawWith(m_look.shadow, color))
        emit lookChanged();
}

void DropGlyphBadge::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    PrerenderedItem::geometryChange(newGeometry, oldGeometry);
    // The picture depends on the size but not on the position, so a plain move needs no new one.
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

std::function<PrerenderedItem::Picture()> DropGlyphBadge::drawing() const
{
    Look look = m_look;
    look.diameter = std::min(width(), height());
    look.devicePixelRatio = devicePixelRatio();
    return [look] { return draw(look); };
}

PrerenderedItem::Picture DropGlyphBadge::draw(const Look& look)
{
    Picture picture;
    const double d = look.diameter;
    // An item without area yields a default Picture, and no painter is opened on an empty image.
    if (d <= 0)
        return picture;
    // The picture spans the shadow: kBlur around the disc, kShadowDrop more below.
    const QSizeF area(d + 2 * kBlur, d + 2 * kBlur + kShadowDrop);
    picture.offset = QPointF(-kBlur, -kBlur);
    // toSize() rounds, so one spare pixel each way keeps the edge from being cut: diameter 100 at
    // ratio 1.25 gives 128 x 132 units, 160 x 165 pixels, and an image of 161 x 166.
    picture.image = QImage((area * look.devicePixelRatio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(look.devicePixelRatio);
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Puts the origin at the disc's corner, leaving kBlur of room above and to the left.
    painter.translate(kBlur, kBlur);
    const QRectF disc(0, 0, d, d);
    // As a shadow item filling the disc grown by kBlur (its radius half its width).
    SoftShadow::paintAround(&painter, disc.translated(0, kShadowDrop), d / 2 + kBlur, kBlur, look.shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(disc, d / 2, d / 2);
    DropGlyphPainter::paintIn(&painter, disc, look.glyphSize, look.glyph);
    return picture;
}

/*
 * Renders a rounded card with a dashed outline into an image. A changed property or size asks the
 * base class for a new picture; drawing() then snapshots the look with the current size and pixel
 * ratio, and its closure runs the static draw() on that copy alone.
 */
#include "DropzoneBackdrop.h"

#include "DashedBorderPainter.h"

#include <QPainter>

DropzoneBackdrop::DropzoneBackdrop(QQuickItem* parent)
    : PrerenderedItem(parent)
{
}

void DropzoneBackdrop::setFillColor(const QColor& color)
{
    if (redrawWith(m_look.fill, color))
        emit lookChanged();
}

void DropzoneBackdrop::setBorderColor(const QColor& color)
{
    if (redrawWith(m_look.border, color))
        emit lookChanged();
}

void DropzoneBackdrop::setStrokeWidth(double width)
{
    if (redrawWith(m_look.strokeWidth, width))
        emit lookChanged();
}

void DropzoneBackdrop::setRadius(double radius)
{
    if (redrawWith(m_look.radius, radius))
        emit lookChanged();
}

void DropzoneBackdrop::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    PrerenderedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

std::function<PrerenderedItem::Picture()> DropzoneBackdrop::drawing() const
{
    Look look = m_look;
    look.size = size();
    look.devicePixelRatio = devicePixelRatio();
    // The look is captured by value, so later property changes cannot alter a drawing already
    // handed out.
    return [look] { return draw(look); };
}

PrerenderedItem::Picture DropzoneBackdrop::draw(const Look& look)
{
    Picture picture;
    // True when either side is zero or negative; the result is then a default Picture.
    if (look.size.isEmpty())
        return picture;
    // Half of the outline falls outside the card, 0.75 units at the default stroke of 1.5. A
    // kBleed of 2 therefore holds strokes up to 4 wide.
    const QSizeF area = look.size + QSizeF(2 * kBleed, 2 * kBleed);
    picture.offset = QPointF(-kBleed, -kBleed);
    picture.image = QImage((area * look.devicePixelRatio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(look.devicePixelRatio);
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kBleed, kBleed);
    const QRectF card(QPointF(0, 0), look.size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(card, look.radius, look.radius);
    // Drawn after the fill, which would otherwise cover the inner half of the dashes.
    DashedBorderPainter::paintDashes(&painter, card, look.radius, look.border, look.strokeWidth);
    return picture;
}

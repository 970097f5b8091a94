/*
 * Shared painting for line icons: paint() maps a 24-unit grid onto the largest centred square of
 * the item, sets the pen, and leaves the shapes to the subclass's drawGlyph().
 */
#include "GridIcon.h"

#include <QPainter>

#include <algorithm>

GridIcon::GridIcon(QQuickItem* parent, double strokeWidth)
    : QQuickPaintedItem(parent)
    , m_strokeWidth(strokeWidth)
{
    setAntialiasing(true);
}

void GridIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void GridIcon::setStrokeWidth(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    update();
}

void GridIcon::paint(QPainter* painter)
{
    const double s = std::min(width(), height());
    if (s <= 0.0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - s) / 2.0, (height() - s) / 2.0);
    // The stroke scales with the grid, so a width of 2 on an 18-unit item comes out 1.5 wide.
    painter->scale(s / 24.0, s / 24.0);
    painter->setPen(QPen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    drawGlyph(*painter);
}

/*
 * Strokes four unfilled circles about the item's centre, from a fixed table built on first use
 * with the theme's colours. Their radii don't scale with m_size, which sets only the implicit
 * size: at 420 the outermost radius of 210 reaches the edges.
 */
#include "ArcMotif.h"

#include "Theme.h"

#include <QPainter>

const std::array<ArcMotif::Ring, 4>& ArcMotif::rings()
{
    const Theme& theme = Theme::instance();
    static const std::array<Ring, 4> list{{
        {theme.accent, 0.10, 70.0},
        {theme.accent, 0.08, 118.0},
        {theme.accentDeep, 0.06, 166.0},
        {theme.accentDeep, 0.05, 210.0},
    }};
    return list;
}

ArcMotif::ArcMotif(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void ArcMotif::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(m_size, m_size);
    update();
    emit sizeChanged();
}

void ArcMotif::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const QPointF centre(width() / 2.0, height() / 2.0);
    for (const Ring& ring : rings()) {
        QColor color = ring.color;
        // Works on a copy, since the table is shared by all instances and const.
        color.setAlphaF(float(ring.opacity));
        painter->setPen(QPen(color, kStrokeWidth));
        painter->drawEllipse(centre, ring.radius, ring.radius);
    }
}

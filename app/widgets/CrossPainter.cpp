/*
 * Draws two diagonal round-capped strokes scaled from the width alone: at width 20 they span 6.8
 * to 13.2 on both axes and are 3 thick.
 */
#include "CrossPainter.h"

#include "Theme.h"

#include <QPainter>

CrossPainter::CrossPainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void CrossPainter::paint(QPainter* painter)
{
    const double w = width();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Theme::instance().accent, 0.15 * w, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(0.34 * w, 0.34 * w), QPointF(0.66 * w, 0.66 * w));
    painter->drawLine(QPointF(0.66 * w, 0.34 * w), QPointF(0.34 * w, 0.66 * w));
}

/*
 * Fills one polygon whose corners are fractions of the canvas, so the arrow stretches with any
 * size.
 */
#include "ArrowPainter.h"

#include "Theme.h"

#include <QPainter>

QPolygonF ArrowPainter::outline(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // The corners run clockwise from the shaft's top left; on a 100 by 100 canvas the shaft is 28
    // wide, the head 80, and the tip is at (50, 94).
    return QPolygonF({{0.36 * w, 0.06 * h},
                      {0.64 * w, 0.06 * h},
                      {0.64 * w, 0.5 * h},
                      {0.9 * w, 0.5 * h},
                      {0.5 * w, 0.94 * h},
                      {0.1 * w, 0.5 * h},
                      {0.36 * w, 0.5 * h}});
}

void ArrowPainter::paintArrow(QPainter* painter, QSizeF size)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::instance().accent);
    painter->drawPolygon(outline(size));
    painter->restore();
}

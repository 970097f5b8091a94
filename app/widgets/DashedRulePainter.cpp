#include "DashedRulePainter.h"

#include "Theme.h"

#include <QPainter>

DashedRulePainter::DashedRulePainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedRulePainter::paint(QPainter* painter)
{
    // Each dash fills the first pixel column, so it stays crisp instead of
    // being split across the edge.
    const QColor colour = Theme::instance().controlBorder;
    for (double y = 0.0; y < height(); y += kPeriod)
        painter->fillRect(QRectF(0.0, y, 1.0, kDash), colour);
}

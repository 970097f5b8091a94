/*
 * Paints the icon as two layers, the book and then the arrow over it, with opacities and the
 * arrow's offset worked out by LibraryIconMotion from m_progress. No clock runs here: whoever sets
 * the progress drives the animation, and each new value requests a repaint.
 */
#include "AnimatedLibraryIcon.h"

#include "ArrowPainter.h"
#include "LibraryIconMotion.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

AnimatedLibraryIcon::AnimatedLibraryIcon(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(16, 16);
}

void AnimatedLibraryIcon::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void AnimatedLibraryIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void AnimatedLibraryIcon::paintBook(QPainter* painter, double size, const QColor& color)
{
    painter->save();
    // The scale applies to the pen as well: at size 16 the factor is 2/3, so the 2-unit stroke
    // comes out about 1.33 wide.
    painter->scale(size / 24.0, size / 24.0);
    painter->setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // Two pages that dip towards the spine, drawn in a 24-unit square.
    QPainterPath pages;
    pages.moveTo(12.0, 6.8);
    pages.cubicTo(9.8, 5.2, 6.6, 4.6, 2.8, 5.0);
    pages.lineTo(2.8, 18.2);
    pages.cubicTo(6.6, 17.8, 9.8, 18.4, 12.0, 20.0);
    pages.cubicTo(14.2, 18.4, 17.4, 17.8, 21.2, 18.2);
    pages.lineTo(21.2, 5.0);
    pages.cubicTo(17.4, 4.6, 14.2, 5.2, 12.0, 6.8);
    // The outline is back at the top of the spine, and this last line draws the spine itself down
    // to where the pages meet.
    pages.lineTo(12.0, 20.0);
    painter->drawPath(pages);
    painter->restore();
}

void AnimatedLibraryIcon::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The icon keeps a centred square: a 24 by 16 item gives side 16 and origin (4, 0).
    const double side = std::min(width(), height());
    const QPointF origin((width() - side) / 2.0, (height() - side) / 2.0);
    // The item's bounds cut the arrow as it enters from above and leaves below.

    const double book = LibraryIconMotion::bookOpacity(m_progress);
    if (book > 0.0) {
        painter->save();
        // setOpacity() replaces the painter's opacity, so the save and restore keep the book's
        // fade from carrying over to the arrow.
        painter->setOpacity(book);
        painter->translate(origin);
        paintBook(painter, side, m_color);
        painter->restore();
    }
    const double arrow = LibraryIconMotion::arrowOpacity(m_progress);
    // The progress test keeps the arrow out of the resting icon, whatever opacity the motion gives
    // at 0.
    if (m_progress > 0.0 && arrow > 0.0) {
        painter->save();
        painter->setOpacity(arrow);
        painter->translate(origin + QPointF(0.0, LibraryIconMotion::arrowOffset(m_progress)));
        ArrowPainter::paintArrow(painter, QSizeF(side, side));
        painter->restore();
    }
}

/*
 * Draws two cable ends, each leading into a white plug, with accent-coloured sparks in the gap
 * between them. paint() first maps the grid onto the item, then lays shapes down back to front, so
 * later ones cover earlier ones. The drawing is mirrored about x = 540, the middle of the grid; a
 * coordinate moved on one side needs its partner moved too, as with the plug edges 474 and 606,
 * which add up to 1080.
 */
#include "UnpluggedCablePainter.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

UnpluggedCablePainter::UnpluggedCablePainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void UnpluggedCablePainter::paint(QPainter* painter)
{
    if (width() <= 0.0 || height() <= 0.0)
        return;
    const Theme& theme = Theme::instance();
    const QColor white(Qt::white);

    // The two axes scale independently, so an item with other proportions than 1080 to 240
    // stretches the drawing, pen widths included.
    painter->setRenderHint(QPainter::Antialiasing);
    // Cable ends start and end outside the grid; the item's bounds cut them off.
    painter->scale(width() / kGridWidth, height() / kGridHeight);

    const auto roundPen = [](const QColor& colour, double width) {
        return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };

    // Cable ends.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(roundPen(theme.ink, 6));
    QPainterPath left;
    left.moveTo(-20, 52);
    left.cubicTo(140, 20, 300, 150, 396, 128);
    painter->drawPath(left);
    QPainterPath right;
    right.moveTo(684, 128);
    right.cubicTo(780, 108, 940, 236, 1100, 196);
    painter->drawPath(right);

    const QPen plugOutline(theme.ink, 5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Fills before outlining: the white body hides the cable's round cap, which reaches x = 399 on
    // the left, just inside the plug's edge at 398.
    const auto plug = [&](const QRectF& body, double collarX) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(white);
        painter->drawRoundedRect(body, 16, 16);
        painter->setPen(plugOutline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(body, 16, 16);
        painter->setPen(roundPen(theme.ink, 4));
        painter->drawLine(QPointF(collarX, 106), QPointF(collarX, 150));
    };

    // Left plug with its socket holes.
    plug(QRectF(QPointF(398, 98), QPointF(474, 158)), 422);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.ink);
    painter->drawEllipse(QPointF(452, 116), 5, 5);
    painter->drawEllipse(QPointF(452, 140), 5, 5);

    // Right plug with its prongs pointing at the holes.
    plug(QRectF(QPointF(606, 98), QPointF(682, 158)), 658);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.ink);
    // The radius of 4.5 is half the prong's height of 9, which makes its ends fully round.
    painter->drawRoundedRect(QRectF(QPointF(568, 112), QPointF(606, 121)), 4.5, 4.5);
    painter->drawRoundedRect(QRectF(QPointF(568, 135), QPointF(606, 144)), 4.5, 4.5);

    // Sparks in the gap.
    painter->setPen(roundPen(theme.accent, 5));
    const QLineF sparks[] = {
        {540, 64, 540, 84},   {508, 76, 518, 92},   {572, 76, 562, 92},
        {508, 180, 518, 164}, {572, 180, 562, 164}, {540, 192, 540, 172},
    };
    for (const QLineF& spark : sparks)
        painter->drawLine(spark);
}

/*
 * Paints a fading ring, a white disc and an accent dot around the item's centre, with the pulse
 * setting the ring's radius and opacity and each new value asking for a repaint.
 */
#include "BeaconPainter.h"

#include "CubicEasing.h"
#include "Theme.h"

#include <QPainter>

BeaconPainter::BeaconPainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void BeaconPainter::setPulse(double pulse)
{
    if (pulse == m_pulse)
        return;
    m_pulse = pulse;
    emit pulseChanged();
    update();
}

double BeaconPainter::ringRadius(double t)
{
    return 4.0 + 6.0 * CubicEasing::easeOut(t);
}

double BeaconPainter::ringOpacity(double t)
{
    return (1.0 - CubicEasing::easeOut(t)) * 0.45;
}

void BeaconPainter::paint(QPainter* painter)
{
    const Theme& theme = Theme::instance();
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter->setRenderHint(QPainter::Antialiasing);

    QColor ring = theme.accent;
    ring.setAlphaF(static_cast<float>(ringOpacity(m_pulse)));
    painter->setPen(QPen(ring, 2.0));
    painter->setBrush(Qt::NoBrush);
    const double radius = ringRadius(m_pulse);
    // The ring goes first so that the disc covers it at the start: at radius 4 with a 2 pixel pen
    // it reaches 5, inside the disc's 5.2.
    painter->drawEllipse(centre, radius, radius);

    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawEllipse(centre, kDiscRadius, kDiscRadius);
    painter->setBrush(theme.accent);
    painter->drawEllipse(centre, kDotRadius, kDotRadius);
}

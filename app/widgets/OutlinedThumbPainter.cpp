#include "OutlinedThumbPainter.h"

#include "Theme.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

OutlinedThumbPainter::OutlinedThumbPainter(QQuickItem* parent)
    : DirectPaintedItem(parent)
    , m_ringColor(Theme::instance().accent)
{
    setAntialiasing(true);
}

void OutlinedThumbPainter::setRingColor(const QColor& color)
{
    if (color == m_ringColor)
        return;
    m_ringColor = color;
    emit ringColorChanged();
    update();
}

void OutlinedThumbPainter::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);

    // A disc blurred with a normal blur: its alpha falls off across the edge
    // as the normal distribution's tail, 0.5 * erfc(d / (sigma * sqrt 2)) at a
    // signed distance d from the edge. A radial gradient samples that curve.
    const QPointF shadowCentre = centre + QPointF(0.0, kShadowOffset);
    const double reach = kDiscRadius + 3.0 * kShadowSigma;
    QRadialGradient shadow(shadowCentre, reach);
    const QColor ink = Theme::instance().ink;
    constexpr int kStops = 24;
    for (int i = 0; i <= kStops; ++i) {
        const double r = reach * i / kStops;
        const double coverage = 0.5 * std::erfc((r - kDiscRadius) / (kShadowSigma * std::sqrt(2.0)));
        QColor c = ink;
        c.setAlphaF(float(coverage * kShadowAlpha / 255.0));
        shadow.setColorAt(r / reach, c);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(shadow);
    painter->drawEllipse(shadowCentre, reach, reach);

    painter->setBrush(Theme::instance().surface);
    painter->drawEllipse(centre, kDiscRadius, kDiscRadius);

    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(m_ringColor, kRingWidth));
    painter->drawEllipse(centre, kRingRadius, kRingRadius);
}

#include "SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

SoftShadow::SoftShadow(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
}

void SoftShadow::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SoftShadow::setBlur(double blur)
{
    if (blur == m_blur)
        return;
    m_blur = blur;
    emit blurChanged();
    update();
}

void SoftShadow::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void SoftShadow::paint(QPainter* painter)
{
    const QRectF shape = QRectF(0, 0, width(), height()).adjusted(m_blur, m_blur, -m_blur, -m_blur);
    paintAround(painter, shape, m_radius, m_blur, m_color);
}

void SoftShadow::paintAround(QPainter* painter, const QRectF& shape, double radius, double blur, const QColor& color)
{
    if (shape.width() <= 0.0 || shape.height() <= 0.0 || color.alpha() == 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);

    // Nested rounded rectangles, each a little more opaque than the one
    // around it; their sum falls off smoothly (quadratically) to nothing.
    const int layers = std::max(1, static_cast<int>(std::ceil(blur)));
    double drawn = 0.0; // opacity reached so far
    for (int i = layers; i >= 0; --i) {
        const double grow = blur * i / layers;
        const double falloff = 1.0 - static_cast<double>(i) / (layers + 1);
        const double target = color.alphaF() * falloff * falloff;
        // Opacity this layer must add over what lies beneath it to reach target.
        const double layer = drawn >= 1.0 ? 0.0 : std::max(0.0, (target - drawn) / (1.0 - drawn));
        drawn = target;
        QColor colour = color;
        colour.setAlphaF(static_cast<float>(std::clamp(layer, 0.0, 1.0)));
        painter->setBrush(colour);
        const QRectF box = shape.adjusted(-grow, -grow, grow, grow);
        painter->drawRoundedRect(box, radius + grow, radius + grow);
    }
}

#include "SelectionCheck.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
QColor mix(const QColor& from, const QColor& to, double amount)
{
    const auto blend = [amount](float a, float b) { return a + (b - a) * static_cast<float>(amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}
} // namespace

SelectionCheck::SelectionCheck(QQuickItem* parent)
    : DirectPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(22, 22);
}

void SelectionCheck::setAmount(double amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    if (amount == m_amount)
        return;
    m_amount = amount;
    emit amountChanged();
    update();
}

void SelectionCheck::paint(QPainter* painter)
{
    const Theme& theme = Theme::instance();
    painter->setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter->translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter->scale(side / 22.0, side / 22.0);

    painter->setPen(QPen(mix(theme.controlBorder, theme.accent, m_amount), 1.5));
    painter->setBrush(mix(theme.surface, theme.accent, m_amount));
    painter->drawEllipse(QPointF(11.0, 11.0), 10.25, 10.25);

    if (m_amount <= 0.0)
        return;
    painter->setOpacity(m_amount);
    painter->setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(6.6, 11.4);
    check.lineTo(9.6, 14.4);
    check.lineTo(15.4, 8.0);
    painter->drawPath(check);
}

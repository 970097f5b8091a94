/*
 * Works out where along the card's edge the arrow must sit to point at the target. A new tooltip,
 * step or target rectangle schedules an aim for after the next frame, when the card's geometry is
 * known. Each accepted move schedules another aim, until the change falls under the threshold.
 */
#include "TourArrowAim.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

TourArrowAim::TourArrowAim(QObject* parent)
    : QObject(parent)
{
}

qreal TourArrowAim::restingOffset(TooltipSide side)
{
    return isVertical(side) ? 166 : kEndInset;
}

qreal TourArrowAim::aimedOffset(TooltipSide side, QPointF origin, QSizeF size, const QRectF& target)
{
    const QPointF centre = target.center();
    const bool vertical = isVertical(side);
    // Subtracting 14, half the arrow's room of 28, centres the arrow on the target. For a card at
    // x = 100, 300 wide, and a target centre at 350, raw is 236 and the upper limit 258, so the
    // result is 236.
    const qreal raw = vertical ? centre.x() - origin.x() - kEndInset : centre.y() - origin.y() - kEndInset;
    const qreal upper = (vertical ? size.width() : size.height()) - kArrowRoom - kEndInset;
    // A card under 56 long would put the upper limit below 14; the max keeps the clamp's bounds in
    // order, which std::clamp requires.
    return std::clamp(raw, kEndInset, std::max(kEndInset, upper));
}

std::optional<qreal> TourArrowAim::nextOffset(std::optional<qreal> previous, qreal aimed)
{
    if (previous && std::abs(aimed - *previous) < kThreshold)
        return std::nullopt;
    return aimed;
}

qreal TourArrowAim::offset() const
{
    if (m_offset)
        return *m_offset;
    return restingOffset(m_step ? m_step->side() : TooltipSide::bottom);
}

void TourArrowAim::setTooltip(QQuickItem* tooltip)
{
    if (tooltip == m_tooltip)
        return;
    m_tooltip = tooltip;
    emit tooltipChanged();
    scheduleAim();
}

void TourArrowAim::setStep(FeatureTourStep* step)
{
    if (step == m_step)
        return;
    disconnect(m_stepConnection);
    m_step = step;
    if (step)
        m_stepConnection = connect(step, &FeatureTourStep::targetRectChanged, this, &TourArrowAim::scheduleAim);
    emit stepChanged();
    // Until the first aim, offset() depends on the step's side, so a new step can change it.
    if (!m_offset)
        emit offsetChanged();
    scheduleAim();
}

void TourArrowAim::scheduleAim()
{
    // A pending connection means an aim is already on its way, so several requests within one
    // frame share it.
    if (!m_tooltip || !m_tooltip->window() || m_frameConnection)
        return;
    m_frameConnection = connect(m_tooltip->window(), &QQuickWindow::frameSwapped, this, [this] {
        // Cleared before aiming, because aimArrow() may call scheduleAim(), which would return
        // early on a live connection.
        disconnect(m_frameConnection);
        m_frameConnection = {};
        aimArrow();
    });
    // An idle window swaps no frames, so one is requested.
    m_tooltip->window()->update();
}

void TourArrowAim::aimArrow()
{
    if (!m_tooltip || !m_tooltip->window() || !m_tooltip->isVisible() || !m_step || !m_step->hasTargetRect())
        return;
    const QSizeF size = m_tooltip->size();
    if (size.isEmpty())
        return;
    const QPointF origin = m_tooltip->mapToScene(QPointF(0, 0));
    const qreal aimed = aimedOffset(m_step->side(), origin, size, *m_step->targetRect());
    const auto next = nextOffset(m_offset, aimed);
    if (!next)
        return;
    m_offset = next;
    emit offsetChanged();
    // The rebuilt tooltip is aimed once more; the loop ends when a move would be under the threshold.
    scheduleAim();
}

/*
 * Holds one step's fixed content and its changing target rectangle.
 */
#include "FeatureTourStep.h"

FeatureTourStep::FeatureTourStep(TourStepId id, QString title, QString body, TooltipSide side, TourShape shape,
                                 QMarginsF targetPadding, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_title(std::move(title))
    , m_body(std::move(body))
    , m_side(side)
    , m_shape(shape)
    , m_padding(targetPadding)
    , m_key(TourTargetKey::create(QStringLiteral("tour_") + tourStepName(id)))
{
}

void FeatureTourStep::setTargetRect(const QRectF& rect)
{
    // An empty optional equals no rectangle, so the first call stores and emits even when given a
    // null QRectF.
    if (m_targetRect == rect)
        return;
    m_targetRect = rect;
    emit targetRectChanged();
}

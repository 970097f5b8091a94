/*
 * Takes over a list of steps and looks them up by id, name or position. Lookups hand out plain
 * pointers that stay owned by the tour.
 */
#include "FeatureTour.h"

FeatureTour::FeatureTour(std::vector<std::unique_ptr<FeatureTourStep>> steps, QObject* parent)
    : QObject(parent)
{
    for (auto& step : steps) {
        // The tour becomes the QObject parent before release() gives up the unique_ptr, so
        // ownership passes without a gap.
        step->setParent(this);
        m_steps.append(step.release());
    }
}

QList<TourTargetKey> FeatureTour::keys() const
{
    QList<TourTargetKey> keys;
    for (const FeatureTourStep* step : m_steps)
        keys.append(step->key());
    return keys;
}

int FeatureTour::indexOf(const FeatureTourStep* step) const
{
    return int(m_steps.indexOf(step));
}

FeatureTourStep* FeatureTour::step(TourStepId id) const
{
    for (FeatureTourStep* step : m_steps) {
        if (step->id() == id)
            return step;
    }
    return nullptr;
}

FeatureTourStep* FeatureTour::stepNamed(const QString& name) const
{
    const auto id = tourStepFromName(name);
    return id ? step(*id) : nullptr;
}

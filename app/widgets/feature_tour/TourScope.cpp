/*
 * Holds a host's current tour and lets a control find the nearest host's scope through its visual
 * parents.
 */
#include "TourScope.h"

#include "FeatureTourHost.h"

TourScope::TourScope(QObject* parent)
    : QObject(parent)
{
}

void TourScope::setTour(FeatureTour* tour)
{
    if (tour == m_tour)
        return;
    m_tour = tour;
    emit tourChanged();
}

TourScope* TourScope::maybeOf(const QQuickItem* item)
{
    // The search starts at the parent, so a host passed as item gets the scope of a host around
    // it, not its own.
    for (const QQuickItem* it = item ? item->parentItem() : nullptr; it; it = it->parentItem()) {
        if (const auto* host = qobject_cast<const FeatureTourHost*>(it))
            return host->scope();
    }
    return nullptr;
}
